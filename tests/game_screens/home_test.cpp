// The home screen: its entrance and touch guard, the sound switch, the spoken title, the
// more-games popup and its icon, the links, and the back key.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "shell/Main_Screen.h"
#include "state/BuildConfig.h"
#include "tests/game_screens/ScreensFixture.h"

namespace {

using screens_test::LaunchedGame;

class HomeTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so every TEST_F here starts with a
  // freshly launched game at the beginning of the entrance.
  LaunchedGame game{&Main_Screen::createScene};
  Main_Screen* home() { return game.layer<Main_Screen>(); }
  // The position is read at the moment of the tap, so a node that is moving or pulsing is hit
  // where it stands then.
  void tapNode(const bv::Node* node) { game.h().tap(game.h().worldPosition(node)); }
  // past the entrance and its touch guard
  void settle() { game.h().step(3.3); }
};

TEST_F(HomeTest, EntranceFliesEverythingInAndStartsTheMusic) {
  EXPECT_EQ(game.audio.musicFile(), "MS_Sound.mp3");
  EXPECT_TRUE(game.audio.musicLoop());
  EXPECT_FLOAT_EQ(game.audio.musicVolume(), 0.35f);
  // No time has passed yet, so these two checks see the starting state: the play button shrunk to
  // nothing and the title waiting at height 1400, above its resting height of 919.
  EXPECT_FLOAT_EQ(home()->playButton()->getScale(), 0);
  EXPECT_EQ(home()->title()->getPosition(), bv::Vec2(325, 1400));
  game.h().step(1.0);
  ASSERT_EQ(game.played("Title.mp3").size(), 1u) << "the title speaks at 1 s";
  EXPECT_NEAR(game.played("Title.mp3")[0]->time, 1.0, 1.5 / 60);
  // This reaches 2.75 s, after the pieces have landed and before the idle pulses begin, so places
  // and scales can be compared exactly. The later step to 3.25 s is meant to find them changed.
  game.h().step(1.75);
  EXPECT_EQ(home()->title()->getPosition(), bv::Vec2(325, 919));
  EXPECT_FLOAT_EQ(home()->playButton()->getScale(), 1);
  EXPECT_EQ(home()->soundButton()->getPosition(), bv::Vec2(78, 104));
  EXPECT_EQ(home()->moreButton()->getPosition(), bv::Vec2(552, 105));
  EXPECT_EQ(home()->rateButton()->getPosition(), bv::Vec2(328, 104));
  EXPECT_EQ(home()->privacyButton()->getPosition(), bv::Vec2(109, 237));
  // the idle pulses start at 3 s; the privacy button does not pulse
  game.h().step(0.5);
  EXPECT_LT(home()->playButton()->getScale(), 1);
  EXPECT_FLOAT_EQ(home()->privacyButton()->getScale(), 1);
  EXPECT_NE(home()->title()->getRotation(), 0);
}

TEST_F(HomeTest, TouchesWaitForTheEntranceToEnd) {
  game.h().step(3.1);
  tapNode(home()->playButton());
  EXPECT_TRUE(game.played("Tap_Sound.mp3").empty());
  // The tap at 3.1 s came just before the guard ended. Waiting until 3.6 s shows that it was
  // dropped, not held back and acted on later.
  game.h().step(0.5);
  EXPECT_FALSE(game.director().isTransitioning());

  // from 3.2 s on the play button leads to the loading screen through a 0.25 s fade
  tapNode(home()->playButton());
  EXPECT_EQ(game.played("Tap_Sound.mp3").size(), 1u);
  // Counted from the tap, the checks fall at about 0.1, 0.45, 0.55 and 0.8 s: the burst has
  // sounded, the fade has not begun, the fade is running, and the loading screen is in place. The
  // fade thus starts roughly half a second after the tap.
  game.h().step(0.1);
  EXPECT_EQ(game.playedLike("Sparkle_").size(), 1u) << "the burst plays at once";
  game.h().step(0.35);
  EXPECT_FALSE(game.director().isTransitioning());
  game.h().step(0.1);
  EXPECT_TRUE(game.director().isTransitioning());
  game.h().step(0.25);
  EXPECT_EQ(game.sceneName(), "Loading_Screen");
}

