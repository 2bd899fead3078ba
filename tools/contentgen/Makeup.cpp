// Makeup in its fifteen styles: iris, blush, lips, eye shadow, liner and mascara.
#include <algorithm>
#include <cmath>

#include "Figures.h"

namespace gen {

Rgb irisColour(int k) {
  static const uint32_t c[15] = {0x4a8fe7, 0x3fa85a, 0x8a5a3a, 0x9a6ad8, 0x6a7a8a, 0xc8902a, 0xff6f9f, 0x3fb8af,
                                 0x2b4aa0, 0x6cc66a, 0xb06a3a, 0xc080f0, 0x50d0e0, 0x705030, 0xe04060};
  // k counts from 1. Anything lower gives the first colour, so the index can't go negative, and 16
  // starts over at the first. The other colour tables here are read the same way.
  return hex(c[(std::max(k, 1) - 1) % 15]);
}
Rgb lipColour(int k) {
  static const uint32_t c[15] = {0xe84855, 0xff6f9f, 0xc03060, 0xff9f80, 0xd05aa0, 0xb02030, 0xff8fb0, 0xe07040,
                                 0x9a3a7a, 0xf05070, 0xd88090, 0x8e2050, 0xff5080, 0xc86a6a, 0xa04ad0};
  return hex(c[(std::max(k, 1) - 1) % 15]);
}
Rgb blushColour(int k) {
  static const uint32_t c[15] = {0xff8fa8, 0xff9f80, 0xf07090, 0xffb0c0, 0xe0708a, 0xffa070, 0xd890f0, 0xff7070,
                                 0xf0a0b0, 0xffb890, 0xe890c0, 0xff8080, 0xf5a0a0, 0xd07080, 0xffc0d0};
  return hex(c[(std::max(k, 1) - 1) % 15]);
}
Rgb shadowColour(int k) {
  static const uint32_t c[15] = {0xb79ced, 0x8fd3ff, 0xf6c453, 0x6cd4a5, 0xff9fc0, 0x8e5cc8, 0x3fb8af, 0xff9f45,
                                 0x4a8fe7, 0xc0a080, 0xe84855, 0x9ad070, 0xd0b0f0, 0x6070c0, 0xe0a0d0};
  return hex(c[(std::max(k, 1) - 1) % 15]);
}
Rgb linerColour(int k) {
  // The mascara takes its colours from this table too, so a change here alters both.
  static const uint32_t c[15] = {0x1a1420, 0x4a2e1a, 0x1e2a6a, 0x4a1e6a, 0x0e5a5a, 0x6a1e3a, 0x2a2a2a, 0x3a5a1e,
                                 0x5a3a8a, 0x1a4a8a, 0x6a4a1a, 0x2a1a4a, 0x8a1a5a, 0x1a3a3a, 0x3a1a1a};
  return hex(c[(std::max(k, 1) - 1) % 15]);
}

void drawIris(cairo_t* cr, const Face& f, int k) {
  Rgb c = irisColour(k);
  for (int s = 0; s < 2; ++s) {
    P e = s ? f.eyeR : f.eyeL;
    // The iris sits slightly below the middle of the eye, and the pupil and glints are placed from
    // this same point.
    P ic{e.x, e.y - f.eyeH * 0.05};
    radial(cr, ic.x, ic.y, f.eyeH * 1.0, lighter(c, 0.35), darker(c, 0.2));
    circle(cr, ic.x, ic.y, f.eyeH * 0.95);
    cairo_fill(cr);
    circle(cr, ic.x, ic.y, f.eyeH * 0.95);
    line(cr, darker(c, 0.5), std::max(1.0, f.lw() * 0.5));
    circle(cr, ic.x, ic.y, f.eyeH * 0.42);
    fill(cr, pal::black);
    // The glints are on the same side in both eyes, not mirrored, as if lit by one lamp. They must
    // come after the pupil to lie on top of it.
    circle(cr, ic.x + f.eyeH * 0.32, ic.y + f.eyeH * 0.3, f.eyeH * 0.24);
    fill(cr, pal::white);
    circle(cr, ic.x - f.eyeH * 0.3, ic.y - f.eyeH * 0.35, f.eyeH * 0.1);
    fill(cr, alpha(pal::white, 0.8));
  }
}

void drawBlush(cairo_t* cr, const Face& f, int k) {
  Rgb c = blushColour(k);
  double r = f.eyeW * 1.05;
  for (P p : {f.cheekL, f.cheekR}) {
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    // The scale turns the round glow into a flat oval. It must be set before radial, because cairo
    // fixes a gradient to the coordinates in force when it becomes the source. For r = 20 the oval
    // reaches 25 sideways and 16 up and down.
    cairo_scale(cr, 1.25, 0.8);
    radial(cr, 0, 0, r, alpha(c, 0.75), alpha(c, 0));
    circle(cr, 0, 0, r);
    cairo_fill(cr);
    // Back to plain coordinates: the glitter below adds p itself and would otherwise be shifted
    // twice and squashed.
    cairo_restore(cr);
    if (k % 3 == 0) {  // freckle-like glitter on some shades
      for (int i = 0; i < 3; ++i) sparkle(cr, p.x - r * 0.4 + i * r * 0.4, p.y + (i % 2) * r * 0.2, r * 0.15);
    }
  }
}

void drawLips(cairo_t* cr, const Face& f, int k) {
  Rgb c = lipColour(k);
  P m = f.mouth;
  double w = f.mouthW * 0.52, h = f.mouthW * 0.17;
  // Shades 1, 4, 7 and so on smile: the corners rise by 0.35 h. Every curve that ends in a corner
  // uses this same height, or the outline and the seam would come apart.
  double smile = (k % 3 == 1) ? 0.35 : 0.0;
  cairo_move_to(cr, m.x - w, m.y + h * smile);
  // The upper lip is two mirrored curves that meet in a dip 0.75 h above the centre.
  cairo_curve_to(cr, m.x - w * 0.5, m.y + h * 1.35, m.x - w * 0.15, m.y + h * 1.15, m.x, m.y + h * 0.75);
  cairo_curve_to(cr, m.x + w * 0.15, m.y + h * 1.15, m.x + w * 0.5, m.y + h * 1.35, m.x + w, m.y + h * smile);
  // The lower lip runs back to the start in one curve. Its control points are 1.7 h down, but the
  // curve itself reaches only about 1.28 h without the smile.
  cairo_curve_to(cr, m.x + w * 0.5, m.y - h * 1.7, m.x - w * 0.5, m.y - h * 1.7, m.x - w, m.y + h * smile);
  cairo_close_path(cr);
  fillLine(cr, c, f.lw() * 0.8, darker(c, 0.45));
  // The seam between the lips stops at 0.92 of the half width, so its ends stay inside the
  // outline.
  cairo_move_to(cr, m.x - w * 0.92, m.y + h * smile);
  cairo_curve_to(cr, m.x - w * 0.3, m.y - h * 0.45, m.x + w * 0.3, m.y - h * 0.45, m.x + w * 0.92, m.y + h * smile);
  line(cr, darker(c, 0.45), f.lw() * 0.7);
  shine(cr, m.x - w * 0.25, m.y - h * 0.75, w * 0.22, h * 0.22, 0.6);
  if (k % 4 == 0) sparkle(cr, m.x + w * 0.35, m.y - h * 0.6, h * 0.5);
}

void drawShadow(cairo_t* cr, const Face& f, int k) {
  Rgb c = shadowColour(k);
  for (int s = 0; s < 2; ++s) {
    P e = s ? f.eyeR : f.eyeL;
    double dir = s ? 1 : -1;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, e.x - f.eyeW * 1.05, e.y + f.eyeH * 0.1);
    // The upper edge goes over the lid from left to right and the next curve comes back lower
    // down, so the shape is a crescent that leaves the eye itself free.
    cairo_curve_to(cr, e.x - f.eyeW * 0.5, e.y + f.eyeH * 2.3, e.x + f.eyeW * 0.6, e.y + f.eyeH * 2.3,
                   e.x + f.eyeW * 1.2, e.y + f.eyeH * 0.3);
    cairo_curve_to(cr, e.x + f.eyeW * 0.5, e.y + f.eyeH * 1.25, e.x - f.eyeW * 0.5, e.y + f.eyeH * 1.25,
                   e.x - f.eyeW * 1.05, e.y + f.eyeH * 0.1);
    cairo_close_path(cr);
    // The colour is strongest near the lashes and thins out towards the brow, from 0.9 down to
    // 0.2.
    vgrad(cr, e.y + f.eyeH * 0.6, alpha(c, 0.9), e.y + f.eyeH * 2.2, alpha(lighter(c, 0.3), 0.2));
    cairo_fill(cr);
    (void)dir;
    if (k % 2 == 0) sparkle(cr, e.x + f.eyeW * 0.2, e.y + f.eyeH * 1.5, f.eyeH * 0.35);
  }
}

