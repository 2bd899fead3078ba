// One run of the game through the levels the ceremony shows: the stage decorated by taps, the
// groom and the bride dressed in their dress-up levels, then the ceremony draws all of it; after
// a restart it is back to the bare stage and the plain couple.
#include <array>
#include <string>

#include "dressup/Boy_Dressup_View.h"
#include "dressup/Dressup_View.h"
#include "dressup/ItemPanelScene.h"
#include "engine/media/ScrollView.h"
#include "engine/render/Sprite.h"
#include "home/Stage_Decoration.h"
#include "home/Wedding_View.h"
#include "shell/Levels.h"
#include "tests/game_stage_wedding/HomeFixture.h"

namespace home_test {
namespace {

class SameRunTest : public HomeTest {
 protected:
  // the level map's way in: the level's row in the table
  template <class L>
  L* enter(int level) {
    h().director().replaceScene(levels::createScene(level));
    h().frames(1);
    return layer<L>();
  }

  // --- the item-panel levels, driven through their own nodes ---
  // opens category i (1-based) of the running item-panel scene and waits out its reveal
  void openCategory(ItemPanelScene& s, int i) {
    if (s.currentCategory == i - 1) return;
    bv::Sprite* button = s.categoryButtons[size_t(i)];
    s.categoryList->setContentOffset({0, ItemPanelScene::kListView.height / 2 - button->getPositionY()});
    h().tap(h().worldPosition(button));
    h().step(2.1);
  }
  // chooses element k of category i and lets the choice be applied
  void choose(ItemPanelScene& s, int i, int k) {
    openCategory(s, i);
    bv::ScrollView* strip = s.itemStrips[size_t(i)];
    bv::Sprite* element = s.stripElements[size_t(i)][size_t(k)];
    strip->setContentOffset({ItemPanelScene::kStripView.width / 2 - element->getPositionX(), 0});
    h().tap(h().worldPosition(element));
    h().step(0.6);
  }
};

TEST_F(SameRunTest, TheCeremonyShowsTheStageAndTheCoupleChosenEarlierInTheRun) {
  // the first launch writes the item locks the dress-up levels read: odd items are free
  Stage_Decoration* stage = launch<Stage_Decoration>(&Stage_Decoration::createScene,
                                                     {640, 1136}, /*firstLaunch=*/true);
  ASSERT_NE(stage, nullptr);
  h().step(Stage_Decoration::kStartGate + 0.1);
  // layer k tapped k times: variants 2..7
  for (int k = 1; k <= Stage_Decoration::kLayers; ++k) {
    for (int i = 0; i < k; ++i) {
      h().tap(h().worldPosition(stage->panelButton[size_t(k)]));
      h().step(Stage_Decoration::kButtonPause + 0.05);
    }
  }
  ASSERT_EQ(Is_Level_Complated[8], 1);

  auto* groom = enter<Boy_Dressup_View>(7);
  ASSERT_NE(groom, nullptr);
  h().step(ItemPanelScene::kInputGuard + 0.1);
  choose(*groom, 1, 13);  // outfit
  choose(*groom, 2, 3);   // beard
  choose(*groom, 3, 5);   // hair
  ASSERT_EQ(Boy_Dress_Count, 13);
  ASSERT_EQ(Boy_Beared, 3);
  ASSERT_EQ(Boy_Hair, 5);

  auto* bride = enter<Dressup_View>(5);
  ASSERT_NE(bride, nullptr);
  h().step(ItemPanelScene::kInputGuard + 0.1);
  choose(*bride, 1, 15);  // dress 15 has its own ceremony picture
  choose(*bride, 2, 3);   // gloves
  choose(*bride, 3, 5);   // flowers
  choose(*bride, 4, 7);   // earrings
  choose(*bride, 5, 9);   // necklace
  choose(*bride, 7, 11);  // hair band
  ASSERT_EQ(Dress_Count, 15);

  auto* wedding = enter<Wedding_View>(9);
  ASSERT_NE(wedding, nullptr);
  for (int k = 1; k <= Stage_Decoration::kLayers; ++k)
    EXPECT_EQ(wedding->stageLayer[size_t(k)]->getPicture(), Stage_Decoration::layerPicture(k, k + 1));
  const char* worn[] = {
      "WD_Girl_Dress_15.png", "WD_Boy_Dress_13.png",  "WD_Boy_Beard_3.png",
      "WD_Boy_Hair_5.png",    "WD_Girl_Gloves_3.png", "WD_Girl_Broeh_5.png",
      "WD_Girl_Earing_7.png", "WD_Girl_Necklash_9.png", "WD_Girl_Crown_11.png",
  };
  for (const char* picture : worn) EXPECT_NE(h().findByPicture(picture), nullptr) << picture;

  // a restart: the bare stage and the couple in picture 0 of every family
  wedding = launch<Wedding_View>(&Wedding_View::createScene);
  ASSERT_NE(wedding, nullptr);
  for (int k = 1; k <= Stage_Decoration::kLayers; ++k)
    EXPECT_EQ(wedding->stageLayer[size_t(k)]->getPicture(), Stage_Decoration::layerPicture(k, 1));
  const char* plain[] = {
      "WD_Girl_Dress_0.png", "WD_Boy_Dress_0.png",  "WD_Boy_Beard_0.png",
      "WD_Boy_Hair_0.png",   "WD_Girl_Gloves_0.png", "WD_Girl_Broeh_0.png",
      "WD_Girl_Earing_0.png", "WD_Girl_Necklash_0.png", "WD_Girl_Crown_0.png",
  };
  for (const char* picture : plain) EXPECT_NE(h().findByPicture(picture), nullptr) << picture;
}

}  // namespace
}  // namespace home_test
