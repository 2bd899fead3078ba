// Compositor-private: what the compositor's files share. The compositor works a frame out as
// a plan per item (Compositor.cpp draws the frame, CompositorDraw.cpp draws one item,
// CompositorDamage.cpp finds what changed since the last frame, CompositorCopies.cpp keeps the
// resampled copies of scaled pictures).
#pragma once

#include <pixman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/render/AffineSampler.h"
#include "engine/render/Compositor.h"
#include "engine/render/PicturePlacement.h"
#include "engine/render/PixelBounds.h"
#include "engine/render/Renderer.h"
#include "engine/render/ResampleJobs.h"
#include "engine/render/UprightSampler.h"
#include "engine/services/Log.h"

namespace bv {

namespace compositing {

using placement::Affine;
using placement::near;

inline bool nearInteger(double v) { return std::abs(v - std::round(v)) < 1e-4; }

inline void unrefImage(void* p) { pixman_image_unref(static_cast<pixman_image_t*>(p)); }

// the texture's stored part as a pixman image, kept on the texture between frames
inline pixman_image_t* imageOf(Texture& tex) {
  if (tex.backendImage && tex.backendFree == &unrefImage && tex.backendVersion == tex.version())
    return static_cast<pixman_image_t*>(tex.backendImage);
  if (tex.backendImage && tex.backendFree) tex.backendFree(tex.backendImage);
  const PixelRect& s = tex.stored();
  // pixman never writes through a source image; the cast only satisfies its signature
  auto* img = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.width, s.height,
                                       const_cast<uint32_t*>(tex.pixels()), s.width * 4);
  tex.backendImage = img;
  tex.backendFree = &unrefImage;
  tex.backendVersion = tex.version();
  return img;
}

inline pixman_color_t color16(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return {uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), uint16_t(a * 257)};
}

inline uint32_t premul(uint32_t c, uint32_t a) { return (c * a + 127) / 255; }

// a premultiplied colour at opacity a, rounded as pixman's mask does
inline uint32_t scaleColour(uint32_t c, uint32_t a) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t t = (c >> shift & 0xff) * a + 0x80;
    out |= ((t + (t >> 8)) >> 8) << shift;
  }
  return out;
}

inline pixman_op_t opFor(const BlendFunc& f) {
  switch (drawnBlendOf(f)) {
    case BlendMode::Add: return PIXMAN_OP_ADD;
    case BlendMode::Erase: return PIXMAN_OP_OUT_REVERSE;
    case BlendMode::Over: break;
  }
  return PIXMAN_OP_OVER;
}

// a process-wide count, so that no two frames ever carry the same stamp
inline uint64_t nextStamp() {
  static std::atomic<uint64_t> stamps{0};
  return ++stamps;
}

// pixman's form of the inverse of m (target pixels to source pixels). Its offset is counted
// from the whole pixel nearest the picture's origin, with the rest of the origin's place in
// 1/256ths of a pixel: a picture moved by whole pixels then samples exactly the same source
// positions at the moved pixels (a scrolled frame is moved rather than drawn again), and float
// noise in a place held still does not change them.
inline bool inverseOf(const Affine& m, pixman_transform_t& out) {
  const double det = m.a * m.d - m.b * m.c;
  if (!std::isfinite(det) || det == 0) return false;
  const double inv[2][2] = {{m.d / det, -m.c / det}, {-m.b / det, m.a / det}};
  if (!std::isfinite(m.tx) || !std::isfinite(m.ty) || std::abs(m.tx) > 1e9 ||
      std::abs(m.ty) > 1e9)
    return false;
  const double x0 = std::round(m.tx), y0 = std::round(m.ty);
  constexpr double kPlaces = 256;
  const double fx = std::round((m.tx - x0) * kPlaces) / kPlaces;
  const double fy = std::round((m.ty - y0) * kPlaces) / kPlaces;
  auto fixed = [](double v, int64_t& f) {
    if (!(v > -32767.0 && v < 32767.0)) return false;
    f = int64_t(std::floor(v * 65536.0 + 0.5));
    return true;
  };
  int64_t l[2][2], rest[2];
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c)
      if (!fixed(inv[r][c], l[r][c])) return false;
    if (!fixed(-(inv[r][0] * fx + inv[r][1] * fy), rest[r])) return false;
  }
  const auto X0 = int64_t(x0), Y0 = int64_t(y0);
  for (int r = 0; r < 2; ++r) {
    const int64_t t = rest[r] - (l[r][0] * X0 + l[r][1] * Y0);
    if (t <= INT32_MIN || t >= INT32_MAX) return false;
    out.matrix[r][0] = pixman_fixed_t(l[r][0]);
    out.matrix[r][1] = pixman_fixed_t(l[r][1]);
    out.matrix[r][2] = pixman_fixed_t(t);
  }
  out.matrix[2][0] = out.matrix[2][1] = 0;
  out.matrix[2][2] = pixman_fixed_1;
  return true;
}

