// The seam between draw lists and pixels: one interface that composes a sorted draw list into a
// frame. The compositor stands behind it (the reference, the headless default, the CPU
// fallback), and so does the OpenGL ES renderer (engine/render/gl).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/DrawList.h"
#include "engine/render/Compositor.h"

namespace bv {

// the blends every renderer draws, and the content files' factor pairs that ask for them
enum class BlendMode {
  Over,   // (ONE, ONE_MINUS_SRC_ALPHA), and (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) on premultiplied pixels
  Add,    // (SRC_ALPHA, ONE) or (ONE, ONE)
  Erase,  // (ZERO, ONE_MINUS_SRC_ALPHA): the spa's erasing stamp
};
// nullopt for a pair no renderer draws: the content check refuses it, so that two renderers
// never draw one picture differently without anyone noticing
std::optional<BlendMode> blendModeOf(BlendFunc f);
// what a renderer draws for `f`: its mode, or normal blending for a pair none draws, said in one
// log line per pair for the whole process however many items and renderers meet it
BlendMode drawnBlendOf(BlendFunc f);

// what drawing one frame took
struct FrameReport {
  bool changed = true;  // the frame differs from the last one this renderer drew
  bool drawn = true;    // pixels were drawn (false: the target still shows the last frame)
  int items = 0;        // draw items in the list
  int drawCalls = 0;    // GPU draw calls (0 for the compositor)
  int textureBinds = 0;
  size_t uploadedBytes = 0;  // pixels sent to the GPU
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual const char* name() const = 0;
  // draws the sorted list as a frame of width x height pixels; `view` maps world design units to
  // frame pixels (y flipped: design origin bottom-left, pixels top-left)
  virtual FrameReport drawFrame(const DrawList& list, const AffineTransform& view, int width,
                                int height) = 0;
  // a list that frames to come will draw (the next scene, while a fade still shows the last)
  virtual void prepare(const DrawList& upcoming, const AffineTransform& view, int width,
                       int height) {}
};

// Remembers what a frame drew, to tell whether the next one draws exactly the same: the same
// items, the same pixels in their pictures, the same view and size.
class FrameMemory {
 public:
  // compares and remembers the list
  bool sameAsLast(const DrawList& list, const AffineTransform& view, int width, int height);
  // the next frame counts as changed, whatever it draws
  void forget() { known_ = false; }

 private:
  struct Seen {
    // the picture, not held (caches trim what nobody holds) and told apart from a later one
    // made at its address
    std::weak_ptr<const void> texture;
    uint64_t version;
    DrawItem item;  // without its texture
  };
  std::vector<Seen> items_;
  AffineTransform view_;
  int width_ = 0, height_ = 0;
  bool known_ = false;
};

// the compositor behind the seam, drawing into the framebuffer it is pointed at (resized to the
// frame's size as needed)
class CompositorRenderer final : public Renderer {
 public:
  explicit CompositorRenderer(Compositor& compositor) : compositor_(compositor) {}
  void setTarget(Framebuffer* target) { target_ = target; }
  const char* name() const override { return "cpu"; }
  FrameReport drawFrame(const DrawList& list, const AffineTransform& view, int width,
                        int height) override;
  void prepare(const DrawList& upcoming, const AffineTransform& view, int width,
               int height) override {
    compositor_.prepare(upcoming, view, width, height);
  }

 private:
  Compositor& compositor_;
  Framebuffer* target_ = nullptr;
  FrameMemory memory_;
};

}  // namespace bv
