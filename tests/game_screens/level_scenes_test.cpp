// The eleven real level scenes on the frame they share: each one's number, family and class,
// where its panel, Done button and bottom strip sit, and the back key of the activity scenes.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Sprite.h"
#include "kit/LevelFrame.h"
#include "kit/SettingPanel.h"
#include "shell/Levels.h"
#include "tests/game_screens/ScreensFixture.h"

namespace {

using screens_test::LaunchedGame;

struct Row {
  int level;
  const char* sceneClass;
  LevelFamily family;
  float doneX;
};

// the levels as the level map numbers them; the four home and ceremony scenes keep their Done
// button 7 units further right
const Row kRows[] = {
    {1, "Makup_up_Planner", LevelFamily::ItemPanel, 575},
    {2, "Dressup_View_Planner", LevelFamily::ItemPanel, 575},
    {3, "Spa_View", LevelFamily::Activity, 575},
    {4, "Makup_up", LevelFamily::ItemPanel, 575},
    {5, "Dressup_View", LevelFamily::ItemPanel, 575},
    {6, "Boy_Spa", LevelFamily::Activity, 575},
    {7, "Boy_Dressup_View", LevelFamily::ItemPanel, 575},
    {8, "Stage_Decoration", LevelFamily::Activity, 582},
    {9, "Wedding_View", LevelFamily::Activity, 582},
    {10, "Cleaning_House", LevelFamily::Activity, 582},
    {11, "Dinner_View", LevelFamily::Activity, 582},
};

bool near(bv::Vec2 a, bv::Vec2 b) { return a.distance(b) < 0.05f; }

TEST(LevelScenes, EachStandsOnTheFrameOfItsFamily) {
  ASSERT_EQ(levels::table().size(), std::size(kRows));
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.sceneClass);
    const LevelEntry* entry = levels::find(row.level);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->sceneClass, row.sceneClass);
    EXPECT_EQ(entry->family, row.family);

    LaunchedGame game(entry->factory);
    auto* level = game.layer<LevelFrame>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(game.sceneName(), row.sceneClass);
    EXPECT_EQ(level->levelNumber(), row.level);
    EXPECT_EQ(level->family(), row.family);

    ASSERT_NE(level->panel(), nullptr);
    EXPECT_EQ(level->panel()->getParent(), level) << "the panel is on the level layer itself";
    EXPECT_EQ(level->panel()->getLocalZOrder(), LevelFrame::kPanelDepth);
    EXPECT_PRED2(near, level->panel()->getPosition(), bv::Vec2(-330, 560));

    bv::Sprite* done = level->doneButton();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->getPicture(), "Setting_Done.png");
    EXPECT_PRED2(near, game.h().worldPosition(done), bv::Vec2(row.doneX, 1070));
    EXPECT_FALSE(done->isVisible());
    EXPECT_FLOAT_EQ(done->getGlobalZOrder(), LevelFrame::kDoneGlobalZ);
    EXPECT_GT(done->getNumberOfRunningActions(), 0) << "it pulses from the start";

    ASSERT_NE(level->bottomStrip(), nullptr);
    EXPECT_EQ(level->bottomStrip()->getLocalZOrder(), LevelFrame::kStripDepth);
    EXPECT_PRED2(near, game.h().worldPosition(level->bottomStrip()), bv::Vec2(320, 7));
    EXPECT_TRUE(level->touchListener()->isEnabled());

    if (row.family == LevelFamily::ItemPanel) {
      EXPECT_EQ(level->keyboardListener(), nullptr) << "the back key belongs to the panel";
    } else {
      ASSERT_NE(level->keyboardListener(), nullptr);
      EXPECT_FALSE(level->keyboardListener()->isEnabled());
      game.h().step(1.05);
      EXPECT_TRUE(level->keyboardListener()->isEnabled());
    }
  }
}

// the back key within an activity scene's first second: the scene's own handler still waits,
// the panel answers through its 0.5 s fade
TEST(LevelScenes, BackInTheFirstSecondOfAnActivityLeadsToTheLoadingScreen) {
  for (const Row& row : kRows) {
    if (row.family != LevelFamily::Activity) continue;
    SCOPED_TRACE(row.sceneClass);
    LaunchedGame game(levels::find(row.level)->factory);
    game.h().step(0.5);
    game.h().back();
    EXPECT_TRUE(game.director().isTransitioning());
    game.h().step(0.45);
    EXPECT_EQ(game.sceneName(), row.sceneClass);
    game.h().step(0.05);
    EXPECT_EQ(game.sceneName(), "Loading_Screen");
    EXPECT_EQ(Is_Level_Complated[row.level], 0) << "leaving is not finishing";
  }
}

}  // namespace
