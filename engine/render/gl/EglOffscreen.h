// An OpenGL ES 2 context without a window: a surfaceless EGL display (Mesa's software
// rasteriser where there is no GPU), current on the thread that made it, drawing into a
// framebuffer object of its own. What tests, benchmarks and headless runs draw the GPU path into.
#pragma once

#include <string>

#include "engine/render/Compositor.h"

namespace bv {

class EglOffscreen {
 public:
  EglOffscreen(int width, int height);
  ~EglOffscreen();
  EglOffscreen(const EglOffscreen&) = delete;
  EglOffscreen& operator=(const EglOffscreen&) = delete;

  // false when no context could be made; why() says what was missing
  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // a framebuffer of the new size, bound
  void resize(int width, int height);
  // the context destroyed and another one made and bound, as a phone does when the app's
  // surface goes away: every object made in the old one is gone
  bool recreate();
  // makes the context current on this thread again
  void makeCurrent();
  // what was drawn, as premultiplied ARGB32 rows top to bottom
  bool read(Framebuffer& out) const;

 private:
  bool makeContext();
  void makeTarget();
  void dropTarget();
  void* display_ = nullptr;
  void* context_ = nullptr;
  unsigned framebuffer_ = 0, colour_ = 0;
  int width_, height_;
  bool ok_ = false;
  std::string why_;
};

}  // namespace bv
