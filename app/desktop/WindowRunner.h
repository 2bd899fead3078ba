// The desktop window: an SDL2 window that shows the game's frames scaled to fit, turns the
// mouse into the first finger and the keyboard into the back key, and steps the game on the
// wall clock in fixed frames.
//
// The game keeps its own size in device pixels (a phone's 1080 x 2340, say); the window shows
// that picture scaled down to fit the display, keeping its aspect, with black bars when the
// window is resized to another shape. Everything below runWindow is plain arithmetic, kept apart
// so it can be checked without a display.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Types.h"
#include "engine/render/Compositor.h"

namespace app {

struct WindowConfig {
  int width = 640, height = 1136;  // the game's size in device pixels
  std::string title = "Bloomveil";
  double frameInterval = 1.0 / 60.0;  // seconds per game step and per shown frame
  int maxCatchUpSteps = 5;            // after a stall, at most this many steps in one frame
  double displayMargin = 0.9;         // share of the display's usable area the window may take
  // draw through an OpenGL ES 2 context (SDL's) where the machine offers one, with drawGl;
  // otherwise, or when it does not, the frames drawn on the CPU are shown
  bool gl = false;
};

// What the window drives. Unset members are skipped.
struct WindowApp {
  std::function<void(double dt)> step;                           // one fixed frame of dt seconds
  std::function<void(bv::Framebuffer& frame)> draw;              // sized to the game already
  // with WindowConfig::gl: the game drawn into the window's framebuffer, the context current,
  // at (x, y) from its bottom-left corner, scaled to width x height window pixels
  std::function<void(int x, int y, int width, int height)> drawGl;
  std::function<void()> glGone;  // the context is about to go: let go of what lives in it
  std::function<void(bv::TouchPhase phase, bv::Vec2 px)> touch;  // game pixels, origin top-left
  std::function<void()> back;                                    // Esc, Backspace
  std::function<void(int sdlKeycode)> key;                       // any other key pressed
  std::function<void()> background;                              // focus lost or minimised
  std::function<void()> foreground;                              // focus back or restored
  std::function<bool()> wantsQuit;                               // polled every frame
  std::function<std::string()> title;                            // polled; shown when it changes
};

// runs until the window is closed or the app wants to quit (0); 1 when no window can be opened
int runWindow(WindowConfig cfg, WindowApp& app);

// --- the arithmetic behind it ---

// where the game's picture lands in the window, in window pixels
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Viewport&) const = default;
};

// the largest picture of the game's aspect that fits the window, centred
Viewport letterbox(int gameWidth, int gameHeight, int windowWidth, int windowHeight);

// the window's first size: the game's size scaled down (never up) to fit `available`
struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};
WindowSize fitWindow(int gameWidth, int gameHeight, int availableWidth, int availableHeight);

// a window pixel as a game pixel; points outside the picture land on its nearest edge
bv::Vec2 windowToGame(bv::Vec2 windowPoint, const Viewport& view, int gameWidth, int gameHeight);
bool insideViewport(bv::Vec2 windowPoint, const Viewport& view);

// Turns wall time into whole fixed steps. Wall time that is nearly one interval counts as one,
// so a display's jitter neither skips nor doubles frames; the small debt or credit is carried
// and the long-run rate follows the wall clock. After a stall only maxSteps run at once.
class StepClock {
 public:
  StepClock(double interval, int maxSteps) : interval_(interval), maxSteps_(maxSteps) {}
  // the number of steps to run for `wallSeconds` more of wall time
  int advance(double wallSeconds);

 private:
  double interval_;
  int maxSteps_;
  double pending_ = 0;
};

// Focus and minimise events, reduced to one background and one foreground call per change.
class Lifecycle {
 public:
  enum class Event { FocusLost, Minimised, FocusGained, Restored };
  enum class Change { Background, Foreground };
  std::optional<Change> on(Event e);
  bool inBackground() const { return background_; }

 private:
  bool background_ = false;
};

// The mouse as the first finger: a press inside the picture starts a touch, moves with the
// button held follow it, the release ends it; a touch still down when the window goes to the
// background is cancelled.
class MouseFinger {
 public:
  struct Touch {
    bv::TouchPhase phase;
    bv::Vec2 point;  // game pixels
  };
  void setView(const Viewport& view, int gameWidth, int gameHeight);
  std::optional<Touch> press(bv::Vec2 windowPoint);
  std::optional<Touch> move(bv::Vec2 windowPoint);
  std::optional<Touch> release(bv::Vec2 windowPoint);
  std::optional<Touch> cancel();
  bool down() const { return down_; }

 private:
  Viewport view_;
  int gameWidth_ = 0, gameHeight_ = 0;
  bool down_ = false;
  bv::Vec2 last_;
};

}  // namespace app
