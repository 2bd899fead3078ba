// Two hands on the level map and the home screen: the screen follows the finger that went down
// first, so two fingers open one level, press one button, a finger dragging the map keeps a
// second one from opening a level, and a finger still on the home button does not take the
// player home once a level has been chosen.
#include <gtest/gtest.h>

#include <functional>

#include "engine/media/Menu.h"
#include "engine/media/ScrollView.h"
#include "engine/render/Sprite.h"
#include "shell/Level_Screen.h"
#include "shell/Main_Screen.h"
#include "tests/game_screens/ScreensFixture.h"

namespace {

using bv::Vec2;
using screens_test::LaunchedGame;

bv::Ptr<bv::Scene> emptyScene() { return bv::Scene::create(); }

TEST(MapFingers, TwoHandsOnTheMapOpenOneLevelAtMost) {
  struct Case {
    const char* name;
    std::function<void(LaunchedGame&, Level_Screen*)> hands;
    const char* shown;  // the scene running a second later
    int chosen;         // Which_Level afterwards
  };
  auto at = [](LaunchedGame& g, Level_Screen* map, int n) {
    return g.h().worldPosition(map->token(n));
  };
  const Case cases[] = {
      {"two fingers on two tokens",
       [&](LaunchedGame& g, Level_Screen* map) {
         g.h().down(at(g, map, 2), 0);
         g.h().down(at(g, map, 3), 1);
         g.h().up(at(g, map, 3), 1);
         g.h().up(at(g, map, 2), 0);
       },
       "Dressup_View_Planner", 2},
      {"one finger drags the map while another taps a token",
       [&](LaunchedGame& g, Level_Screen* map) {
         g.h().down({320, 300}, 0);
         g.h().down(at(g, map, 3), 1);
         for (int i = 1; i <= 5; ++i) g.h().move({320, 300 + 20.0f * float(i)}, 0);
         g.h().up(at(g, map, 3), 1);
         g.h().up({320, 400}, 0);
       },
       "Level_Screen", 1},
      {"a token's touch cancelled",
       [&](LaunchedGame& g, Level_Screen* map) {
         g.h().down(at(g, map, 2), 0);
         g.h().cancel(at(g, map, 2), 0);
       },
       "Level_Screen", 1},
      {"a finger on the home button while another chooses a level",
       [&](LaunchedGame& g, Level_Screen* map) {
         const Vec2 home = g.h().worldPosition(map->homeButton());
         g.h().down(home, 0);
         g.h().tap(at(g, map, 2), 1);
         g.h().up(home, 0);
       },
       "Dressup_View_Planner", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaunchedGame game{&emptyScene};
    game.h().run(Level_Screen::createScene());
    game.h().step(1.5);
    Level_Screen* map = game.layer<Level_Screen>();
    c.hands(game, map);
    game.h().step(1.0);
    EXPECT_EQ(game.sceneName(), c.shown);
    EXPECT_EQ(Which_Level, c.chosen);
    EXPECT_LE(game.played("Tap_Sound.mp3").size(), 1u);
    if (std::string(c.shown) == "Level_Screen") {
      // still a map to play with
      map->scrollView()->setContentOffset({0, 0});
      game.h().tap(at(game, map, 1), 2);
      EXPECT_EQ(Which_Level, 1);
      EXPECT_EQ(game.played("Tap_Sound.mp3").size(), 1u);
    }
  }
}

TEST(HomeFingers, ASecondFingerPressesNoSecondButton) {
  struct Case {
    const char* name;
    bool secondOnPlay;  // else the second finger goes on the sound button too
  };
  for (const Case& c : {Case{"the sound button twice", false}, Case{"sound, then play", true}}) {
    SCOPED_TRACE(c.name);
    LaunchedGame game{&Main_Screen::createScene};
    game.h().step(3.3);
    Main_Screen* home = game.layer<Main_Screen>();
    const Vec2 sound = game.h().worldPosition(home->soundButton());
    const Vec2 second = c.secondOnPlay ? game.h().worldPosition(home->playButton()) : sound;
    game.h().down(sound, 0);
    game.h().down(second, 1);
    game.h().up(sound, 0);
    game.h().up(second, 1);
    game.h().step(1.0);
    EXPECT_EQ(home->soundButton()->getPicture(), "MS_Sound_off.png");
    EXPECT_EQ(game.sceneName(), "Main_Screen");
    // the next fresh finger presses again
    game.h().tap(sound, 2);
    EXPECT_EQ(home->soundButton()->getPicture(), "MS_Sound_On.png");
  }
}

}  // namespace
