// The names under which the game's state is kept in the settings store. Every part that reads
// or writes one of these keys names it from here, so a key cannot drift between its writer
// (often the first launch) and its readers.
#pragma once

#include <array>

namespace stored {

// set once the first launch has written its defaults
inline constexpr const char* kLaunchedBefore = "isGameLaunchFirstTime";
// the audio switches (isMusicOn, isSoundOn)
inline constexpr const char* kMusicOn = "isMusicOn";
inline constexpr const char* kSoundOn = "isSoundOn";
inline constexpr const char* kHintFirstTime = "Is_Hint_First_Time";
// 1 once level n is finished; the first launch writes n = 1..kLevelCompletedKeys
inline constexpr const char* kLevelCompletedPattern = "Level_Complated_%d";
inline constexpr int kLevelCompletedKeys = 15;

// the seconds between full-screen adverts (SECOND_AFTER_AD)
inline constexpr const char* kAdGap = "SECOND_AFTER_AD";
// the banner squeeze: the vertical scale of every scene while a banner shows
inline constexpr const char* kAdScale = "AdScale";
inline constexpr const char* kAdScaleRatio = "AdScaleRatio";

// the item locks of the five item-panel scenes, by category and item (both from 1)
inline constexpr const char* kMakeupLockPattern = "Makeup_Ad_%d_%d";
inline constexpr const char* kMakeupPlannerLockPattern = "Makeup_Planner_Ad_%d_%d";
inline constexpr const char* kDressupLockPattern = "Dressup_Ad_%d_%d";
inline constexpr const char* kDressupPlannerLockPattern = "Dressup_Planner_Ad_%d_%d";
inline constexpr const char* kBoyDressupLockPattern = "Boy_Dressup_Ad_%d_%d";
inline constexpr std::array<const char*, 5> kItemLockPatterns = {
    kMakeupLockPattern, kMakeupPlannerLockPattern, kDressupLockPattern,
    kDressupPlannerLockPattern, kBoyDressupLockPattern};

}  // namespace stored
