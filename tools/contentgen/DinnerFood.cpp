// What is served at the dinner: the dishes, the goblet and its drink, the plates.
#include <cmath>

#include "Painters.h"

namespace gen {

namespace {

// Positions and sizes are multiplied by s, but outline widths mostly are not, so a dish drawn
// larger keeps the same line weight. Any k outside 1 to 7 gives the glass of juice.
void food(cairo_t* cr, int k, double s) {
  switch (k) {
    case 1:  // pasta
      ellipse(cr, 0, -6 * s, 46 * s, 22 * s);
      fillLine(cr, pal::white, 3);
      // Each noodle is an arc of 4 radians, moved 6 * s to the right of the last and turned 0.2
      // further, so the eight read as a tangle and not as a row of equal rings.
      for (int i = 0; i < 8; ++i) {
        cairo_arc(cr, -20 * s + i * 6 * s, 0, 10 * s, 0.2 * i, 0.2 * i + 4);
        line(cr, hex(0xf6d070), 4 * s);
      }
      circle(cr, -8 * s, 6 * s, 6 * s);
      fillLine(cr, pal::red, 2);
      circle(cr, 10 * s, 2 * s, 6 * s);
      fillLine(cr, pal::red, 2);
      break;
    case 2:  // soup
      ellipse(cr, 0, -4 * s, 44 * s, 26 * s);
      fillLine(cr, pal::sky, 3);
      ellipse(cr, 0, 4 * s, 38 * s, 14 * s);
      fill(cr, pal::orange);
      // Each wisp of steam bends 6 * s to the left and then to the right of its own line, and ends
      // straight above its start.
      for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, -12 * s + i * 12 * s, 22 * s);
        cairo_curve_to(cr, -18 * s + i * 12 * s, 30 * s, -6 * s + i * 12 * s, 36 * s, -12 * s + i * 12 * s, 44 * s);
        line(cr, alpha(pal::white, 0.9), 3 * s);
      }
      break;
    case 3:  // chicken leg
      ellipse(cr, -8 * s, 0, 30 * s, 20 * s, 20);
      fillLine(cr, hex(0xd8903a), 3);
      limb(cr, {{14 * s, 8 * s}, {34 * s, 18 * s}}, 8 * s, pal::white, 2.5);
      circle(cr, 38 * s, 22 * s, 6 * s);
      fillLine(cr, pal::white, 2.5);
      break;
    case 4:  // salad
      ellipse(cr, 0, -6 * s, 44 * s, 22 * s);
      fillLine(cr, pal::white, 3);
      for (int i = 0; i < 7; ++i) {
        ellipse(cr, -26 * s + i * 9 * s, 4 * s + (i % 2) * 6 * s, 12 * s, 7 * s, i * 30);
        fillLine(cr, i % 3 == 0 ? pal::red : pal::green, 2);
      }
      break;
    case 5:  // wedding cake
      roundRectC(cr, 0, -20 * s, 80 * s, 34 * s, 8 * s);
      fillLine(cr, pal::white, 3);
      roundRectC(cr, 0, 10 * s, 56 * s, 28 * s, 8 * s);
      fillLine(cr, pal::white, 3);
      // The beads hide the seam between the tiers: the upper one ends at -4 * s, just below the
      // top of the lower one at -3 * s.
      for (int i = 0; i < 5; ++i) {
        circle(cr, -32 * s + i * 16 * s, -4 * s, 4 * s);
        fill(cr, pal::pink);
      }
      heart(cr, 0, 34 * s, 9 * s);
      fillLine(cr, pal::rose, 2);
      break;
    case 6:  // fruit bowl
      // The fruit goes first so that the bowl covers its lower part. The tuples hold unscaled
      // positions; s is applied in the loop.
      for (auto [x, y, col] : {std::tuple{-16.0, 10.0, pal::red}, {14.0, 12.0, pal::orange}, {0.0, 22.0, pal::green},
                               {-2.0, 6.0, pal::purple}}) {
        circle(cr, x * s, y * s, 14 * s);
        fillLine(cr, col, 2.5);
      }
      cairo_new_sub_path(cr);
      // Going from 0 to pi in the negative direction passes through the bottom, which gives the
      // lower half of the circle; cairo_arc would give the upper half. Closing the path draws the
      // straight rim.
      cairo_arc_negative(cr, 0, 4 * s, 40 * s, 0, M_PI);
      cairo_close_path(cr);
      fillLine(cr, pal::sky, 3);
      break;
    case 7:  // bread basket
      for (int i = -1; i <= 1; ++i) {
        ellipse(cr, i * 20 * s, 10 * s, 18 * s, 11 * s, i * 20);
        fillLine(cr, hex(0xe0a860), 2.5);
      }
      roundRectC(cr, 0, -12 * s, 86 * s, 34 * s, 12 * s);
      fillLine(cr, hex(0xc8884a), 3);
      // The seven slats run from -28 * s to 4 * s, one unit of s inside the basket's edges at -29
      // * s and 5 * s.
      for (int i = -3; i <= 3; ++i) {
        cairo_move_to(cr, i * 11 * s, -28 * s);
        cairo_line_to(cr, i * 11 * s, 4 * s);
        line(cr, alpha(darker(hex(0xc8884a), 0.3), 0.7), 2);
      }
      break;
    default:  // a glass of juice
      roundRectC(cr, 0, 0, 36 * s, 70 * s, 8 * s);
      fillLine(cr, alpha(pal::white, 0.4), 3);
      roundRectC(cr, 0, -6 * s, 30 * s, 52 * s, 6 * s);
      fill(cr, pal::orange);
      circle(cr, 12 * s, 30 * s, 9 * s);
      fillLine(cr, pal::gold, 2);
      break;
  }
}