void drawLiner(cairo_t* cr, const Face& f, int k) {
  Rgb c = linerColour(k);
  // Three wing lengths take turns: 0.3, 0.55 and 0.8 of eyeW.
  double wing = 0.3 + (k % 3) * 0.25;
  for (int s = 0; s < 2; ++s) {
    P e = s ? f.eyeR : f.eyeL;
    // The left eye points left and the right eye right, so inner and outer swap sides and both
    // wings turn away from the nose.
    double dir = s ? 1 : -1;
    double outer = e.x + dir * f.eyeW * 1.02;
    double inner = e.x - dir * f.eyeW;
    cairo_move_to(cr, inner, e.y + f.eyeH * 0.1);
    cairo_curve_to(cr, e.x - dir * f.eyeW * 0.5, e.y + f.eyeH * 1.3, e.x + dir * f.eyeW * 0.5, e.y + f.eyeH * 1.3,
                   outer, e.y + f.eyeH * 0.25);
    // The tip of the wing. A longer wing also climbs higher: k = 1 has 0.55, which ends 0.25 +
    // 0.88 = 1.13 eyeH above the eye's centre.
    cairo_line_to(cr, outer + dir * f.eyeW * wing, e.y + f.eyeH * (0.25 + wing * 1.6));
    // The way back runs above the first curve, and the space between the two is the thickness of
    // the line.
    cairo_curve_to(cr, e.x + dir * f.eyeW * 0.6, e.y + f.eyeH * 1.6, e.x - dir * f.eyeW * 0.5,
                   e.y + f.eyeH * 1.55, inner, e.y + f.eyeH * 0.1);
    cairo_close_path(cr);
    fill(cr, c);
  }
}

