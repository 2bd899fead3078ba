// What a boy wears on his face: beards, and glasses for anyone.
#include <algorithm>

#include "Figures.h"

namespace gen {

// Draws beards and glasses onto a face from that face's own measurements, so one item fits heads
// of different sizes. Both functions take an item number k counted from 1 and use it twice: to
// look up the colour, and as (k - 1) % 5 to choose among five shapes, so the shapes repeat after
// five items. The canvas has y growing upward, and lengths are fractions of the face's height, its
// half width or the eye size. Nothing is kept between calls.
void drawBeard(cairo_t* cr, const Face& f, int k) {
  Rgb c = hairColour(k);
  int style = (k - 1) % 5;
  double H = f.H(), x = f.c.x, w = f.hw, lw = f.lw();
  P m = f.mouth;
  // One closed outline makes both halves: along the top to the left tip, back along the underside,
  // then the same on the right. size stretches only the width, so the tips lie 0.44 w from the
  // middle at 0.8 and 0.715 w at 1.3.
  auto moustache = [&](double size) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, m.x, m.y + H * 0.06);
    cairo_curve_to(cr, m.x - w * 0.25 * size, m.y + H * 0.12, m.x - w * 0.5 * size, m.y + H * 0.06,
                   m.x - w * 0.55 * size, m.y - H * 0.02);
    cairo_curve_to(cr, m.x - w * 0.3 * size, m.y + H * 0.02, m.x - w * 0.1, m.y + H * 0.03, m.x, m.y + H * 0.04);
    cairo_curve_to(cr, m.x + w * 0.1, m.y + H * 0.03, m.x + w * 0.3 * size, m.y + H * 0.02,
                   m.x + w * 0.55 * size, m.y - H * 0.02);
    cairo_curve_to(cr, m.x + w * 0.5 * size, m.y + H * 0.06, m.x + w * 0.25 * size, m.y + H * 0.12, m.x,
                   m.y + H * 0.06);
    cairo_close_path(cr);
    fillLine(cr, c, lw);
  };
  switch (style) {
    case 0: {  // stubble: a soft shadow along the jaw with a fine grain, no loose dots
      cairo_save(cr);
      cairo_new_sub_path(cr);
      cairo_move_to(cr, x - w * 0.96, f.chin + H * 0.46);
      cairo_curve_to(cr, x - w * 0.92, f.chin - H * 0.02, x + w * 0.92, f.chin - H * 0.02, x + w * 0.96,
                     f.chin + H * 0.46);
      cairo_line_to(cr, x + w * 0.78, f.chin + H * 0.46);
      cairo_curve_to(cr, x + w * 0.6, m.y - H * 0.06, x - w * 0.6, m.y - H * 0.06, x - w * 0.78, f.chin + H * 0.46);
      cairo_close_path(cr);
      // Keeping the path lets the same outline be filled next, while the clip cuts off grain
      // strokes that are scattered over a plain box.
      cairo_clip_preserve(cr);
      fill(cr, alpha(c, 0.38));
      Rng r("stubble");
      for (int i = 0; i < 90; ++i) {
        double px = x + r.range(-w, w), py = f.chin + r.range(0, H * 0.46);
        cairo_move_to(cr, px, py);
        cairo_line_to(cr, px + w * 0.015, py - w * 0.035);
        line(cr, alpha(c, 0.55), std::max(0.8, lw * 0.35));
      }
      cairo_restore(cr);
      // the moustache's shadow over the lip
      cairo_save(cr);
      // The moustache is painted into a group and faded as one picture. Fading fill and outline
      // separately would let the fill show through the line.
      cairo_push_group(cr);
      moustache(0.9);
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, 0.45);
      cairo_restore(cr);
      break;
    }
    case 1:  // short boxed beard
    case 2: {  // full beard
      // Pulls the lower edge down towards the chin. Halfway along the curve the full beard's edge
      // is 0.005 H above the chin, the boxed one's 0.095 H.
      double drop = style == 2 ? 0.16 : 0.04;
      cairo_save(cr);
      cairo_new_sub_path(cr);
      cairo_move_to(cr, x - w * 0.98, f.chin + H * 0.5);
      cairo_curve_to(cr, x - w * 0.95, f.chin - H * drop, x + w * 0.95, f.chin - H * drop, x + w * 0.98,
                     f.chin + H * 0.5);
      cairo_line_to(cr, x + w * 0.8, f.chin + H * 0.5);
      cairo_curve_to(cr, x + w * 0.6, m.y - H * 0.02, x - w * 0.6, m.y - H * 0.02, x - w * 0.8, f.chin + H * 0.5);
      cairo_close_path(cr);
      fillLine(cr, c, lw);
      cairo_restore(cr);
      moustache(1.0);
      break;
    }
    case 3:  // goatee
      ellipse(cr, x, f.chin + H * 0.06, w * 0.28, H * 0.1);
      fillLine(cr, c, lw);
      moustache(0.8);
      break;
    default:  // curled moustache
      moustache(1.3);
      // The moustache's tips end at 0.715 w, so rings centred at 0.72 w seem to grow out of them;
      // change the two together.
      circle(cr, m.x - w * 0.72, m.y + H * 0.02, w * 0.08);
      line(cr, c, lw * 1.5);
      circle(cr, m.x + w * 0.72, m.y + H * 0.02, w * 0.08);
      line(cr, c, lw * 1.5);
      break;
  }
}

