/*
 * Turns a switch value into a global flag, a stored setting and a volume. Without an audio object
 * the flag is still set and stored, and only the volume step is skipped.
 */
#include "kit/AudioSwitches.h"

#include "engine/core/Director.h"
#include "kit/NativeBridge.h"
#include "kit/ScreenKit.h"
#include "state/Globals.h"
#include "state/StoredKeys.h"

namespace kit {

void setMusicStatus(float value) {
  // Any value other than zero counts as on, negative ones included.
  isMusicOn = value != 0;
  NativeBridge::SetPrefsBool(stored::kMusicOn, isMusicOn);
  if (bv::Audio* a = audio()) a->setMusicVolume(isMusicOn ? 0.35f : 0.0f);
}

void setSoundStatus(float value) {
  isSoundOn = value != 0;
  NativeBridge::SetPrefsBool(stored::kSoundOn, isSoundOn);
  if (bv::Audio* a = audio()) a->setEffectsVolume(isSoundOn ? 0.5f : 0.0f);
}

}  // namespace kit
