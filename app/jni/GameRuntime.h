// The engine a Java host drives: the services, the director and the application object of one
// native start, made by start() and torn down by stop() (or by the next start).
//
// The thread that calls start() is the game's main thread: frames, touches and lifecycle calls
// from any other thread are handed over to it, and so are the host's callbacks.
#pragma once

#include <jni.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Json.h"

namespace bv {
class Director;
}

namespace app::jni {

struct StartOptions {
  int width = 640, height = 1136;  // window size in device pixels
  std::string contentDir;          // pictures, sounds, particle files and font
  std::string storePath;           // settings file; empty: the per-user default
};

class GameRuntime {
 public:
  static void setVm(JavaVM* vm);
  static JavaVM* vm();

  // a fresh game; a running one is stopped first. False when the size is unusable.
  static bool start(const StartOptions& options);
  static void stop();
  static bool running();
  // a game runs and the caller is its main thread; safe from any thread
  static bool onMainThread();

  // one frame of `seconds`; only on the game's main thread
  static void step(double seconds);
  // a touch at window pixels (origin top-left)
  static void touch(bv::TouchPhase phase, int id, float x, float y);
  static void back();
  static void background();
  static void foreground();

  // runs `fn` on the main thread: at once when called there, else at the start of the next
  // frame. False (and `fn` dropped) when no game runs.
  static bool onGameThread(std::function<void()> fn);

  // time, scene, globals, ads, audio, store and the recent log, for hosts and tests
  static bv::Json state();

  static bv::Director* director();
};

}  // namespace app::jni
