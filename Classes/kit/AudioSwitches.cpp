#include "kit/AudioSwitches.h"

#include "engine/core/Director.h"
#include "kit/NativeBridge.h"
#include "kit/ScreenKit.h"
#include "state/Globals.h"

namespace kit {

void setMusicStatus(float value) {
  isMusicOn = value != 0;
  NativeBridge::SetPrefsBool("isMusicOn", isMusicOn);
  if (bv::Audio* a = audio()) a->setMusicVolume(isMusicOn ? 0.35f : 0.0f);
}

void setSoundStatus(float value) {
  isSoundOn = value != 0;
  NativeBridge::SetPrefsBool("isSoundOn", isSoundOn);
  if (bv::Audio* a = audio()) a->setEffectsVolume(isSoundOn ? 0.5f : 0.0f);
}

}  // namespace kit
