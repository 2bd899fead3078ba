#include "shell/FirstLaunch.h"

#include <cstdio>
#include <string>

#include "engine/core/Director.h"
#include "kit/NativeBridge.h"
#include "state/StoredKeys.h"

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

}  // namespace

void writeFirstLaunchDefaults() {
  bv::Director* d = bv::Director::current();
  bv::SettingsStore* store = d ? d->services().store : nullptr;
  // the marker is written first, so without one transaction a process killed here would
  // leave a marked installation with every item locked
  if (store) store->beginBatch();

  NativeBridge::SetPrefsBool(stored::kLaunchedBefore, true);
  NativeBridge::SetPrefsBool(stored::kMusicOn, true);
  NativeBridge::SetPrefsBool(stored::kSoundOn, true);
  NativeBridge::SetPrefsBool(stored::kHintFirstTime, false);
  for (int c = 1; c <= 21; ++c) {
    for (int i = 1; i <= 21; ++i) {
      // key 1 (the remove button) and the even keys (the odd items) start free
      bool free = i == 1 || i % 2 == 0;
      for (const char* pattern : stored::kItemLockPatterns)
        NativeBridge::SetPrefsBool(format(pattern, c, i), free);
    }
  }
  if (store) store->flush();
  for (int n = 1; n <= stored::kLevelCompletedKeys; ++n)
    NativeBridge::SetPrefsInt(format(stored::kLevelCompletedPattern, n), 0);

  if (store) store->commitBatch();
}

}  // namespace game
