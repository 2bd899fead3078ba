// Backgrounds the screens share: a soft sky and a scatter of confetti.
#include "UiParts.h"

namespace gen {

void softSky(Canvas& c, Rgb top, Rgb bottom) {
  cairo_rectangle(c.cr, c.left(), c.bottom(), c.w, c.h);
  vgrad(c.cr, c.top(), top, c.bottom(), bottom);
  cairo_fill(c.cr);
}

void confettiDots(Canvas& c, Rng& r, int n, double a) {
  for (int i = 0; i < n; ++i) {
    double x = r.range(c.left(), c.right()), y = r.range(c.bottom(), c.top());
    Rgb col = itemColour(1 + r.pick(15));
    if (r.pick(3) == 0)
      heart(c.cr, x, y, r.range(6, 12));
    else
      circle(c.cr, x, y, r.range(3, 7));
    fill(c.cr, alpha(col, a));
  }
}

}  // namespace gen
