// The bride's dresses and gloves.
#include <algorithm>

#include "BodyParts.h"

namespace gen {

// Dresses the bride from the joints of her pose, so the same designs fit her dress-up and ceremony
// figures. A dress is built up as skirt, folds, bodice, sleeves and decoration, and gloves are
// drawn by a separate call over arms that are already there. The number k drives colour, cut,
// sleeves and decoration by separate remainders, so outside the ceremony the combinations of shape
// repeat after twelve dresses. In the ceremony 0 and 16 are special gowns with fixed colours.
void dressBride(cairo_t* cr, const Pose& p, int k, double lw, bool ceremony) {
  Rgb c = ceremony && k == 0 ? pal::white : itemColour(k);
  if (ceremony && k == 16) c = hex(0xfffaf2);
  // Dress 0 needs the exception: (0 - 1) % 3 is -1, which would fall through to the short skirt.
  // As an example, k = 5 gives cut 1 and decoration 1.
  int style = ceremony && (k == 0 || k == 16) ? 0 : (k - 1) % 3;
  double top = p.shoulderL.y - 14, wy = p.waistL.y;
  double cx = (p.waistL.x + p.waistR.x) / 2;
  double hem = p.legL.back().y - 12;
  // details follow the figure's size; a skirt no wider than a child's picture-book gown
  double scale = std::min(1.3, (p.shoulderR.x - p.shoulderL.x) / 66.0);
  // skirt
  std::vector<P> skirt;
  if (style == 0) {
    double hw = 120 * scale;
    skirt = {{p.waistL.x, wy}, {p.waistR.x, wy}, {cx + hw * 0.55, (wy + hem) / 2 + 40 * scale},
             {cx + hw, hem + 10 * scale}, {cx + hw * 0.5, hem - 6 * scale}, {cx, hem + 4 * scale},
             {cx - hw * 0.5, hem - 6 * scale}, {cx - hw, hem + 10 * scale}, {cx - hw * 0.55, (wy + hem) / 2 + 40 * scale}};
  } else if (style == 1) {
    // This cut follows the hips closely down to the knee and flares only below it.
    double knee = p.legL[1].y;
    skirt = {{p.waistL.x, wy}, {p.waistR.x, wy}, {p.hipR.x + 4, p.hipR.y}, {p.legR[1].x + 14 * scale, knee},
             {cx + 90 * scale, hem}, {cx, hem - 6 * scale}, {cx - 90 * scale, hem},
             {p.legL[1].x - 14 * scale, knee}, {p.hipL.x - 4, p.hipL.y}};
  } else {
    // The short skirt ends 10 above the knee.
    double sh = p.legL[1].y + 10;
    skirt = {{p.waistL.x, wy}, {p.waistR.x, wy}, {cx + 70 * scale, wy - 90 * scale}, {cx + 95 * scale, sh},
             {cx + 40 * scale, sh - 10 * scale}, {cx, sh}, {cx - 40 * scale, sh - 10 * scale},
             {cx - 95 * scale, sh}, {cx - 70 * scale, wy - 90 * scale}};
  }
  smooth(cr, skirt, true, 0.7);
  // The shading runs down to the full hem for the short skirt too, so that one shows only the
  // upper, lighter part of it.
  vgrad(cr, wy, lighter(c, 0.25), hem, c);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, lw);
  // folds
  for (int i = -2; i <= 2; ++i) {
    double bx = cx + i * 32 * scale * (style == 1 ? 0.6 : 1.0);
    // The folds stop 20 above the edge of the short skirt and 30 above the hem of the long ones.
    double by = style == 2 ? p.legL[1].y + 30 : hem + 30;
    cairo_move_to(cr, cx + i * 6 * scale, wy - 20 * scale);
    cairo_curve_to(cr, cx + i * 12 * scale, wy - 120 * scale, bx, by + 80, bx, by);
    line(cr, alpha(darker(c, 0.2), 0.5), lw * 0.8);
  }
  // bodice
  smooth(cr, {{p.shoulderL.x + 6 * scale, top}, {cx, top - 8 * scale}, {p.shoulderR.x - 6 * scale, top},
              {p.waistR.x + 2, wy + 4}, {cx, wy - 6 * scale}, {p.waistL.x - 2, wy + 4}},
         true, 0.5);
  fillLine(cr, lighter(c, 0.1), lw);
  if (ceremony || k % 2 == 0) {  // puff sleeves
    circle(cr, p.shoulderL.x + 2, p.shoulderL.y - 8 * scale, 11 * scale);
    fillLine(cr, lighter(c, 0.2), lw);
    circle(cr, p.shoulderR.x - 2, p.shoulderR.y - 8 * scale, 11 * scale);
    fillLine(cr, lighter(c, 0.2), lw);
  }
  // Gown 16 is given sparkles by hand, as 16 % 4 would leave it plain.
  int deco = ceremony ? (k == 16 ? 3 : (k == 0 ? 0 : k % 4)) : k % 4;
  if (deco == 1) {  // dots
    Rng r("dots" + std::to_string(k));
    cairo_save(cr);
    // The dots scatter wider than the skirt, so its outline is laid down again as a clip to trim
    // them.
    smooth(cr, skirt, true, 0.7);
    cairo_clip(cr);
    for (int i = 0; i < 40; ++i) {
      circle(cr, cx + r.range(-130, 130) * scale, r.range(hem, wy), 4 * scale);
      fill(cr, alpha(pal::white, 0.8));
    }
    cairo_restore(cr);
  } else if (deco == 2) {  // sash and bow
    roundRect(cr, p.waistL.x - 3, wy - 6 * scale, p.waistR.x - p.waistL.x + 6, 12 * scale, 4 * scale);
    fillLine(cr, darker(c, 0.25), lw);
    heart(cr, p.waistR.x - 4, wy, 8 * scale);
    fillLine(cr, darker(c, 0.25), lw * 0.8);
  } else if (deco == 3) {  // sparkles
    Rng r("sparkle" + std::to_string(k));
    for (int i = 0; i < 14; ++i) {
      double t = r.uni();
      // t runs from 0 at the waist to 1 at the hem, and the sideways spread grows with it from 30
      // to 110 to follow the skirt.
      double y = wy - (wy - hem) * t;
      sparkle(cr, cx + r.range(-1, 1) * (30 + 80 * t) * scale, y, 6 * scale, alpha(pal::gold, 0.9));
    }
  }
}

