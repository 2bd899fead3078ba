#include "ads/NativeAdNetwork.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "kit/HostInterface.h"
#include "kit/NativeBridge.h"
#include "state/BuildConfig.h"
#include "state/Globals.h"
#include "state/StoredKeys.h"

namespace {

NativeAdNetwork* gInstance = nullptr;

// the squeeze runs under this tag so that a newer one replaces one still running
constexpr int kSqueezeActionTag = 0x5c0e;

// the stored squeeze, or none when the value could only flatten or stretch the scene
float storedViewScale() {
  float scale = NativeBridge::GetPrefsFloat(stored::kAdScale);
  return scale > 0.0f && scale <= 1.0f ? scale : 1.0f;
}

// The banner lies along the bottom edge: a scene squeezed about its top edge fills exactly the
// screen above it (the factor is the banner's share of the screen height), whereas about its
// centre half of the banner would still cover the scene's bottom.
void squeezeAboutTheTop(bv::Scene& scene) { scene.setAnchorPoint({0.5f, 1.0f}); }

int64_t nowSeconds() {
  bv::Director* d = bv::Director::current();
  if (d && d->services().clock) return d->services().clock->nowSeconds();
  static bv::SystemClock wall;
  return wall.nowSeconds();
}

std::string key(const char* pattern, int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, i);
  return buf;
}

// more networks than any list needs: a stored count above it is a damaged value, and reading a
// billion entries would hold the launch up for hours
constexpr int kMaxNetworks = 32;

// one list from its stored count and entries; the first run stores a one-entry default
void buildList(std::vector<std::string>& list, const char* countKey, const char* entryPattern) {
  int n = NativeBridge::GetPrefsInt(countKey);
  if (n < 1) {
    list.push_back(NativeAdNetwork::kAdmob);
    NativeBridge::SetPrefsInt(countKey, static_cast<int>(list.size()));
    for (int i = 0; i < NativeBridge::GetPrefsInt(countKey); ++i)
      NativeBridge::SetPrefsString(key(entryPattern, i), list[static_cast<size_t>(i)]);
  } else {
    if (n > kMaxNetworks)
      bv::logf("ads: stored \"%s\" = %d is beyond %d networks; only the first %d are read",
               countKey, n, kMaxNetworks, kMaxNetworks);
    for (int i = 0; i < std::min(NativeBridge::GetPrefsInt(countKey), kMaxNetworks); ++i)
      list.push_back(NativeBridge::GetPrefsString(key(entryPattern, i)));
  }
}

}  // namespace

NativeAdNetwork* NativeAdNetwork::getInstance() {
  if (!gInstance) {
    // a fresh process state (resetGlobals) starts without it
    game::onResetGlobals(&NativeAdNetwork::destroyInstance);
    // published before the creation steps, which may use the singleton themselves
    gInstance = new NativeAdNetwork();
    gInstance->retain();
    gInstance->create();
  }
  return gInstance;
}

NativeAdNetwork* NativeAdNetwork::existingInstance() { return gInstance; }

void NativeAdNetwork::destroyInstance() {
  if (gInstance) gInstance->release();
  gInstance = nullptr;
}

void NativeAdNetwork::create() {
  int gap = NativeBridge::GetPrefsInt(stored::kAdGap);
  if (gap < 1) {
    SECOND_AFTER_AD = 10;
    NativeBridge::SetPrefsInt(stored::kAdGap, 10);
  } else {
    SECOND_AFTER_AD = gap;
  }
  BennerAdSetSequence();
  FullAdSetSequence();
  RewardAdSetSequence();
  // so that the first full-screen request after launch passes the pacing test
  lastFullAdCloseTime = nowSeconds() - SECOND_AFTER_AD;
}

void NativeAdNetwork::BennerAdSetSequence() {
  buildList(BannerAd, "BannerAdUserDefalt", "bannerAd_%d");
}

void NativeAdNetwork::FullAdSetSequence() { buildList(FullAd, "FullAdUserDefalt", "FullAd_%d"); }

void NativeAdNetwork::RewardAdSetSequence() {
  buildList(RewardAd, "RewardAdUserDefalt", "RewardAd_%d");
}

