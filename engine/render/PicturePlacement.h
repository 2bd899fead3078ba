// Where a draw item's picture lands: the transform both renderers work a quad out with, and the
// part of a (possibly trimmed, possibly cropped) picture that maps onto its quad.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/DrawList.h"

namespace bv::placement {

// transforms in double: a picture's pixel grid goes through three of them before it lands
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Affine of(const AffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  void apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
  }
  bool operator==(const Affine&) const = default;
};

inline bool near(double v, double target) { return std::abs(v - target) < 1e-6; }

struct Placement {
  PixelRect src;         // the stored pixels that land, in the picture's full-size coordinates
  Affine pictureToQuad;  // source pixel (i, j) of `src` -> quad space
};

// false when nothing of the item's picture lands (empty crop, nothing stored inside it, a quad
// of no size)
inline bool placePicture(const DrawItem& item, Placement& out) {
  const Texture& tex = *item.texture;
  const PixelRect& stored = tex.stored();
  PixelRect region = item.cropped ? item.crop : PixelRect{0, 0, tex.width(), tex.height()};
  if (region.empty() || stored.empty()) return false;
  PixelRect src = stored;
  if (item.cropped) {
    int x0 = std::max(stored.x, region.x), y0 = std::max(stored.y, region.y);
    int x1 = std::min(stored.x + stored.width, region.x + region.width);
    int y1 = std::min(stored.y + stored.height, region.y + region.height);
    src = {x0, y0, x1 - x0, y1 - y0};
    if (src.empty()) return false;
  }
  const Rect& q = item.quad;
  if (q.size.width == 0 || q.size.height == 0) return false;
  // pictures run top to bottom, quads bottom to top
  double sx = q.size.width / region.width, sy = q.size.height / region.height;
  out.src = src;
  out.pictureToQuad = {sx, 0, 0, -sy, q.origin.x + (src.x - region.x) * sx,
                       q.origin.y + q.size.height - (src.y - region.y) * sy};
  return true;
}

}  // namespace bv::placement
