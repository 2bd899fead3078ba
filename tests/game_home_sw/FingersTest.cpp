// Two hands on the stage and at the ceremony: both act on the touch that goes down, and follow
// the first finger until it is lifted, so a second finger held down meanwhile presses nothing,
// whatever it does afterwards, and the level goes on with the next fresh finger.
#include <string>

#include "engine/render/Sprite.h"
#include "home/Stage_Decoration.h"
#include "home/Wedding_View.h"
#include "tests/game_home_sw/HomeFixture.h"

namespace home_test {
namespace {

using bv::Vec2;

// what the first finger (0) does after it pressed, while the second (1) comes and goes
enum class First { HeldThrough, LiftedBeforeTheSecond, Cancelled };

struct Hands {
  const char* name;
  First first;
};

const Hands kHands[] = {
    {"the first finger held while the second comes and goes", First::HeldThrough},
    {"the first finger lifted while the second is down", First::LiftedBeforeTheSecond},
    {"the first finger cancelled while the second is down", First::Cancelled},
};

class FingersTest : public HomeTest {
 protected:
  // finger 0 presses at `a`, then finger 1 goes down at `b` once the press's pause is over,
  // moves, and is lifted; finger 0 ends as the case says
  void twoHands(const Hands& c, Vec2 a, Vec2 b, double pause) {
    h().down(a, 0);
    h().step(pause);
    h().down(b, 1);
    if (c.first == First::LiftedBeforeTheSecond) h().up(a, 0);
    if (c.first == First::Cancelled) h().cancel(a, 0);
    h().move(b + Vec2{2, 2}, 1);
    h().up(b + Vec2{2, 2}, 1);
    if (c.first == First::HeldThrough) h().up(a, 0);
    h().step(pause);
  }
};

TEST_F(FingersTest, OnTheStageASecondFingerChangesNoLayer) {
  for (const Hands& c : kHands) {
    SCOPED_TRACE(c.name);
    Stage_Decoration* s = launch<Stage_Decoration>(&Stage_Decoration::createScene);
    h().step(Stage_Decoration::kStartGate + 0.1);
    auto button = [&](int k) { return h().worldPosition(s->panelButton[size_t(k)]); };
    const std::string second = s->decorLayer[2]->getPicture();
    twoHands(c, button(1), button(2), Stage_Decoration::kButtonPause + 0.05);
    EXPECT_TRUE(s->layerChanged[1]);
    EXPECT_FALSE(s->layerChanged[2]);
    EXPECT_EQ(s->decorLayer[2]->getPicture(), second);
    // every layer can still be changed: the level finishes
    for (int k = 2; k <= Stage_Decoration::kLayers; ++k) {
      h().tap(button(k), 2);
      h().step(Stage_Decoration::kButtonPause + 0.05);
    }
    EXPECT_TRUE(s->doneButton()->isVisible());
    EXPECT_EQ(Is_Level_Complated[8], 1);
  }
}

TEST_F(FingersTest, AtTheCeremonyASecondFingerNeverTakesTwoStepsAtOnce) {
  for (const Hands& c : kHands) {
    SCOPED_TRACE(c.name);
    Wedding_View* s = launch<Wedding_View>(&Wedding_View::createScene);
    ASSERT_TRUE(stepUntil([&] { return s->nextButton->isVisible(); }, 12.0).has_value());
    const Vec2 next = h().worldPosition(s->nextButton);
    const int steps = s->speechCount;
    // the second finger waits on Next's place until it shows again
    h().down(next, 0);
    EXPECT_EQ(s->speechCount, steps + 1);
    ASSERT_TRUE(stepUntil([&] { return s->nextButton->isVisible(); }, 12.0).has_value());
    h().down(next, 1);
    if (c.first == First::LiftedBeforeTheSecond) h().up(next, 0);
    if (c.first == First::Cancelled) h().cancel(next, 0);
    h().move(next + Vec2{2, 2}, 1);
    h().up(next + Vec2{2, 2}, 1);
    if (c.first == First::HeldThrough) h().up(next, 0);
    EXPECT_EQ(s->speechCount, steps + 1);
    EXPECT_TRUE(s->nextButton->isVisible());
    h().tap(next, 2);
    EXPECT_EQ(s->speechCount, steps + 2);
  }
}

}  // namespace
}  // namespace home_test