struct Region {
  pixman_region32_t r;
  Region() { pixman_region32_init(&r); }
  ~Region() { pixman_region32_fini(&r); }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  void add(const Box& b) {
    if (!b.empty())
      pixman_region32_union_rect(&r, &r, b.x0, b.y0, unsigned(b.x1 - b.x0), unsigned(b.y1 - b.y0));
  }
  void subtract(const Box& b) {
    if (b.empty()) return;
    pixman_region32_t cut;
    pixman_region32_init_rect(&cut, b.x0, b.y0, unsigned(b.x1 - b.x0), unsigned(b.y1 - b.y0));
    pixman_region32_subtract(&r, &r, &cut);
    pixman_region32_fini(&cut);
  }
  Box extents() const {
    const pixman_box32_t* e = pixman_region32_extents(&r);
    return {e->x1, e->y1, e->x2, e->y2};
  }
  std::vector<Box> boxes() const {
    int n = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(&r, &n);
    std::vector<Box> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) out.push_back({b[i].x1, b[i].y1, b[i].x2, b[i].y2});
    return out;
  }
};

// boxes on a grid of tiles: many small damaged boxes (particles all over the screen) become the
// tiles they touch, row runs of them merged, instead of one box around them all
std::vector<Box> tiled(const std::vector<Box>& boxes, int w, int h);

}  // namespace compositing

using namespace compositing;

struct Compositor::Impl {
  // what one item does to the target, worked out once a frame
  struct Plan {
    enum class Kind { Nothing, SolidBox, SolidShape, Picture } kind = Kind::Nothing;
    pixman_op_t op = PIXMAN_OP_OVER;
    Box box;        // every pixel the item may change
    Box reach;      // upright pictures and filled boxes: `box` before any clip or the target's edge
    Affine m;       // solids: quad space to pixels; pictures: pixels of `src` to target pixels
    PixelRect src;  // pictures: the stored pixels drawn, in the full picture's coordinates
    bool upright = false, quarter = false, shift = false, tinted = false;
    bool hides = false;  // paints all of `box` opaque over what lies below
    Box opaque;          // pixels it surely paints opaque (large items only), hiding what is below
    // solids from a picture of one colour: that colour, premultiplied, opacity applied
    bool uniform = false;
    uint32_t colour = 0;
    // upright and scaled, at positions our own sampler takes as pixman does
    bool sampled = false;
    sampling::UprightMap map;
    // upright, scaled, and neither a quarter turn nor a whole-pixel shift: pixman resamples it
    bool scaled() const { return kind == Kind::Picture && upright && !quarter && !shift; }
  };

  // an item of the last frame, as much as tells whether it draws the same again
  struct Seen {
    Ptr<Texture> texture;  // held, so that its address names no other picture meanwhile
    uint64_t version = 0;
    Rect quad;
    AffineTransform world;
    Color4B color;
    BlendFunc blend;
    bool clipped = false, cropped = false;
    Rect clip;
    PixelRect crop;
    Box box;
    // as planned: what tells whether it moved by whole pixels and draws the same where it went
    Plan::Kind kind = Plan::Kind::Nothing;
    Affine m;
    Box reach;
    bool shift = false;
  };

