// The game's calls into the host activity: static methods of a host class, looked up by class
// path, name and JNI signature at every call and called without arguments.
//
// A method the host does not have is skipped; a boolean one then counts as false. Nothing is
// logged here: the host layer reports a failed lookup itself.
#pragma once

struct HostInterface {
  struct Method {
    const char* name;
    const char* signature;  // JNI form: "()V" or "()Z"
  };

  // every host method the game calls
  static constexpr Method kExitGame{"exitGame", "()V"};
  static constexpr Method kInitAdmob{"initAdmob", "()V"};
  static constexpr Method kInternetConnected{"internetConnected", "()Z"};
  static constexpr Method kShowBannerAdShow{"ShowBannerAdShow", "()V"};
  static constexpr Method kDisplayAppLovinBennerAd{"displayAppLovinBennerAd", "()V"};
  static constexpr Method kShowInterstitial{"showInterstitial", "()V"};
  static constexpr Method kDisplayAppLovinFullAd{"displayAppLovinFullAd", "()Z"};
  static constexpr Method kShowRewardAd{"showRewardAd", "()V"};
  static constexpr Method kDisplayAppLovinRewardAd{"displayAppLovinRewardAd", "()Z"};

  // a "()V" method; false when there is no host or the method is missing
  static bool callVoid(const char* classPath, const Method& method);
  // a "()Z" method; a missing host or method answers false
  static bool callBool(const char* classPath, const Method& method);
};
