// The game's narrow door to the settings store and to the host activity: typed settings that
// are written and flushed at once, the quit request, and the host's audio callbacks.
//
// A process-wide singleton made on first use and kept until the process ends; it is never
// placed in a scene and holds no data of its own. The settings calls are static and work
// without it. Main thread only.
#pragma once

#include <string>

#include "engine/core/Scene.h"

class NativeBridge : public bv::Layer {
 public:
  static NativeBridge* getInstance();

  // each setter stores and flushes before it returns; absent keys read false, 0, 0.0, ""
  static void SetPrefsBool(std::string key, bool value);
  static void SetPrefsInt(std::string key, int value);
  static void SetPrefsFloat(std::string key, float value);
  static void SetPrefsString(std::string key, std::string value);
  static bool GetPrefsBool(std::string key);
  static int GetPrefsInt(std::string key);
  static float GetPrefsFloat(std::string key);
  static std::string GetPrefsString(std::string key);

  // asks the host to end the application ("exitGame"); nothing happens when it has no such method
  static void ExitGame();

  // --- host callbacks ---
  // music and effects silent
  static void soundOff();
  // music 0.25 and effects 1.0, when music is switched on; otherwise nothing changes
  static void soundOn();
  // nothing beyond making sure the bridge exists
  static void shareComplate();

  const char* kindName() const override { return "NativeBridge"; }

 private:
  NativeBridge() = default;
};