void drawGlasses(cairo_t* cr, const Face& f, int k) {
  Rgb c = itemColour(k);
  int style = (k - 1) % 5;
  double lw = f.lw() * 1.2, rx = f.eyeW * 1.45, ry = f.eyeH * 2.0;
  Rgb lens = style == 3 ? alpha(hex(0x2b2230), 0.85) : alpha(hex(0xd8f0ff), 0.35);
  for (int s = 0; s < 2; ++s) {
    P e = s ? f.eyeR : f.eyeL;
    // the lens's outline: filled first, then drawn again for the frame
    auto lensShape = [&] {
      switch (style) {
        case 0: circle(cr, e.x, e.y, rx * 0.9); break;
        case 1: roundRectC(cr, e.x, e.y, rx * 2, ry * 1.6, ry * 0.3); break;
        case 2: almond(cr, {e.x, e.y - ry * 0.1}, rx, ry * 1.05, s ? 8 : -8); break;
        case 3: roundRectC(cr, e.x, e.y, rx * 2.1, ry * 1.5, ry * 0.7); break;
        default: heart(cr, e.x, e.y + ry * 0.15, rx * 0.85); break;
      }
    };
    lensShape();
    // The ink line is 2.2 times as wide as the coloured one drawn over it, which leaves 0.6 lw of
    // ink showing on either side.
    fillLine(cr, lens, lw * 2.2, pal::ink);
    lensShape();
    line(cr, c, lw);
    shine(cr, e.x - rx * 0.35, e.y + ry * 0.3, rx * 0.25, ry * 0.15, 0.5);
  }
  // The bridge starts inside the lens edges, at 0.85 rx against 0.9 rx for the round lens, so no
  // gap opens between them.
  double gap0 = f.eyeL.x + rx * 0.85, gap1 = f.eyeR.x - rx * 0.85;
  cairo_move_to(cr, gap0, f.eyeL.y + ry * 0.2);
  cairo_curve_to(cr, gap0 + (gap1 - gap0) * 0.3, f.eyeL.y + ry * 0.55, gap0 + (gap1 - gap0) * 0.7,
                 f.eyeL.y + ry * 0.55, gap1, f.eyeR.y + ry * 0.2);
  line(cr, pal::ink, lw * 2.2);
  cairo_move_to(cr, gap0, f.eyeL.y + ry * 0.2);
  cairo_curve_to(cr, gap0 + (gap1 - gap0) * 0.3, f.eyeL.y + ry * 0.55, gap0 + (gap1 - gap0) * 0.7,
                 f.eyeL.y + ry * 0.55, gap1, f.eyeR.y + ry * 0.2);
  line(cr, c, lw);
  for (double s : {-1.0, 1.0}) {
    P e = s > 0 ? f.eyeR : f.eyeL;
    cairo_move_to(cr, e.x + s * rx * 0.95, e.y + ry * 0.3);
    cairo_line_to(cr, s > 0 ? f.earR.x : f.earL.x, e.y + ry * 0.35);
    line(cr, c, lw);
  }
}

}  // namespace gen
