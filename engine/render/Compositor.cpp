#include "engine/render/Compositor.h"

#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/render/AffineSampler.h"
#include "engine/render/ResampleJobs.h"
#include "engine/services/Log.h"

namespace bv {

namespace {

// transforms in double: a picture's pixel grid goes through three of them before it lands
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Affine of(const AffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  void apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
  }
  bool operator==(const Affine&) const = default;
};

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
  bool contains(const Box& o) const {
    return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1;
  }
  Box operator&(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

double clampD(double v) { return std::clamp(v, -1.0e8, 1.0e8); }  // parked items stay in int range

// the pixels a transformed w x h rectangle touches; a hair of slack keeps float noise from
// adding an empty row or column
Box boundsOf(const Affine& m, double w, double h) {
  double xs[4], ys[4];
  m.apply(0, 0, xs[0], ys[0]);
  m.apply(w, 0, xs[1], ys[1]);
  m.apply(0, h, xs[2], ys[2]);
  m.apply(w, h, xs[3], ys[3]);
  double minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, xs[i]); maxX = std::max(maxX, xs[i]);
    minY = std::min(minY, ys[i]); maxY = std::max(maxY, ys[i]);
  }
  constexpr double kSlack = 1e-4;
  return {int(std::floor(clampD(minX + kSlack))), int(std::floor(clampD(minY + kSlack))),
          int(std::ceil(clampD(maxX - kSlack))), int(std::ceil(clampD(maxY - kSlack)))};
}

// the pixels whose centres lie inside a transformed w x h rectangle that stays axis-aligned
// (the rule a GPU rasteriser follows, so neighbouring quads neither overlap nor leave a gap)
Box centresOf(const Affine& m, double w, double h) {
  double x0, y0, x1, y1;
  m.apply(0, 0, x0, y0);
  m.apply(w, h, x1, y1);
  constexpr double kSlack = 1e-4;
  auto first = [&](double v) { return int(std::ceil(clampD(v) - 0.5 - kSlack)); };
  return {first(std::min(x0, x1)), first(std::min(y0, y1)), first(std::max(x0, x1)),
          first(std::max(y0, y1))};
}

bool near(double v, double target) { return std::abs(v - target) < 1e-6; }
bool nearInteger(double v) { return std::abs(v - std::round(v)) < 1e-4; }

void unrefImage(void* p) { pixman_image_unref(static_cast<pixman_image_t*>(p)); }

// the texture's stored part as a pixman image, kept on the texture between frames
pixman_image_t* imageOf(Texture& tex) {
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

pixman_color_t color16(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return {uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), uint16_t(a * 257)};
}

uint32_t premul(uint32_t c, uint32_t a) { return (c * a + 127) / 255; }

// a premultiplied colour at opacity a, rounded as pixman's mask does
uint32_t scaleColour(uint32_t c, uint32_t a) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t t = (c >> shift & 0xff) * a + 0x80;
    out |= ((t + (t >> 8)) >> 8) << shift;
  }
  return out;
}

pixman_op_t opFor(const BlendFunc& f) {
  using namespace gl;
  if (f.dst == ONE_MINUS_SRC_ALPHA && (f.src == ONE || f.src == SRC_ALPHA))
    return PIXMAN_OP_OVER;  // premultiplied pixels: SRC_ALPHA here means the same as ONE
  if (f.dst == ONE && (f.src == SRC_ALPHA || f.src == ONE)) return PIXMAN_OP_ADD;
  if (f.src == ZERO && f.dst == ONE_MINUS_SRC_ALPHA) return PIXMAN_OP_OUT_REVERSE;
  // one line per unknown pair for the whole process, however many items use it
  static std::mutex mutex;
  static std::set<std::pair<int, int>> warned;
  bool first;
  {
    std::lock_guard lock(mutex);
    first = warned.insert({f.src, f.dst}).second;
  }
  if (first) logf("RENDER: blend (%d, %d) is not supported; drawn as normal blending", f.src, f.dst);
  return PIXMAN_OP_OVER;
}

// a process-wide count, so that no two frames ever carry the same stamp
uint64_t nextStamp() {
  static std::atomic<uint64_t> stamps{0};
  return ++stamps;
}

// pixman's form of the inverse of m (target pixels to source pixels)
bool inverseOf(const Affine& m, pixman_transform_t& out) {
  pixman_f_transform fm{}, inv{};
  fm.m[0][0] = m.a; fm.m[0][1] = m.c; fm.m[0][2] = m.tx;
  fm.m[1][0] = m.b; fm.m[1][1] = m.d; fm.m[1][2] = m.ty;
  fm.m[2][2] = 1;
  return pixman_f_transform_invert(&inv, &fm) && pixman_transform_from_pixman_f_transform(&out, &inv);
}

