// The clock the spa levels wait on.
#include <cmath>

#include "Painters.h"

namespace gen {

void registerClock(Painters& m) {
  m["clock.face"] = [](Canvas& c, const Job&) {
    cairo_t* cr = c.cr;
    // the bells whole inside the 380-unit picture (top at 190)
    for (double s : {-1.0, 1.0}) {
      circle(cr, s * 112, 140, 40);
      fillLine(cr, pal::gold, 4);
    }
    circle(cr, 0, 0, 170);
    fillLine(cr, pal::rose, 6);
    circle(cr, 0, 0, 148);
    fillLine(cr, pal::white, 4);
    for (int i = 0; i < 12; ++i) {
      double a = i * M_PI / 6;
      circle(cr, 120 * std::cos(a), 120 * std::sin(a), i % 3 == 0 ? 10 : 5);
      fill(cr, pal::ink);
    }
    circle(cr, 0, 0, 12);
    fill(cr, pal::ink);
  };
  m["clock.hand"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    // pivot at 55 % of the width on the bottom edge (the game's anchor)
    double px = c.left() + c.w * 0.55, py = c.bottom();
    double len = c.h - 8, w = j.hint("hand") == "hour" ? 12 : 8;
    polygon(cr, {{px - w / 2, py + 4}, {px + w / 2, py + 4}, {px + w * 0.2, py + len}, {px - w * 0.2, py + len}});
    fillLine(cr, j.hint("hand") == "hour" ? pal::navy : pal::rose, 2.5);
  };
}

}  // namespace gen
