#include "engine/render/Compositor.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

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
};

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  Box operator&(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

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
  // far-away nodes (parked items) must not overflow the int conversion
  auto clampD = [](double v) { return std::clamp(v, -1.0e8, 1.0e8); };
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
  auto clampD = [](double v) { return std::clamp(v, -1.0e8, 1.0e8); };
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

}  // namespace

struct Compositor::Impl {
  std::vector<uint32_t> scratch;  // tinted sources, one box at a time

  void draw(const DrawItem& item, const AffineTransform& view, pixman_image_t* dst, Box limit);
  void drawSolid(const DrawItem& item, const Affine& m, pixman_op_t op, pixman_image_t* dst,
                 Box limit);
  void drawTexture(const DrawItem& item, const Affine& m, pixman_op_t op, pixman_image_t* dst,
                   Box limit);
  void composeAll(const DrawList& list, const AffineTransform& view, uint32_t* pixels, int w,
                  int h, const Texture* target);
};

void Compositor::Impl::draw(const DrawItem& item, const AffineTransform& view,
                            pixman_image_t* dst, Box limit) {
  if (item.color.a == 0) return;  // every supported blend leaves the target as it is
  if (item.clipped) {
    Rect c = view.applyToRect(item.clip);
    limit = limit & Box{int(std::lround(c.getMinX())), int(std::lround(c.getMinY())),
                        int(std::lround(c.getMaxX())), int(std::lround(c.getMaxY()))};
  }
  if (limit.empty()) return;
  Affine m = Affine::of(view) * Affine::of(item.world);
  for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
    if (!std::isfinite(v)) return;  // a broken transform draws nothing rather than anywhere
  pixman_op_t op = opFor(item.blend);
  if (item.texture)
    drawTexture(item, m, op, dst, limit);
  else
    drawSolid(item, m, op, dst, limit);
}

void Compositor::Impl::drawSolid(const DrawItem& item, const Affine& world, pixman_op_t op,
                                 pixman_image_t* dst, Box limit) {
  const Rect& q = item.quad;
  if (q.size.width <= 0 || q.size.height <= 0) return;
  Affine m = world * Affine{1, 0, 0, 1, q.origin.x, q.origin.y};
  uint32_t a = item.color.a;
  pixman_color_t col =
      color16(premul(item.color.r, a), premul(item.color.g, a), premul(item.color.b, a), a);
  pixman_image_t* src = pixman_image_create_solid_fill(&col);
  bool axisAligned = (near(m.b, 0) && near(m.c, 0)) || (near(m.a, 0) && near(m.d, 0));
  if (axisAligned) {
    double x0, y0, x1, y1;
    m.apply(0, 0, x0, y0);
    m.apply(q.size.width, q.size.height, x1, y1);
    auto clampD = [](double v) { return std::clamp(v, -1.0e8, 1.0e8); };
    Box box{int(std::lround(clampD(std::min(x0, x1)))), int(std::lround(clampD(std::min(y0, y1)))),
            int(std::lround(clampD(std::max(x0, x1)))), int(std::lround(clampD(std::max(y0, y1))))};
    box = box & limit;
    if (!box.empty())
      pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, box.x0, box.y0,
                               box.x1 - box.x0, box.y1 - box.y0);
  } else if (!(boundsOf(m, q.size.width, q.size.height) & limit).empty()) {
    double px[4], py[4];
    m.apply(0, 0, px[0], py[0]);
    m.apply(q.size.width, 0, px[1], py[1]);
    m.apply(q.size.width, q.size.height, px[2], py[2]);
    m.apply(0, q.size.height, px[3], py[3]);
    auto pt = [&](int i) {
      return pixman_point_fixed_t{pixman_double_to_fixed(px[i]), pixman_double_to_fixed(py[i])};
    };
    pixman_triangle_t tris[2] = {{pt(0), pt(1), pt(2)}, {pt(0), pt(2), pt(3)}};
    pixman_region32_t clip;
    pixman_region32_init_rect(&clip, limit.x0, limit.y0, unsigned(limit.x1 - limit.x0),
                              unsigned(limit.y1 - limit.y0));
    pixman_image_set_clip_region32(dst, &clip);
    pixman_composite_triangles(op, src, dst, PIXMAN_a8, 0, 0, 0, 0, 2, tris);
    pixman_image_set_clip_region32(dst, nullptr);
    pixman_region32_fini(&clip);
  }
  pixman_image_unref(src);
}