  // a picture resampled once at the scale and place it keeps on screen; later frames copy it
  struct ScaledKey {
    const Texture* texture;
    PixelRect src;
    Affine m;
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledHash {
    size_t operator()(const ScaledKey& k) const {
      size_t h = std::hash<const void*>()(k.texture);
      for (double v : {k.m.a, k.m.d, k.m.tx, k.m.ty}) h = h * 1000003u ^ std::hash<double>()(v);
      return h;
    }
  };
  struct Scaled {
    Ptr<Texture> texture;
    uint64_t version = 0;  // of the texture's pixels it was made from
    uint64_t seen = 0;     // the last frame that drew it (or got it ready)
    int sightings = 0;     // frames in a row
    bool ahead = false;    // got ready for a frame to come
    bool moved = false;    // the picture was on screen elsewhere a moment before it came here
    uint64_t heldAt = 0;   // the last frame the backdrop held it (then it draws from there)
    Box box;               // the target pixels it holds
    size_t bytes = 0;
    std::vector<uint32_t> pixels;
    pixman_image_t* image = nullptr;
    std::shared_ptr<ResampleJob> job;  // while it is being made on a worker
    ~Scaled() {
      // the job reads the texture's pixels, which this holds alive
      if (job) job->take();
      if (image) pixman_image_unref(image);
    }
  };

  std::vector<uint32_t> scratch;  // tinted sources, one box at a time
  // turned pictures of one colour at their own coverage, as their alpha alone (sampled faster)
  struct Covered {
    Ptr<Texture> texture;  // held, so that its address names no other picture meanwhile
    uint64_t version = 0;
    uint64_t seen = 0;    // the last frame that drew it
    bool usable = false;  // false: not one colour, drawn from its pixels
    sampling::Coverage coverage;
  };
  std::unordered_map<const Texture*, std::unique_ptr<Covered>> coverages;
  // the coverage of an item's whole stored picture (as planned), or null when it has none
  const sampling::Coverage* coverageFor(const DrawItem& item, const Plan& p);
  std::vector<Plan> plans;
  // this frame's upright scaled pictures over a quarter of the target or more: what a scroll
  // moves that is worth moving rather than drawing again
  std::vector<size_t> large;
  std::vector<Seen> last;
  uint64_t lastStamp = 0;
  Affine lastView;
  int lastW = 0, lastH = 0;
  std::unordered_map<ScaledKey, std::unique_ptr<Scaled>, ScaledHash> scaled;
  size_t scaledBytes = 0;
  int64_t freshPixels = 0;                          // of new copies made this frame
  bool fullRedraw = false;                          // this frame is drawn whole
  std::unordered_set<const Texture*> lastTextures;  // pictures the last frame showed
  // copies given up while a worker was making them, with the pictures they read, until done
  struct Retired {
    std::shared_ptr<ResampleJob> job;
    Ptr<Texture> texture;
  };
  std::vector<Retired> retired;
  // gives up a copy without waiting for a worker that is making it
  void retire(Scaled& s);
  // lets the copy's pixels go, keeping what is known of the picture's place
  void release(Scaled& s);
  // marks the pictures the backdrop holds; once it has kept still a while, their copies go
  void holdCopies(const DrawList& list);
  std::unique_ptr<ResamplePool> pool;  // after `scaled` and `retired`: its jobs end first
  ~Impl() {
    // copies not started yet are not wanted any more: the workers need not make them first
    for (auto& [key, s] : scaled)
      if (s->job) s->job->cancel();
  }
  uint64_t frame = 0;
  uint64_t preparedAt = ~0ull;  // the last frame after which a next scene was got ready

  // The leading items of the list (the backgrounds under what moves), composed on their own:
  // a frame that redraws a part copies them from here and draws only the items after them.
  // Where one of them changes, it is composed again in that part only.
  struct Backdrop {
    std::vector<uint32_t> pixels;  // items [0, count) over clear, the target's size
    size_t count = 0;              // 0: none held
    std::vector<Box> stale;        // parts to compose again this frame
    std::vector<size_t> history;   // leading items drawing the same, frame by frame
    uint64_t mendedAt = 0;         // the frame it was made or last mended
    uint64_t droppedAt = 0;        // the frame it was last dropped
  } backdrop;
  static constexpr size_t kBackdropFrames = 30;   // frames of history a choice rests on
  static constexpr uint64_t kIdleFrames = 60;     // frames a dropped backdrop's pixels are kept
  static constexpr int64_t kLargeItem = 64 * 64;  // pixels: worth a region operation
  // before `last` is replaced: where the items the backdrop holds changed, or it is dropped
  void followBackdrop(const DrawList& list, bool sameView);
  // makes or mends the backdrop for this frame; the items it stands for, 0 when it does not
  // apply
  size_t backdropFor(const DrawList& list, bool incremental, bool partial, size_t start, int w,
                     int h);
  void dropBackdrop();

