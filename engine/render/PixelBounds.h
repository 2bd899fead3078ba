// Compositor-private: the target pixels an item can change, as boxes.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Texture.h"
#include "engine/render/PicturePlacement.h"

namespace bv::compositing {

using placement::Affine;

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
  bool contains(const Box& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
  bool operator==(const Box&) const = default;
  Box operator&(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

// the union of boxes as boxes that do not overlap, in bands from top to bottom (each band's
// boxes share their rows, left to right); in CompositorDamage.cpp
std::vector<Box> merged(const std::vector<Box>& boxes);

inline double clampD(double v) {
  return std::clamp(v, -1.0e8, 1.0e8);
}  // parked items stay in int range

// the pixels a transformed w x h rectangle touches; a hair of slack keeps float noise from
// adding an empty row or column
inline Box boundsOf(const Affine& m, double w, double h) {
  double xs[4], ys[4];
  m.apply(0, 0, xs[0], ys[0]);
  m.apply(w, 0, xs[1], ys[1]);
  m.apply(0, h, xs[2], ys[2]);
  m.apply(w, h, xs[3], ys[3]);
  double minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, xs[i]);
    maxX = std::max(maxX, xs[i]);
    minY = std::min(minY, ys[i]);
    maxY = std::max(maxY, ys[i]);
  }
  constexpr double kSlack = 1e-4;
  return {int(std::floor(clampD(minX + kSlack))), int(std::floor(clampD(minY + kSlack))),
          int(std::ceil(clampD(maxX - kSlack))), int(std::ceil(clampD(maxY - kSlack)))};
}

// the pixels a turned picture can change, as far as its showing pixels decide: its w x h
// rectangle less the corners its clear pixels leave along the diagonals (the caller keeps to the
// rectangle's own bounds too). A pixel (i, j) that shows reaches every
// sample within a pixel of its centre: x within (i - 0.5, i + 1.5), so x + y within
// (i + j - 1, i + j + 3) and x - y within (i - j - 2, i - j + 2). `ox`, `oy`: where the drawn
// rectangle starts in the stored part the diagonals were measured in.
inline Box reachOf(const Affine& m, double w, double h, const Texture::Diagonals& d, int ox,
                   int oy) {
  if (!d.any) return {};
  const double sumLo = d.sumMin - 1.0 - (ox + oy), sumHi = d.sumMax + 3.0 - (ox + oy);
  const double diffLo = d.diffMin - 2.0 - (ox - oy), diffHi = d.diffMax + 2.0 - (ox - oy);
  // the rectangle clipped by the four diagonal half-planes, one at a time
  struct P {
    double x, y;
  };
  // each cut adds one corner at most: no more than eight (kept off the heap, particles come
  // by the hundred)
  // the rectangle's own edge pixels reach half a pixel past it
  std::array<P, 12> poly{P{-0.5, -0.5}, P{w + 0.5, -0.5}, P{w + 0.5, h + 0.5}, P{-0.5, h + 0.5}},
      next;
  size_t n = 4;
  auto clip = [&](auto inside) {
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
      const P a = poly[i], b = poly[(i + 1) % n];
      const double fa = inside(a), fb = inside(b);
      if (fa >= 0) next[k++] = a;
      if ((fa >= 0) != (fb >= 0)) {
        const double t = fa / (fa - fb);
        next[k++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      }
    }
    poly = next;
    n = k;
  };
  clip([&](P p) { return p.x + p.y - sumLo; });
  clip([&](P p) { return sumHi - (p.x + p.y); });
  clip([&](P p) { return p.x - p.y - diffLo; });
  clip([&](P p) { return diffHi - (p.x - p.y); });
  if (n < 3) return {};
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (size_t i = 0; i < n; ++i) {
    const P& p = poly[i];
    double x, y;
    m.apply(p.x, p.y, x, y);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  constexpr double kSlack = 1e-4;
  return {int(std::floor(clampD(minX + kSlack))), int(std::floor(clampD(minY + kSlack))),
          int(std::ceil(clampD(maxX - kSlack))), int(std::ceil(clampD(maxY - kSlack)))};
}

// the inverse of m (target pixels to source pixels) as a, b, c, d, tx, ty; m must not be flat
inline void inverseOf(const Affine& m, double out[6]) {
  const double det = m.a * m.d - m.b * m.c;
  out[0] = m.d / det;
  out[1] = -m.b / det;
  out[2] = -m.c / det;
  out[3] = m.a / det;
  out[4] = (m.c * m.ty - m.d * m.tx) / det;
  out[5] = (m.b * m.tx - m.a * m.ty) / det;
}

// the pixels whose centres lie inside a transformed w x h rectangle that stays axis-aligned
// (the rule a GPU rasteriser follows, so neighbouring quads neither overlap nor leave a gap)
inline Box centresOf(const Affine& m, double w, double h) {
  double x0, y0, x1, y1;
  m.apply(0, 0, x0, y0);
  m.apply(w, h, x1, y1);
  constexpr double kSlack = 1e-4;
  auto first = [&](double v) { return int(std::ceil(clampD(v) - 0.5 - kSlack)); };
  return {first(std::min(x0, x1)), first(std::min(y0, y1)), first(std::max(x0, x1)),
          first(std::max(y0, y1))};
}

// the pixels an axis-aligned picture paints from its w x h rectangle at (x, y) alone: their
// centres sample it between its first and last pixel centres, so that all four neighbours of
// every sample lie in it. The inset allows for positions rounded to 16.16 along a long row.
inline Box insideOf(const Affine& m, double x, double y, double w, double h) {
  constexpr double kInset = 0.1;
  if (w < 1 + 2 * kInset || h < 1 + 2 * kInset) return {};
  return centresOf(m * Affine{1, 0, 0, 1, x + 0.5 + kInset, y + 0.5 + kInset}, w - 1 - 2 * kInset,
                   h - 1 - 2 * kInset);
}

}  // namespace bv::compositing