void NativeAdNetwork::AllShowBannerAd() {
  bannerSeqPos = 0;
  BannerAdGetSequence();
}

void NativeAdNetwork::BannerAdGetSequence() {
  if (bannerSeqPos >= BannerAd.size()) return;
  ++bannerSeqPos;
  for (size_t i = 0; i < BannerAd.size(); ++i)
    bv::logf("N@=============BannerAd===%d====%s", static_cast<int>(i), BannerAd[i].c_str());
  bv::logf("N@=============BennerAdNumber====%ld", static_cast<long>(bannerSeqPos));
  const std::string& name = BannerAd[bannerSeqPos - 1];
  if (name == kAdmob) {
    bv::logf("N@Admob");
    bv::logf("AdmobBanner Show");
    HostInterface::callVoid(AppActivityPath, HostInterface::kShowBannerAdShow);
  } else if (name == kAppLovin) {
    bv::logf("N@AppLovin");
    bv::logf("AppLovinBanner Show");
    HostInterface::callVoid(AppActivityPath, HostInterface::kDisplayAppLovinBennerAd);
  } else {
    bv::logf("No Benner Ad Display This Time");
  }
}

void NativeAdNetwork::FullAdShow() {
  bv::logf("Full Ad Time Diffrent : %ld", static_cast<long>(lastFullAdRequestTime - lastFullAdCloseTime));
  bv::logf("SECOND_AFTER_AD : %d", SECOND_AFTER_AD);
  int64_t now = nowSeconds();
  lastFullAdRequestTime = now;
  int64_t elapsed = now - lastFullAdCloseTime;
  if (elapsed < SECOND_AFTER_AD) return;
  bv::logf("Full Ad Time Diffrent : %ld", static_cast<long>(elapsed));
  fullSeqPos = 0;
  FullAdGetSequence();
}

void NativeAdNetwork::FullAdGetSequence() {
  if (fullSeqPos >= FullAd.size()) return;
  ++fullSeqPos;
  const std::string& name = FullAd[fullSeqPos - 1];
  if (name == kAdmob) {
    bv::logf("Display Admob FullAd");
    HostInterface::callVoid(AppActivityPath, HostInterface::kShowInterstitial);
  } else if (name == kAppLovin) {
    DisplayAppLovinFullAd();
  }
}

void NativeAdNetwork::DisplayAppLovinFullAd() {
  if (HostInterface::callBool(AppActivityPath, HostInterface::kDisplayAppLovinFullAd)) {
    bv::logf("AppLovin FullAd Start");
  } else {
    bv::logf("AppLovin FullAd Not Start ");
    FullAdGetSequence();
  }
}

void NativeAdNetwork::RewardAdShow() {
  rewardState = 0;
  unlockOnReward.clear();
  rewardSeqPos = 0;
  RewardAdGetSequence();
}

void NativeAdNetwork::RewardAdGetSequence() {
  if (rewardSeqPos >= RewardAd.size()) {
    bv::logf("rewardAdNotComplate");
    rewardState = 2;
    return;
  }
  ++rewardSeqPos;
  const std::string& name = RewardAd[rewardSeqPos - 1];
  if (name == kAdmob) {
    HostInterface::callVoid(AppActivityPath, HostInterface::kShowRewardAd);
  } else if (name == kAppLovin) {
    DisplayAppLovinRewardAd();
  }
}

void NativeAdNetwork::DisplayAppLovinRewardAd() {
  if (HostInterface::callBool(AppActivityPath, HostInterface::kDisplayAppLovinRewardAd)) {
    bv::logf("Applovin Reward Ad Start");
  } else {
    bv::logf("Applovin Reward Ad Not Start");
    RewardAdGetSequence();
  }
}

void NativeAdNetwork::AllLoadAd() { HostInterface::callVoid(AppActivityPath, HostInterface::kInitAdmob); }

bool NativeAdNetwork::Is_Network_Connected() {
  return HostInterface::callBool(AppActivityPath, HostInterface::kInternetConnected);
}