struct Region {
  pixman_region32_t r;
  Region() { pixman_region32_init(&r); }
  ~Region() { pixman_region32_fini(&r); }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  void add(const Box& b) {
    if (!b.empty()) pixman_region32_union_rect(&r, &r, b.x0, b.y0, unsigned(b.x1 - b.x0), unsigned(b.y1 - b.y0));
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

}  // namespace

struct Compositor::Impl {
  // what one item does to the target, worked out once a frame
  struct Plan {
    enum class Kind { Nothing, SolidBox, SolidShape, Picture } kind = Kind::Nothing;
    pixman_op_t op = PIXMAN_OP_OVER;
    Box box;        // every pixel the item may change
    Affine m;       // solids: quad space to pixels; pictures: pixels of `src` to target pixels
    PixelRect src;  // pictures: the stored pixels drawn, in the full picture's coordinates
    bool upright = false, quarter = false, shift = false, tinted = false;
    bool hides = false;  // paints all of `box` opaque over what lies below
    // solids from a picture of one colour: that colour, premultiplied, opacity applied
    bool uniform = false;
    uint32_t colour = 0;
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
    uint64_t seen = 0;  // the last frame that drew it (or got it ready)
    int sightings = 0;  // frames in a row
    bool ahead = false;  // got ready for a frame to come
    Box box;            // the target pixels it holds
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
  std::vector<Plan> plans;
  std::vector<Seen> last;
  uint64_t lastStamp = 0;
  Affine lastView;
  int lastW = 0, lastH = 0;
  std::unordered_map<ScaledKey, std::unique_ptr<Scaled>, ScaledHash> scaled;
  size_t scaledBytes = 0;
  int64_t freshPixels = 0;  // of new copies made this frame
  bool fullRedraw = false;  // this frame is drawn whole
  std::unordered_set<const Texture*> lastTextures;  // pictures the last frame showed
  std::unique_ptr<ResamplePool> pool;  // after `scaled`: its jobs end before the copies go
  uint64_t frame = 0;