void Compositor::Impl::drawTexture(const DrawItem& item, const Affine& world, pixman_op_t op,
                                   pixman_image_t* dst, Box limit) {
  Texture& tex = *item.texture;
  const PixelRect& stored = tex.stored();
  if (stored.empty()) return;
  // the part of the picture that maps onto the quad, and the stored pixels inside it
  PixelRect region = item.cropped ? item.crop : PixelRect{0, 0, tex.width(), tex.height()};
  if (region.empty()) return;
  PixelRect src = stored;
  if (item.cropped) {
    int x0 = std::max(stored.x, region.x), y0 = std::max(stored.y, region.y);
    int x1 = std::min(stored.x + stored.width, region.x + region.width);
    int y1 = std::min(stored.y + stored.height, region.y + region.height);
    src = {x0, y0, x1 - x0, y1 - y0};
    if (src.empty()) return;
  }
  const Rect& q = item.quad;
  if (q.size.width == 0 || q.size.height == 0) return;
  // source pixel (i, j) -> quad space: pictures run top to bottom, quads bottom to top
  double sx = q.size.width / region.width, sy = q.size.height / region.height;
  Affine pictureToQuad{sx, 0, 0, -sy, q.origin.x + (src.x - region.x) * sx,
                       q.origin.y + q.size.height - (src.y - region.y) * sy};
  Affine m = world * pictureToQuad;
  double det = m.a * m.d - m.b * m.c;
  if (!std::isfinite(det) || std::abs(det) < 1e-12) return;
  // upright (or quarter-turned) pictures clamp at their edges, so a scaled-up background keeps
  // a solid border; tilted ones fade out over their edge pixel, which smooths the slant.
  // Trimmed sides keep a transparent margin pixel, so clamping there changes nothing.
  bool upright = (near(m.b, 0) && near(m.c, 0)) || (near(m.a, 0) && near(m.d, 0));
  Box box = (upright ? centresOf(m, src.width, src.height) : boundsOf(m, src.width, src.height)) &
            limit;
  if (box.empty()) return;

  pixman_image_t* img;
  bool own = src != stored;
  if (own) {
    const uint32_t* first =
        tex.pixels() + size_t(src.y - stored.y) * size_t(stored.width) + size_t(src.x - stored.x);
    img = pixman_image_create_bits(PIXMAN_a8r8g8b8, src.width, src.height,
                                   const_cast<uint32_t*>(first), stored.width * 4);
  } else {
    img = imageOf(tex);
  }
  pixman_image_set_repeat(img, upright ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
  int srcX, srcY;
  if (near(m.a, 1) && near(m.d, 1) && near(m.b, 0) && near(m.c, 0) && nearInteger(m.tx) &&
      nearInteger(m.ty)) {
    // a whole-pixel shift: a plain copy, no resampling
    pixman_image_set_transform(img, nullptr);
    pixman_image_set_filter(img, PIXMAN_FILTER_NEAREST, nullptr, 0);
    srcX = box.x0 - int(std::lround(m.tx));
    srcY = box.y0 - int(std::lround(m.ty));
  } else {
    pixman_f_transform fm{}, inv{};
    fm.m[0][0] = m.a; fm.m[0][1] = m.c; fm.m[0][2] = m.tx;
    fm.m[1][0] = m.b; fm.m[1][1] = m.d; fm.m[1][2] = m.ty;
    fm.m[2][2] = 1;
    pixman_transform_t fixed;
    if (!pixman_f_transform_invert(&inv, &fm) ||
        !pixman_transform_from_pixman_f_transform(&fixed, &inv)) {
      if (own) pixman_image_unref(img);
      return;
    }
    pixman_image_set_transform(img, &fixed);
    pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    srcX = box.x0;  // the inverse takes target pixels, so source and target offsets agree
    srcY = box.y0;
  }
  int w = box.x1 - box.x0, h = box.y1 - box.y0;
  uint32_t a = item.color.a;
  // erasing takes only alpha from the stamp, so its colour plays no part
  bool tinted = op != PIXMAN_OP_OUT_REVERSE &&
                (item.color.r != 255 || item.color.g != 255 || item.color.b != 255);
  if (tinted && op == PIXMAN_OP_ADD) {
    // adding never attenuates the target, so a per-channel mask tints exactly in one pass
    pixman_color_t c = color16(premul(item.color.r, a), premul(item.color.g, a),
                               premul(item.color.b, a), a);
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(mask, 1);
    pixman_image_composite32(op, img, mask, dst, srcX, srcY, 0, 0, box.x0, box.y0, w, h);
    pixman_image_unref(mask);
  } else if (!tinted) {
    pixman_image_t* mask = nullptr;
    if (a < 255) {
      pixman_color_t c = color16(a, a, a, a);
      mask = pixman_image_create_solid_fill(&c);
    }
    pixman_image_composite32(op, img, mask, dst, srcX, srcY, 0, 0, box.x0, box.y0, w, h);
    if (mask) pixman_image_unref(mask);
  } else {
    // tint multiplies colour but not coverage, so it cannot ride on the mask of the final blend:
    // resample into a scratch box through a per-channel mask, then blend that
    scratch.assign(size_t(w) * size_t(h), 0);
    pixman_image_t* tmp = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, scratch.data(), w * 4);
    pixman_color_t c = color16(premul(item.color.r, a), premul(item.color.g, a),
                               premul(item.color.b, a), a);
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(mask, 1);
    pixman_image_composite32(PIXMAN_OP_SRC, img, mask, tmp, srcX, srcY, 0, 0, 0, 0, w, h);
    pixman_image_composite32(op, tmp, nullptr, dst, 0, 0, 0, 0, box.x0, box.y0, w, h);
    pixman_image_unref(mask);
    pixman_image_unref(tmp);
  }
  if (own) pixman_image_unref(img);
}

