// The settings the very first launch writes: the launch marker, the audio switches, the hint
// flag, the 2,205 item locks and the fifteen completion keys.
#pragma once

#include "state/StoredKeys.h"

namespace game {

// how many keys the first-launch block writes
inline constexpr int kFirstLaunchKeyCount =
    1 + 2 + 1 + 21 * 21 * int(stored::kItemLockPatterns.size()) + stored::kLevelCompletedKeys;

// writes the whole block in one store transaction, so that a process killed part-way leaves
// none of it and the next launch writes it again
void writeFirstLaunchDefaults();

}  // namespace game