TEST_F(HomeTest, TitleSpeaksAtMostOnceEveryTwoSeconds) {
  settle();
  // The entrance has already spoken the title once, so the taps are counted from here and not from
  // zero.
  const size_t before = game.played("Title.mp3").size();
  tapNode(home()->title());
  game.h().step(1.0);
  tapNode(home()->title());
  EXPECT_EQ(game.played("Title.mp3").size(), before + 1);
  // The second tap came 1 s after the first and was silent. This one comes 2.1 s after the first
  // but only 1.1 s after the silent one, so a refused tap must not start the two seconds again.
  game.h().step(1.1);
  tapNode(home()->title());
  EXPECT_EQ(game.played("Title.mp3").size(), before + 2);
}

TEST_F(HomeTest, SoundButtonSwitchesBothSwitches) {
  settle();
  tapNode(home()->soundButton());
  EXPECT_EQ(home()->soundButton()->getPicture(), "MS_Sound_off.png");
  EXPECT_FALSE(game.store().getBool("isMusicOn"));
  EXPECT_FALSE(game.store().getBool("isSoundOn"));
  // Switching off turns the volume down to zero, and switching on below brings it back to 0.35.
  EXPECT_FLOAT_EQ(game.audio.musicVolume(), 0);
  // The tap that switches sound off is itself silent, while the one that switches it on is heard,
  // so the new setting already applies to the button's own sound.
  EXPECT_TRUE(game.played("Tap_Sound.mp3").empty());
  tapNode(home()->soundButton());
  EXPECT_EQ(home()->soundButton()->getPicture(), "MS_Sound_On.png");
  EXPECT_EQ(game.played("Tap_Sound.mp3").size(), 1u);
  EXPECT_TRUE(isMusicOn);
  EXPECT_TRUE(isSoundOn);
  EXPECT_FLOAT_EQ(game.audio.musicVolume(), 0.35f);
  EXPECT_FLOAT_EQ(game.audio.effectsVolume(), 0.5f);
}

TEST_F(HomeTest, PopupTakesEveryTouchAndTheBackKeyClosesIt) {
  settle();
  tapNode(home()->moreButton());
  bv::Node* popup = home()->popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getTag(), Main_Screen::kPopupTag);
  EXPECT_EQ(popup->getLocalZOrder(), Main_Screen::kPopupDepth);

  // the play button under it does nothing; nor does the sound button
  tapNode(home()->playButton());
  tapNode(home()->soundButton());
  // The play button starts its fade about half a second after a tap, so a check made at once would
  // prove nothing; a full second lets a tap that slipped through show itself.
  game.h().step(1.0);
  EXPECT_FALSE(game.director().isTransitioning());
  EXPECT_TRUE(isMusicOn);

  game.h().back();
  EXPECT_EQ(home()->popup(), nullptr);
  EXPECT_EQ(game.host.count("exitGame"), 0) << "back closes the popup instead of quitting";

  // with no popup the back key asks the host to quit, once per second at most
  game.h().step(0.15);
  game.h().back();
  EXPECT_EQ(game.host.count("exitGame"), 1);
  game.h().step(0.5);
  game.h().back();
  EXPECT_EQ(game.host.count("exitGame"), 1);
  game.h().step(0.6);
  game.h().back();
  EXPECT_EQ(game.host.count("exitGame"), 2);
}

// the back key does not wait for the entrance, as touches do
TEST_F(HomeTest, BackKeyAsksToQuitWhileTheButtonsFlyIn) {
  game.h().step(0.1);
  game.h().back();
  EXPECT_EQ(game.host.count("exitGame"), 1);
  // The key's one-second rest shows in its listener, which goes off with the press and is on again
  // a second later. The touch listener runs on its own, longer wait.
  EXPECT_FALSE(home()->keyboardListener()->isEnabled());
  game.h().step(1.0);
  EXPECT_TRUE(home()->keyboardListener()->isEnabled());
  EXPECT_FALSE(home()->touchListener()->isEnabled()) << "touches still wait for 3.2 s";
}