  Plan plan(const DrawItem& item, const Affine& view, Box limit) const;
  // drawn by our own blends (box by box) rather than by pixman (which takes clip regions)
  static bool ownBlend(const Plan& p, const Scaled* copy, bool havePixels) {
    if (!havePixels || (p.op != PIXMAN_OP_OVER && p.op != PIXMAN_OP_ADD)) return false;
    if (p.kind == Plan::Kind::SolidBox) return true;
    return p.kind == Plan::Kind::Picture &&
           (!p.upright || p.quarter || p.shift || copy || p.sampled);
  }
  // draws inside box r, and inside `region` too when one is given (pixman paths only)
  void drawIn(const DrawItem& item, const Plan& p, pixman_image_t* dst, uint32_t* pixels, int w,
              int h, Box r, Scaled* copy, const pixman_region32_t* region = nullptr);
  // inside the boxes of `clip` (which never overlap, in bands from top to bottom, as merged()
  // and tiled() give them), or wherever it reaches
  void draw(const DrawItem& item, const Plan& p, pixman_image_t* dst, uint32_t* pixels, int w,
            int h, const std::vector<Box>* clip, Scaled* copy);
  Scaled* copyFor(const DrawItem& item, const Plan& p, int w, int h);
  void forgetUnseenCopies();
  // what later opaque items hide of item k (Compositor.cpp)
  template <class Later>
  bool cutOf(size_t k, bool copied, const Box& reach, const std::vector<Box>& within,
             Later&& later, Region& shown) const;
  // how an item of this frame compares with one of the last
  enum class Match { No, Same, Repainted };
  Match match(const Seen& s, const DrawItem& item) const;
  static Box changedBox(const Texture& tex, uint64_t version, const Plan& p);
  // what an item drawn in last frame's place `was` changes: nothing when it draws the same, the
  // changed part of a repainted picture that stays put, else its old box and its new one
  static std::array<Box, 2> changeBetween(const Seen& was, const DrawItem& item, const Plan& p,
                                          Match m);
  // the boxes that changed into `out`; true, with the rest left out, as soon as one box covers
  // most of `whole` (the frame is drawn whole then, whatever else changed)
  bool damageBetween(const DrawList& list, const Box& whole, std::vector<Box>& out) const;
  // A frame whose content moved by whole pixels since the last (a map dragged under a finger):
  // true, with the move in `by` and the boxes to draw again once the last frame's pixels are
  // moved by it in `out`, when the largest resampled picture that moved did so; false otherwise
  struct Move {
    int dx = 0, dy = 0;
  };
  bool movedBetween(const DrawList& list, const Box& whole, Move& by, std::vector<Box>& out) const;
  // whether the item of this frame draws at every pixel what `was` drew `by` away from it,
  // where both reach
  bool drawsMoved(const Seen& was, const DrawItem& item, const Plan& p, Move by) const;
  // the same item but perhaps for where it is
  static bool sameButPlace(const Seen& s, const DrawItem& item);
  static bool coversMost(const Box& b, const Box& whole) {
    // most of the area needs most of the width: one test for the many small boxes
    if ((b.x1 - b.x0) * 10 <= (whole.x1 - whole.x0) * 7) return false;
    return (b & whole).area() * 10 > whole.area() * 7;
  }
  void remember(const DrawList& list);
  void composeFrame(const DrawList& list, const AffineTransform& view, Framebuffer& target,
                    bool clearFirst);
  void composeInto(const DrawList& list, const AffineTransform& view, Texture& target);
  void prepare(const DrawList& upcoming, const AffineTransform& view, int w, int h);
  bool startCopy(Scaled& s, const DrawItem& item, const Plan& p, const Box& whole);
};

}  // namespace bv
