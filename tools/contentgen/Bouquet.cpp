// The bride's bouquets.
#include <algorithm>
#include <cmath>

#include "Figures.h"

namespace gen {

// Paints a bouquet around the point at, from back to front: stems, ribbon, leaves, then seven
// blooms that hide where the stems meet. Lengths scale with r, while k gives the colour and,
// through (k - 1) % 3, decides between roses, daisies and tulips.
void drawBouquet(cairo_t* cr, P at, double r, int k) {
  Rgb c = itemColour(k);
  // The floor takes over when r is below 19.6, so a small bouquet keeps a visible outline.
  double lw = std::max(1.4, r / 14);
  // stems and a ribbon
  for (int i = -2; i <= 2; ++i) {
    cairo_move_to(cr, at.x + i * r * 0.12, at.y);
    cairo_line_to(cr, at.x + i * r * 0.05, at.y - r * 1.1);
    line(cr, hex(0x3f9a4a), lw * 1.6);
  }
  polygon(cr, {{at.x - r * 0.3, at.y - r * 0.5}, {at.x + r * 0.3, at.y - r * 0.5}, {at.x + r * 0.15, at.y - r * 0.75},
               {at.x - r * 0.15, at.y - r * 0.75}});
  fillLine(cr, lighter(c, 0.4), lw);
  // leaves then blooms
  for (int i = 0; i < 6; ++i) {
    // Dividing by 3.0 keeps the fraction; whole-number division would pile the six leaves onto two
    // angles instead of spacing them 60 degrees apart.
    double a = M_PI * (i / 3.0) + 0.3;
    ellipse(cr, at.x + r * 0.85 * std::cos(a), at.y + r * 0.2 + r * 0.6 * std::sin(a), r * 0.32, r * 0.14,
            a * 180 / M_PI);
    fillLine(cr, pal::green, lw * 0.7);
  }
  int style = (k - 1) % 3;
  // Offsets from the centre in units of r. Later blooms overlap earlier ones, so the order decides
  // which lie in front.
  P pts[7] = {{0, 0.3}, {-0.5, 0.15}, {0.5, 0.15}, {-0.28, 0.6}, {0.28, 0.6}, {-0.22, -0.15}, {0.22, -0.15}};
  for (int i = 0; i < 7; ++i) {
    P q{at.x + pts[i].x * r, at.y + pts[i].y * r};
    // Even places get the lighter shade: four light blooms and three in the full colour.
    Rgb pc = i % 2 ? c : lighter(c, 0.45);
    double fr = r * 0.3;
    if (style == 0) {  // roses
      circle(cr, q.x, q.y, fr);
      fillLine(cr, pc, lw * 0.8);
      cairo_arc(cr, q.x, q.y, fr * 0.55, 0.3, 4.5);
      line(cr, darker(pc, 0.35), lw * 0.7);
    } else if (style == 1) {  // daisies
      for (int p = 0; p < 7; ++p) {
        double b = p * 2 * M_PI / 7;
        ellipse(cr, q.x + fr * 0.6 * std::cos(b), q.y + fr * 0.6 * std::sin(b), fr * 0.45, fr * 0.22,
                b * 180 / M_PI);
        fillLine(cr, pc, lw * 0.5);
      }
      circle(cr, q.x, q.y, fr * 0.35);
      fillLine(cr, pal::gold, lw * 0.5);
    } else {  // tulips
      cairo_new_sub_path(cr);
      cairo_move_to(cr, q.x - fr * 0.8, q.y + fr * 0.5);
      cairo_line_to(cr, q.x - fr * 0.4, q.y + fr * 0.1);
      cairo_line_to(cr, q.x, q.y + fr * 0.6);
      cairo_line_to(cr, q.x + fr * 0.4, q.y + fr * 0.1);
      cairo_line_to(cr, q.x + fr * 0.8, q.y + fr * 0.5);
      cairo_curve_to(cr, q.x + fr * 0.8, q.y - fr * 0.6, q.x - fr * 0.8, q.y - fr * 0.6, q.x - fr * 0.8, q.y + fr * 0.5);
      cairo_close_path(cr);
      fillLine(cr, pc, lw * 0.7);
    }
  }
}

}  // namespace gen
