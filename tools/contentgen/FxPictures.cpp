// The pictures the particle effects are made of.
#include <tuple>

#include "Painters.h"

namespace gen {

// Paints the small particle pictures, all in white and around the origin, with sizes taken as
// fractions of the canvas so they scale with it. Soft ones fade a radial gradient to zero alpha
// exactly at the rim of the circle they fill, which leaves no visible edge. The painters share no
// state; registerFxPictures enters each in the map under its "fx." name.
static void fxGlow(Canvas& c, const Job&) {
  radial(c.cr, 0, 0, c.w / 2, alpha(pal::white, 1), alpha(pal::white, 0));
  circle(c.cr, 0, 0, c.w / 2);
  cairo_fill(c.cr);
}
static void fxSpark(Canvas& c, const Job&) {
  radial(c.cr, 0, 0, c.w * 0.3, alpha(pal::white, 0.9), alpha(pal::white, 0));
  circle(c.cr, 0, 0, c.w * 0.3);
  cairo_fill(c.cr);
  sparkle(c.cr, 0, 0, c.w * 0.48);
}
static void fxStar(Canvas& c, const Job&) {
  star(c.cr, 0, 0, c.w * 0.46, c.w * 0.2, 5);
  fill(c.cr, pal::white);
}
static void fxConfetti(Canvas& c, const Job&) {
  roundRectC(c.cr, 0, 0, c.w * 0.5, c.h * 0.85, 3);
  fill(c.cr, pal::white);
}
static void fxDrop(Canvas& c, const Job&) {
  drop(c.cr, 0, -3, c.w * 0.28);
  radial(c.cr, -3, 0, c.w * 0.5, pal::white, alpha(pal::white, 0.7));
  cairo_fill(c.cr);
}
static void fxPuff(Canvas& c, const Job&) {
  // Each entry is x, y and radius as fractions of the width; the farthest reach is 0.15 + 0.24 =
  // 0.39, inside the half width of 0.5.
  for (auto [x, y, r] : {std::tuple{0.0, 0.0, 0.32}, {-0.14, 0.08, 0.22}, {0.15, 0.06, 0.24}, {0.0, -0.12, 0.22}}) {
    radial(c.cr, x * c.w, y * c.w, r * c.w, alpha(pal::white, 0.9), alpha(pal::white, 0));
    circle(c.cr, x * c.w, y * c.w, r * c.w);
    cairo_fill(c.cr);
  }
}

void registerFxPictures(Painters& m) {
  m["fx.glow"] = fxGlow;
  m["fx.spark"] = fxSpark;
  m["fx.star"] = fxStar;
  m["fx.confetti"] = fxConfetti;
  m["fx.drop"] = fxDrop;
  m["fx.puff"] = fxPuff;
}

}  // namespace gen
