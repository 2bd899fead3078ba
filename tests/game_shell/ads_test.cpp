// The ad singleton: lists from the store, the three walks against hosts that decline or lack
// methods, pacing on the epoch clock, the banner squeeze and the advert callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ads/HostCallbacks.h"
#include "ads/NativeAdNetwork.h"
#include "engine/core/Scene.h"
#include "kit/NativeBridge.h"
#include "state/BuildConfig.h"
#include "state/Globals.h"
#include "tests/game_shell/ShellFixture.h"

namespace {

using Answer = app::RecordingHost::Answer;
using Strings = std::vector<std::string>;

// Launches before each test body but leaves the ad singleton unmade. Its lists, gap and pacing are
// set up on the first ads() call, so a test writes the store first and calls ads() after.
class Ads : public shelltest::ShellTest {
 protected:
  explicit Ads(bv::Size window = {640, 1136}) : ShellTest(window) {}
  void SetUp() override { launch(); }

  // a stored network order for one kind, as a remote configuration would write it
  void storeList(const char* countKey, const char* entryPattern, const Strings& names) {
    // Writes the count under one key and the names under indexed keys from 0: pattern FullAd_%d
    // with two names gives FullAd_0 and FullAd_1. Names left by a longer earlier list stay in the
    // store, past the new count.
    store().setInt(countKey, static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
      char k[64];
      std::snprintf(k, sizeof k, entryPattern, static_cast<int>(i));
      store().setString(k, names[i]);
    }
  }

  Strings hostCalls() const {
    Strings out;
    for (auto& c : recorder().calls()) out.push_back(c.name);
    return out;
  }

  // true when `expected` appear in the log in this order (other lines between are fine)
  bool logInOrder(const Strings& expected) const {
    auto lines = h().logLines();
    auto it = lines.begin();
    for (auto& e : expected) {
      it = std::find(it, lines.end(), e);
      if (it == lines.end()) return false;
      // Moves past the matched line, so a line expected twice must be logged twice, as in
      // full_all_decline. An empty list of expectations is met by any log.
      ++it;
    }
    return true;
  }
  size_t logCount(const std::string& line) const {
    auto lines = h().logLines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }

  // Makes the singleton on the first call of a process, which is why a bare ads() stands as a
  // statement in several tests: it triggers the reading and writing of the ad keys.
  NativeAdNetwork& ads() { return *NativeAdNetwork::getInstance(); }
};

// --- the lists ---

TEST_F(Ads, FirstRunStoresOneEntryDefaultsAndTheGap) {
  ASSERT_EQ(NativeAdNetwork::existingInstance(), nullptr) << "launch does not make the singleton";
  ads();
  EXPECT_EQ(SECOND_AFTER_AD, 10);
  EXPECT_EQ(store().getInt("SECOND_AFTER_AD"), 10);
  for (const char* count : {"BannerAdUserDefalt", "FullAdUserDefalt", "RewardAdUserDefalt"})
    EXPECT_EQ(store().getInt(count), 1) << count;
  for (const char* entry : {"bannerAd_0", "FullAd_0", "RewardAd_0"})
    EXPECT_EQ(store().getString(entry), "ADMOB") << entry;
  EXPECT_EQ(BannerAd, Strings{"ADMOB"});
  EXPECT_EQ(FullAd, Strings{"ADMOB"});
  EXPECT_EQ(RewardAd, Strings{"ADMOB"});
  // at creation the pacing starts one gap in the past
  EXPECT_EQ(ads().lastFullAdCloseTime, h().clock().nowSeconds() - 10);
}

TEST_F(Ads, StoredGapBelowOneIsReplacedByTen) {
  struct Case { int stored, gap, storedAfter; };
  for (const Case& c : {Case{0, 10, 10}, Case{-4, 10, 10}, Case{1, 1, 1}, Case{25, 25, 25}}) {
    // Lets ads() build a new singleton that reads the stored gap afresh. The correction is also
    // written back: -4 turns into 10 in memory and in the store, while 1, the smallest gap kept,
    // stays 1.
    game::resetGlobals();
    store().setInt("SECOND_AFTER_AD", c.stored);
    ads();
    EXPECT_EQ(SECOND_AFTER_AD, c.gap) << c.stored;
    EXPECT_EQ(store().getInt("SECOND_AFTER_AD"), c.storedAfter) << c.stored;
  }
}

TEST_F(Ads, ListsAreReadFromStoredCountsAndNames) {
  storeList("BannerAdUserDefalt", "bannerAd_%d", {"APPLOVIN", "ADMOB"});
  storeList("FullAdUserDefalt", "FullAd_%d", {"APPLOVIN", "admob", "ADMOB"});
  // a count beyond the stored names: the missing entry reads as an empty name
  store().setInt("RewardAdUserDefalt", 2);
  store().setString("RewardAd_0", "ADMOB");
  ads();
  EXPECT_EQ(BannerAd, (Strings{"APPLOVIN", "ADMOB"}));
  EXPECT_EQ(FullAd, (Strings{"APPLOVIN", "admob", "ADMOB"}));
  EXPECT_EQ(RewardAd, (Strings{"ADMOB", ""}));
  // read, never rewritten
  EXPECT_EQ(store().getString("RewardAd_1"), "");
  EXPECT_FALSE(store().get("RewardAd_1").has_value());
  // built once per process: later changes to the store do not reach them
  storeList("BannerAdUserDefalt", "bannerAd_%d", {"ADMOB"});
  NativeAdNetwork::getInstance();
  EXPECT_EQ(BannerAd, (Strings{"APPLOVIN", "ADMOB"}));
}

// --- the walks ---

enum class Kind { Banner, Full, Reward };

// One row of the walk table. Methods not named in answers keep the recorder's default, which for
// the AppLovin full-screen and rewarded methods works out as declined.
struct WalkCase {
  const char* what;
  Kind kind;
  Strings list;
  std::map<std::string, Answer> answers;
  Strings calls;     // host methods asked, in order
  Strings log;       // lines that appear in this order
  int rewardState = 0;  // after the request (rewarded only)
};

class Walks : public Ads, public ::testing::WithParamInterface<WalkCase> {};

// Store and answers are set before ads() because the lists are read once, when the singleton is
// made. The expected calls are compared exactly, so one network too many fails the case; the log
// only has to hold its lines in order.
TEST_P(Walks, AskNetworksInOrderUntilOneTakesTheRequest) {
  const WalkCase& c = GetParam();
  switch (c.kind) {
    case Kind::Banner: storeList("BannerAdUserDefalt", "bannerAd_%d", c.list); break;
    case Kind::Full: storeList("FullAdUserDefalt", "FullAd_%d", c.list); break;
    case Kind::Reward: storeList("RewardAdUserDefalt", "RewardAd_%d", c.list); break;
  }
  for (auto& [method, answer] : c.answers) recorder().answer(method, answer);
  NativeAdNetwork& a = ads();
  // 7 is no outcome in the table, so a rewarded request that left the state alone would show.
  // Declined to the end gives 2; a request taken, or ended by an unknown name, gives 0.
  a.rewardState = 7;  // whatever an earlier request left
  switch (c.kind) {
    case Kind::Banner: a.AllShowBannerAd(); break;
    case Kind::Full: a.FullAdShow(); break;
    case Kind::Reward: a.RewardAdShow(); break;
  }
  EXPECT_EQ(hostCalls(), c.calls);
  EXPECT_TRUE(logInOrder(c.log));
  if (c.kind == Kind::Reward) {
    EXPECT_EQ(a.rewardState, c.rewardState);
  }
  for (auto& call : recorder().calls()) EXPECT_EQ(call.classPath, AppActivityPath);
}

const Answer kFalse = Answer::False, kTrue = Answer::True, kMissing = Answer::Missing;

// The three walks differ in when they stop. A banner request is over with the first known network
// asked, even if the host lacks the method. Full-screen and rewarded requests go by AppLovin's
// answer: true stops there, while false or a missing method leads to the next entry. A name that
// is neither ADMOB nor APPLOVIN, matched with its case, ends a walk at once: Other before ADMOB
// calls nothing. A rewarded list that runs out sets the state to 2.
INSTANTIATE_TEST_SUITE_P(
    Networks, Walks,
    ::testing::Values(
        WalkCase{"banner_admob", Kind::Banner, {"ADMOB"}, {}, {"ShowBannerAdShow"},
                 {"N@=============BannerAd===0====ADMOB", "N@=============BennerAdNumber====1",
                  "N@Admob", "AdmobBanner Show"}},
        WalkCase{"banner_applovin_first", Kind::Banner, {"APPLOVIN", "ADMOB"}, {},
                 {"displayAppLovinBennerAd"},
                 {"N@=============BannerAd===0====APPLOVIN",
                  "N@=============BannerAd===1====ADMOB", "N@=============BennerAdNumber====1",
                  "N@AppLovin", "AppLovinBanner Show"}},
        WalkCase{"banner_unknown_name", Kind::Banner, {"admob", "ADMOB"}, {}, {},
                 {"No Benner Ad Display This Time"}},
        WalkCase{"banner_missing_method", Kind::Banner, {"ADMOB"},
                 {{"ShowBannerAdShow", kMissing}}, {"ShowBannerAdShow"}, {"AdmobBanner Show"}},
        WalkCase{"full_admob", Kind::Full, {"ADMOB"}, {}, {"showInterstitial"},
                 {"SECOND_AFTER_AD : 10", "Full Ad Time Diffrent : 10", "Display Admob FullAd"}},
        WalkCase{"full_declined_then_admob", Kind::Full, {"APPLOVIN", "ADMOB"}, {},
                 {"displayAppLovinFullAd", "showInterstitial"},
                 {"AppLovin FullAd Not Start ", "Display Admob FullAd"}},
        WalkCase{"full_applovin_starts", Kind::Full, {"APPLOVIN", "ADMOB"},
                 {{"displayAppLovinFullAd", kTrue}}, {"displayAppLovinFullAd"},
                 {"AppLovin FullAd Start"}},
        WalkCase{"full_missing_counts_as_declined", Kind::Full, {"APPLOVIN", "ADMOB"},
                 {{"displayAppLovinFullAd", kMissing}},
                 {"displayAppLovinFullAd", "showInterstitial"}, {"AppLovin FullAd Not Start "}},
        WalkCase{"full_all_decline", Kind::Full, {"APPLOVIN", "APPLOVIN"},
                 {{"displayAppLovinFullAd", kFalse}},
                 {"displayAppLovinFullAd", "displayAppLovinFullAd"},
                 {"AppLovin FullAd Not Start ", "AppLovin FullAd Not Start "}},
        WalkCase{"full_unknown_name_ends_it", Kind::Full, {"Other", "ADMOB"}, {}, {}, {}},
        WalkCase{"reward_admob", Kind::Reward, {"ADMOB"}, {}, {"showRewardAd"}, {}, 0},
        WalkCase{"reward_declined_then_admob", Kind::Reward, {"APPLOVIN", "ADMOB"}, {},
                 {"displayAppLovinRewardAd", "showRewardAd"},
                 {"Applovin Reward Ad Not Start"}, 0},
        WalkCase{"reward_applovin_starts", Kind::Reward, {"APPLOVIN"},
                 {{"displayAppLovinRewardAd", kTrue}}, {"displayAppLovinRewardAd"},
                 {"Applovin Reward Ad Start"}, 0},
        WalkCase{"reward_used_up", Kind::Reward, {"APPLOVIN"}, {}, {"displayAppLovinRewardAd"},
                 {"Applovin Reward Ad Not Start", "rewardAdNotComplate"}, 2},
        WalkCase{"reward_missing_method_used_up", Kind::Reward, {"APPLOVIN"},
                 {{"displayAppLovinRewardAd", kMissing}}, {"displayAppLovinRewardAd"},
                 {"rewardAdNotComplate"}, 2},
        WalkCase{"reward_unknown_name", Kind::Reward, {"admob", "ADMOB"}, {}, {}, {}, 0}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.what); });

