// The two screens without interaction: the splash's timeline and the loading screen's ad break.
#include <gtest/gtest.h>

#include "engine/media/Label.h"
#include "engine/render/ProgressBar.h"
#include "shell/Loading_Screen.h"
#include "shell/SplashScreen.h"
#include "state/BuildConfig.h"
#include "tests/game_screens/ScreensFixture.h"

namespace {

using screens_test::LaunchedGame;

// Adds the calls of both networks, so the tests hold whichever one the banner list names first.
int bannerCalls(const screens_test::TestHost& host) {
  return host.count("ShowBannerAdShow") + host.count("displayAppLovinBennerAd");
}
int fullAdCalls(const screens_test::TestHost& host) {
  return host.count("showInterstitial") + host.count("displayAppLovinFullAd");
}

// Each moment is caught from both sides, just before it and one frame after: the links at 0.5 s,
// initAdmob at 1.25 s, banner and fade together at 3.3 s.
TEST(Splash, LinksAdvertsAndHomeArriveOnTheirMoments) {
  LaunchedGame game(&SplashScreen::createScene);
  struct Row {
    double at;
    size_t links;
    int initAdmob;
    int banners;
    bool fading;
  };
  const Row rows[] = {
      {0.45, 0, 0, 0, false}, {0.5 + 1.0 / 60, 10, 0, 0, false}, {1.2, 10, 0, 0, false},
      {1.25 + 1.0 / 60, 10, 1, 0, false}, {3.25, 10, 1, 0, false},
      {3.3 + 1.0 / 60, 10, 1, 1, true},
  };
  double now = 0;
  for (const Row& row : rows) {
    // The times in rows count from launch while step moves on from the present, so only the
    // difference is stepped: 1.2 - (0.5 + 1/60) is about 0.683 s. Rows must stay in rising order.
    game.h().step(row.at - now);
    now = row.at;
    SCOPED_TRACE(row.at);
    EXPECT_EQ(More_Link.size(), row.links);
    EXPECT_EQ(game.host.count("initAdmob"), row.initAdmob);
    EXPECT_EQ(bannerCalls(game.host), row.banners);
    EXPECT_EQ(game.director().isTransitioning(), row.fading);
  }
  // the links in their fixed order
  for (size_t i = 0; i < More_Link.size(); ++i)
    EXPECT_EQ(More_Link[i], game::config::kStoreLinks[i]);
  game.h().step(0.5);
  EXPECT_EQ(game.sceneName(), "Main_Screen");
}

TEST(Splash, LetterFallsAndBouncesToRest) {
  LaunchedGame game(&SplashScreen::createScene);
  bv::Sprite* letter = game.layer<SplashScreen>()->letter();
  EXPECT_EQ(letter->getPosition(), bv::Vec2(439, 1450));
  game.h().step(0.75);
  EXPECT_EQ(letter->getPosition(), bv::Vec2(439, 586));
  game.h().step(0.3);  // the top of the first, 100-unit jump
  // 586 + 100 = 686 at the peak; the frame need not fall exactly on it, so one unit of slack is
  // allowed.
  EXPECT_NEAR(letter->getPositionY(), 686, 1);
  game.h().step(1.5);
  EXPECT_EQ(letter->getPosition(), bv::Vec2(439, 586));
  EXPECT_EQ(letter->getNumberOfRunningActions(), 0);
}

TEST(Splash, TouchesAndTheBackKeyChangeNothing) {
  LaunchedGame game(&SplashScreen::createScene);
  game.h().step(1.0);
  game.h().tap({320, 568});
  game.h().back();
  game.h().drag({100, 100}, {500, 900});
  EXPECT_FALSE(game.director().isReplacementPending());
  EXPECT_FALSE(game.director().isTransitioning());
  EXPECT_EQ(game.host.count("exitGame"), 0);
  // The 3.8 s expected is the whole run from launch, with the second and the touches already
  // stepped included. Two and a half frames of slack cover the rounding to frames.
  const double home = game.stepUntilSceneIsNot("SplashScreen", 4.0);
  EXPECT_NEAR(home, 3.3 + 0.5, 2.5 / 60);
}

// the home screen's back key works from its first moment, while the splash still fades out
// over it; the splash itself never answers
TEST(Splash, TheHomeScreenAnswersTheBackKeyDuringTheFadeIn) {
  LaunchedGame game(&SplashScreen::createScene);
  game.h().step(3.3 + 0.1);
  ASSERT_TRUE(game.director().isTransitioning());
  ASSERT_EQ(game.sceneName(), "SplashScreen") << "the splash is still the running scene";
  // 0.1 s into the 0.5 s fade, sceneName still gives the splash, but the key reaches the home
  // screen: exitGame is asked for once, and the fade goes on to its end.
  game.h().back();
  EXPECT_EQ(game.host.count("exitGame"), 1);
  EXPECT_TRUE(game.director().isTransitioning());
  game.stepUntilSceneIsNot("SplashScreen", 1.0);
  EXPECT_EQ(game.sceneName(), "Main_Screen");
}

TEST(Splash, ASecondRunInTheSameProcessKeepsTenLinks) {
  LaunchedGame game(&SplashScreen::createScene);
  game.h().step(0.6);
  // The timeline filled the list at 0.5 s. Filling it by hand again must replace the ten links;
  // appending would give 20.
  game.layer<SplashScreen>()->fillStoreLinks();
  EXPECT_EQ(More_Link.size(), 10u);
}

// the ad break: countdown 3, 2, 1, 0 on the second, the advert asked for at 3 s, the map at 4 s,
// whether or not the host has an advert to show
TEST(Loading, CountdownAdvertAndMapOnTheSecond) {
  for (bool hasAdverts : {true, false}) {
    SCOPED_TRACE(hasAdverts ? "with adverts" : "without adverts");
    LaunchedGame game(&Loading_Screen::createScene);
    // One round has a host whose full-screen advert starts, the other a host without the advert
    // and connection methods; the same rows must hold for both.
    if (hasAdverts) {
      game.host.answer("displayAppLovinFullAd", true);
    } else {
      for (const char* m : {"showInterstitial", "displayAppLovinFullAd", "internetConnected"})
        game.host.makeMissing(m);
    }
    Loading_Screen* screen = game.layer<Loading_Screen>();
    struct Row {
      double at;
      const char* count;
      bool overlay;
      int adverts;
      float percent;
    };
    // The bar fills evenly over 4 s, so 0.95 s gives 0.95 / 4 = 23.75 % and 1 s plus a frame
    // 25.4167 %. The overlay goes in the same moment as the advert is asked for, at 3 s.
    const Row rows[] = {
        {0.0, "3", true, 0, 0},           {0.95, "3", true, 0, 23.75f},
        {1.0 + 1.0 / 60, "2", true, 0, 25.4167f}, {2.0 + 1.0 / 60, "1", true, 0, 50.4167f},
        {2.95, "1", true, 0, 73.75f},    {3.0 + 1.0 / 60, "0", false, 1, 75.4167f},
        {3.95, "0", false, 1, 98.75f},
    };
    double now = 0;
    for (const Row& row : rows) {
      game.h().step(row.at - now);
      now = row.at;
      SCOPED_TRACE(row.at);
      EXPECT_EQ(screen->countdown()->getString(), row.count);
      EXPECT_EQ(screen->adBreakOverlay()->isVisible(), row.overlay);
      // Reduced to 0 or 1 because a network that declines passes the request on, so one break may
      // make two calls.
      EXPECT_EQ(fullAdCalls(game.host) > 0 ? 1 : 0, row.adverts);
      EXPECT_NEAR(screen->progressBar()->getPercentage(), row.percent, 0.1);
      EXPECT_FALSE(game.director().isTransitioning());
    }
    game.h().step(0.05 + 1.0 / 60);
    EXPECT_TRUE(game.director().isTransitioning()) << "the map fades in from 4 s";
    // The bar is read before the next step, while the loading scene is still the running one.
    EXPECT_FLOAT_EQ(screen->progressBar()->getPercentage(), 100);
    game.h().step(Loading_Screen::kMapFade);
    EXPECT_EQ(game.sceneName(), "Level_Screen");
  }
}

TEST(Loading, NoticeAndCountdownLayout) {
  LaunchedGame game(&Loading_Screen::createScene);
  Loading_Screen* screen = game.layer<Loading_Screen>();
  const bv::Label* countdown = screen->countdown();
  EXPECT_FLOAT_EQ(countdown->style().size, 60);
  EXPECT_FLOAT_EQ(countdown->style().outlineWidth, 2);
  EXPECT_EQ(countdown->style().outlineColor, bv::Color3B::black());
  bv::Node* notice = screen->adBreakOverlay()->findNode(
      [](bv::Node& n) { return n.textValue() == "Ad Break \n Ad Will Be Shown In"; });
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->getPosition(), bv::Vec2(320, 568));
  // The countdown sits one notice height below the notice, so the gap follows the size of the
  // text.
  EXPECT_FLOAT_EQ(countdown->getPositionY(), 568 - notice->getContentSize().height);
}

TEST(Loading, TouchesAndTheBackKeyChangeNothing) {
  LaunchedGame game(&Loading_Screen::createScene);
  game.h().step(1.5);
  game.h().back();
  game.h().tap({320, 170});
  EXPECT_FALSE(game.director().isReplacementPending());
  EXPECT_FALSE(game.director().isTransitioning());
  const double map = game.stepUntilSceneIsNot("Loading_Screen", 5.0);
  EXPECT_NEAR(map, Loading_Screen::kBreakSeconds + Loading_Screen::kMapFade, 2.5 / 60);
}

}  // namespace
