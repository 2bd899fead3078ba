// The first two seconds of every makeup and dress-up level: the side panel waits and slides in
// from its own side with a back-in easing, the category list scrolls from its top down to the
// first category, and the first strip scrolls back from its right end while its items flip in.
#include "dressup/Boy_Dressup_View.h"
#include "dressup/Dressup_View.h"
#include "dressup/Dressup_View_Planner.h"
#include "dressup/Makup_up.h"
#include "dressup/Makup_up_Planner.h"
#include "tests/game_dressup/DressupFixture.h"

namespace dressup_test {
namespace {

constexpr double kFrame = bvtest::SceneHarness::kFrame;

TEST_F(DressupTest, TheOpeningSlidesTheSidePanelInAndScrollsTheListAndTheFirstStrip) {
  struct Case {
    Factory factory;
    const char* name;
    float fromX, toX;  // the side panel's way in, at height 656 in the panel container
    int sideZ;
    float listTrim;       // taken off the list's content height
    const char* button1;  // category 1's button, selected
  };
  const Case cases[] = {
      {&Dressup_View::createScene, "Dressup_View", 900, 550, 100, 25,
       "Botam_dressup_item_1_1.png"},
      {&Makup_up::createScene, "Makup_up", -300, 78, 10, 0, "Botam_makup_item_1_1.png"},
      {&Makup_up_Planner::createScene, "Makup_up_Planner", -300, 78, 10, 0,
       "Botam_makup_item_1_1.png"},
      {&Boy_Dressup_View::createScene, "Boy_Dressup_View", 900, 550, 100, 25,
       "Botam_Boy_dressup_item_1_1.png"},
      {&Dressup_View_Planner::createScene, "Dressup_View_Planner", 900, 550, 100, 25,
       "Botam_Planner_dressup_item_1_1.png"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    ItemPanelScene* s = launch(tc.factory);
    ASSERT_NE(s, nullptr);
    const double t0 = h().time();
    bv::Sprite* side = s->sidePanel;
    EXPECT_EQ(side->getParent(), s->panelContainer);
    EXPECT_EQ(side->getLocalZOrder(), tc.sideZ);
    EXPECT_EQ(side->getPosition(), (bv::Vec2{tc.fromX, 656}));
    EXPECT_EQ(s->categoryButtons[1]->getPicture(), tc.button1);

    // the list: one button height and 40 per category, less the trim; its top shows first
    const float buttonHeight = s->categoryButtons[1]->getContentSize().height;
    const float listHeight = float(s->categoryCount()) * (buttonHeight + 40) - tc.listTrim;
    EXPECT_FLOAT_EQ(s->categoryList->getContentSizeOfContainer().height, listHeight);
    EXPECT_FLOAT_EQ(s->categoryList->getContentOffset().y,
                    -(listHeight - ItemPanelScene::kListView.height));
    // the first strip at its place, showing its right end; every element mirrored
    bv::ScrollView* strip = s->itemStrips[1];
    EXPECT_EQ(strip->getPosition(), ItemPanelScene::kStripShown);
    EXPECT_FLOAT_EQ(strip->getContentOffset().x,
                    -(strip->getContentSizeOfContainer().width - ItemPanelScene::kStripView.width));
    for (int k = 0; k < ItemPanelScene::kElements; ++k)
      EXPECT_EQ(s->stripElements[1][size_t(k)]->getScaleX(), -1) << k;
    for (int c = 2; c <= s->categoryCount(); ++c)
      EXPECT_EQ(s->itemStrips[size_t(c)]->getPosition(), ItemPanelScene::kStripParked) << c;

    // the panel waits 0.8 s, then first backs away from the screen (back-in) before it comes
    h().step(0.8 - kFrame);
    EXPECT_EQ(side->getPosition(), (bv::Vec2{tc.fromX, 656}));
    h().step(0.15 + kFrame);
    const float outward = tc.toX > tc.fromX ? tc.fromX - side->getPositionX()
                                            : side->getPositionX() - tc.fromX;
    EXPECT_GT(outward, 5) << "at " << h().time() - t0 << " s the panel is at "
                          << side->getPositionX();
    EXPECT_FLOAT_EQ(side->getPositionY(), 656);
    h().step(0.45);  // 1.4 s: arrived
    EXPECT_EQ(side->getPosition(), (bv::Vec2{tc.toX, 656}));

    // at 2 s the list shows category 1 at its bottom, the strip its first elements, all flipped
    h().step(0.6);
    EXPECT_FLOAT_EQ(s->categoryList->getContentOffset().y, 0);
    EXPECT_FLOAT_EQ(strip->getContentOffset().x, 0);
    h().step(0.05 + kFrame);
    for (int k = 0; k < ItemPanelScene::kElements; ++k) {
      EXPECT_FLOAT_EQ(s->stripElements[1][size_t(k)]->getScaleX(), 1) << k;
      EXPECT_FLOAT_EQ(s->stripElements[1][size_t(k)]->getScaleY(), 1) << k;
    }
    EXPECT_EQ(side->getPosition(), (bv::Vec2{tc.toX, 656}));
  }
}

}  // namespace
}  // namespace dressup_test