// bannerSeqPos is the next entry to try. The request asks entry 0 and leaves 1, the callback asks
// entry 1 and leaves 2, the list's length, where a further callback finds nothing.
TEST_F(Ads, BannerNotShownMovesOnToTheNextNetworkUntilTheListEnds) {
  storeList("BannerAdUserDefalt", "bannerAd_%d", {"APPLOVIN", "ADMOB"});
  ads().AllShowBannerAd();
  EXPECT_TRUE(dispatchHostCallback("bannerAdNotShow"));
  EXPECT_EQ(hostCalls(), (Strings{"displayAppLovinBennerAd", "ShowBannerAdShow"}));
  EXPECT_EQ(logCount("N@=============BennerAdNumber====2"), 1u);
  EXPECT_EQ(ads().bannerSeqPos, 2u);
  // after the last entry nothing more happens
  EXPECT_TRUE(dispatchHostCallback("bannerAdNotShow"));
  EXPECT_EQ(hostCalls().size(), 2u);
  // a new request starts from the top
  ads().AllShowBannerAd();
  EXPECT_EQ(hostCalls().back(), "displayAppLovinBennerAd");
}

TEST_F(Ads, RewardedWithAnEmptyListFailsAtOnce) {
  ads();
  // Emptied by hand after the singleton is made, because making it would fill the list. With no
  // network to ask, the request goes straight to state 2, the same end as a list used up.
  RewardAd.clear();
  ads().RewardAdShow();
  EXPECT_EQ(ads().rewardState, 2);
  EXPECT_TRUE(hostCalls().empty());
  EXPECT_EQ(logCount("rewardAdNotComplate"), 1u);
}

