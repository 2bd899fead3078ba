// The callbacks the host activity sends the game, as plain functions, and one dispatcher by
// name for the headless driver's `host NAME [ARG]` command and the simulated host.
//
// They run game code: call them on the main thread only. The JNI layer hands callbacks that
// arrive on another thread over to it first.
#pragma once

#include <string>
#include <vector>

namespace callbacks {

void soundOff();
void soundOn();
void shareComplate();
void bannerAdScaleGet(float bannerHeightPixels);
void bannerAdScaleFaild();
void bannerAdNotShow();
// the configured SDK key, "" when the build has none
std::string applovinIdSet();
void rewardAdShowDone();
void rewardAdShowFailed();
void fulladCloseAnroid();

// every callback name, in the order the host interface lists them
const std::vector<std::string>& names();

}  // namespace callbacks

// runs the callback `name`; bannerAdScaleGet takes its height from `arg` (device pixels).
// False, with a log line, for an unknown name or an argument that is not a number.
bool dispatchHostCallback(const std::string& name, const std::string& arg = {});
