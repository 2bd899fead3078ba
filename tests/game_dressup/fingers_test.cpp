// Two hands on an item panel: the level takes the taps of the finger that went down first and
// ignores the others until it is lifted, so two fingers choose one item, a second finger never
// borrows the first one's start point, and a cancelled touch chooses nothing.
#include "dressup/Dressup_View.h"
#include "tests/game_dressup/DressupFixture.h"

namespace dressup_test {
namespace {

using bv::Vec2;

TEST_F(DressupTest, TwoFingersOnThePanelChooseOneItemAtMost) {
  struct Case {
    const char* name;
    // fingers 0 and 1 over elements 1 and 2 of the open category; returns what was chosen
    std::function<void(Vec2 first, Vec2 second)> hands;
    int chosen;  // the element selected afterwards, 0 for the remove button (nothing chosen)
  };
  const Case cases[] = {
      {"both down, both up in order",
       [this](Vec2 a, Vec2 b) {
         h().down(a, 0);
         h().down(b, 1);
         h().up(a, 0);
         h().up(b, 1);
       },
       1},
      {"both down, the second lifted first",
       [this](Vec2 a, Vec2 b) {
         h().down(a, 0);
         h().down(b, 1);
         h().up(b, 1);
         h().up(a, 0);
       },
       1},
      {"the first one cancelled while the second is down",
       [this](Vec2 a, Vec2 b) {
         h().down(a, 0);
         h().down(b, 1);
         h().cancel(a, 0);
         h().up(b, 1);
       },
       0},
      {"the first one drags away, the second taps",
       [this](Vec2 a, Vec2 b) {
         h().down(a, 0);
         h().down(b, 1);
         h().up(b, 1);
         h().move(a + Vec2{40, 0}, 0);
         h().up(a + Vec2{40, 0}, 0);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemPanelScene* s = launch(&Dressup_View::createScene);
    h().step(ItemPanelScene::kInputGuard + 0.1);
    const int first = element(false), second = element(false, first + 1);
    ASSERT_GT(second, 0);
    // both in view at once: the strip held still between them
    const Vec2 b = elementPoint(second);
    const Vec2 a = b - (h().worldPosition(s->stripElements[size_t(s->currentCategory + 1)]
                                                           [size_t(second)]) -
                        h().worldPosition(s->stripElements[size_t(s->currentCategory + 1)]
                                                           [size_t(first)]));
    s->itemStrips[size_t(s->currentCategory + 1)]->setTouchEnabled(false);
    const int taps = played("Tap_Sound.mp3");
    c.hands(a, b);
    h().step(0.6);
    EXPECT_EQ(s->selectedElement, c.chosen == 0 ? 0 : first);
    EXPECT_EQ(played("Tap_Sound.mp3") - taps, c.chosen == 0 ? 0 : 1);
    EXPECT_TRUE(inputOn());
    // the level goes on: a fresh tap chooses the other one
    h().tap(b, 2);
    h().step(0.6);
    EXPECT_EQ(s->selectedElement, second);
  }
}

TEST_F(DressupTest, TwoFingersOnTheListSwitchOneCategory) {
  ItemPanelScene* s = launch(&Dressup_View::createScene);
  h().step(ItemPanelScene::kInputGuard + 0.1);
  s->categoryList->setTouchEnabled(false);
  const Vec2 second = buttonPoint(2);
  const Vec2 third = second + (h().worldPosition(s->categoryButtons[3]) -
                               h().worldPosition(s->categoryButtons[2]));
  h().down(third, 1);
  h().down(second, 0);
  h().up(second, 0);
  h().up(third, 1);
  EXPECT_EQ(s->currentCategory, 2);
  EXPECT_EQ(played("Tap_Sound.mp3"), 1);
}

}  // namespace
}  // namespace dressup_test