TEST_F(Ads, OtherHostCalls) {
  ads().AllLoadAd();
  EXPECT_EQ(hostCalls(), Strings{"initAdmob"});
  struct Case { Answer answer; bool connected; };
  for (const Case& c : {Case{kTrue, true}, Case{kFalse, false}, Case{kMissing, false}}) {
    recorder().answer("internetConnected", c.answer);
    // Only a plain true counts as connected; a host without the method reads as offline instead of
    // failing.
    EXPECT_EQ(ads().Is_Network_Connected(), c.connected);
  }
  EXPECT_EQ(recorder().calls().back().signature, "()Z");

  // quitting goes through the bridge's class path; a host without the method carries on
  NativeBridge::ExitGame();
  EXPECT_EQ(recorder().calls().back().name, "exitGame");
  EXPECT_EQ(recorder().calls().back().classPath, AppActivityPath1);
  recorder().answer("exitGame", kMissing);
  NativeBridge::ExitGame();
  EXPECT_FALSE(recorder().calls().back().found);
  h().step(0.1);
  EXPECT_NE(h().scene(), nullptr);
}

// --- pacing on the epoch clock ---

TEST_F(Ads, FullScreenAdvertsArePacedFromTheLastClose) {
  bv::ManualClock& clock = h().clock();
  ads().FullAdShow();
  ASSERT_EQ(recorder().count("showInterstitial"), 1u) << "the first request after launch is shown";
  const int64_t closedAt = clock.nowSeconds();
  EXPECT_TRUE(dispatchHostCallback("fulladCloseAnroid"));
  EXPECT_EQ(ads().lastFullAdCloseTime, closedAt);
  EXPECT_EQ(ads().lastFullAdRequestTime, closedAt);

  // Each request moves lastFullAdRequestTime, even one held back, but the decision is its distance
  // to the last close: 5 s and 9 s are held back, 10 s is shown, so the limit itself counts as
  // enough. The difference logged first still uses the request before, which is why the one at 10
  // s logs 9 and then 10.
  clock.advance(5);
  ads().FullAdShow();
  EXPECT_EQ(recorder().count("showInterstitial"), 1u) << "5 s after a close is too soon";
  EXPECT_EQ(ads().lastFullAdRequestTime, closedAt + 5) << "the request time moves anyway";

  // the first line shows how long before this request the previous one came after the close
  clock.advance(4);
  ads().FullAdShow();
  EXPECT_EQ(recorder().count("showInterstitial"), 1u);
  EXPECT_EQ(logCount("Full Ad Time Diffrent : 5"), 1u);

  clock.advance(1);
  ads().FullAdShow();
  EXPECT_EQ(recorder().count("showInterstitial"), 2u) << "a full gap after the close";
  EXPECT_TRUE(logInOrder({"Full Ad Time Diffrent : 9", "SECOND_AFTER_AD : 10",
                          "Full Ad Time Diffrent : 10", "Display Admob FullAd"}));
}

TEST_F(Ads, WithoutACloseEveryRequestIsShown) {
  // The last close stays where creation put it, 10 s before the singleton was made, so the three
  // requests come 10, 11 and 12 s after it and all pass. A request by itself starts no pause.
  for (int i = 0; i < 3; ++i) {
    ads().FullAdShow();
    h().clock().advance(1);
  }
  EXPECT_EQ(recorder().count("showInterstitial"), 3u);
}