void drawMascara(cairo_t* cr, const Face& f, int k) {
  Rgb c = linerColour(k);
  // Five to seven lashes, while the length goes through four steps from 0.7 to 1.24 eyeH. The two
  // cycles together give twelve looks before one repeats.
  int n = 5 + (k % 3);
  double len = f.eyeH * (0.7 + (k % 4) * 0.18);
  for (int s = 0; s < 2; ++s) {
    P e = s ? f.eyeR : f.eyeL;
    double dir = s ? 1 : -1;
    for (int i = 0; i < n; ++i) {
      // The middle of each lash's share, so none sits right in a corner: five lashes stand at 0.1,
      // 0.3, 0.5, 0.7 and 0.9.
      double t = (i + 0.5) / n;
      double x = e.x - f.eyeW + 2 * f.eyeW * t;
      // The roots follow a sine that is highest at the middle of the eye, roughly the line of the
      // lid.
      double y = e.y + f.eyeH * 0.15 + std::sin(t * M_PI) * f.eyeH * 1.0;
      // Lashes fan out from the middle, and dir tips the whole fan outwards: the middle lash leans
      // by 0.35 rather than standing upright.
      double lean = (t - 0.5) * 1.2 + dir * 0.35;
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + lean * len * 0.3, y + len * 0.6, x + lean * len * 0.6, y + len * 0.9,
                     x + lean * len * 0.9, y + len);
      line(cr, c, std::max(1.2, f.lw() * 1.1));
    }
    // The lid line is drawn after the lashes so that it covers their roots.
    cairo_move_to(cr, e.x - f.eyeW, e.y + f.eyeH * 0.1);
    cairo_curve_to(cr, e.x - f.eyeW * 0.5, e.y + f.eyeH * 1.25, e.x + f.eyeW * 0.5, e.y + f.eyeH * 1.25,
                   e.x + f.eyeW * 1.05, e.y + f.eyeH * 0.25);
    line(cr, c, f.lw() * 1.4);
  }
}

}  // namespace gen
