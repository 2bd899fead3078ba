// Two hands on the stage and at the ceremony: both act on the touch that goes down and pause
// their touches after it, so fingers landing together press one button; a finger resting on the
// screen after its press holds nothing and gives way to the next finger, which presses once.
#include <functional>
#include <string>

#include "engine/render/Sprite.h"
#include "home/Stage_Decoration.h"
#include "home/Wedding_View.h"
#include "tests/game_stage_wedding/HomeFixture.h"

namespace home_test {
namespace {

using bv::Vec2;

class FingersTest : public HomeTest {
 protected:
  // fingers 1 and 2 down in one frame
  void together(Vec2 a, Vec2 b) {
    h().director().queueTouch(bv::TouchPhase::Began, 1, a);
    h().director().queueTouch(bv::TouchPhase::Began, 2, b);
    h().frames(1);
  }
};

TEST_F(FingersTest, OnTheStageEveryPressChangesOneLayer) {
  constexpr double kPause = Stage_Decoration::kButtonPause + 0.05;
  struct Case {
    const char* name;
    // the hands over the panel's buttons, given where button k shows
    std::function<void(const std::function<Vec2(int)>& button)> hands;
    int changed;  // layers changed once the hands are off
  };
  const Case cases[] = {
      {"two fingers landing together on two buttons",
       [this](const auto& button) {
         together(button(1), button(2));
         h().up(button(1), 1);
         h().up(button(2), 2);
       },
       1},
      {"a finger resting after its press, another pressing after the pause",
       [this](const auto& button) {
         h().down(button(1), 1);
         h().step(kPause);
         h().tap(button(2), 2);
         h().move(button(1) + Vec2{3, 3}, 1);
         h().up(button(1) + Vec2{3, 3}, 1);
       },
       2},
      {"a second finger landing in the pause, cancelled; the first lifted",
       [this](const auto& button) {
         h().down(button(3), 2);
         h().down(button(1), 1);
         h().step(kPause);
         h().cancel(button(1), 1);
         h().up(button(3), 2);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage_Decoration* s = launch<Stage_Decoration>(&Stage_Decoration::createScene);
    h().step(Stage_Decoration::kStartGate + 0.1);
    const std::function<Vec2(int)> button = [&](int k) {
      return h().worldPosition(s->panelButton[size_t(k)]);
    };
    c.hands(button);
    h().step(kPause);
    int changed = 0;
    for (int k = 1; k <= Stage_Decoration::kLayers; ++k) changed += s->layerChanged[size_t(k)];
    EXPECT_EQ(changed, c.changed);
    // every layer can still be changed: the level finishes
    for (int k = 1; k <= Stage_Decoration::kLayers; ++k) {
      if (s->layerChanged[size_t(k)]) continue;
      h().tap(button(k), 3);
      h().step(kPause);
    }
    EXPECT_TRUE(s->doneButton()->isVisible());
    EXPECT_EQ(Is_Level_Complated[8], 1);
  }
}

TEST_F(FingersTest, AtTheCeremonyEveryPressOfNextIsOneStep) {
  Wedding_View* s = launch<Wedding_View>(&Wedding_View::createScene);
  ASSERT_TRUE(stepUntil([&] { return s->nextButton->isVisible(); }, 12.0).has_value());
  const Vec2 next = h().worldPosition(s->nextButton);
  const int steps = s->speechCount;
  // the finger that pressed stays on Next's place
  h().down(next, 0);
  EXPECT_EQ(s->speechCount, steps + 1);
  ASSERT_TRUE(stepUntil([&] { return s->nextButton->isVisible(); }, 12.0).has_value());
  // two more land on it together: one step
  together(next, next);
  EXPECT_EQ(s->speechCount, steps + 2);
  for (int finger : {0, 1, 2}) h().up(next, finger);
  h().step(0.5);
  EXPECT_EQ(s->speechCount, steps + 2);
  EXPECT_FALSE(s->nextButton->isVisible());
}

}  // namespace
}  // namespace home_test