TEST_F(Ads, ACloseRightAfterLaunchMakesTheNextRequestWaitTheFullGap) {
  // The callback makes the singleton and moves the last close from 10 s ago to now, so the head
  // start for the first request is lost: 9 s later is too soon, 10 s later is enough.
  EXPECT_TRUE(dispatchHostCallback("fulladCloseAnroid"));
  h().clock().advance(9);
  ads().FullAdShow();
  EXPECT_EQ(recorder().count("showInterstitial"), 0u);
  h().clock().advance(1);
  ads().FullAdShow();
  EXPECT_EQ(recorder().count("showInterstitial"), 1u);
}

// --- the banner squeeze ---

class Squeeze : public Ads {
 protected:
  Squeeze() : Ads({1080, 2340}) {}
  float sceneScaleY() { return h().scene()->getScaleY(); }
};

TEST_F(Squeeze, TheBannerHeightShrinksTheRunningSceneOverOneSecond) {
  // The scale is what the banner leaves of the window's height in pixels: 1 - 150 / 2340 =
  // 0.935897. It is stored at once, while the scene gets there over a second.
  const float expected = 1 - 150.0f / 2340.0f;
  EXPECT_TRUE(dispatchHostCallback("bannerAdScaleGet", "150"));
  EXPECT_FLOAT_EQ(store().getFloat("AdScale"), expected);
  EXPECT_TRUE(logInOrder({"Cur View Scale 1.000000", "set View Scale 0.935897 = 1"}));
  h().step(0.5);
  EXPECT_GT(sceneScaleY(), expected);
  EXPECT_LT(sceneScaleY(), 1.0f);
  h().step(0.5);
  EXPECT_EQ(sceneScaleY(), expected);
  EXPECT_EQ(h().scene()->getScaleX(), 1.0f);

  // the same height again changes nothing; another height squeezes again
  EXPECT_TRUE(dispatchHostCallback("bannerAdScaleGet", "150"));
  EXPECT_EQ(logCount("set View Scale 0.935897 = 1"), 1u);
  EXPECT_EQ(h().scene()->getNumberOfRunningActions(), 0);
  // Another height is measured from the full view, not from the squeezed one: 1 - 234 / 2340 =
  // 0.9, where stacking would give about 0.842.
  EXPECT_TRUE(dispatchHostCallback("bannerAdScaleGet", "234"));
  h().step(1.0);
  EXPECT_FLOAT_EQ(sceneScaleY(), 0.9f);

}

// where the scene's bottom and top edges land on the view, design units
struct Edges { float bottom, top; };
Edges sceneEdges(bv::Scene& scene) {
  bv::Size s = scene.getContentSize();
  // The corners go through the scene's full transform, so the result holds scale and shift
  // together; the scale alone would not tell where the edges lie.
  bv::Rect r = scene.nodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
  return {r.getMinY(), r.getMaxY()};
}

TEST_F(Squeeze, TheSqueezedSceneFillsTheViewAboveTheBanner) {
  // a banner 234 pixels of 2340: a tenth of the view
  const float view = h().director().getVisibleSize().height;
  dispatchHostCallback("bannerAdScaleGet", "234");
  h().step(1.0);
  // The view is 1386.67 units high, so the bottom edge has to rise to 138.67 while the top stays.
  // Shrinking about the middle would leave 69.33 open at either end.
  Edges e = sceneEdges(*h().scene());
  EXPECT_NEAR(e.bottom, view * 0.1f, 0.01f);
  EXPECT_NEAR(e.top, view, 0.01f);
}