  Plan plan(const DrawItem& item, const Affine& view, Box limit) const;
  // drawn by our own blends (box by box) rather than by pixman (which takes clip regions)
  static bool ownBlend(const Plan& p, const Scaled* copy, bool havePixels) {
    if (!havePixels || (p.op != PIXMAN_OP_OVER && p.op != PIXMAN_OP_ADD)) return false;
    if (p.kind == Plan::Kind::SolidBox) return true;
    return p.kind == Plan::Kind::Picture && (!p.upright || p.quarter || p.shift || copy);
  }
  // draws inside box r, and inside `region` too when one is given (pixman paths only)
  void drawIn(const DrawItem& item, const Plan& p, pixman_image_t* dst, uint32_t* pixels, int w,
              int h, Box r, Scaled* copy, const pixman_region32_t* region = nullptr);
  // inside the boxes of `clip` (which never overlap), or wherever it reaches
  void draw(const DrawItem& item, const Plan& p, pixman_image_t* dst, uint32_t* pixels, int w,
            int h, const std::vector<Box>* clip, Scaled* copy);
  Scaled* copyFor(const DrawItem& item, const Plan& p, int w, int h);
  void forgetUnseenCopies();
  // how an item of this frame compares with one of the last
  enum class Match { No, Same, Repainted };
  Match match(const Seen& s, const DrawItem& item) const;
  static Box changedBox(const Texture& tex, uint64_t version, const Plan& p);
  void damageBetween(const DrawList& list, std::vector<Box>& out) const;
  void remember(const DrawList& list);
  void composeFrame(const DrawList& list, const AffineTransform& view, Framebuffer& target,
                    bool clearFirst);
  void composeInto(const DrawList& list, const AffineTransform& view, Texture& target);
  void prepare(const DrawList& upcoming, const AffineTransform& view, int w, int h);
  bool startCopy(Scaled& s, const DrawItem& item, const Plan& p, const Box& whole);
};

Compositor::Impl::Plan Compositor::Impl::plan(const DrawItem& item, const Affine& view,
                                              Box limit) const {
  Plan p;
  if (item.color.a == 0) return p;  // every supported blend leaves the target as it is
  if (item.clipped) {
    Rect c = AffineTransform{float(view.a), float(view.b), float(view.c), float(view.d),
                             float(view.tx), float(view.ty)}
                 .applyToRect(item.clip);
    limit = limit & Box{int(std::lround(c.getMinX())), int(std::lround(c.getMinY())),
                        int(std::lround(c.getMaxX())), int(std::lround(c.getMaxY()))};
  }
  if (limit.empty()) return p;
  Affine world = view * Affine::of(item.world);
  for (double v : {world.a, world.b, world.c, world.d, world.tx, world.ty})
    if (!std::isfinite(v)) return p;  // a broken transform draws nothing rather than anywhere
  p.op = opFor(item.blend);
  const Rect& q = item.quad;

  if (!item.texture) {
    if (q.size.width <= 0 || q.size.height <= 0) return p;
    p.m = world * Affine{1, 0, 0, 1, q.origin.x, q.origin.y};
    const Affine& m = p.m;
    bool axisAligned = (near(m.b, 0) && near(m.c, 0)) || (near(m.a, 0) && near(m.d, 0));
    if (axisAligned) {
      double x0, y0, x1, y1;
      m.apply(0, 0, x0, y0);
      m.apply(q.size.width, q.size.height, x1, y1);
      p.box = Box{int(std::lround(clampD(std::min(x0, x1)))), int(std::lround(clampD(std::min(y0, y1)))),
                  int(std::lround(clampD(std::max(x0, x1)))), int(std::lround(clampD(std::max(y0, y1))))} &
              limit;
      p.kind = Plan::Kind::SolidBox;
      p.hides = p.op == PIXMAN_OP_OVER && item.color.a == 255;
    } else {
      p.box = boundsOf(m, q.size.width, q.size.height) & limit;
      p.kind = Plan::Kind::SolidShape;
    }
    if (p.box.empty()) p.kind = Plan::Kind::Nothing;
    return p;
  }

  Texture& tex = *item.texture;
  const PixelRect& stored = tex.stored();
  if (stored.empty()) return p;
  // the part of the picture that maps onto the quad, and the stored pixels inside it
  PixelRect region = item.cropped ? item.crop : PixelRect{0, 0, tex.width(), tex.height()};
  if (region.empty()) return p;
  PixelRect src = stored;
  if (item.cropped) {
    int x0 = std::max(stored.x, region.x), y0 = std::max(stored.y, region.y);
    int x1 = std::min(stored.x + stored.width, region.x + region.width);
    int y1 = std::min(stored.y + stored.height, region.y + region.height);
    src = {x0, y0, x1 - x0, y1 - y0};
    if (src.empty()) return p;
  }
  if (q.size.width == 0 || q.size.height == 0) return p;
  // source pixel (i, j) -> quad space: pictures run top to bottom, quads bottom to top
  double sx = q.size.width / region.width, sy = q.size.height / region.height;
  Affine pictureToQuad{sx, 0, 0, -sy, q.origin.x + (src.x - region.x) * sx,
                       q.origin.y + q.size.height - (src.y - region.y) * sy};
  Affine m = world * pictureToQuad;
  double det = m.a * m.d - m.b * m.c;
  if (!std::isfinite(det) || std::abs(det) < 1e-12) return p;
  // upright (or quarter-turned) pictures clamp at their edges, so a scaled-up background keeps
  // a solid border; tilted ones fade out over their edge pixel, which smooths the slant.
  // Trimmed sides keep a transparent margin pixel, so clamping there changes nothing.
  p.quarter = near(m.a, 0) && near(m.d, 0);
  p.upright = (near(m.b, 0) && near(m.c, 0)) || p.quarter;
  p.box = (p.upright ? centresOf(m, src.width, src.height) : boundsOf(m, src.width, src.height)) &
          limit;
  if (p.box.empty()) return p;
  p.kind = Plan::Kind::Picture;
  p.m = m;
  p.src = src;
  p.shift = near(m.a, 1) && near(m.d, 1) && near(m.b, 0) && near(m.c, 0) && nearInteger(m.tx) &&
            nearInteger(m.ty);
  // erasing takes only alpha from the stamp, so its colour plays no part
  p.tinted = p.op != PIXMAN_OP_OUT_REVERSE &&
             (item.color.r != 255 || item.color.g != 255 || item.color.b != 255);
  // a tint changes colour, never coverage
  p.hides = p.op == PIXMAN_OP_OVER && item.color.a == 255 && p.upright && tex.isOpaque();
  // an upright picture of one colour fills its box with that colour, whatever its scale: a
  // filled rectangle costs a fraction of resampling
  bool one = false;
  uint32_t c = tex.uniformColor(one);
  if (one && p.upright && !p.tinted && p.op != PIXMAN_OP_OUT_REVERSE) {
    p.kind = Plan::Kind::SolidBox;
    p.uniform = true;
    p.colour = item.color.a == 255 ? c : scaleColour(c, item.color.a);
  }
  return p;
}

// the resampled copy of an upright scaled picture that stays put: made on its second frame in
// a row in the same place, within a memory budget of five frames' worth of pixels. A picture
// that changes (a render target being painted) has only its changed part resampled again.
Compositor::Impl::Scaled* Compositor::Impl::copyFor(const DrawItem& item, const Plan& p, int w,
                                                    int h) {
  if (!p.scaled()) return nullptr;
  auto it = scaled.find(ScaledKey{item.texture.get(), p.src, p.m});
  if (it == scaled.end()) return nullptr;
  Scaled& s = *it->second;
  const Texture& tex = *item.texture;
  if (s.job) {
    // made ahead on a worker (waiting for it costs no more than making it here)
    s.pixels = s.job->take();
    s.job = nullptr;
    s.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.box.x1 - s.box.x0, s.box.y1 - s.box.y0,
                                       s.pixels.data(), (s.box.x1 - s.box.x0) * 4);
  }
  if (s.image && s.version == tex.version()) return &s;
  Box fresh;  // the part of the copy to resample
  if (s.image) {
    fresh = s.box & changedBox(tex, s.version, p);
  } else {
    // a picture seen in this place for the first time waits a frame: it may be moving. Not
    // so a picture the last frame did not show at all while the whole frame is drawn anyway
    // (a scene's first frames): then the copy costs about what drawing it directly would.
    if (s.sightings < 2 && !(fullRedraw && !lastTextures.count(&tex))) return nullptr;
    Box box = centresOf(p.m, p.src.width, p.src.height) & Box{0, 0, w, h};
    size_t bytes = size_t(box.area()) * 4;
    size_t budget = std::max<size_t>(size_t(16) << 20, size_t(w) * size_t(h) * 4 * 5);
    // small pictures resample quickly enough as they are; a frame that redraws only a part
    // makes new copies of half a screen at most, so that no such frame takes them all on
    if (box.area() < 1024 || scaledBytes + bytes > budget ||
        (!fullRedraw && freshPixels > 0 && freshPixels + box.area() > int64_t(w) * h / 2))
      return nullptr;
    freshPixels += box.area();
    s.box = box;
    s.pixels.assign(size_t(box.area()), 0);
    s.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, box.x1 - box.x0, box.y1 - box.y0,
                                       s.pixels.data(), (box.x1 - box.x0) * 4);
    scaledBytes += bytes;
    s.bytes = bytes;
    fresh = box;
  }
  s.version = tex.version();
  if (fresh.empty()) return &s;
  const PixelRect& stored = tex.stored();
  pixman_image_t* img;
  bool own = p.src != stored;
  if (own) {
    const uint32_t* first = tex.pixels() + size_t(p.src.y - stored.y) * size_t(stored.width) +
                            size_t(p.src.x - stored.x);
    img = pixman_image_create_bits(PIXMAN_a8r8g8b8, p.src.width, p.src.height,
                                   const_cast<uint32_t*>(first), stored.width * 4);
  } else {
    img = imageOf(*item.texture);
  }
  pixman_transform_t fixed;
  if (inverseOf(p.m, fixed)) {
    pixman_image_set_repeat(img, PIXMAN_REPEAT_PAD);
    pixman_image_set_transform(img, &fixed);
    pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // the same transform and source offsets as a direct draw, so the copy holds exactly the
    // pixels a direct draw would blend
    pixman_image_composite32(PIXMAN_OP_SRC, img, nullptr, s.image, fresh.x0, fresh.y0, 0, 0,
                             fresh.x0 - s.box.x0, fresh.y0 - s.box.y0, fresh.x1 - fresh.x0,
                             fresh.y1 - fresh.y0);
  }
  if (own) pixman_image_unref(img);
  return &s;
}