// Odd numbers are long gloves from the elbow; even ones begin 35% of the way from wrist to elbow.
// The cuff comes last, to cover the open end.
void gloves(cairo_t* cr, const Pose& p, int k, double lw) {
  Rgb c = lighter(itemColour(k), 0.2);
  bool longGloves = k % 2 == 1;
  for (auto* arm : {&p.armL, &p.armR}) {
    std::vector<P> seg = longGloves ? std::vector<P>{(*arm)[1], (*arm)[2], (*arm)[3]}
                                    : std::vector<P>{(*arm)[2] + ((*arm)[1] - (*arm)[2]) * 0.35, (*arm)[2], (*arm)[3]};
    limb(cr, seg, p.arm + 2, c, lw);
    circle(cr, (*arm)[3].x, (*arm)[3].y, p.hand + 1);
    fillLine(cr, c, lw);
    P cuff = seg[0];
    circle(cr, cuff.x, cuff.y, p.arm * 0.62);
    fillLine(cr, lighter(c, 0.35), lw * 0.7);
    if (k % 3 == 0) {
      // Gives three dots, at 0.2, 0.5 and 0.8 of the first stretch below the cuff.
      for (double t = 0.2; t < 1.0; t += 0.3) {
        P q = seg[0] + (seg[1] - seg[0]) * t;
        circle(cr, q.x, q.y, p.arm * 0.18);
        fill(cr, alpha(pal::white, 0.8));
      }
    }
  }
}

}  // namespace gen
