// Jewellery: earrings, necklaces and brooches.
#include <algorithm>
#include <cmath>

#include "Figures.h"

namespace gen {

void drawEarring(cairo_t* cr, P at, double s, int k) {
  Rgb c = itemColour(k);
  // Odd k is gold and even k silver. With five shapes taking turns, shape and metal repeat
  // together after ten.
  Rgb metal = (k % 2) ? pal::gold : hex(0xd8dce8);
  // The floor keeps outlines visible on small earrings; it applies up to s = 10.
  double lw = std::max(1.2, s * 0.12);
  switch ((k - 1) % 5) {
    case 0:  // stud with a gem
      circle(cr, at.x, at.y, s * 0.6);
      fillLine(cr, c, lw);
      shine(cr, at.x - s * 0.2, at.y + s * 0.2, s * 0.18, s * 0.12);
      break;
    case 1:  // hoop
      // The hoop's centre is 0.9 s down and its radius 0.95 s, so its top just reaches the ear.
      // Its lowest point is 1.85 s down, where the gem sits.
      circle(cr, at.x, at.y - s * 0.9, s * 0.95);
      // A wide ink stroke under a narrower metal one gives the ring an outline on its inner and
      // outer edge.
      line(cr, pal::ink, lw * 2.6);
      circle(cr, at.x, at.y - s * 0.9, s * 0.95);
      line(cr, metal, lw * 1.4);
      circle(cr, at.x, at.y - s * 1.85, s * 0.3);
      fillLine(cr, c, lw * 0.6);
      break;
    case 2:  // drop
      cairo_move_to(cr, at.x, at.y);
      cairo_line_to(cr, at.x, at.y - s * 0.7);
      line(cr, metal, lw);
      drop(cr, at.x, at.y - s * 1.5, s * 0.55);
      fillLine(cr, c, lw);
      break;
    case 3:  // pearl on a chain
      cairo_move_to(cr, at.x, at.y);
      cairo_line_to(cr, at.x, at.y - s * 1.1);
      line(cr, metal, lw);
      // The pearl's top is 0.95 s down while the chain ends at 1.1 s, so the pearl covers the
      // chain's end.
      circle(cr, at.x, at.y - s * 1.45, s * 0.5);
      radial(cr, at.x - s * 0.15, at.y - s * 1.3, s * 0.6, pal::white, lighter(c, 0.5));
      cairo_fill_preserve(cr);
      line(cr, pal::ink, lw);
      break;
    default:  // star
      star(cr, at.x, at.y - s * 0.6, s * 0.85, s * 0.38, 5);
      fillLine(cr, c, lw);
      break;
  }
}

void drawEarrings(cairo_t* cr, const Face& f, int k) {
  double s = f.ear * 0.75;
  // at is the point an earring hangs from, hence the lower part of the ear and not its centre.
  // With ear = 6 it is 5.4 below the centre and the size is 4.5.
  drawEarring(cr, {f.earL.x, f.earL.y - f.ear * 0.9}, s, k);
  drawEarring(cr, {f.earR.x, f.earR.y - f.ear * 0.9}, s, k);
}

void drawNecklace(cairo_t* cr, const Face& f, int k) {
  Rgb c = itemColour(k);
  Rgb metal = (k % 2) ? pal::gold : hex(0xd8dce8);
  P p = f.neck;
  double w = f.neckW * 1.25, lift = f.neckW * 1.45;
  double lw = std::max(1.2, f.lw() * 0.8);
  int style = (k - 1) % 5;
  auto arcPoint = [&](double t) {  // t in [0,1] along a U from left to right through the pendant
    // t = 0 gives the left end at (p.x - w, p.y + lift), t = 0.5 the lowest point, which is p
    // itself, and t = 1 the right end.
    double a = M_PI * (1 - t);
    return P{p.x + w * std::cos(a), p.y + lift - lift * std::sin(a)};
  };
  if (style == 0 || style == 3) {  // beads
    int n = style == 0 ? 13 : 9;
    // Both ends get a bead, so there are n + 1 of them. n is odd, which leaves the lowest point
    // between two beads; in style 3 the pendant goes there.
    for (int i = 0; i <= n; ++i) {
      P q = arcPoint(double(i) / n);
      circle(cr, q.x, q.y, f.neckW * (style == 0 ? 0.16 : 0.24));
      fillLine(cr, style == 0 ? lighter(c, 0.6) : c, lw * 0.7);
    }
  } else {
    cairo_move_to(cr, arcPoint(0).x, arcPoint(0).y);
    for (int i = 1; i <= 20; ++i) {
      P q = arcPoint(i / 20.0);
      cairo_line_to(cr, q.x, q.y);
    }
    line(cr, pal::ink, lw * 2.4);
    // The stroke above used up the path, so the same 20 pieces are built again for the metal on
    // top of the ink.
    cairo_move_to(cr, arcPoint(0).x, arcPoint(0).y);
    for (int i = 1; i <= 20; ++i) {
      P q = arcPoint(i / 20.0);
      cairo_line_to(cr, q.x, q.y);
    }
    line(cr, metal, lw * 1.3);
  }
  double r = f.neckW * 0.42;
  // Style 0 falls to the default: plain beads without a pendant.
  switch (style) {
    case 1:
      heart(cr, p.x, p.y - r * 0.6, r);
      fillLine(cr, c, lw);
      break;
    case 2:
      almond(cr, {p.x, p.y - r * 0.8}, r * 0.8, r * 1.1, 90);
      fillLine(cr, c, lw);
      shine(cr, p.x - r * 0.2, p.y - r * 0.5, r * 0.2, r * 0.3);
      break;
    case 3:
      circle(cr, p.x, p.y - r * 0.4, r * 0.8);
      fillLine(cr, c, lw);
      break;
    case 4:
      for (int i = 0; i < 5; ++i) {
        // The extra half pi turns the flower so that its first petal points straight up. The gold
        // centre follows the loop because it has to cover the inner ends of the petals.
        double a = i * 2 * M_PI / 5 + M_PI / 2;
        circle(cr, p.x + r * 0.55 * std::cos(a), p.y - r * 0.6 + r * 0.55 * std::sin(a), r * 0.45);
        fillLine(cr, c, lw * 0.7);
      }
      circle(cr, p.x, p.y - r * 0.6, r * 0.35);
      fillLine(cr, pal::gold, lw * 0.7);
      break;
    default:
      break;
  }
}

void drawBrooch(cairo_t* cr, P at, double s, int k) {
  Rgb c = itemColour(k);
  // The line never gets thinner than 1.2, which holds for any brooch up to s = 12.
  double lw = std::max(1.2, s / 10);
  switch ((k - 1) % 5) {
    case 0:  // rose boutonniere
      ellipse(cr, at.x - s * 0.4, at.y - s * 0.6, s * 0.45, s * 0.18, 40);
      fillLine(cr, pal::green, lw);
      circle(cr, at.x, at.y, s * 0.55);
      fillLine(cr, c, lw);
      // An open arc of 4.3 radians, about 246 degrees, reads as a curled petal inside the bloom.
      cairo_arc(cr, at.x, at.y, s * 0.3, 0.3, 4.6);
      line(cr, darker(c, 0.35), lw);
      break;
    case 1:  // star pin
      star(cr, at.x, at.y, s * 0.7, s * 0.3, 5);
      fillLine(cr, pal::gold, lw);
      circle(cr, at.x, at.y, s * 0.2);
      fillLine(cr, c, lw * 0.6);
      break;
    case 2:  // pocket square
      polygon(cr, {{at.x - s * 0.55, at.y - s * 0.2}, {at.x - s * 0.3, at.y + s * 0.5}, {at.x, at.y + s * 0.1},
                   {at.x + s * 0.3, at.y + s * 0.55}, {at.x + s * 0.55, at.y - s * 0.2}});
      fillLine(cr, c, lw);
      break;
    case 3:  // round gem
      // The gold disc of 0.5 s shows as a setting 0.18 s wide round the gem of 0.32 s.
      circle(cr, at.x, at.y, s * 0.5);
      fillLine(cr, pal::gold, lw);
      circle(cr, at.x, at.y, s * 0.32);
      fillLine(cr, c, lw * 0.6);
      shine(cr, at.x - s * 0.1, at.y + s * 0.1, s * 0.1, s * 0.07);
      break;
    default:  // heart
      heart(cr, at.x, at.y, s * 0.6);
      fillLine(cr, c, lw);
      break;
  }
}

}  // namespace gen