void Compositor::Impl::forgetUnseenCopies() {
  for (auto it = scaled.begin(); it != scaled.end();) {
    // a copy got ready ahead waits a frame for the next call to get it ready again
    bool keep = it->second->seen == frame || (it->second->ahead && it->second->seen + 1 == frame);
    if (!keep) {
      scaledBytes -= it->second->bytes;
      it = scaled.erase(it);
    } else {
      ++it;
    }
  }
}

void Compositor::Impl::drawIn(const DrawItem& item, const Plan& p, pixman_image_t* dst,
                              uint32_t* pixels, int w, int h, Box r, Scaled* copy,
                              const pixman_region32_t* region) {
  int rw = r.x1 - r.x0, rh = r.y1 - r.y0;
  if (rw <= 0 || rh <= 0) return;
  uint32_t a = item.color.a;
  // pixman keeps to the region by itself
  struct Clip {
    pixman_image_t* dst;
    bool set;
    Clip(pixman_image_t* d, const pixman_region32_t* rg) : dst(d), set(rg != nullptr) {
      if (set) pixman_image_set_clip_region32(dst, const_cast<pixman_region32_t*>(rg));
    }
    ~Clip() {
      if (set) pixman_image_set_clip_region32(dst, nullptr);
    }
  };

  const sampling::Blend blend = p.op == PIXMAN_OP_ADD ? sampling::Blend::Add : sampling::Blend::Over;
  if (p.kind == Plan::Kind::SolidBox && ownBlend(p, copy, pixels != nullptr) && !region) {
    uint32_t colour = p.uniform ? p.colour
                                : a << 24 | premul(item.color.r, a) << 16 |
                                      premul(item.color.g, a) << 8 | premul(item.color.b, a);
    sampling::blendColour(colour, pixels + size_t(r.y0) * size_t(w) + size_t(r.x0), w, rw, rh, blend);
    return;
  }
  if (p.kind == Plan::Kind::SolidBox || p.kind == Plan::Kind::SolidShape) {
    pixman_color_t col =
        p.uniform ? color16(p.colour >> 16 & 0xff, p.colour >> 8 & 0xff, p.colour & 0xff, p.colour >> 24)
                  : color16(premul(item.color.r, a), premul(item.color.g, a), premul(item.color.b, a), a);
    pixman_image_t* src = pixman_image_create_solid_fill(&col);
    if (p.kind == Plan::Kind::SolidBox) {
      Clip clip(dst, region);
      pixman_image_composite32(p.op, src, nullptr, dst, 0, 0, 0, 0, r.x0, r.y0, rw, rh);
    } else {
      const Rect& q = item.quad;
      double px[4], py[4];
      p.m.apply(0, 0, px[0], py[0]);
      p.m.apply(q.size.width, 0, px[1], py[1]);
      p.m.apply(q.size.width, q.size.height, px[2], py[2]);
      p.m.apply(0, q.size.height, px[3], py[3]);
      auto pt = [&](int i) {
        return pixman_point_fixed_t{pixman_double_to_fixed(px[i]), pixman_double_to_fixed(py[i])};
      };
      pixman_triangle_t tris[2] = {{pt(0), pt(1), pt(2)}, {pt(0), pt(2), pt(3)}};
      pixman_region32_t clip;
      pixman_region32_init_rect(&clip, r.x0, r.y0, unsigned(rw), unsigned(rh));
      if (region) pixman_region32_intersect(&clip, &clip, const_cast<pixman_region32_t*>(region));
      pixman_image_set_clip_region32(dst, &clip);
      pixman_composite_triangles(p.op, src, dst, PIXMAN_a8, 0, 0, 0, 0, 2, tris);
      pixman_image_set_clip_region32(dst, nullptr);
      pixman_region32_fini(&clip);
    }
    pixman_image_unref(src);
    return;
  }
  if (p.kind != Plan::Kind::Picture) return;

  Texture& tex = *item.texture;
  const PixelRect& stored = tex.stored();
  const uint32_t* first =
      tex.pixels() + size_t(p.src.y - stored.y) * size_t(stored.width) + size_t(p.src.x - stored.x);

  sampling::Strength strength{uint8_t(a), uint8_t(a), uint8_t(a), uint8_t(a)};
  if (p.tinted)
    strength = {uint8_t(premul(item.color.r, a)), uint8_t(premul(item.color.g, a)),
                uint8_t(premul(item.color.b, a)), uint8_t(a)};
  // pixels that land 1:1, from a resampled copy or shifted by whole pixels: a plain blend
  if ((copy || p.shift) && ownBlend(p, copy, pixels != nullptr) && !region) {
    const uint32_t* from;
    int stride;
    if (copy) {
      stride = copy->box.x1 - copy->box.x0;
      from = copy->pixels.data() + size_t(r.y0 - copy->box.y0) * size_t(stride) +
             size_t(r.x0 - copy->box.x0);
    } else {
      stride = stored.width;
      from = first + size_t(r.y0 - int(std::lround(p.m.ty))) * size_t(stride) +
             size_t(r.x0 - int(std::lround(p.m.tx)));
    }
    sampling::blendPixels(from, stride, pixels + size_t(r.y0) * size_t(w) + size_t(r.x0), w, rw,
                          rh, strength, blend);
    return;
  }
  // tilted or quarter-turned, over or add: sampled straight into the target in one pass
  if ((!p.upright || p.quarter) && (p.op == PIXMAN_OP_OVER || p.op == PIXMAN_OP_ADD) && pixels) {
    double det = p.m.a * p.m.d - p.m.b * p.m.c;
    const Affine& m = p.m;
    double inv[6] = {m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.ty - m.d * m.tx) / det,
                     (m.b * m.tx - m.a * m.ty) / det};
    sampling::Pixels src{const_cast<uint32_t*>(first), p.src.width, p.src.height, stored.width};
    sampling::Pixels target{pixels, w, h, w};
    sampling::drawTilted(src, inv, target, r.x0, r.y0, r.x1, r.y1, strength, blend,
                         p.upright ? sampling::Edge::Clamp : sampling::Edge::Clear);
    return;
  }

  pixman_image_t* img;
  bool own = false;
  int srcX, srcY;
  if (copy) {
    img = copy->image;
    srcX = r.x0 - copy->box.x0;
    srcY = r.y0 - copy->box.y0;
  } else {
    own = p.src != stored;
    if (own)
      img = pixman_image_create_bits(PIXMAN_a8r8g8b8, p.src.width, p.src.height,
                                     const_cast<uint32_t*>(first), stored.width * 4);
    else
      img = imageOf(tex);
    pixman_image_set_repeat(img, p.upright ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
    if (p.shift) {
      // a whole-pixel shift: a plain copy, no resampling
      pixman_image_set_transform(img, nullptr);
      pixman_image_set_filter(img, PIXMAN_FILTER_NEAREST, nullptr, 0);
      srcX = r.x0 - int(std::lround(p.m.tx));
      srcY = r.y0 - int(std::lround(p.m.ty));
    } else {
      pixman_transform_t fixed;
      if (!inverseOf(p.m, fixed)) {
        if (own) pixman_image_unref(img);
        return;
      }
      pixman_image_set_transform(img, &fixed);
      pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      srcX = r.x0;  // the inverse takes target pixels, so source and target offsets agree
      srcY = r.y0;
    }
  }

  Clip clip(dst, region);
  if (p.tinted && p.op == PIXMAN_OP_ADD) {
    // adding never attenuates the target, so a per-channel mask tints exactly in one pass
    pixman_color_t c = color16(premul(item.color.r, a), premul(item.color.g, a),
                               premul(item.color.b, a), a);
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(mask, 1);
    pixman_image_composite32(p.op, img, mask, dst, srcX, srcY, 0, 0, r.x0, r.y0, rw, rh);
    pixman_image_unref(mask);
  } else if (!p.tinted) {
    pixman_image_t* mask = nullptr;
    if (a < 255) {
      pixman_color_t c = color16(a, a, a, a);
      mask = pixman_image_create_solid_fill(&c);
    }
    pixman_image_composite32(p.op, img, mask, dst, srcX, srcY, 0, 0, r.x0, r.y0, rw, rh);
    if (mask) pixman_image_unref(mask);
  } else {
    // tint multiplies colour but not coverage, so it cannot ride on the mask of the final blend:
    // resample into a scratch box through a per-channel mask, then blend that
    scratch.assign(size_t(rw) * size_t(rh), 0);
    pixman_image_t* tmp = pixman_image_create_bits(PIXMAN_a8r8g8b8, rw, rh, scratch.data(), rw * 4);
    pixman_color_t c = color16(premul(item.color.r, a), premul(item.color.g, a),
                               premul(item.color.b, a), a);
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(mask, 1);
    // the scratch box stands where the target's box is, so the transform's offsets still hold
    pixman_image_composite32(PIXMAN_OP_SRC, img, mask, tmp, srcX, srcY, 0, 0, 0, 0, rw, rh);
    pixman_image_composite32(p.op, tmp, nullptr, dst, 0, 0, 0, 0, r.x0, r.y0, rw, rh);
    pixman_image_unref(mask);
    pixman_image_unref(tmp);
  }
  if (own) pixman_image_unref(img);
}

