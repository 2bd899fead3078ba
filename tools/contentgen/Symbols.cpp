// The symbols drawn on buttons and popups, and the colour of the button each one sits on.
#include <cmath>

#include "UiParts.h"

namespace gen {

// dashed strokes: dash(cr, on, off); dash(cr, 0, 0) switches back to solid lines
void dash(cairo_t* cr, double on, double off) {
  // Cairo reads as many entries as the count says. An on length of 0 or less passes a count of 0,
  // which turns dashing off.
  double d[2] = {on, off};
  cairo_set_dash(cr, d, on > 0 ? 2 : 0, 0);
}

// Draws the named symbol round the origin, with y upward and every measure a share of r, so one
// description serves all sizes. Several names share a drawing: close and no are the cross; ok, yes
// and done are the tick. An unknown name draws nothing. The colour c is the symbol's main colour,
// though some parts, and the whole star, have fixed colours.
void symbol(cairo_t* cr, const std::string& s, double r, Rgb c) {
  double lw = r * 0.16;
  if (s == "gear") {
    star(cr, 0, 0, r * 0.85, r * 0.62, 8, 0);
    fillLine(cr, c, lw * 0.8);
    circle(cr, 0, 0, r * 0.3);
    fillLine(cr, pal::sky, lw * 0.6);
  } else if (s == "map") {
    polygon(cr, {{-r * 0.8, -r * 0.6}, {-r * 0.3, -r * 0.4}, {r * 0.3, -r * 0.6}, {r * 0.8, -r * 0.4},
                 {r * 0.8, r * 0.6}, {r * 0.3, r * 0.4}, {-r * 0.3, r * 0.6}, {-r * 0.8, r * 0.4}});
    fillLine(cr, c, lw * 0.7);
    cairo_move_to(cr, -r * 0.55, -r * 0.2);
    cairo_curve_to(cr, -r * 0.2, r * 0.3, r * 0.1, -r * 0.4, r * 0.5, r * 0.2);
    dash(cr, r * 0.12, r * 0.1);
    line(cr, pal::rose, lw * 0.6);
    // Dashes are part of the cairo state and outlast this stroke; without the reset, later lines
    // on the same context would be dashed too.
    dash(cr, 0, 0);
    heart(cr, r * 0.5, r * 0.22, r * 0.18);
    fill(cr, pal::rose);
  } else if (s == "soundon" || s == "soundoff") {
    polygon(cr, {{-r * 0.75, -r * 0.28}, {-r * 0.35, -r * 0.28}, {r * 0.1, -r * 0.7}, {r * 0.1, r * 0.7},
                 {-r * 0.35, r * 0.28}, {-r * 0.75, r * 0.28}});
    fillLine(cr, c, lw * 0.7);
    if (s == "soundon") {
      for (int i = 1; i <= 2; ++i) {
        // Two arcs of 0.8 radians either side of the horizontal, with radii of 0.42 r and 0.74 r,
        // open to the right of the speaker.
        cairo_arc(cr, r * 0.05, 0, r * 0.32 * i + r * 0.1, -0.8, 0.8);
        line(cr, c, lw);
      }
    } else {
      cairo_move_to(cr, r * 0.3, -r * 0.35);
      cairo_line_to(cr, r * 0.85, r * 0.35);
      cairo_move_to(cr, r * 0.85, -r * 0.35);
      cairo_line_to(cr, r * 0.3, r * 0.35);
      line(cr, pal::red, lw * 1.2);
    }
  } else if (s == "close" || s == "no") {
    // Both bars are stroked in ink before either is stroked in colour. Finishing one bar at a time
    // would lay the second bar's ink edge across the first bar's colour.
    for (int i = 0; i < 2; ++i) {
      cairo_move_to(cr, -r * 0.5, (i ? 1 : -1) * r * 0.5);
      cairo_line_to(cr, r * 0.5, (i ? -1 : 1) * r * 0.5);
    }
    line(cr, pal::ink, lw * 2.4);
    for (int i = 0; i < 2; ++i) {
      cairo_move_to(cr, -r * 0.5, (i ? 1 : -1) * r * 0.5);
      cairo_line_to(cr, r * 0.5, (i ? -1 : 1) * r * 0.5);
    }
    line(cr, c, lw * 1.3);
  } else if (s == "ok" || s == "yes" || s == "done") {
    cairo_move_to(cr, -r * 0.55, 0);
    cairo_line_to(cr, -r * 0.15, -r * 0.4);
    cairo_line_to(cr, r * 0.6, r * 0.45);
    // The ink is 2.6 lw wide and the colour 1.4 lw, so 0.6 lw of outline shows on each side; for r
    // 36 that is about 3.5 units.
    line(cr, pal::ink, lw * 2.6);
    cairo_move_to(cr, -r * 0.55, 0);
    cairo_line_to(cr, -r * 0.15, -r * 0.4);
    cairo_line_to(cr, r * 0.6, r * 0.45);
    line(cr, c, lw * 1.4);
  } else if (s == "star") {
    star(cr, 0, 0, r * 0.8, r * 0.36, 5);
    fillLine(cr, pal::gold, lw * 0.7);
    shine(cr, -r * 0.15, r * 0.2, r * 0.15, r * 0.1);
  } else if (s == "shield") {
    cairo_new_sub_path(cr);
    // The outline starts at the middle of the top edge and goes down the right side to the point,
    // then up the left; each curve on one side mirrors one on the other, so change them in pairs.
    cairo_move_to(cr, 0, r * 0.8);
    cairo_curve_to(cr, r * 0.4, r * 0.7, r * 0.7, r * 0.65, r * 0.7, r * 0.55);
    cairo_curve_to(cr, r * 0.7, -r * 0.2, r * 0.4, -r * 0.6, 0, -r * 0.85);
    cairo_curve_to(cr, -r * 0.4, -r * 0.6, -r * 0.7, -r * 0.2, -r * 0.7, r * 0.55);
    cairo_curve_to(cr, -r * 0.7, r * 0.65, -r * 0.4, r * 0.7, 0, r * 0.8);
    cairo_close_path(cr);
    fillLine(cr, c, lw * 0.7);
    circle(cr, 0, r * 0.12, r * 0.18);
    fill(cr, pal::navy);
    // This trapezoid widens downward from inside the circle above it, and together they make the
    // keyhole.
    polygon(cr, {{-r * 0.1, r * 0.05}, {r * 0.1, r * 0.05}, {r * 0.14, -r * 0.35}, {-r * 0.14, -r * 0.35}});
    fill(cr, pal::navy);
  } else if (s == "home") {
    polygon(cr, {{0, r * 0.75}, {r * 0.8, 0}, {r * 0.55, 0}, {r * 0.55, -r * 0.65}, {-r * 0.55, -r * 0.65},
                 {-r * 0.55, 0}, {-r * 0.8, 0}});
    fillLine(cr, c, lw * 0.7);
    // The door is centred at -0.35 r and 0.6 r high, so its foot is at -0.65 r, level with the
    // foot of the walls.
    roundRectC(cr, 0, -r * 0.35, r * 0.32, r * 0.6, r * 0.1);
    fill(cr, pal::rose);
  } else if (s == "video") {
    roundRectC(cr, -r * 0.1, 0, r * 1.1, r * 0.8, r * 0.15);
    fillLine(cr, c, lw * 0.7);
    // The lens has its left tip at 0.45 r, exactly the right side of the body, which reaches from
    // -0.65 r to 0.45 r.
    polygon(cr, {{r * 0.45, -r * 0.05}, {r * 0.85, r * 0.3}, {r * 0.85, -r * 0.4}});
    fillLine(cr, c, lw * 0.7);
    polygon(cr, {{-r * 0.3, -r * 0.25}, {-r * 0.3, r * 0.25}, {r * 0.15, 0}});
    fill(cr, pal::red);
  } else if (s == "nowifi") {
    for (int i = 1; i <= 3; ++i) {
      // The arcs span 45 to 135 degrees, opening upward from the dot at -0.5 r; the red bar is
      // drawn last so that it crosses all of them.
      cairo_arc(cr, 0, -r * 0.5, r * 0.32 * i, M_PI * 0.25, M_PI * 0.75);
      line(cr, c, lw * 1.2);
    }
    circle(cr, 0, -r * 0.5, r * 0.12);
    fill(cr, c);
    cairo_move_to(cr, -r * 0.7, -r * 0.7);
    cairo_line_to(cr, r * 0.7, r * 0.7);
    line(cr, pal::red, lw * 1.6);
  } else if (s == "next") {
    polygon(cr, {{-r * 0.5, r * 0.35}, {r * 0.1, r * 0.35}, {r * 0.1, r * 0.7}, {r * 0.75, 0}, {r * 0.1, -r * 0.7},
                 {r * 0.1, -r * 0.35}, {-r * 0.5, -r * 0.35}});
    fillLine(cr, c, lw * 0.7);
  } else if (s == "play") {
    polygon(cr, {{-r * 0.35, r * 0.6}, {r * 0.65, 0}, {-r * 0.35, -r * 0.6}});
    fillLine(cr, c, lw * 0.7);
  }
}

// Gives the colour of the button under a symbol, not of the symbol itself. Names without a line of
// their own, such as video or next, get pink.
Rgb symbolColour(const std::string& s) {
  if (s == "soundoff") return pal::grey;
  if (s == "star") return pal::orange;
  if (s == "shield") return pal::teal;
  if (s == "close" || s == "no") return pal::red;
  if (s == "home") return pal::blue;
  if (s == "gear") return pal::lavender;
  if (s == "map") return pal::green;
  return pal::pink;
}

}  // namespace gen
