// The two hosts the desktop and headless runners use: the recorder's answers, and the
// simulated host's adverts on the virtual clock, reaching the game through its callbacks.
#include <gtest/gtest.h>

#include "ads/NativeAdNetwork.h"
#include "app/host/SimulatedHost.h"
#include "kit/NativeBridge.h"
#include "state/Globals.h"
#include "tests/game_shell/ShellFixture.h"

namespace {

TEST(RecordingHost, AnswersFromItsTableAndRecordsEveryCall) {
  double now = 2.5;
  app::RecordingHost host([&] { return now; });
  EXPECT_EQ(host.callStaticBool("a/B", "internetConnected", "()Z"), std::optional<bool>(true));
  EXPECT_EQ(host.callStaticBool("a/B", "displayAppLovinFullAd", "()Z"), std::optional<bool>(false));
  EXPECT_TRUE(host.callStaticVoid("a/B", "showInterstitial", "()V"));

  struct Case { const char* word; bool accepted; std::optional<bool> answer; };
  for (const Case& c : {Case{"true", true, true}, Case{"false", true, false},
                        Case{"missing", true, std::nullopt}, Case{"maybe", false, false}}) {
    EXPECT_EQ(host.answer("displayAppLovinRewardAd", c.word), c.accepted) << c.word;
    if (c.accepted) {
      EXPECT_EQ(host.callStaticBool("a/B", "displayAppLovinRewardAd", "()Z"), c.answer) << c.word;
    }
  }
  host.answer("exitGame", app::RecordingHost::Answer::Missing);
  now = 4;
  EXPECT_FALSE(host.callStaticVoid("a/B", "exitGame", "()V"));

  ASSERT_EQ(host.calls().size(), 7u);
  const app::HostCall& last = host.calls().back();
  EXPECT_EQ(last.classPath, "a/B");
  EXPECT_EQ(last.name, "exitGame");
  EXPECT_EQ(last.signature, "()V");
  EXPECT_EQ(last.time, 4);
  EXPECT_FALSE(last.found);
  EXPECT_EQ(host.calls().front().time, 2.5);
  EXPECT_TRUE(host.calls().front().answer);
}

class Simulated : public shelltest::ShellTest {
 protected:
  Simulated() : ShellTest({1080, 2340}) {
    h().setHost(&sim_);
    launch();
  }
  // frames of the game and the host together, as the runners drive them
  void step(double seconds) {
    int n = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < n; ++i) {
      sim_.update(1.0 / 60);
      h().frames(1);
    }
  }
  bool tapOverlay(bv::Vec2 p) {
    bool began = sim_.touch(bv::TouchPhase::Began, p);
    bool ended = sim_.touch(bv::TouchPhase::Ended, p);
    return began && ended;
  }
  bv::Vec2 centre(bv::Rect r) { return {r.getMidX(), r.getMidY()}; }
  void draw() {
    bv::DrawList list;
    sim_.drawOverlay(list, h().director().getVisibleSize());
  }

  app::SimulatedHost sim_;
};

TEST_F(Simulated, BannerShowsAfterLoadingAndSqueezesTheScene) {
  NativeAdNetwork::getInstance()->AllShowBannerAd();
  step(0.4);
  EXPECT_FALSE(sim_.bannerShown());
  step(0.2);
  ASSERT_TRUE(sim_.bannerShown());
  // 50 dp on a phone 360 dp across
  EXPECT_EQ(sim_.bannerHeightPixels(), 150);
  EXPECT_FLOAT_EQ(store().getFloat("AdScale"), 1 - 150.0f / 2340.0f);
  step(1.1);
  EXPECT_FLOAT_EQ(h().scene()->getScaleY(), 1 - 150.0f / 2340.0f);

  // the strip at the bottom takes its touches, the rest of the screen is the game's
  bv::DrawList list;
  sim_.drawOverlay(list, h().director().getVisibleSize());
  EXPECT_FALSE(list.items.empty());
  EXPECT_TRUE(sim_.touch(bv::TouchPhase::Began, {320, 20}));
  EXPECT_FALSE(sim_.touch(bv::TouchPhase::Began, {320, 400}));
}