void Compositor::Impl::draw(const DrawItem& item, const Plan& p, pixman_image_t* dst,
                            uint32_t* pixels, int w, int h, const std::vector<Box>* clip,
                            Scaled* copy) {
  if (p.kind == Plan::Kind::Nothing) return;
  if (!clip) {
    drawIn(item, p, dst, pixels, w, h, p.box, copy);
    return;
  }
  // the damaged boxes (which never overlap) this item reaches
  thread_local std::vector<Box> parts;
  parts.clear();
  int64_t covered = 0;
  for (const Box& c : *clip) {
    Box b = c & p.box;
    if (b.empty()) continue;
    parts.push_back(b);
    covered += b.area();
  }
  if (parts.empty()) return;
  // wholly inside the damage (as a moving item's new place is): drawn in one go
  if (covered == p.box.area()) {
    drawIn(item, p, dst, pixels, w, h, p.box, copy);
    return;
  }
  // our own blends go box by box; pixman takes the boxes at once as a clip region
  if (ownBlend(p, copy, pixels != nullptr) || parts.size() == 1) {
    for (const Box& b : parts) drawIn(item, p, dst, pixels, w, h, b, copy);
    return;
  }
  thread_local std::vector<pixman_box32_t> boxes;
  boxes.clear();
  Box reach{w, h, 0, 0};
  for (const Box& b : parts) {
    boxes.push_back({b.x0, b.y0, b.x1, b.y1});
    reach = {std::min(reach.x0, b.x0), std::min(reach.y0, b.y0), std::max(reach.x1, b.x1),
             std::max(reach.y1, b.y1)};
  }
  pixman_region32_t inside;
  pixman_region32_init_rects(&inside, boxes.data(), int(boxes.size()));
  drawIn(item, p, dst, pixels, w, h, reach, copy, &inside);
  pixman_region32_fini(&inside);
}

