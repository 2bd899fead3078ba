/*
 * Forwards the host's callbacks to NativeBridge and NativeAdNetwork, and also runs them by name.
 * One static table pairs each name with a closure: dispatchHostCallback scans it and returns the
 * closure's result, while names() copies its names, so a new row reaches both, in table order.
 */
#include "ads/HostCallbacks.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include "ads/NativeAdNetwork.h"
#include "engine/services/Log.h"
#include "kit/NativeBridge.h"

namespace callbacks {

void soundOff() { NativeBridge::soundOff(); }
void soundOn() { NativeBridge::soundOn(); }
void shareComplate() { NativeBridge::shareComplate(); }
void bannerAdScaleGet(float bannerHeightPixels) {
  NativeAdNetwork::bannerAdScaleGet(bannerHeightPixels);
}
void bannerAdScaleFaild() { NativeAdNetwork::bannerAdScaleFaild(); }
void bannerAdNotShow() { NativeAdNetwork::bannerAdNotShow(); }
std::string applovinIdSet() { return NativeAdNetwork::applovinIdSet(); }
void rewardAdShowDone() { NativeAdNetwork::rewardAdShowDone(); }
void rewardAdShowFailed() { NativeAdNetwork::rewardAdShowFailed(); }
void fulladCloseAnroid() { NativeAdNetwork::fulladCloseAnroid(); }

namespace {

struct Entry {
  std::string name;
  std::function<bool(const std::string& arg)> run;
};

// strtof stops at the first character it cannot use, so `end` must reach the end of `arg`: "90"
// passes, "90px" stops two characters short and fails. Empty text would pass that test, hence its
// own check, and isfinite turns away "inf" and "nan". `out` is written only on success.
bool parseHeight(const std::string& arg, float& out) {
  const char* begin = arg.c_str();
  char* end = nullptr;
  float v = std::strtof(begin, &end);
  if (arg.empty() || end != begin + arg.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// F is a template argument, so the lambda captures nothing; it ignores `arg` and reports success.
template <void (*F)()>
Entry plain(const char* name) {
  return {name, [](const std::string&) { F(); return true; }};
}

const std::vector<Entry>& table() {
  static const std::vector<Entry> entries = {
      plain<soundOff>("soundOff"),
      plain<soundOn>("soundOn"),
      plain<shareComplate>("shareComplate"),
      {"bannerAdScaleGet",
       [](const std::string& arg) {
         float h = 0;
         if (!parseHeight(arg, h)) {
           bv::logf("host callback bannerAdScaleGet: '%s' is not a banner height", arg.c_str());
           return false;
         }
         // True means only that the text was a number: "-5" gets this far, and NativeAdNetwork
         // then ignores it as no banner height.
         bannerAdScaleGet(h);
         return true;
       }},
      plain<bannerAdScaleFaild>("bannerAdScaleFaild"),
      plain<bannerAdNotShow>("bannerAdNotShow"),
      // the key goes to the host only; here it is dropped unseen
      {"applovinIdSet", [](const std::string&) { (void)applovinIdSet(); return true; }},
      plain<rewardAdShowDone>("rewardAdShowDone"),
      plain<rewardAdShowFailed>("rewardAdShowFailed"),
      plain<fulladCloseAnroid>("fulladCloseAnroid"),
  };
  return entries;
}

}  // namespace

const std::vector<std::string>& names() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> v;
    for (auto& e : table()) v.push_back(e.name);
    return v;
  }();
  return all;
}

}  // namespace callbacks

bool dispatchHostCallback(const std::string& name, const std::string& arg) {
  // Names compare exactly, case included. A row's own false is returned at once, without the
  // "unknown" line below.
  for (auto& e : callbacks::table())
    if (e.name == name) return e.run(arg);
  bv::logf("host callback '%s' is unknown", name.c_str());
  return false;
}
