// The loading screen: its background, emblem, rays and progress bar.
#include <cmath>

#include "Painters.h"
#include "UiParts.h"

namespace gen {

static void loadingBg(Canvas& c, const Job& j) {
  softSky(c, hex(0xc8e8ff), hex(0xffe0ee));
  confettiDots(c, j.rng, 90, 0.45);
}
static void loadingEmblem(Canvas& c, const Job&) {
  cairo_t* cr = c.cr;
  circle(cr, 0, 0, 138);
  radial(cr, -30, 40, 180, pal::white, lighter(pal::pink, 0.3));
  cairo_fill_preserve(cr);
  line(cr, pal::rose, 8);
  // two rings and a heart
  for (double s : {-1.0, 1.0}) {
    circle(cr, s * 30, -30, 42);
    // Each ring gets its ink and its gold before the next one starts, so the right ring lies
    // across the left one and both keep an edge of 3.5.
    line(cr, pal::ink, 18);
    circle(cr, s * 30, -30, 42);
    line(cr, pal::gold, 11);
  }
  almond(cr, {30, 16}, 14, 9, 90);
  fillLine(cr, pal::sky, 3);
  heart(cr, 0, 60, 44);
  fillLine(cr, pal::rose, 4);
  shine(cr, -16, 74, 12, 7);
}
static void loadingRays(Canvas& c, const Job&) {
  cairo_t* cr = c.cr;
  for (int i = 0; i < 16; ++i) {
    // A ray and the gap after it are each pi / 16 wide, so 16 rays fill the circle evenly: ray 1
    // goes from 22.5 to 33.75 degrees.
    double a0 = i * 2 * M_PI / 16, a1 = a0 + M_PI / 16;
    cairo_move_to(cr, 0, 0);
    cairo_arc(cr, 0, 0, 375, a0, a1);
    cairo_close_path(cr);
    // The white fades to nothing exactly at the arc's radius, so the rays have no hard outer edge.
    radial(cr, 0, 0, 375, alpha(pal::white, 0.85), alpha(pal::white, 0));
    cairo_fill(cr);
  }
}
static void barBack(Canvas& c, const Job&) {
  // The inset of 6 leaves room for the border stroke within the picture. A radius of half the
  // height gives round ends.
  roundRectC(c.cr, 0, 0, c.w - 6, c.h - 6, (c.h - 6) / 2);
  fillLine(c.cr, alpha(pal::white, 0.85), 5, pal::rose);
  roundRectC(c.cr, 0, 0, c.w - 30, c.h - 30, (c.h - 30) / 2);
  fill(c.cr, alpha(pal::ink, 0.15));
}
static void barFront(Canvas& c, const Job&) {
  cairo_t* cr = c.cr;
  roundRectC(cr, 0, 0, c.w, c.h - 4, (c.h - 4) / 2);
  vgrad(cr, c.h / 2, lighter(pal::rose, 0.35), -c.h / 2, pal::rose);
  cairo_fill(cr);
  cairo_save(cr);
  // The fill used up the path, so the bar's shape is built again as a clip. It cuts the slanted
  // stripes at the round ends, and the restore lifts it before the highlight.
  roundRectC(cr, 0, 0, c.w, c.h - 4, (c.h - 4) / 2);
  cairo_clip(cr);
  for (double x = -c.w / 2; x < c.w / 2; x += 34) {
    // A stripe is 14 wide and leans 20 to the right at the top; with a step of 34 that leaves gaps
    // of 20.
    polygon(cr, {{x, -c.h / 2.0}, {x + 14, -c.h / 2.0}, {x + 34, c.h / 2.0}, {x + 20, c.h / 2.0}});
    fill(cr, alpha(pal::white, 0.25));
  }
  cairo_restore(cr);
  roundRectC(cr, 0, 6, c.w - 30, 6, 3);
  fill(cr, alpha(pal::white, 0.45));
}

void registerLoading(Painters& m) {
  m["loading.bg"] = loadingBg;
  m["loading.emblem"] = loadingEmblem;
  m["loading.rays"] = loadingRays;
  m["loading.barback"] = barBack;
  m["loading.barfront"] = barFront;
}

}  // namespace gen
