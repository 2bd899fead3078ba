// The ad singleton: for each advert kind an ordered list of networks, tried one after another,
// pacing of full-screen adverts on the epoch clock, the rewarded-advert outcome, the banner
// squeeze and the host's advert callbacks.
//
// Made on first use and kept until the process ends; it is never placed in a scene. Every
// operation runs on the main thread (host callbacks are handed over to it by the host layer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Scene.h"

class NativeAdNetwork : public bv::Layer {
 public:
  // the two networks the game knows; names compare exactly, case included
  static constexpr const char* kAdmob = "ADMOB";
  static constexpr const char* kAppLovin = "APPLOVIN";

  // the singleton; on first use it is published first and then runs its creation steps
  // (the stored gap, the three lists, the pacing start)
  static NativeAdNetwork* getInstance();
  // the singleton if it was made, else null (the state dump must not make it)
  static NativeAdNetwork* existingInstance();
  // drops the singleton so that the next use makes a fresh one (tests start from a new process)
  static void destroyInstance();

  // --- the lists, built from the store at creation ---
  void BennerAdSetSequence();
  void FullAdSetSequence();
  void RewardAdSetSequence();

  // --- requests and walks ---
  void AllShowBannerAd();      // a new banner request from the start of the list
  void BannerAdGetSequence();  // the next banner network (also on bannerAdNotShow)
  void FullAdShow();           // a paced full-screen request
  void FullAdGetSequence();
  void RewardAdShow();         // a new rewarded request; watch rewardState afterwards
  void RewardAdGetSequence();
  void DisplayAppLovinFullAd();
  void DisplayAppLovinRewardAd();

  // --- other host calls ---
  void AllLoadAd();             // the host brings up its advertising ("initAdmob")
  bool Is_Network_Connected();  // true only if the host says so

  // --- banner squeeze ---
  // the running scene scaled vertically to `scale` over 1 s when it differs from the stored
  // "AdScale"; `tag` is only logged
  void SetViewScale(float scale, int tag);
  // the running scene (and one fading in) scaled to the stored "AdScale" over 1 s
  void resetViewScale();
  // a scene being entered takes the stored "AdScale" at once, so that while a banner shows
  // no screen lies under it; 1 (unsqueezed) once the banner has gone
  static void applyViewScale(bv::Scene& scene);

  // --- host callbacks ---
  static void bannerAdScaleGet(float bannerHeightPixels);
  static void bannerAdScaleFaild();
  static void bannerAdNotShow();
  // the configured SDK key, "" when the build has none; changes no state
  static std::string applovinIdSet();
  static void rewardAdShowDone();
  static void rewardAdShowFailed();
  static void fulladCloseAnroid();

  // the singleton's fields, for the state dump
  bv::Json toJson() const;
  const char* kindName() const override { return "NativeAdNetwork"; }

  // seconds since the epoch
  int64_t lastFullAdCloseTime = 0;
  int64_t lastFullAdRequestTime = 0;
  // how many entries of each list the current request has used
  uint64_t bannerSeqPos = 0;
  uint64_t rewardSeqPos = 0;
  uint64_t fullSeqPos = 0;
  // outcome of the current rewarded request: 0 none yet, 1 watched, 2 not completed
  int rewardState = 0;
  // the stored keys the current rewarded request frees once it is watched, handed over by an
  // item scene that was left before the outcome came; rewardAdShowDone writes them true, a
  // failure or a new request drops them
  std::vector<std::string> unlockOnReward;

 private:
  NativeAdNetwork() = default;
  void create();
};
