// The level map: taps against drags, badges of this run, the level chosen last, every token
// opening its level, the home button and the back key's guard.
#include <gtest/gtest.h>

#include "engine/media/Menu.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/ScrollView.h"
#include "engine/render/Sprite.h"
#include "shell/Level_Screen.h"
#include "shell/Levels.h"
#include "tests/game_screens/ScreensFixture.h"

namespace {

using screens_test::LaunchedGame;

// Adds nothing to the scene, so launching the fixture builds no map and each test can still set
// the globals the map is built from.
bv::Ptr<bv::Scene> emptyScene() { return bv::Scene::create(); }

class MapTest : public ::testing::Test {
 protected:
  LaunchedGame game{&emptyScene};
  // the map built now, from the globals as they stand
  Level_Screen* openMap() {
    // run puts a fresh map up in place of whatever is showing, which lets one test open the map
    // many times over. The single frame after it leaves the opening scroll at its start: the
    // offset still reads -1136 right after openMap.
    game.h().run(Level_Screen::createScene());
    game.h().frames(1);
    return game.layer<Level_Screen>();
  }
  // scrolls the map so that token n sits in the middle of the view
  void bringIntoView(Level_Screen* map, int n) {
    bv::ScrollView* scroll = map->scrollView();
    // A token at height y shows at offset + y, so half the view height minus y puts it in the
    // middle: with a view 1136 high and a token at 1000, 568 - 1000 = -432. Nothing here keeps the
    // offset within the map's ends.
    scroll->setContentOffset({0, scroll->getViewSize().height * 0.5f - map->token(n)->getPositionY()});
  }
  // The place is read at the moment of the tap, so the map has to stand still by then; hence the
  // 1.5 s wait in the tests before a tap.
  void tapToken(Level_Screen* map, int n) { game.h().tap(game.h().worldPosition(map->token(n))); }
  // the class of the running level scene
  std::string levelShown() { return game.sceneName(); }
};

// With the view 1136 high, offset 1136 - 2272 = -1136 shows the upper end of the map and 0 the
// lower end; the scroll between them is over by 1.25 s.
TEST_F(MapTest, MapStartsAtTheTopAndScrollsToTheBottom) {
  Level_Screen* map = openMap();
  bv::ScrollView* scroll = map->scrollView();
  EXPECT_FLOAT_EQ(scroll->getContentOffset().y, 1136 - 2272);
  game.h().step(1.25);
  EXPECT_FLOAT_EQ(scroll->getContentOffset().y, 0);
  EXPECT_EQ(scroll->getContentSizeOfContainer(), bv::Size(640, 2272));
}

// Sound, mark and Which_Level change with the tap itself. The scene change is bracketed instead:
// not begun after 0.25 s, under way after 0.35 s, and finished 0.25 s later.
TEST_F(MapTest, TapOnATokenOpensItsLevelAfterAThirdOfASecond) {
  Level_Screen* map = openMap();
  game.h().step(1.5);
  tapToken(map, 2);
  EXPECT_EQ(Which_Level, 2);
  EXPECT_EQ(game.played("Tap_Sound.mp3").size(), 1u);
  EXPECT_TRUE(map->selectedEffect(2)->isActive());
  EXPECT_FALSE(map->touchListener()->isEnabled()) << "further taps wait 0.3 s";
  game.h().step(0.25);
  EXPECT_FALSE(game.director().isTransitioning());
  game.h().step(0.1);
  EXPECT_TRUE(game.director().isTransitioning());
  game.h().step(0.25);
  EXPECT_EQ(levelShown(), "Dressup_View_Planner");
}

TEST_F(MapTest, DragsAndTapsBetweenTokensOpenNothing) {
  Level_Screen* map = openMap();
  game.h().step(1.5);
  struct Case {
    const char* what;
    std::function<void()> touch;
  };
  const Case cases[] = {
      {"a swipe that ends on a token",
       [&] { game.h().drag({320, 700}, game.h().worldPosition(map->token(1)), 20); }},
      {"a tap between tokens", [&] { game.h().tap({320, 400}); }},
      {"a short slide over a token",
       [&] {
         // 12 units of travel already count as a drag, while the 3 by 4 slide at the end of the
         // test, 5 units long, still counts as a tap. The limit therefore lies between the two.
         const bv::Vec2 at = game.h().worldPosition(map->token(1));
         game.h().drag(at, at + bv::Vec2(0, 12), 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.touch();
    game.h().step(1.0);
    EXPECT_FALSE(game.director().isTransitioning());
    EXPECT_TRUE(game.played("Tap_Sound.mp3").empty());
    EXPECT_EQ(Which_Level, 1);
    map->scrollView()->setContentOffset({0, 0});  // the swipe scrolled the map
  }
  // a small wobble of the finger is still a tap
  const bv::Vec2 at = game.h().worldPosition(map->token(1));
  game.h().drag(at, at + bv::Vec2(3, 4), 2);
  EXPECT_EQ(game.played("Tap_Sound.mp3").size(), 1u);
}

TEST_F(MapTest, BadgesShowTheLevelsFinishedInThisRun) {
  Is_Level_Complated[3] = 1;
  Is_Level_Complated[5] = 1;
  Which_Level = 5;
  Level_Screen* map = openMap();
  for (int n = 1; n <= Level_Screen::kLevels; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(map->badge(n)->isVisible(), n == 3 || n == 5);
    EXPECT_EQ(map->selectedEffect(n)->isActive(), n == 5);
  }
  // the badge animates through its five frames
  game.h().step(0.35 * 2 + 0.01);
  // The step ends at 0.71 s, just past the second change at 0.35 s a picture, so the third picture
  // is up.
  EXPECT_EQ(map->badge(3)->pictureName(), "Level_Coplated_Btn_3.png");
}

TEST_F(MapTest, AfterARestartNoBadgesAndTheFirstLevelIsMarked) {
  Is_Level_Complated[3] = 1;
  Which_Level = 7;
  game::resetGlobals();  // a new process starts from the initial values
  Level_Screen* map = openMap();
  for (int n = 1; n <= Level_Screen::kLevels; ++n) {
    EXPECT_FALSE(map->badge(n)->isVisible()) << n;
    EXPECT_EQ(map->selectedEffect(n)->isActive(), n == 1) << n;
  }
}

TEST_F(MapTest, EveryTokenOpensItsLevelWhateverIsFinished) {
  Is_Level_Complated[1] = Is_Level_Complated[9] = 1;
  for (const LevelEntry& row : levels::table()) {
    SCOPED_TRACE(row.sceneClass);
    Level_Screen* map = openMap();
    // bringIntoView needs the opening scroll finished, or the scroll would go on moving the map
    // under the tap.
    game.h().step(1.5);
    EXPECT_EQ(map->token(row.number)->getTag(), 100 + row.number);
    bringIntoView(map, row.number);
    tapToken(map, row.number);
    game.h().step(0.65);  // the map is gone now
    EXPECT_EQ(Which_Level, row.number);
    EXPECT_EQ(levelShown(), row.sceneClass);
  }
}

TEST_F(MapTest, LevelTableListsTheElevenLevelsInOrder) {
  ASSERT_EQ(levels::table().size(), 11u);
  for (int n = 1; n <= 11; ++n) EXPECT_EQ(levels::find(n)->number, n);
  EXPECT_EQ(levels::find(0), nullptr);
  EXPECT_EQ(levels::find(12), nullptr);
  EXPECT_EQ(levels::createScene(12), nullptr);
  Which_Level = 12;
  Level_Screen* map = openMap();
  map->Navigate();
  game.h().frames(1);
  EXPECT_FALSE(game.director().isTransitioning()) << "an unknown level opens nothing";
}

TEST_F(MapTest, BackKeyWaitsOneAndAHalfSecondsThenGoesHome) {
  openMap();
  game.h().step(1.4);
  game.h().back();
  EXPECT_FALSE(game.director().isTransitioning());
  // 1.4 + 0.15 = 1.55 s carries the second press past the 1.5 s guard; the first fell short of it.
  game.h().step(0.15);
  game.h().back();
  EXPECT_TRUE(game.director().isTransitioning());
  game.h().step(0.25);
  EXPECT_EQ(game.sceneName(), "Main_Screen");
}

TEST_F(MapTest, HomeButtonGoesHomeAfterHalfASecond) {
  Level_Screen* map = openMap();
  game.h().step(1.5);
  game.h().tap(game.h().worldPosition(map->homeButton()));
  EXPECT_EQ(game.played("Tap_Sound.mp3").size(), 1u);
  EXPECT_FALSE(map->homeButton()->isEnabled());
  EXPECT_FALSE(map->scrollView()->isTouchEnabled());
  game.h().step(0.45);
  EXPECT_FALSE(game.director().isTransitioning());
  game.h().step(0.1);
  EXPECT_TRUE(game.director().isTransitioning());
  game.h().step(0.25);
  EXPECT_EQ(game.sceneName(), "Main_Screen");
}

TEST(Map, TokensFollowTheMapOnATablet) {
  // 1536 x 2048 is 3:4, so a view 1136 high is 852 wide and the 640-wide design is centred with
  // (852 - 640) / 2 = 106 on either side. Token 1 therefore moves from 503 to 609.
  LaunchedGame game(&Level_Screen::createScene, {1536, 2048});
  Level_Screen* map = game.layer<Level_Screen>();
  game.h().step(1.5);
  // the pictures are centred on the 852-unit wide view; tokens keep their place on them
  EXPECT_FLOAT_EQ(map->token(1)->getPositionX(), 503 + 106);
  game.h().tap(game.h().worldPosition(map->token(1)));
  EXPECT_EQ(Which_Level, 1);
  EXPECT_EQ(game.played("Tap_Sound.mp3").size(), 1u);
}

}  // namespace
