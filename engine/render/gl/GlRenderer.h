// The draw lists drawn with OpenGL ES 2.0 into whatever framebuffer is bound when a frame is
// drawn: the host's surface on a phone, a window's through SDL, an offscreen one in tests.
//
// Every call needs the same OpenGL ES context current on the calling thread. Pictures are
// uploaded from the texture cache's decoded pixels into shared atlas pages (render targets and
// pictures too large for a page get textures of their own) and later changes go up by their
// changed rectangle only. Items are batched in their sorted order, a batch breaking only where
// the blend changes or an eighth texture would not fit its texture units; solid quads join any
// batch. Clips, edge clamping and the fading edges of tilted pictures are worked out per pixel in
// the shader, as the compositor draws them, so that neither breaks a batch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace bv {

class GlRenderer final : public Renderer {
 public:
  GlRenderer();
  // deletes what it made in the context, unless the context was lost meanwhile
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  const char* name() const override { return "gl"; }
  FrameReport drawFrame(const DrawList& list, const AffineTransform& view, int width,
                        int height) override;
  // the next scene's pictures that have their pixels go up while a fade still shows the last
  // (a few megabytes a frame, so that no frame stalls on them)
  void prepare(const DrawList& upcoming, const AffineTransform& view, int width,
               int height) override;

  // The context, and everything made in it, is gone (a phone's surface destroyed with its
  // context). Nothing is deleted; the next frame makes it all again from the pictures' pixels.
  void contextLost();
  // The framebuffer keeps its pixels from one frame to the next (an offscreen one; a surface
  // whose buffer is preserved, or a host that does not swap after an unchanged frame): a frame
  // that changes nothing then draws nothing. Otherwise such a frame is drawn again in full,
  // because the host shows whatever the buffer holds.
  void setTargetKeepsPixels(bool keeps) { keepsPixels_ = keeps; }
  // where the frame's bottom-left corner lies in the bound framebuffer (GL pixels, counted from
  // its bottom-left); the frame clears and draws inside its own rectangle only (a window that
  // letterboxes the game)
  void setOrigin(int x, int y);
  // false once the context turned out unable to run the renderer (the reason is logged)
  bool usable() const;
  // bytes of pixels held on the GPU now (atlas pages and textures of their own)
  size_t gpuBytes() const;

  // the frame just drawn into the bound framebuffer (rows bottom to top there), with its
  // bottom-left corner at (x, y), as premultiplied ARGB32 rows top to bottom; false when it cannot
  // be read
  static bool readFrame(int width, int height, Framebuffer& out, int x = 0, int y = 0);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool keepsPixels_ = false;
};

}  // namespace bv