// The distance from the middle, |i|, shapes both halves alike: the end pieces sit 12 * s lower and
// have a radius of 12 * s where the middle has 18 * s. Drawing from left to right lets each piece
// overlap the one before.
void croissant(cairo_t* cr, double s) {
  for (int i = -2; i <= 2; ++i) {
    ellipse(cr, i * 13 * s, -std::abs(i) * 6 * s, 12 * s, 18 * s - std::abs(i) * 3 * s, i * 18);
    fillLine(cr, hex(0xe8a850), 2.5);
  }
}

}  // namespace

void registerDinnerFood(Painters& m) {
  m["dinner.food"] = [](Canvas& c, const Job& j) {
    if (j.has("panel")) {
      ellipse(c.cr, 0, -30, 56, 14);
      fill(c.cr, alpha(pal::ink, 0.2));
    }
    // The dishes are laid out for a canvas 120 wide, so a width of 240 gives s = 2. The shadow
    // above has a fixed size and does not follow this scale.
    food(c.cr, j.k(), c.w / 120.0);
  };
  m["dinner.glass"] = [](Canvas& c, const Job&) {
    cairo_t* cr = c.cr;
    // a clear goblet: the drink bar shows through its bowl from behind
    cairo_new_sub_path(cr);
    // One closed outline runs from the left of the rim down the bowl and stem, across the foot and
    // up the other side, so fill and edge cover the goblet in one go.
    cairo_move_to(cr, -32, 70);
    cairo_curve_to(cr, -34, 10, -28, -34, -4, -42);
    cairo_line_to(cr, -4, -62);
    cairo_line_to(cr, -24, -68);
    cairo_line_to(cr, 24, -68);
    cairo_line_to(cr, 4, -62);
    cairo_line_to(cr, 4, -42);
    cairo_curve_to(cr, 24, -34, 26, 10, 24, 70);
    cairo_close_path(cr);
    fillLine(cr, alpha(pal::white, 0.18), 3, pal::ink);
    shine(cr, -20, 30, 4, 22, 0.7);
    circle(cr, 16, 62, 11);
    fillLine(cr, pal::orange, 2);
  };
  m["dinner.drink"] = [](Canvas& c, const Job&) {
    roundRect(c.cr, -c.w / 2 + 2, -c.h / 2, c.w - 4, c.h - 6, 16);
    vgrad(c.cr, c.h / 2, hex(0xffc060), -c.h / 2, hex(0xff8a30));
    cairo_fill(c.cr);
    // The bubbles climb to the right, from (-10, -30) to (11, 24).
    for (int i = 0; i < 4; ++i) {
      circle(c.cr, -10 + i * 7, -30 + i * 18, 3);
      fill(c.cr, alpha(pal::white, 0.7));
    }
  };
  m["dinner.extra"] = [](Canvas& c, const Job&) { croissant(c.cr, 1.4); };
  m["dinner.plate"] = [](Canvas& c, const Job& j) {
    ellipse(c.cr, 0, 0, c.w / 2 - 4, c.h / 2 - 4);
    fillLine(c.cr, pal::white, 3);
    ellipse(c.cr, 0, 2, c.w / 2 - 22, c.h / 2 - 14);
    // Multiplying by 3 sets the rings of neighbouring plates three colour numbers apart: plate 1
    // asks for 3, plate 2 for 6.
    line(c.cr, alpha(itemColour(j.k() * 3), 0.8), 4);
  };
  m["dinner.platefront"] = [](Canvas& c, const Job&) {
    cairo_new_sub_path(c.cr);
    cairo_save(c.cr);
    // The squash applies only while the arc is added. The path keeps its flattened shape after the
    // restore, and the stroke then has an even width instead of thinning where the curve runs
    // flat.
    cairo_scale(c.cr, 1, 0.45);
    // The negative direction takes the arc through the bottom, the near side of the plate, and it
    // stops 0.05 radians short of a half circle at each end.
    cairo_arc_negative(c.cr, 0, 40, 76, -0.05, M_PI + 0.05);
    cairo_restore(c.cr);
    line(c.cr, pal::ink, 9);
    cairo_save(c.cr);
    cairo_scale(c.cr, 1, 0.45);
    cairo_arc_negative(c.cr, 0, 40, 76, -0.05, M_PI + 0.05);
    cairo_restore(c.cr);
    // The same arc in white, 5 wide over the 9 of ink, leaves an outline of 2 units on each side.
    line(c.cr, pal::white, 5);
  };
}

}  // namespace gen
