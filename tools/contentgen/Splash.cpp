// The splash screen.
#include <algorithm>
#include <cmath>

#include "Painters.h"
#include "UiParts.h"

namespace gen {

// splash: a soft blob behind the publisher's name, whose "O" drops in with a little cap
static void splashBg(Canvas& c, const Job&) {
  // a warm blush rising from the bottom, never plain white, with soft glows round the name
  softSky(c, hex(0xfffafc), hex(0xffe6ef));
  radial(c.cr, 320, 575, 520, alpha(pal::white, 0.9), alpha(pal::white, 0));
  cairo_paint(c.cr);
}
static void splashTexture(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, c.cx, c.cy);
  Rng& r = j.rng;
  for (int i = 0; i < 9; ++i) {
    // about the design's middle, not the picture's (which stands right of it)
    double x = r.range(-200, 200) - (c.cx - 320), y = r.range(-100, 100);
    // each circle whole inside the picture: none is cut flat at its edge
    double most = std::min({110.0, c.w / 2.0 - 4 - std::abs(x), c.h / 2.0 - 4 - std::abs(y)});
    circle(cr, x, y, std::max(30.0, std::min(most, r.range(50, 110))));
    fill(cr, alpha(itemColour(1 + r.pick(15)), 0.22));
  }
  for (int i = 0; i < 14; ++i) sparkle(cr, r.range(-250, 250), r.range(-140, 140), r.range(6, 14), alpha(pal::gold, 0.8));
}
static void splashText(Canvas& c, const Job& j) {
  // the name is laid out so that the empty slot sits where the falling letter lands, and so
  // that the whole name, that letter included, stands as near the design's middle (x 320) as
  // an even spacing of its letters allows, at the largest size whose name fits
  constexpr double kMostTracking = 8;
  std::string t = j.text();
  const double slotAt = std::stod(j.hint("gap", "439")), gapX = slotAt - c.cx;
  const double slotW = 88;
  TextStyle st;
  st.fill = pal::rose;
  st.outline = pal::ink;
  st.outlineWidth = 7;
  size_t slot = t.find(' ', t.find(' ') + 1);
  std::string before = t.substr(0, slot), after = t.substr(slot + 1);
  auto widths = [&](const std::string& s, double size) {
    double w = 0;
    for (char ch : s) w += textWidth(c.cr, std::string(1, ch), size);
    return w;
  };
  double track = 0, wb = 0;
  for (st.size = 64; st.size > 36; st.size -= 2) {
    wb = widths(before, st.size);
    double wa = widths(after, st.size);
    // left end + right end = 640, with one spacing more on the slot's left than on its right
    track = before.size() > after.size()
                ? (2 * (slotAt - 320) - wb + wa) / double(before.size() - after.size())
                : 0;
    // past a few units the letters stop reading as one word: nearer the middle is enough then
    track = std::clamp(track, 0.0, kMostTracking);
    double right = slotAt + slotW / 2 + track * double(after.size()) + wa;
    if (right + st.outlineWidth <= c.right() - 6) break;
  }
  cairo_translate(c.cr, c.cx, c.cy);
  auto lay = [&](const std::string& s, double x) {
    for (char ch : s) {
      double w = textWidth(c.cr, std::string(1, ch), st.size);
      if (ch != ' ') text(c.cr, std::string(1, ch), x + w / 2, -10, st);
      x += w + track;
    }
  };
  lay(before, gapX - slotW / 2 - track - (wb + track * double(before.size() - 1)));
  lay(after, gapX + slotW / 2 + track);
}
static void splashLetter(Canvas& c, const Job&) {
  cairo_t* cr = c.cr;
  // the ring and its outline stay inside the 88 x 120 picture
  ellipse(cr, 0, -2, 29, 44);
  line(cr, pal::ink, 24);
  ellipse(cr, 0, -2, 29, 44);
  line(cr, pal::orange, 15);
  circle(cr, -10, 4, 4);
  fill(cr, pal::ink);
  circle(cr, 10, 4, 4);
  fill(cr, pal::ink);
  cairo_arc(cr, 0, -4, 8, 1.15 * M_PI, 1.85 * M_PI);
  line(cr, pal::ink, 2.5);
}
static void splashCap(Canvas& c, const Job&) {
  cairo_t* cr = c.cr;
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, -20, 34, 0, M_PI);
  cairo_close_path(cr);
  fillLine(cr, pal::blue, 3);
  ellipse(cr, 14, -22, 26, 7);
  fillLine(cr, darker(pal::blue, 0.2), 3);
  circle(cr, 0, 16, 7);
  fillLine(cr, pal::gold, 2.5);
}

void registerSplash(Painters& m) {
  m["splash.bg"] = splashBg;
  m["splash.texture"] = splashTexture;
  m["splash.text"] = splashText;
  m["splash.letter"] = splashLetter;
  m["splash.cap"] = splashCap;
}

}  // namespace gen
