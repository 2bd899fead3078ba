// Two hands in the cleaning and the dinner level: the piece, tool or dish follows the finger
// that picked it; a second finger picks nothing, moves nothing and throws or feeds nothing, and
// the first finger's lift or cancel sends the held thing back so the level goes on.
#include <functional>

#include "engine/render/Sprite.h"
#include "home/Cleaning_House.h"
#include "home/Dinner_View.h"
#include "kit/GameHelper.h"
#include "shell/AppDelegate.h"
#include "tests/game_cleaning_dinner/HomeFixture.h"

namespace home_test {
namespace {

using bv::Vec2;

// what the second finger (1) does while the first (0) holds something, and how the first ends
struct Hands {
  const char* name;
  enum Second { OnHeldSpot, OnAnother, DragsToTarget } second;
  enum End { Lift, Cancel, Background } end;
};

const Hands kHands[] = {
    {"down on the held thing's spot, then a lift", Hands::OnHeldSpot, Hands::Lift},
    {"down on another one, then a lift", Hands::OnAnother, Hands::Lift},
    {"dragging to the target, then a lift", Hands::DragsToTarget, Hands::Lift},
    {"dragging to the target, then a cancel", Hands::DragsToTarget, Hands::Cancel},
    {"down on another one, then the app goes away", Hands::OnAnother, Hands::Background},
};

void endFirst(bvtest::SceneHarness& h, Hands::End end, Vec2 viewPoint) {
  switch (end) {
    case Hands::Lift: h.up(viewPoint, 0); break;
    case Hands::Cancel: h.cancel(viewPoint, 0); break;
    case Hands::Background:
      game::application()->applicationDidEnterBackground();
      game::application()->applicationWillEnterForeground();
      h.frames(1);
      break;
  }
}

class CleaningFingers : public HomeTest<Cleaning_House> {};

TEST_F(CleaningFingers, ASecondFingerNeverMovesOrThrowsAndTheFirstOnesEndPutsThePieceBack) {
  constexpr Vec2 kDropZone{544, 132};
  for (const Hands& c : kHands) {
    SCOPED_TRACE(c.name);
    Cleaning_House* s = launch();
    h().step(Cleaning_House::kStartGate + 0.1);
    bv::Sprite* held = s->dartSprite[4];
    bv::Sprite* other = s->dartSprite[5];
    const Vec2 home = held->getPosition(), otherHome = other->getPosition();
    h().down(view(home), 0);
    ASSERT_EQ(s->selectedDart, 4);
    const Vec2 second = c.second == Hands::OnAnother ? otherHome : home;
    h().down(view(second), 1);
    if (c.second == Hands::DragsToTarget)
      h().move(view(kDropZone - Cleaning_House::kDartHold), 1);
    EXPECT_EQ(s->selectedDart, 4);
    EXPECT_EQ(s->dartsBinned, 0);
    EXPECT_EQ(other->getPosition(), otherHome);
    EXPECT_EQ(held->getPosition(), home + Cleaning_House::kDartHold);
    endFirst(h(), c.end, view(home));
    EXPECT_FALSE(s->holdsItem());
    // the second finger goes on alone: it was never the level's
    h().move(view(kDropZone - Cleaning_House::kDartHold), 1);
    h().up(view(kDropZone), 1);
    EXPECT_EQ(s->dartsBinned, 0);
    h().step(0.5);
    EXPECT_EQ(held->getPosition(), home);
    // and a fresh finger bins the piece
    h().down(view(home), 2);
    h().move(view(kDropZone - Cleaning_House::kDartHold), 2);
    h().up(view(kDropZone), 2);
    EXPECT_EQ(s->dartsBinned, 1);
  }
}

class DinnerFingers : public HomeTest<Dinner_View> {};

TEST_F(DinnerFingers, ASecondFingerNeverFeedsAndTheFirstOnesEndSendsTheDishBack) {
  for (const Hands& c : kHands) {
    SCOPED_TRACE(c.name);
    Dinner_View* s = launch();
    h().step(Dinner_View::kStartGate + 0.05);
    for (int i = 1; i <= Dinner_View::kDishes; ++i) {
      h().tap(viewCentre(s->panelFood[size_t(i)]));
      h().step(i == 4 ? 2.1 : i == 8 ? 1.55 : 0.8);
    }
    ASSERT_EQ(s->feedStep, 1);
    bv::Sprite* dish = s->dishNode(1);
    const Vec2 home = dish->getPosition();
    const Vec2 pickAt = centre(dish);
    h().down(view(pickAt), 0);
    ASSERT_EQ(s->selectedFood, 1);
    const bv::Rect box = Dinner_View::mouthOf(1);
    const Vec2 mouth = Vec2{box.getMidX(), box.getMidY()} - Dinner_View::kHold;
    const Vec2 second = c.second == Hands::OnAnother ? centre(s->dishNode(2)) : pickAt;
    h().down(view(second), 1);
    if (c.second == Hands::DragsToTarget) h().move(view(mouth), 1);
    EXPECT_EQ(s->selectedFood, 1);
    EXPECT_EQ(s->feedStep, 1);
    EXPECT_EQ(dish->getPosition(), pickAt + Dinner_View::kHold);
    endFirst(h(), c.end, view(pickAt));
    EXPECT_FALSE(s->holdsItem());
    h().move(view(mouth), 1);
    h().up(view(mouth), 1);
    EXPECT_EQ(s->feedStep, 1);
    h().step(0.5);
    EXPECT_EQ(dish->getPosition(), home);
    // a fresh finger feeds it
    h().down(view(centre(dish)), 2);
    h().move(view(mouth), 2);
    EXPECT_EQ(s->feedStep, 2);
  }
}

}  // namespace
}  // namespace home_test