TEST_F(HomeTest, PopupCloseButtonShrinksItAwayAfterAMoment) {
  settle();
  tapNode(home()->moreButton());
  bv::Node* close = home()->popup()->getChildByTag(Main_Screen::kPopupCloseTag);
  ASSERT_NE(close, nullptr);
  tapNode(close);
  // The popup is still there 0.25 s after the tap and gone at 0.35 s. By then the 0.31 s touch
  // pause is over as well, so the next tap can open it again.
  game.h().step(0.25);
  EXPECT_NE(home()->popup(), nullptr);
  game.h().step(0.1);
  EXPECT_EQ(home()->popup(), nullptr);
  // touches come back after 0.31 s and the buttons answer again
  tapNode(home()->moreButton());
  EXPECT_NE(home()->popup(), nullptr);
}

TEST_F(HomeTest, RateAndPrivacyOpenTheirLinks) {
  settle();
  tapNode(home()->rateButton());
  tapNode(home()->privacyButton());
  ASSERT_EQ(game.links.opened.size(), 2u);
  EXPECT_EQ(game.links.opened[0], game::config::kStorePageLink);
  EXPECT_EQ(game.links.opened[1], game::config::kPrivacyPolicyLink);
}

TEST(Home, WithThreeLinksTheIconCyclesThreePicturesAndThreeTilesOpen) {
  LaunchedGame game(&Main_Screen::createScene);
  // The links are set after the home screen has been built, so the icon's cycle and the tiles
  // depend on the list being read later than that.
  More_Link = {"https://example.org/a", "https://example.org/b", "https://example.org/c"};
  Main_Screen* home = game.layer<Main_Screen>();
  struct Row {
    double at;
    const char* picture;
  };
  // The picture changes at 2 s and then every 4 s, at 6, 10 and 14 s. Each later row looks 0.05 s
  // after a change, and with three pictures the number wraps: 0, 1, 2, 0, 1.
  const Row rows[] = {{1.9, "MS_More_0.png"}, {2.05, "MS_More_1.png"}, {6.05, "MS_More_2.png"},
                      {10.05, "MS_More_0.png"}, {14.05, "MS_More_1.png"}};
  double now = 0;
  for (const Row& row : rows) {
    game.h().step(row.at - now);
    now = row.at;
    EXPECT_EQ(home->moreButton()->getPicture(), row.picture) << row.at;
  }

  // Opening the popup directly instead of tapping the icon keeps the icon's own tap sound out of
  // the count below.
  home->Create_Popup();
  std::vector<std::string> opened;
  // The tiles are tagged from 1, and every one is tapped, including those beyond the three links.
  // Comparing whole lists then checks the order and that the extra tiles opened nothing.
  for (int n = 1; n <= Main_Screen::kTileCount; ++n) {
    game.h().tap(game.h().worldPosition(home->popup()->getChildByTag(n)));
  }
  EXPECT_EQ(game.links.opened, More_Link);
  EXPECT_EQ(game.played("Tap_Sound.mp3").size(), 3u) << "tiles without a link stay silent";
}

TEST(Home, MusicSwitchedOffAtStartStaysSilentUntilTheScreenIsBuiltAgain) {
  screens_test::TempFolder folder;
  const std::string storeFile = folder.file("off.db");
  {
    // The store lives in its own block so that it is closed before the game opens the same file
    // and reads the switches at launch.
    bv::SqliteStore store(storeFile, nullptr);
    store.setBool("isGameLaunchFirstTime", true);
    store.setBool("isMusicOn", false);
    store.setBool("isSoundOn", false);
  }
  LaunchedGame game(&Main_Screen::createScene, {640, 1136}, storeFile);
  Main_Screen* home = game.layer<Main_Screen>();
  EXPECT_TRUE(game.audio.musicFile().empty());
  EXPECT_EQ(home->soundButton()->getPicture(), "MS_Sound_off.png");
  game.h().step(3.3);
  game.h().tap(game.h().worldPosition(home->soundButton()));
  EXPECT_TRUE(isMusicOn);
  EXPECT_TRUE(isSoundOn);
  EXPECT_FLOAT_EQ(game.audio.musicVolume(), 0.35f);
  // The volume is back at 0.35 but no music was started while the switch was off, so there is
  // nothing to hear. This differs from switching off during play, where the music is merely turned
  // down.
  EXPECT_FALSE(game.audio.isMusicPlaying());
}

}  // namespace
