#include "shell/FirstLaunch.h"

#include <cstdio>
#include <string>

#include "engine/core/Director.h"
#include "kit/NativeBridge.h"

namespace game {

namespace {

std::string format(const char* pattern, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

std::string format(const char* pattern, int a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}

// the item-lock families of the five item-panel scenes
constexpr const char* kLockPatterns[] = {"Makeup_Ad_%d_%d", "Makeup_Planner_Ad_%d_%d",
                                         "Dressup_Ad_%d_%d", "Dressup_Planner_Ad_%d_%d",
                                         "Boy_Dressup_Ad_%d_%d"};

}  // namespace

void writeFirstLaunchDefaults() {
  bv::Director* d = bv::Director::current();
  bv::SettingsStore* store = d ? d->services().store : nullptr;
  // the marker is written first, so without one transaction a process killed here would
  // leave a marked installation with every item locked
  if (store) store->beginBatch();

  NativeBridge::SetPrefsBool("isGameLaunchFirstTime", true);
  NativeBridge::SetPrefsBool("isMusicOn", true);
  NativeBridge::SetPrefsBool("isSoundOn", true);
  NativeBridge::SetPrefsBool("Is_Hint_First_Time", false);
  for (int c = 1; c <= 21; ++c) {
    for (int i = 1; i <= 21; ++i) {
      // key 1 (the remove button) and the even keys (the odd items) start free
      bool free = i == 1 || i % 2 == 0;
      for (const char* pattern : kLockPatterns) NativeBridge::SetPrefsBool(format(pattern, c, i), free);
    }
  }
  if (store) store->flush();
  for (int n = 1; n <= 15; ++n) NativeBridge::SetPrefsInt(format("Level_Complated_%d", n), 0);

  if (store) store->commitBatch();
}

}  // namespace game
