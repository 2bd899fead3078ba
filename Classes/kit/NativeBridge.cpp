/*
 * Passes typed settings to the current director's store and the host's sound callbacks to its
 * audio service. Both services are looked up again on each call, so no pointer is kept from one
 * run to the next. When one is missing, a write or volume change is dropped and a read gives a
 * neutral value.
 */
#include "kit/NativeBridge.h"

#include "engine/core/Director.h"
#include "kit/HostInterface.h"
#include "state/Globals.h"

namespace {

// Null both when there is no director and when its services hold no store, so callers test the
// result before using it.
bv::SettingsStore* store() {
  bv::Director* d = bv::Director::current();
  bv::SettingsStore* s = d ? d->services().store : nullptr;
  if (!s) {
    // a runner without a store loses settings; say so once instead of crashing
    static bool told = false;
    if (!told) bv::logf("NativeBridge: no settings store; settings are not kept");
    told = true;
  }
  return s;
}

bv::Audio* audio() {
  bv::Director* d = bv::Director::current();
  return d ? d->services().audio : nullptr;
}

}  // namespace

NativeBridge* NativeBridge::getInstance() {
  // made once and never released: it lives until the process ends
  static NativeBridge* instance = [] {
    auto* b = new NativeBridge();
    // The bridge holds a reference to itself, so a balanced retain and release elsewhere does not
    // destroy it.
    b->retain();
    return b;
  }();
  return instance;
}

void NativeBridge::SetPrefsBool(std::string key, bool value) {
  if (auto* s = store()) {
    s->setBool(key, value);
    s->flush();
  }
}

void NativeBridge::SetPrefsInt(std::string key, int value) {
  if (auto* s = store()) {
    s->setInt(key, value);
    s->flush();
  }
}

void NativeBridge::SetPrefsFloat(std::string key, float value) {
  if (auto* s = store()) {
    s->setFloat(key, value);
    s->flush();
  }
}

void NativeBridge::SetPrefsString(std::string key, std::string value) {
  if (auto* s = store()) {
    s->setString(key, value);
    s->flush();
  }
}

bool NativeBridge::GetPrefsBool(std::string key) {
  auto* s = store();
  // A missing store reads the same as an absent key.
  return s ? s->getBool(key) : false;
}

int NativeBridge::GetPrefsInt(std::string key) {
  auto* s = store();
  return s ? s->getInt(key) : 0;
}

float NativeBridge::GetPrefsFloat(std::string key) {
  auto* s = store();
  return s ? s->getFloat(key) : 0.0f;
}

std::string NativeBridge::GetPrefsString(std::string key) {
  auto* s = store();
  return s ? s->getString(key) : std::string();
}

void NativeBridge::ExitGame() { HostInterface::callVoid(AppActivityPath1, HostInterface::kExitGame); }

void NativeBridge::soundOff() {
  getInstance();
  if (auto* a = audio()) {
    a->setMusicVolume(0.0f);
    a->setEffectsVolume(0.0f);
  }
}

// soundOff silences whatever the switches say, while this one checks them first, so a host
// callback cannot bring back sound the player has switched off.
void NativeBridge::soundOn() {
  getInstance();
  // the two switches always move together, so the music switch speaks for both
  if (!isMusicOn) return;
  if (auto* a = audio()) {
    a->setMusicVolume(0.25f);
    a->setEffectsVolume(1.0f);
  }
}

void NativeBridge::shareComplate() { getInstance(); }
