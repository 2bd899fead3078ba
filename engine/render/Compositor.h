// Turns a draw list into pixels (pixman): premultiplied ARGB32, bilinear affine transforms,
// opacity and tint, the blend states of the content files, clip rectangles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/DrawList.h"
#include "engine/core/Texture.h"

namespace bv {

struct Framebuffer {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // premultiplied ARGB32, rows top to bottom
  // which compose drew these pixels last (0: none, or not known); a compositor that finds its
  // own last frame here redraws only what changed
  uint64_t stamp = 0;
  // the pixels the last compose drew again: all of them when drawn whole, none when nothing
  // changed; outside it they are those of the compose before
  PixelRect changed;
  // the last compose moved the pixels of the one before by this many (content scrolled by whole
  // pixels), then drew again only what did not move with them; all of them are `changed` then
  int movedX = 0, movedY = 0;
  void resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(size_t(w) * h, 0);
    stamp = 0;
    changed = {0, 0, w, h};
  }
  // to be called after drawing on the pixels by other means
  void invalidate() { stamp = 0; }
};

class Compositor {
 public:
  Compositor();
  ~Compositor();
  // draws the sorted list onto `target`; `view` maps world design units to target pixels
  // (y flipped: design origin bottom-left, pixels top-left)
  void compose(const DrawList& list, const AffineTransform& view, Framebuffer& target,
               bool clearFirst = true);
  // draws into a texture (render textures): one texture pixel per design unit, origin
  // bottom-left of the texture
  void composeInto(const DrawList& list, Texture& target);
  // a list that frames to come will draw (the next scene, while a fade still shows the last):
  // its scaled pictures are resampled on worker threads meanwhile, so the first frame that
  // shows them only copies them. Call it once a frame while the list is coming; pictures still
  // being decoded are taken up by a later call.
  void prepare(const DrawList& upcoming, const AffineTransform& view, int width, int height);

  // the pixel memory held between frames, in bytes
  struct MemoryUse {
    size_t copies = 0;    // resampled copies of scaled pictures
    size_t backdrop = 0;  // the backgrounds composed aside
    size_t scratch = 0;   // working buffers
    size_t coverage = 0;  // the alpha alone of turned pictures of one colour
  };
  MemoryUse memoryUse() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bv