// boxes on a grid of tiles: many small damaged boxes (particles all over the screen) become the
// tiles they touch, row runs of them merged, instead of one box around them all
static std::vector<Box> tiled(const std::vector<Box>& boxes, int w, int h) {
  constexpr int kTile = 64;
  const int cols = (w + kTile - 1) / kTile, rows = (h + kTile - 1) / kTile;
  std::vector<uint8_t> hit(size_t(cols) * size_t(rows), 0);
  for (const Box& b : boxes) {
    if (b.empty()) continue;
    for (int ty = std::max(0, b.y0 / kTile); ty <= std::min(rows - 1, (b.y1 - 1) / kTile); ++ty)
      for (int tx = std::max(0, b.x0 / kTile); tx <= std::min(cols - 1, (b.x1 - 1) / kTile); ++tx)
        hit[size_t(ty) * size_t(cols) + size_t(tx)] = 1;
  }
  std::vector<Box> out;
  for (int ty = 0; ty < rows; ++ty)
    for (int tx = 0; tx < cols;) {
      if (!hit[size_t(ty) * size_t(cols) + size_t(tx)]) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < cols && hit[size_t(ty) * size_t(cols) + size_t(end)]) ++end;
      out.push_back(Box{tx * kTile, ty * kTile, end * kTile, (ty + 1) * kTile} & Box{0, 0, w, h});
      tx = end;
    }
  return out;
}

// the target pixels that show what changed in the picture since `version`; a bilinear sample
// reaches one texel past the change
Box Compositor::Impl::changedBox(const Texture& tex, uint64_t version, const Plan& p) {
  PixelRect a = tex.changedSince(version);
  if (a.empty()) return {};
  double x0 = a.x - p.src.x - 1, y0 = a.y - p.src.y - 1;
  double x1 = a.x + a.width - p.src.x + 1, y1 = a.y + a.height - p.src.y + 1;
  Box b = boundsOf(p.m * Affine{1, 0, 0, 1, x0, y0}, x1 - x0, y1 - y0);
  return Box{b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1} & p.box;
}

Compositor::Impl::Match Compositor::Impl::match(const Seen& s, const DrawItem& item) const {
  const AffineTransform &a = s.world, &b = item.world;
  bool same = s.texture.get() == item.texture.get() && s.quad == item.quad && a.a == b.a &&
              a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty &&
              s.color == item.color && s.blend == item.blend && s.clipped == item.clipped &&
              (!s.clipped || s.clip == item.clip) && s.cropped == item.cropped &&
              (!s.cropped || s.crop == item.crop);
  if (!same) return Match::No;
  return !item.texture || s.version == item.texture->version() ? Match::Same : Match::Repainted;
}

// Pixels outside the damage draw as they did last frame. Items are matched in order (a common
// subsequence of the two lists); the boxes of all unmatched items, old and new, are damaged, and
// of a matched picture whose pixels changed, the part that shows the change. A pixel outside
// them is covered by matched items only, in the same order and drawing the same, so it comes
// out as before.
void Compositor::Impl::damageBetween(const DrawList& list, std::vector<Box>& damaged) const {
  auto out = [&damaged](const Box& b) {
    if (!b.empty()) damaged.push_back(b);
  };
  constexpr size_t kLookAhead = 16;
  const auto& now = list.items;
  auto matched = [&](size_t i, size_t j, Match m) {
    if (m != Match::Repainted) return;
    const Plan& p = plans[j];
    if (p.kind == Plan::Kind::Picture && last[i].box.x0 == p.box.x0 && last[i].box.y0 == p.box.y0 &&
        last[i].box.x1 == p.box.x1 && last[i].box.y1 == p.box.y1) {
      out(changedBox(*now[j].texture, last[i].version, p));
    } else {
      out(last[i].box);
      out(p.box);
    }
  };
  size_t i = 0, j = 0;
  while (i < last.size() && j < now.size()) {
    if (Match m = match(last[i], now[j]); m != Match::No) {
      matched(i++, j++, m);
      continue;
    }
    // an item came or went: look a little ahead on both sides for where they meet again
    size_t skipOld = 0, skipNew = 0;
    for (size_t k = 1; k <= kLookAhead && i + k < last.size(); ++k)
      if (match(last[i + k], now[j]) != Match::No) { skipOld = k; break; }
    for (size_t k = 1; k <= kLookAhead && j + k < now.size(); ++k)
      if (match(last[i], now[j + k]) != Match::No) { skipNew = k; break; }
    if (skipOld && (!skipNew || skipOld <= skipNew)) {
      for (size_t k = 0; k < skipOld; ++k) out(last[i + k].box);
      i += skipOld;
    } else if (skipNew) {
      for (size_t k = 0; k < skipNew; ++k) out(plans[j + k].box);
      j += skipNew;
    } else {
      out(last[i++].box);
      out(plans[j++].box);
    }
  }
  for (; i < last.size(); ++i) out(last[i].box);
  for (; j < now.size(); ++j) out(plans[j].box);
}

