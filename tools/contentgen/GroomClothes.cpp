// The groom's outfits.
#include <algorithm>

#include "Bodies.h"
#include "BodyParts.h"
#include "Figures.h"

namespace gen {

// Dresses a posed groom in a suit built from his pose points and drawn back to front. The number k
// picks the colour from a table of 15 and the cut from a cycle of three, so k and k + 15 share
// both. The colour lookup treats k below 1 as 1 and wraps above 15, so 16 gives the first colour
// again. y grows upwards, so subtracting from y moves down the body.
Rgb suitColour(int k) {
  static const uint32_t c[15] = {0x34407a, 0x2b2a3a, 0xf4efe6, 0x8a8ea0, 0x3a6ad0, 0x8a2a4a, 0x2a8a8a, 0xe8dcc0,
                                 0x4a4a5a, 0xb79ced, 0xc8a878, 0x8fc3ef, 0x3a7a4a, 0x6a2030, 0xd8b050};
  return hex(c[(std::max(k, 1) - 1) % 15]);
}

// fig needs a pose as well as a face, since the pose pointer is dereferenced. With ceremony set, k
// 0 means a fixed dark suit with a rose bow tie; other numbers cycle through bow tie, tie and long
// coat, so k 6 gives style 5 % 3 = 2, the coat.
void suit(cairo_t* cr, const std::string& fig, int k, bool ceremony) {
  const Pose& p = *poseOf(fig);
  const Face& f = faceOf(fig);
  double lw = f.lw();
  Rgb c = ceremony && k == 0 ? hex(0x2b2a3a) : suitColour(k);
  int style = ceremony && k == 0 ? 0 : (k - 1) % 3;
  Rgb accent = ceremony && k == 0 ? pal::rose : itemColour(k + 3);
  // Sizes below are meant for shoulders 98 units apart; a pose with 147 between them gets scale
  // 1.5.
  double scale = (p.shoulderR.x - p.shoulderL.x) / 98.0;
  Rgb trousers = style == 2 ? hex(0xf4efe6) : darker(c, 0.1);
  limb(cr, p.legL, p.leg + 2, trousers, lw);
  limb(cr, p.legR, p.leg + 2, trousers, lw);
  // Shoes sit at the last point of each leg, pushed outwards; comparing the pointer tells which
  // leg it is.
  for (auto* leg : {&p.legL, &p.legR}) {
    P a = leg->back();
    ellipse(cr, a.x + (leg == &p.legL ? -5 : 5) * scale, a.y - 10 * scale, 18 * scale, 8 * scale);
    fillLine(cr, pal::black, lw);
  }
  double bottom = style == 2 ? p.legL[1].y + 40 * scale : p.hipL.y - 24 * scale;
  // jacket body
  smooth(cr, {{p.shoulderL.x - 4, p.shoulderL.y},
              {(p.shoulderL.x + p.shoulderR.x) / 2, p.shoulderL.y + 4},
              {p.shoulderR.x + 4, p.shoulderR.y},
              {p.waistR.x + 6, p.waistR.y},
              {p.hipR.x + (style == 2 ? 14 : 6) * scale, bottom},
              {p.hipL.x - (style == 2 ? 14 : 6) * scale, bottom},
              {p.waistL.x - 6, p.waistL.y}},
         true, 0.5);
  fillLine(cr, c, lw);
  double cx = (p.shoulderL.x + p.shoulderR.x) / 2, ny = p.shoulderL.y + 2;
  // shirt and lapels
  polygon(cr, {{cx - 16 * scale, ny}, {cx + 16 * scale, ny}, {cx, ny - 95 * scale}});
  fillLine(cr, pal::white, lw);
  // Lapels go over the shirt's edges, so they must follow it. The long coat has none and closes
  // with a row of five gold buttons instead.
  if (style != 2) {
    polygon(cr, {{cx - 16 * scale, ny}, {cx - 28 * scale, ny - 30 * scale}, {cx - 4 * scale, ny - 100 * scale}});
    fillLine(cr, darker(c, 0.25), lw);
    polygon(cr, {{cx + 16 * scale, ny}, {cx + 28 * scale, ny - 30 * scale}, {cx + 4 * scale, ny - 100 * scale}});
    fillLine(cr, darker(c, 0.25), lw);
  } else {
    for (int i = 0; i < 5; ++i) {
      circle(cr, cx + 6 * scale, ny - 40 * scale - i * 38 * scale, 3.5 * scale);
      fillLine(cr, pal::gold, lw * 0.5);
    }
  }
  if (style == 0) {  // bow tie
    polygon(cr, {{cx, ny - 10 * scale}, {cx - 14 * scale, ny - 2 * scale}, {cx - 14 * scale, ny - 18 * scale}});
    fillLine(cr, accent, lw * 0.8);
    polygon(cr, {{cx, ny - 10 * scale}, {cx + 14 * scale, ny - 2 * scale}, {cx + 14 * scale, ny - 18 * scale}});
    fillLine(cr, accent, lw * 0.8);
    circle(cr, cx, ny - 10 * scale, 3.5 * scale);
    fillLine(cr, darker(accent, 0.2), lw * 0.6);
  } else if (style == 1) {  // tie
    polygon(cr, {{cx - 5 * scale, ny - 6 * scale}, {cx + 5 * scale, ny - 6 * scale}, {cx + 8 * scale, ny - 70 * scale},
                 {cx, ny - 82 * scale}, {cx - 8 * scale, ny - 70 * scale}});
    fillLine(cr, accent, lw * 0.8);
  }
  if (style != 2) {
    for (int i = 0; i < 2; ++i) {
      circle(cr, cx + 2 * scale, ny - 110 * scale - i * 30 * scale, 3.5 * scale);
      fillLine(cr, darker(c, 0.35), lw * 0.5);
    }
  }
  // sleeves over the arms
  limb(cr, {p.armL[0], p.armL[1], p.armL[2]}, p.arm + 4, c, lw);
  // The sleeves are a little wider than the arms and come after the jacket to cover its sides.
  // Cuffs and then hands follow, so the hands end up on top.
  limb(cr, {p.armR[0], p.armR[1], p.armR[2]}, p.arm + 4, c, lw);
  for (auto* arm : {&p.armL, &p.armR}) {
    circle(cr, (*arm)[2].x, (*arm)[2].y, p.arm * 0.45);
    fillLine(cr, pal::white, lw * 0.6);
  }
  hands(cr, p, f.skin, lw);
}

}  // namespace gen
