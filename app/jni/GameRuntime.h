// The game a Java host drives: one native start's services, director, application object and
// frame, made by start() and torn down by stop() (or by the next start). What each entry point
// may do on which thread is written in Exports.h; this class is how it is kept.
//
// Two locks. The frame lock is held while a frame is stepped or drawn and while a game is made
// or torn down: only step() and drawFrame() (and the answers of state() and askGame()) wait for
// it. The state lock guards which game runs and what was asked of it meanwhile, and is only
// ever held for a few instructions. A stop or start that finds the frame lock taken, or comes
// from inside a frame (a host method the game called), is carried out by the frame's holder
// when the frame ends.
//
// Nothing here is destroyed at process exit: a host may end the process while its render
// thread is in a frame, and tearing the game down under it would crash the exit.
#pragma once

#include <jni.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Json.h"

namespace bv {
class Director;
struct Framebuffer;
}

namespace app::jni {

struct StartOptions {
  int width = 640, height = 1136;  // window size in device pixels
  std::string contentDir;          // pictures, sounds, particle files and font
  std::string storePath;           // settings file; empty: the per-user default
  std::optional<uint32_t> seed;    // the random generator's; none: from the device
};

// the pixels a frame call drew again, in window pixels from the top-left corner
struct FrameBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// where a host wants its frame: RGBA 8888 premultiplied, rows top to bottom, `stride` bytes
// apart, `capacity` bytes in all
struct HostPixels {
  void* address = nullptr;
  int64_t capacity = 0;
  int width = 0, height = 0, stride = 0;
};

// the hand-over itself: `box` of the frame into the host's pixels, as RGBA bytes
void copyFrameBox(const bv::Framebuffer& from, const HostPixels& to, const FrameBox& box);

class GameRuntime {
 public:
  static void setVm(JavaVM* vm);
  static JavaVM* vm();

  // a fresh game, the running one stopped first; launched by the first frame call. False when
  // the size is unusable. Never waits.
  static bool start(const StartOptions& options);
  // never waits; with `wait`, returns only once the game is gone (the library is unloaded)
  static void stop(bool wait = false);
  // a game runs and is not being stopped
  static bool running();

  // one frame of `seconds` on the calling thread, which becomes the game thread; false when no
  // game runs (or the call came from inside a frame)
  static bool step(double seconds);
  // draws the current frame into `out`, writing only what changed since this buffer was last
  // filled (all of it for a buffer not among the last three), which `changed` gets. False, and
  // nothing written, when no game runs or the buffer does not fit the window.
  static bool drawFrame(const HostPixels& out, FrameBox& changed);
  // a new window size, applied at the start of the next frame call
  static bool resize(int width, int height);

  // --- drawing into the host's OpenGL ES surface (frame calls, each on the thread whose
  // context is current: the host's render thread) ---
  // a surface with a fresh context current; whatever an earlier context held is gone, so every
  // picture goes up again. Kept across games: the surface is the host's, not a game's.
  static void glSurfaceCreated(bool keepsPixels);
  // the surface's size: the window follows it (as resize does)
  static bool glSurfaceChanged(int width, int height);
  // the current frame drawn into the bound framebuffer: 2 a new frame, 1 nothing new but the
  // game busy, 0 nothing new and nothing under way (GlSurface::Next); -1 when nothing was drawn
  // (no game runs, no surface was created, or the call came from inside a frame)
  static int glDrawFrame();
  // the surface goes with its context still current: what lives in it is deleted
  static void glSurfaceDestroyed();
  // the context is gone already: nothing is deleted, all made again at the next creation
  static void glContextLost();

  // a touch at window pixels (origin top-left)
  static bool touch(bv::TouchPhase phase, int id, float x, float y);
  static bool back();
  static bool background();
  static bool foreground();

  // runs `fn` on the game thread: at once when called from inside a frame or from the game
  // thread between frames, else at the start of the next step. False (and `fn` dropped, with
  // a log line naming `what`) when no game runs.
  static bool onGameThread(std::function<void()> fn, const char* what);
  // runs `fn` at once on the calling thread with the game to itself, waiting for a frame on
  // another thread to end; false when no game runs
  static bool askGame(const std::function<void()>& fn, const char* what);

  // time, scene, globals, ads, audio, store, log, tree: for hosts and tests; waits like askGame
  static bv::Json state();

  // the running game's director, for tests that step it from one thread; null when none runs
  static bv::Director* director();
  // a line in the running game's log (stderr when none runs); safe from any thread
  static void note(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
};

}  // namespace app::jni