void Compositor::Impl::remember(const DrawList& list) {
  last.resize(list.items.size());
  for (size_t k = 0; k < list.items.size(); ++k) {
    const DrawItem& item = list.items[k];
    Seen& s = last[k];
    s.texture = item.texture;
    s.version = item.texture ? item.texture->version() : 0;
    s.quad = item.quad;
    s.world = item.world;
    s.color = item.color;
    s.blend = item.blend;
    s.clipped = item.clipped;
    s.clip = item.clip;
    s.cropped = item.cropped;
    s.crop = item.crop;
    s.box = plans[k].kind == Plan::Kind::Nothing ? Box{} : plans[k].box;
  }
}

void Compositor::Impl::composeFrame(const DrawList& list, const AffineTransform& viewIn,
                                    Framebuffer& target, bool clearFirst) {
  const int w = target.width, h = target.height;
  if (w <= 0 || h <= 0) return;
  const Affine view = Affine::of(viewIn);
  const Box whole{0, 0, w, h};
  ++frame;
  freshPixels = 0;
  plans.clear();
  plans.reserve(list.items.size());
  for (const DrawItem& item : list.items) {
    plans.push_back(plan(item, view, whole));
    const Plan& p = plans.back();
    // sightings of upright scaled pictures that stay put, for their resampled copies
    if (p.scaled()) {
      ScaledKey key{item.texture.get(), p.src, p.m};
      auto& slot = scaled[key];
      if (!slot) {
        slot = std::make_unique<Scaled>();
        slot->texture = item.texture;
      }
      slot->sightings = slot->seen + 1 == frame ? slot->sightings + 1 : 1;
      slot->seen = frame;
      slot->ahead = false;
    }
  }

  bool incremental = clearFirst && target.stamp != 0 && target.stamp == lastStamp &&
                     view == lastView && w == lastW && h == lastH;
  std::vector<Box> damage;
  if (incremental) damageBetween(list, damage);
  lastTextures.clear();
  for (const Seen& seen : last)
    if (seen.texture) lastTextures.insert(seen.texture.get());
  remember(list);
  lastView = view;
  lastW = w;
  lastH = h;

  std::vector<Box> rects;
  Box area = whole;
  if (incremental) {
    if (damage.size() <= 16) {
      // a few boxes: merged into boxes that do not overlap
      Region merged;
      for (const Box& b : damage) merged.add(b);
      rects = merged.boxes();
    } else {
      // many scattered boxes are drawn tile by tile
      rects = tiled(damage, w, h);
    }
    if (rects.empty()) {
      forgetUnseenCopies();
      target.stamp = lastStamp = nextStamp();
      return;
    }
    if (rects.size() > 16) rects = tiled(rects, w, h);
    int64_t damaged = 0;
    area = {w, h, 0, 0};
    for (const Box& b : rects) {
      damaged += b.area();
      area = {std::min(area.x0, b.x0), std::min(area.y0, b.y0), std::max(area.x1, b.x1),
              std::max(area.y1, b.y1)};
    }
    // drawing through many boxes costs more per pixel than drawing plainly: scattered damage
    // over much of the screen, or most of it in any shape, is drawn whole
    if (damaged * 10 > whole.area() * (rects.size() > 16 ? 4 : 7)) {
      rects.clear();
      area = whole;
    }
  }
  const bool partial = !rects.empty();
  fullRedraw = !partial;

  // the last item that hides all of the area: nothing before it shows, not even the clear
  size_t start = 0;
  bool covered = false;
  if (clearFirst)
    for (size_t k = plans.size(); k-- > 0;)
      if (plans[k].hides && plans[k].box.contains(area)) {
        start = k;
        covered = true;
        break;
      }

  // a frame drawn whole that needs several new copies (a scene's first) has them made side by
  // side on the workers while this thread draws and makes its share
  if (fullRedraw) {
    std::vector<std::pair<Scaled*, size_t>> wanted;
    for (size_t k = start; k < plans.size(); ++k) {
      const Plan& p = plans[k];
      if (!p.scaled() || (p.box & area).empty()) continue;
      auto it = scaled.find(ScaledKey{list.items[k].texture.get(), p.src, p.m});
      if (it == scaled.end() || it->second->image || it->second->job) continue;
      Scaled& s = *it->second;
      if (s.sightings >= 2 || !lastTextures.count(list.items[k].texture.get()))
        wanted.emplace_back(&s, k);
    }
    if (wanted.size() > 1)
      for (auto [s, k] : wanted) startCopy(*s, list.items[k], plans[k], whole);
  }

  uint32_t* px = target.pixels.data();
  if (clearFirst && !covered) {
    if (partial)
      for (const Box& b : rects)
        pixman_fill(px, w, 32, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, 0);
    else
      std::fill(target.pixels.begin(), target.pixels.end(), 0u);
  }
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, px, w * 4);
  for (size_t k = start; k < plans.size(); ++k) {
    const Plan& p = plans[k];
    if (p.kind == Plan::Kind::Nothing || (p.box & area).empty()) continue;
    const DrawItem& item = list.items[k];
    draw(item, p, dst, px, w, h, partial ? &rects : nullptr, copyFor(item, p, w, h));
  }
  pixman_image_unref(dst);
  forgetUnseenCopies();
  if (clearFirst) {
    target.stamp = lastStamp = nextStamp();
  } else {
    // drawn over pixels nobody described: the next frame starts afresh
    target.stamp = lastStamp = 0;
  }
}

