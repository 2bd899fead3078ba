// Hairbands, worn over any hair style.
#include <cmath>

#include "Figures.h"

namespace gen {

// Draws one of five head ornaments, chosen by k in a repeating cycle, in the item colour for that
// number. Everything is placed from the face's centre, top, half width and height, so a band fits
// any head without knowing the hair style. It paints opaque shapes for the most part, so the hair
// must already be there.
void drawHairband(cairo_t* cr, const Face& f, int k) {
  Rgb c = itemColour(k);
  double H = f.H(), x = f.c.x, w = f.hw, t = f.top, lw = f.lw();
  int style = (k - 1) % 5;
  double y = t - H * 0.04;
  switch (style) {
    case 0: {  // tiara
      std::vector<P> pts = {{x - w * 0.75, y - H * 0.02}, {x - w * 0.55, y + H * 0.12}, {x - w * 0.3, y + H * 0.06},
                            {x, y + H * 0.24},             {x + w * 0.3, y + H * 0.06}, {x + w * 0.55, y + H * 0.12},
                            {x + w * 0.75, y - H * 0.02}};
      polygon(cr, pts);
      fillLine(cr, pal::gold, lw);
      circle(cr, x, y + H * 0.1, w * 0.12);
      fillLine(cr, c, lw * 0.8);
      circle(cr, x - w * 0.5, y + H * 0.05, w * 0.07);
      fillLine(cr, c, lw * 0.6);
      circle(cr, x + w * 0.5, y + H * 0.05, w * 0.07);
      fillLine(cr, c, lw * 0.6);
      break;
    }
    case 1:  // flower crown
      for (int i = 0; i < 7; ++i) {
        // Seven flowers are spread from 18 to 162 degrees on a flat arc; i = 3 falls at 90, just
        // above the top of the head.
        double a = M_PI * (0.1 + 0.8 * i / 6.0);
        P q{x + w * 1.0 * std::cos(a), t - H * 0.14 + H * 0.18 * std::sin(a)};
        for (int p = 0; p < 5; ++p) {
          double b = p * 2 * M_PI / 5;
          circle(cr, q.x + w * 0.09 * std::cos(b), q.y + w * 0.09 * std::sin(b), w * 0.08);
          fillLine(cr, i % 2 ? c : lighter(c, 0.5), lw * 0.5);
        }
        circle(cr, q.x, q.y, w * 0.05);
        fill(cr, pal::gold);
      }
      break;
    case 2:  // ribbon band with a bow
      cairo_move_to(cr, x - w * 1.0, t - H * 0.3);
      cairo_curve_to(cr, x - w * 0.8, t + H * 0.12, x + w * 0.8, t + H * 0.12, x + w * 1.0, t - H * 0.3);
      // The wide ink stroke goes first; the same curve is then stroked in colour at 3 widths
      // instead of 5, leaving one width of ink along each side.
      line(cr, pal::ink, lw * 5);
      cairo_move_to(cr, x - w * 1.0, t - H * 0.3);
      cairo_curve_to(cr, x - w * 0.8, t + H * 0.12, x + w * 0.8, t + H * 0.12, x + w * 1.0, t - H * 0.3);
      line(cr, c, lw * 3);
      // Two mirrored triangles meet at one point, and the knot drawn afterwards hides where they
      // touch.
      for (double s : {-1.0, 1.0}) {
        polygon(cr, {{x + w * 0.55, t - H * 0.02}, {x + w * 0.55 + s * w * 0.3, t + H * 0.1},
                     {x + w * 0.55 + s * w * 0.3, t - H * 0.14}});
        fillLine(cr, c, lw * 0.8);
      }
      circle(cr, x + w * 0.55, t - H * 0.02, w * 0.08);
      fillLine(cr, lighter(c, 0.3), lw * 0.6);
      break;
    case 3:  // pearl band
      for (int i = 0; i <= 10; ++i) {
        double a = M_PI * (0.08 + 0.84 * i / 10.0);
        circle(cr, x + w * 0.98 * std::cos(a), t - H * 0.16 + H * 0.2 * std::sin(a), w * 0.07);
        fillLine(cr, lighter(c, 0.7), lw * 0.5);
      }
      // The star sits over the middle pearl, which lies at the top of the arc, so it comes after
      // the row.
      star(cr, x, t + H * 0.05, w * 0.18, w * 0.08, 5);
      fillLine(cr, c, lw * 0.7);
      break;
    default:  // short veil with a flower
      smooth(cr, {{x - w * 0.6, t + H * 0.02}, {x + w * 0.9, t + H * 0.05}, {x + w * 1.6, t - H * 0.6},
                  {x + w * 1.5, t - H * 1.3}, {x + w * 1.1, t - H * 0.7}});
      // The fill and its outline are both partly transparent, so the hair shows through the veil.
      fillLine(cr, alpha(lighter(c, 0.75), 0.7), lw * 0.6, alpha(pal::ink, 0.5));
      for (int p = 0; p < 5; ++p) {
        double b = p * 2 * M_PI / 5;
        circle(cr, x + w * 0.7 + w * 0.13 * std::cos(b), t + w * 0.13 * std::sin(b), w * 0.11);
        fillLine(cr, c, lw * 0.5);
      }
      circle(cr, x + w * 0.7, t, w * 0.07);
      fill(cr, pal::gold);
      break;
  }
}

}  // namespace gen