TEST_F(Squeeze, EveryLaterSceneIsSqueezedAtOnceUntilTheBannerGoes) {
  struct Case {
    const char* step;
    std::function<void()> banner;  // what the host reports before the next scene
    float expected;                // the next scene's vertical scale from its first frame
  };
  const Case cases[] = {
      {"a banner", [] { dispatchHostCallback("bannerAdScaleGet", "234"); }, 0.9f},
      {"the same banner still", [] {}, 0.9f},
      {"the banner gone", [] { dispatchHostCallback("bannerAdScaleGet", "0"); }, 1.0f},
      {"a banner again", [] { dispatchHostCallback("bannerAdScaleGet", "234"); }, 0.9f},
      {"the banner failed with the ratio not 1",
       [this] {
         store().setFloat("AdScaleRatio", 0.5f);
         dispatchHostCallback("bannerAdScaleFaild");
       },
       1.0f},
  };
  // The cases share one process and build on each other: the second has no banner call of its own
  // and gets 0.9 from the first. Order matters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    c.banner();
    // Gives the running scene time to finish its own squeeze. The new scene must show its scale
    // one frame after it starts, with no action running.
    h().step(1.0);
    h().run(shelltest::plainScene());
    h().frames(1);
    EXPECT_FLOAT_EQ(sceneScaleY(), c.expected);
    EXPECT_EQ(h().scene()->getNumberOfRunningActions(), 0);
    EXPECT_NEAR(sceneEdges(*h().scene()).top, h().director().getVisibleSize().height, 0.01f);
  }
}

TEST_F(Squeeze, ASceneFadingInWhenTheBannerComesIsSqueezedWithTheOneItReplaces) {
  h().director().replaceScene(shelltest::plainScene(), 1.0);
  h().frames(1);
  ASSERT_NE(h().director().getIncomingScene(), nullptr);
  EXPECT_EQ(h().director().getIncomingScene()->getScaleY(), 1.0f);
  dispatchHostCallback("bannerAdScaleGet", "234");
  // 1.2 s outlasts both the fade and the one-second squeeze. The scene then running is the one
  // that was fading in, so the scale read is its own.
  h().step(1.2);
  ASSERT_EQ(h().director().getIncomingScene(), nullptr);
  EXPECT_FLOAT_EQ(sceneScaleY(), 0.9f);
}

TEST_F(Squeeze, AZeroHeightRightAfterLaunchDoesNothing) {
  EXPECT_TRUE(dispatchHostCallback("bannerAdScaleGet", "0"));
  // The height is handled, as the log line shows, but 1 - 0 / 2340 = 1 is the scale already in
  // force, so no action starts.
  EXPECT_EQ(logCount("Cur View Scale 1.000000"), 1u);
  EXPECT_EQ(h().scene()->getNumberOfRunningActions(), 0);
  EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
}

TEST_F(Squeeze, BannerFailureUndoesTheSqueezeOnlyWhenTheRatioIsNotOne) {
  dispatchHostCallback("bannerAdScaleGet", "234");
  h().step(1.0);
  // the launch value 1.0: the scene keeps its squeeze
  EXPECT_TRUE(dispatchHostCallback("bannerAdScaleFaild"));
  h().step(1.0);
  EXPECT_FLOAT_EQ(sceneScaleY(), 0.9f);
  EXPECT_FLOAT_EQ(store().getFloat("AdScale"), 0.9f);

  store().setFloat("AdScaleRatio", 0.5f);
  EXPECT_TRUE(dispatchHostCallback("bannerAdScaleFaild"));
  // The stored scale goes back to 1 at once and the scene follows within a second. With the ratio
  // at 1, above, neither moves.
  EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
  h().step(1.0);
  EXPECT_EQ(sceneScaleY(), 1.0f);
}

TEST(SqueezeBeforeLaunch, IsIgnoredWithALogLine) {
  game::resetGlobals();
  // A harness without a launch, as the Ads fixture would launch in SetUp. The globals are reset on
  // both sides so that nothing passes between this test and its neighbours. The dispatcher still
  // answers true: it knows the name, whatever becomes of the call.
  bvtest::SceneHarness h;
  EXPECT_TRUE(dispatchHostCallback("bannerAdScaleGet", "150"));
  EXPECT_TRUE(h.logContains("before launch"));
  game::resetGlobals();
}

// --- callbacks ---

TEST_F(Ads, RewardedOutcomeCallbacks) {
  struct Case { const char* callback; int state; Strings log; };
  for (const Case& c :
       {Case{"rewardAdShowDone", 1, {"rewardAdWatchComplate"}},
        Case{"rewardAdShowFailed", 2, {"Admob Reward Not Completed", "rewardAdNotComplate"}}}) {
    ads().RewardAdShow();
    ASSERT_EQ(ads().rewardState, 0);
    // Cleared so that the whole log can be compared: the callback has to write these lines and no
    // others.
    h().log().clear();
    EXPECT_TRUE(dispatchHostCallback(c.callback));
    EXPECT_EQ(ads().rewardState, c.state) << c.callback;
    EXPECT_EQ(h().logLines(), c.log) << c.callback;
    // with no request running the callback still sets the state
    ads().rewardState = 0;
    EXPECT_TRUE(dispatchHostCallback(c.callback));
    EXPECT_EQ(ads().rewardState, c.state) << c.callback;
  }
}

