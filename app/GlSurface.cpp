#include "app/GlSurface.h"

#include "app/GameApp.h"

namespace app {

GlSurface::~GlSurface() {
  // a surface never destroyed: its context may be gone with the host, so nothing is deleted
  if (renderer_) renderer_->contextLost();
}

void GlSurface::created(bool keepsPixels) {
  // whatever an earlier surface's renderer held died with its context
  if (renderer_) renderer_->contextLost();
  renderer_ = std::make_unique<bv::GlRenderer>();
  keepsPixels_ = keepsPixels;
  renderer_->setTargetKeepsPixels(keepsPixels);
}

bool GlSurface::changed(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  bool resized = width != width_ || height != height_;
  width_ = width;
  height_ = height;
  return resized;
}

GlSurface::Next GlSurface::draw(GameApp& game) {
  if (!renderer_) {
    last_ = {};
    last_.drawn = false;
    return Next::Idle;
  }
  last_ = game.render(*renderer_, width_, height_);
  if (last_.changed) return Next::Frame;
  return game.director().hasWork() ? Next::Unchanged : Next::Idle;
}

void GlSurface::destroyed() { renderer_.reset(); }

void GlSurface::contextLost() {
  if (renderer_) renderer_->contextLost();
  renderer_.reset();
}

}  // namespace app