void Compositor::Impl::composeAll(const DrawList& list, const AffineTransform& view,
                                  uint32_t* pixels, int w, int h, const Texture* target) {
  if (w <= 0 || h <= 0 || !pixels) return;
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels, w * 4);
  Box whole{0, 0, w, h};
  for (const DrawItem& item : list.items) {
    if (target && item.texture.get() == target) continue;  // a texture cannot draw into itself
    draw(item, view, dst, whole);
  }
  pixman_image_unref(dst);
}

Compositor::Compositor() : impl_(std::make_unique<Impl>()) {}
Compositor::~Compositor() = default;

void Compositor::compose(const DrawList& list, const AffineTransform& view, Framebuffer& target,
                         bool clearFirst) {
  if (target.pixels.size() != size_t(std::max(target.width, 0)) * size_t(std::max(target.height, 0)))
    target.resize(target.width, target.height);
  else if (clearFirst)
    std::fill(target.pixels.begin(), target.pixels.end(), 0u);
  impl_->composeAll(list, view, target.pixels.data(), target.width, target.height, nullptr);
}

void Compositor::composeInto(const DrawList& list, Texture& target) {
  if (target.stored() != PixelRect{0, 0, target.width(), target.height()}) {
    logf("RENDER: [%s] is not a render target; nothing drawn into it", target.name().c_str());
    return;
  }
  AffineTransform view{1, 0, 0, -1, 0, float(target.height())};
  impl_->composeAll(list, view, target.mutablePixels(), target.width(), target.height(), &target);
}

}  // namespace bv