TEST(SimulatedBanner, IsSizedAsAnAdaptiveBannerOnPhonesAndTablets) {
  struct Case { bv::Size window; float pixels; };
  const Case cases[] = {
      {{640, 1136}, 89},    // phone, 16:9: 50 dp at 640 / 360 pixels a dp
      {{1080, 2340}, 150},  // long phone, 3 pixels a dp
      {{2340, 1080}, 150},  // the same phone turned: the shorter side still sets the density
      {{480, 800}, 67},     // 5:3 counts as a phone
      {{1536, 2048}, 180},  // tablet, 4:3: 90 dp at 1536 / 768 pixels a dp
      {{2048, 1536}, 180},
      {{1200, 1920}, 141},  // 16:10 counts as a tablet
      {{0, 0}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::SimulatedHost::adaptiveBannerPixels(c.window), c.pixels)
        << c.window.width << "x" << c.window.height;
}

TEST_F(Simulated, WithoutNetworkTheBannerFailsAndTheGameTriesTheNextNetwork) {
  store().setInt("BannerAdUserDefalt", 2);
  store().setString("bannerAd_0", "ADMOB");
  store().setString("bannerAd_1", "APPLOVIN");
  sim_.key('n');
  ASSERT_FALSE(sim_.networkUp());
  NativeAdNetwork::getInstance()->AllShowBannerAd();
  step(0.6);
  // the first network reported failure; the second was asked and failed as well
  step(0.6);
  EXPECT_FALSE(sim_.bannerShown());
  ASSERT_GE(sim_.calls().size(), 2u);
  EXPECT_EQ(sim_.calls()[0].name, "ShowBannerAdShow");
  EXPECT_EQ(sim_.calls()[1].name, "displayAppLovinBennerAd");
  EXPECT_FALSE(NativeAdNetwork::getInstance()->Is_Network_Connected());
  sim_.key('N');
  EXPECT_TRUE(NativeAdNetwork::getInstance()->Is_Network_Connected());
}

TEST_F(Simulated, FullScreenAdvertClosesByItsButtonAndRestartsThePacing) {
  NativeAdNetwork& ads = *NativeAdNetwork::getInstance();
  ads.FullAdShow();
  ASSERT_TRUE(sim_.fullAdShowing());
  // every touch is the advert's while it shows
  EXPECT_TRUE(sim_.touch(bv::TouchPhase::Began, {320, 500}));
  EXPECT_TRUE(sim_.touch(bv::TouchPhase::Ended, {320, 500}));
  step(3);
  EXPECT_TRUE(sim_.fullAdShowing()) << "nobody closed it";
  h().clock().advance(0);
  const int64_t closeTime = h().clock().nowSeconds();
  EXPECT_TRUE(tapOverlay(centre(sim_.closeButton())));
  EXPECT_FALSE(sim_.fullAdShowing());
  step(1.0 / 60);
  EXPECT_EQ(ads.lastFullAdCloseTime, closeTime);
  EXPECT_FALSE(sim_.touch(bv::TouchPhase::Began, {320, 500}));
}

TEST_F(Simulated, RewardedAdvertRunsItsCountdownOrIsSkipped) {
  NativeAdNetwork& ads = *NativeAdNetwork::getInstance();
  ads.RewardAdShow();
  ASSERT_TRUE(sim_.rewardAdShowing());
  EXPECT_EQ(sim_.rewardSecondsLeft(), 5);
  step(2.5);
  EXPECT_EQ(sim_.rewardSecondsLeft(), 3);
  step(2.5);
  EXPECT_FALSE(sim_.rewardAdShowing());
  step(1.0 / 60);
  EXPECT_EQ(ads.rewardState, 1);

  ads.RewardAdShow();
  step(1);
  draw();
  EXPECT_TRUE(tapOverlay(centre(sim_.skipButton())));
  step(1.0 / 60);
  EXPECT_EQ(ads.rewardState, 2);

  // without network the advert cannot load and the failure comes a little later
  sim_.setNetwork(false);
  ads.RewardAdShow();
  EXPECT_FALSE(sim_.rewardAdShowing());
  EXPECT_EQ(ads.rewardState, 0);
  step(0.6);
  EXPECT_EQ(ads.rewardState, 2);
}

TEST_F(Simulated, TheSecondNetworkAnswersWhetherItsAdvertStarts) {
  store().setInt("FullAdUserDefalt", 2);
  store().setString("FullAd_0", "APPLOVIN");
  store().setString("FullAd_1", "ADMOB");
  NativeAdNetwork& ads = *NativeAdNetwork::getInstance();
  ads.FullAdShow();
  EXPECT_TRUE(sim_.fullAdShowing());
  ASSERT_EQ(sim_.calls().size(), 1u);
  EXPECT_TRUE(sim_.calls()[0].answer);
  // while an advert shows, another cannot start: the walk moves on to the next network
  ads.RewardAdShow();
  EXPECT_FALSE(sim_.rewardAdShowing());
}

TEST_F(Simulated, StartingTheAdvertsFetchesTheSdkKeyAndExitSetsTheQuitFlag) {
  NativeAdNetwork::getInstance()->AllLoadAd();
  step(1.0 / 60);
  EXPECT_TRUE(h().logContains("N@======="));
  EXPECT_FALSE(sim_.quitRequested());
  NativeBridge::ExitGame();
  EXPECT_TRUE(sim_.quitRequested());
  EXPECT_FALSE(sim_.callStaticVoid(AppActivityPath, "noSuchMethod", "()V"));
  EXPECT_EQ(sim_.callStaticBool(AppActivityPath, "noSuchAnswer", "()Z"), std::nullopt);
  EXPECT_FALSE(sim_.calls().back().found);
}

}  // namespace