// starts making the copy on a worker; false when it does not fit the memory budget
bool Compositor::Impl::startCopy(Scaled& s, const DrawItem& item, const Plan& p, const Box& whole) {
  const size_t budget = std::max<size_t>(size_t(16) << 20, size_t(whole.area()) * 4 * 5);
  Box box = centresOf(p.m, p.src.width, p.src.height) & whole;
  size_t bytes = size_t(box.area()) * 4;
  pixman_transform_t fixed;
  if (box.area() < 1024 || scaledBytes + bytes > budget || !inverseOf(p.m, fixed)) return false;
  const Texture& tex = *item.texture;
  const PixelRect& stored = tex.stored();
  const uint32_t* first = tex.pixels() + size_t(p.src.y - stored.y) * size_t(stored.width) +
                          size_t(p.src.x - stored.x);
  // a render target is drawn into on this thread meanwhile: the job reads a snapshot, and
  // what changes after it is resampled again when the copy is used
  std::vector<uint32_t> snapshot;
  if (tex.isRenderTarget()) {
    snapshot.assign(first, first + size_t(p.src.height - 1) * size_t(stored.width) + size_t(p.src.width));
    first = snapshot.data();
  }
  // an image of the job's own: pixman images are not shared between threads
  pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, p.src.width, p.src.height,
                                                    const_cast<uint32_t*>(first), stored.width * 4);
  s.job = std::make_shared<ResampleJob>(source, fixed, box.x0, box.y0, box.x1 - box.x0,
                                        box.y1 - box.y0, std::move(snapshot));
  s.box = box;
  s.bytes = bytes;
  s.version = tex.version();
  scaledBytes += bytes;
  if (!pool) pool = std::make_unique<ResamplePool>();
  pool->push(s.job);
  return true;
}

void Compositor::Impl::prepare(const DrawList& upcoming, const AffineTransform& viewIn, int w,
                               int h) {
  if (w <= 0 || h <= 0) return;
  const Affine view = Affine::of(viewIn);
  const Box whole{0, 0, w, h};
  for (const DrawItem& item : upcoming.items) {
    // pictures still decoding are tried again at the next call
    if (!item.texture) continue;
    if (item.texture->isPending() && !item.texture->isReadyToSettle()) continue;
    Plan p = plan(item, view, whole);
    if (!p.scaled()) continue;
    auto& slot = scaled[ScaledKey{item.texture.get(), p.src, p.m}];
    if (!slot) {
      slot = std::make_unique<Scaled>();
      slot->texture = item.texture;
    }
    Scaled& s = *slot;
    if (!s.image && !s.job) startCopy(s, item, p, whole);
    if (s.seen != frame) s.ahead = true;
    s.seen = std::max(s.seen, frame);
  }
}

void Compositor::Impl::composeInto(const DrawList& list, const AffineTransform& viewIn,
                                   Texture& target) {
  const int w = target.width(), h = target.height();
  if (w <= 0 || h <= 0) return;
  const Affine view = Affine::of(viewIn);
  const Box whole{0, 0, w, h};
  plans.clear();
  Box changed{w, h, 0, 0};
  for (const DrawItem& item : list.items) {
    // a texture cannot draw into itself
    plans.push_back(item.texture.get() == &target ? Plan{} : plan(item, view, whole));
    const Box& b = plans.back().box;
    if (plans.back().kind == Plan::Kind::Nothing || b.empty()) continue;
    changed = {std::min(changed.x0, b.x0), std::min(changed.y0, b.y0), std::max(changed.x1, b.x1),
               std::max(changed.y1, b.y1)};
  }
  if (changed.empty()) return;
  // whatever shows the texture redraws only this part of it
  uint32_t* pixels =
      target.mutablePixels({changed.x0, changed.y0, changed.x1 - changed.x0, changed.y1 - changed.y0});
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels, w * 4);
  for (size_t k = 0; k < plans.size(); ++k)
    draw(list.items[k], plans[k], dst, pixels, w, h, nullptr, nullptr);
  pixman_image_unref(dst);
}

Compositor::Compositor() : impl_(std::make_unique<Impl>()) {}
Compositor::~Compositor() = default;

void Compositor::compose(const DrawList& list, const AffineTransform& view, Framebuffer& target,
                         bool clearFirst) {
  if (target.pixels.size() != size_t(std::max(target.width, 0)) * size_t(std::max(target.height, 0)))
    target.resize(target.width, target.height);
  impl_->composeFrame(list, view, target, clearFirst);
}

void Compositor::prepare(const DrawList& upcoming, const AffineTransform& view, int width,
                         int height) {
  impl_->prepare(upcoming, view, width, height);
}

void Compositor::composeInto(const DrawList& list, Texture& target) {
  if (target.stored() != PixelRect{0, 0, target.width(), target.height()}) {
    logf("RENDER: [%s] is not a render target; nothing drawn into it", target.name().c_str());
    return;
  }
  AffineTransform view{1, 0, 0, -1, 0, float(target.height())};
  impl_->composeInto(list, view, target);
}

}  // namespace bv
