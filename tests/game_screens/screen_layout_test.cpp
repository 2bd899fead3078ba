// Where the screens around the levels put their pictures on windows that are not the design's
// shape: items pinned to the visible area spread with it (and the map's home button drops by
// the long-screen shift), items in the content container move with the centring offsets.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/media/Menu.h"
#include "shell/Level_Screen.h"
#include "shell/Loading_Screen.h"
#include "shell/Main_Screen.h"
#include "shell/SplashScreen.h"
#include "tests/game_screens/ScreensFixture.h"

namespace {

using screens_test::LaunchedGame;
using screens_test::Window;

// a long phone (visible 640 x 1386.67, content 125.33 up, top items 38 lower) and a tablet
// (visible 852 x 1136, content 106 across)
constexpr Window kLong{1080, 2340};
constexpr Window kTablet{1536, 2048};
constexpr float kLongY = 1386.6667f / 1136;
constexpr float kTabletX = 852.0f / 640;

struct Item {
  const char* what;
  game::SceneFactory screen;
  double after;  // s, once the entrance has played
  std::function<const bv::Node*(LaunchedGame&)> find;
  bv::Vec2 onLong, onTablet;  // in the view's design units
};

std::function<const bv::Node*(LaunchedGame&)> picture(const char* name) {
  return [name](LaunchedGame& g) { return g.h().findByPicture(name); };
}

const Item kItems[] = {
    {"map home button", &Level_Screen::createScene, 0,
     [](LaunchedGame& g) -> const bv::Node* { return g.layer<Level_Screen>()->homeButton(); },
     {55, 1081 * kLongY - 38}, {55 * kTabletX, 1081}},
    {"map bottom strip", &Level_Screen::createScene, 0, picture("DDBlack_Part.png"),
     {320, 7 * kLongY}, {320 * kTabletX, 7}},
    {"home background", &Main_Screen::createScene, 3.3, picture("MS_Bg.png"),
     {320, 568 * kLongY}, {320 * kTabletX, 568}},
    {"home title", &Main_Screen::createScene, 3.3, picture("MS_Title.png"), {325, 919 * kLongY},
     {325 * kTabletX, 919}},
    {"home play button", &Main_Screen::createScene, 3.3, picture("MS_play.png"),
     {329, 300 + 125.3333f}, {329 + 106, 300}},
    {"home more-games button", &Main_Screen::createScene, 3.3, picture("MS_More_0.png"),
     {552, 105 + 125.3333f}, {552 + 106, 105}},
    {"home bottom strip", &Main_Screen::createScene, 0, picture("DDBlack_Part.png"),
     {320, 7 * kLongY}, {320 * kTabletX, 7}},
    {"splash background", &SplashScreen::createScene, 0, picture("SP_New_White_Bg.png"),
     {320, 568 * kLongY}, {320 * kTabletX, 568}},
    {"splash logo text", &SplashScreen::createScene, 0, picture("SP_New_Text.png"),
     {312, 563 + 125.3333f}, {312 + 106, 563}},
    {"loading eye", &Loading_Screen::createScene, 0, picture("Sp_Eye.png"), {320, 470 * kLongY},
     {320 * kTabletX, 470}},
    {"loading progress frame", &Loading_Screen::createScene, 0, picture("Sp_Progress_Back.png"),
     {320, 170 * kLongY}, {320 * kTabletX, 170}},
    {"loading dimming", &Loading_Screen::createScene, 0, picture("Bg_Transparent.png"),
     {320, 568 + 125.3333f}, {320 + 106, 568}},
    {"loading bottom strip", &Loading_Screen::createScene, 0, picture("DDBlack_Part.png"),
     {320, 8 * kLongY}, {320 * kTabletX, 8}},
};

TEST(ScreenLayout, PinnedItemsSpreadWithTheVisibleAreaAndContentIsCentred) {
  for (const Item& item : kItems) {
    for (bool onLong : {true, false}) {
      SCOPED_TRACE(std::string(item.what) + (onLong ? " on a long phone" : " on a tablet"));
      LaunchedGame game(item.screen, onLong ? kLong : kTablet);
      game.h().step(item.after);
      const bv::Node* node = item.find(game);
      ASSERT_NE(node, nullptr);
      const bv::Vec2 at = game.h().worldPosition(node);
      const bv::Vec2 expected = onLong ? item.onLong : item.onTablet;
      EXPECT_NEAR(at.x, expected.x, 0.05f);
      EXPECT_NEAR(at.y, expected.y, 0.05f);
    }
  }
}

}  // namespace