TEST_F(Ads, TheSdkKeyIsHandedOverUnchangedAndChangesNothing) {
  ads();
  std::string before = ads().toJson().dump();
  std::string first = callbacks::applovinIdSet();
  EXPECT_EQ(callbacks::applovinIdSet(), first);
  EXPECT_EQ(first, game::config::sdkKey());
  EXPECT_EQ(ads().toJson().dump(), before);
  EXPECT_EQ(logCount("N@======="), 2u);
  // Holds for builds with and without a key: without one the callback returns an empty string and
  // logs the reason.
  if (!game::config::hasSdkKey()) {
    EXPECT_EQ(first, "");
    EXPECT_TRUE(h().logContains("no SDK key is configured"));
  }
  // the key itself never reaches the log
  if (!first.empty()) {
    for (auto& line : h().logLines()) EXPECT_EQ(line.find(first), std::string::npos);
  }
}

// making the singleton reads and writes the ad keys and starts the pacing: the callbacks that
// need its fields make it, the others leave it unmade
TEST_F(Ads, CallbacksMakeTheSingletonOnlyWhereTheyUseIt) {
  struct Case {
    const char* callback;
    const char* arg;
    float adScaleRatio;  // stored before the callback
    bool makesIt;
  };
  const Case cases[] = {
      {"soundOff", "", 1.0f, false},
      {"soundOn", "", 1.0f, false},
      {"shareComplate", "", 1.0f, false},
      {"bannerAdScaleGet", "150", 1.0f, true},
      {"bannerAdScaleFaild", "", 1.0f, false},  // nothing to undo
      {"bannerAdScaleFaild", "", 0.5f, true},
      {"bannerAdNotShow", "", 1.0f, true},
      {"applovinIdSet", "", 1.0f, false},
      {"rewardAdShowDone", "", 1.0f, true},
      {"rewardAdShowFailed", "", 1.0f, true},
      {"fulladCloseAnroid", "", 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.callback << " ratio " << c.adScaleRatio);
    // A new process for every case, because a singleton left from the one before would hide
    // whether this callback makes it. The gap key serves as a second sign, since making the
    // singleton writes it.
    restart();
    launch();
    store().remove("SECOND_AFTER_AD");  // left by an earlier case's process
    store().setFloat("AdScaleRatio", c.adScaleRatio);
    ASSERT_EQ(NativeAdNetwork::existingInstance(), nullptr);
    EXPECT_TRUE(dispatchHostCallback(c.callback, c.arg));
    EXPECT_EQ(NativeAdNetwork::existingInstance() != nullptr, c.makesIt);
    EXPECT_EQ(store().get("SECOND_AFTER_AD").has_value(), c.makesIt);
  }
}

TEST_F(Ads, TheDispatcherKnowsEveryCallbackByItsExactName) {
  EXPECT_EQ(callbacks::names().size(), 10u);
  for (auto& name : callbacks::names()) {
    std::string arg = name == "bannerAdScaleGet" ? "0" : "";
    EXPECT_TRUE(dispatchHostCallback(name, arg)) << name;
  }
  struct Bad { const char* name; const char* arg; };
  // The names differ from real ones in case or spelling, or are empty. A height must be a number
  // to the end of its text: 150px fails for its tail, and nan is refused although it can be read
  // as a float.
  for (const Bad& b : {Bad{"soundoff", ""}, Bad{"fullAdCloseAndroid", ""}, Bad{"", ""},
                       Bad{"bannerAdScaleGet", ""}, Bad{"bannerAdScaleGet", "tall"},
                       Bad{"bannerAdScaleGet", "150px"}, Bad{"bannerAdScaleGet", "nan"}})
    EXPECT_FALSE(dispatchHostCallback(b.name, b.arg)) << b.name << " " << b.arg;
}

}  // namespace
