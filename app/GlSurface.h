// The game drawn into a host's OpenGL ES surface: what the callbacks of a phone's GL view map
// onto (surface created, changed, frame, destroyed, and a context lost with it). Every call
// comes on the thread whose context is current (the host's render thread) and stays off the
// host's other threads.
#pragma once

#include <memory>

#include "engine/render/gl/GlRenderer.h"

namespace app {

class GameApp;

class GlSurface {
 public:
  // what a frame asks of the host next
  enum class Next {
    Frame = 2,      // a new frame was drawn: keep the frames coming
    Unchanged = 1,  // nothing new on screen, but the game is busy (timers, animations): keep
                    // asking; such frames draw nothing where the surface keeps its pixels
    Idle = 0,       // nothing new and nothing under way: no frame is needed until input, a
                    // host callback or a size change
  };

  GlSurface() = default;
  ~GlSurface();
  GlSurface(const GlSurface&) = delete;
  GlSurface& operator=(const GlSurface&) = delete;

  // A surface with a context current on this thread; a fresh context holds nothing of an
  // earlier one, so every picture goes up again from the texture cache's pixels. `keepsPixels`:
  // the surface keeps its pixels from one frame to the next (a preserved buffer, or a host that
  // does not swap after an unchanged frame).
  void created(bool keepsPixels);
  // the surface's size in pixels; true when the game's window must follow it
  bool changed(int width, int height);
  // draws the game's current frame (the game stepped already) into the bound framebuffer
  Next draw(GameApp& game);
  // the surface goes, its context still current: what lives in it is deleted
  void destroyed();
  // the context is gone already (a phone that paused the app): nothing is deleted
  void contextLost();
  bool hasSurface() const { return renderer_ != nullptr; }
  const bv::FrameReport& lastFrame() const { return last_; }

 private:
  std::unique_ptr<bv::GlRenderer> renderer_;
  int width_ = 0, height_ = 0;
  bool keepsPixels_ = false;
  bv::FrameReport last_;
};

}  // namespace app