void NativeAdNetwork::SetViewScale(float scale, int tag) {
  float stored = NativeBridge::GetPrefsFloat(stored::kAdScale);
  bv::logf("Cur View Scale %f", stored);
  if (stored == scale) return;
  NativeBridge::SetPrefsFloat(stored::kAdScale, scale);
  bv::logf("set View Scale %f = %d", scale, tag);
  resetViewScale();
}

void NativeAdNetwork::resetViewScale() {
  bv::Director* d = bv::Director::current();
  if (!d) return;
  float scale = storedViewScale();
  // a scene fading in was entered already and must end up like the one it replaces
  for (bv::Scene* scene : {d->getRunningScene(), d->getIncomingScene()}) {
    if (!scene) continue;
    squeezeAboutTheTop(*scene);
    scene->stopActionByTag(kSqueezeActionTag);
    scene->runAction(bv::scaleTo(1.0, 1.0f, scale), kSqueezeActionTag);
  }
}

void NativeAdNetwork::applyViewScale(bv::Scene& scene) {
  // reads only the store: looking at the squeeze must not create the singleton
  squeezeAboutTheTop(scene);
  scene.stopActionByTag(kSqueezeActionTag);
  scene.setScaleX(1.0f);
  scene.setScaleY(storedViewScale());
}

void NativeAdNetwork::bannerAdScaleGet(float bannerHeightPixels) {
  NativeAdNetwork* ads = getInstance();
  if (CurscreenSize.height <= 0) {
    // before launch there is no screen height to measure the banner against
    bv::logf("bannerAdScaleGet %f before launch: no screen height, ignored", bannerHeightPixels);
    return;
  }
  // a banner is somewhere between nothing and the whole screen; anything else would scale the
  // scene to nothing, mirror it or make it NaN
  if (!(bannerHeightPixels >= 0 && bannerHeightPixels < CurscreenSize.height)) {
    bv::logf("bannerAdScaleGet %f: not a banner height on a screen %.0f pixels high, ignored",
             bannerHeightPixels, CurscreenSize.height);
    return;
  }
  ads->SetViewScale(1 - bannerHeightPixels / CurscreenSize.height, 1);
}

void NativeAdNetwork::bannerAdScaleFaild() {
  if (NativeBridge::GetPrefsFloat(stored::kAdScaleRatio) == 1.0f) return;
  NativeBridge::SetPrefsFloat(stored::kAdScale, 1.0f);
  getInstance()->resetViewScale();
}

void NativeAdNetwork::bannerAdNotShow() { getInstance()->BannerAdGetSequence(); }

std::string NativeAdNetwork::applovinIdSet() {
  bv::logf("N@=======");
  if (!game::config::hasSdkKey()) bv::logf("applovinIdSet: no SDK key is configured for this build");
  return game::config::sdkKey();
}

void NativeAdNetwork::rewardAdShowDone() {
  NativeAdNetwork* ads = getInstance();
  bv::logf("rewardAdWatchComplate");
  ads->rewardState = 1;
  // the child watched it for a scene that is gone: the unlock is kept all the same
  for (const std::string& key : ads->unlockOnReward) NativeBridge::SetPrefsBool(key, true);
  ads->unlockOnReward.clear();
}

void NativeAdNetwork::rewardAdShowFailed() {
  NativeAdNetwork* ads = getInstance();
  bv::logf("Admob Reward Not Completed");
  bv::logf("rewardAdNotComplate");
  ads->rewardState = 2;
  ads->unlockOnReward.clear();
}

void NativeAdNetwork::fulladCloseAnroid() {
  NativeAdNetwork* ads = getInstance();
  ads->lastFullAdRequestTime = ads->lastFullAdCloseTime = nowSeconds();
}

bv::Json NativeAdNetwork::toJson() const {
  bv::Json j = bv::Json::object();
  j.set("lastFullAdCloseTime", static_cast<long long>(lastFullAdCloseTime));
  j.set("bannerSeqPos", static_cast<unsigned long long>(bannerSeqPos));
  j.set("rewardSeqPos", static_cast<unsigned long long>(rewardSeqPos));
  j.set("fullSeqPos", static_cast<unsigned long long>(fullSeqPos));
  j.set("lastFullAdRequestTime", static_cast<long long>(lastFullAdRequestTime));
  j.set("rewardState", rewardState);
  return j;
}
