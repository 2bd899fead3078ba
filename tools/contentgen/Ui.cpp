// Buttons, panels, popups, the splash, loading, home and map screens, particle pictures.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "Figures.h"
#include "Painters.h"

namespace gen {

// Reads the hint as a comma-separated list and returns its k-th part, counted from 1: for "a,b", k
// 2 gives "b". Spaces round a part are kept. A k below 1 or past the end, or an empty hint, gives
// an empty string.
std::string Job::listAt(const std::string& key, int k) const {
  std::stringstream ss(fam.hint(key));
  std::string part;
  for (int i = 1; std::getline(ss, part, ','); ++i)
    if (i == k) return part;
  return "";
}

// Reads a hint of the form "x,y". Both numbers must be there: "12" alone converts just one value,
// so the fallback is returned whole and the half-read point is dropped.
P Job::point(const std::string& key, P fallback) const {
  std::string v = fam.hint(key);
  if (v.empty()) return fallback;
  P p;
  if (std::sscanf(v.c_str(), "%lf,%lf", &p.x, &p.y) != 2) return fallback;
  return p;
}

// The table of painters by name is built on the first call and the same one is returned from then
// on, so the reference stays valid for the rest of the run. The register functions fill it in
// turn, and where two of them assign the same name the later one wins.
const Painters& painters() {
  static const Painters m = [] {
    Painters p;
    registerUi(p);
    registerSpa(p);
    registerRooms(p);
    return p;
  }();
  return m;
}

// A rounded tile round the origin: a darker body set 5 units lower shows as a thick lower edge
// beneath the face. Selecting it swaps the rim colour for gold in face and line and widens the
// line from 4 to 5.
void iconTile(cairo_t* cr, double w, double h, Rgb rim, bool selected) {
  roundRectC(cr, 0, -3, w - 6, h - 8, 18);
  fill(cr, alpha(darker(rim, 0.35), 0.5));
  roundRectC(cr, 0, 2, w - 6, h - 8, 18);
  vgrad(cr, h / 2, selected ? lighter(pal::gold, 0.55) : pal::white, -h / 2,
        selected ? pal::gold : lighter(rim, 0.7));
  // The path has to survive this fill, because the rim line is stroked along it.
  cairo_fill_preserve(cr);
  line(cr, selected ? darker(pal::gold, 0.3) : rim, selected ? 5 : 4);
}

// dashed strokes: dash(cr, on, off); dash(cr, 0, 0) switches back to solid lines
static void dash(cairo_t* cr, double on, double off) {
  // The pattern applies to every later stroke on this context until it is changed, so each dashed
  // line here is followed by dash(cr, 0, 0).
  double d[2] = {on, off};
  cairo_set_dash(cr, d, on > 0 ? 2 : 0, 0);
}

// ---------------------------------------------------------------- symbols

static void symbol(cairo_t* cr, const std::string& s, double r, Rgb c = pal::white) {
  // Line widths follow the symbol's size: r 36 gives lw 5.76, so a symbol keeps its weight
  // relative to its shape on small and large buttons.
  double lw = r * 0.16;
  if (s == "gear") {
    // Eight blunt teeth come from a star whose inner radius, 0.62 r, is close to its outer one,
    // 0.85 r.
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
    dash(cr, 0, 0);
    // The heart marks the route's end, just above the curve's last point at (0.5 r, 0.2 r).
    heart(cr, r * 0.5, r * 0.22, r * 0.18);
    fill(cr, pal::rose);
  } else if (s == "soundon" || s == "soundoff") {
    polygon(cr, {{-r * 0.75, -r * 0.28}, {-r * 0.35, -r * 0.28}, {r * 0.1, -r * 0.7}, {r * 0.1, r * 0.7},
                 {-r * 0.35, r * 0.28}, {-r * 0.75, r * 0.28}});
    fillLine(cr, c, lw * 0.7);
    if (s == "soundon") {
      for (int i = 1; i <= 2; ++i) {
        cairo_arc(cr, r * 0.05, 0, r * 0.32 * i + r * 0.1, -0.8, 0.8);
        line(cr, c, lw);
      }
    } else {
      // The two strokes of the cross are separate subpaths of one path, so a single line call
      // draws both.
      cairo_move_to(cr, r * 0.3, -r * 0.35);
      cairo_line_to(cr, r * 0.85, r * 0.35);
      cairo_move_to(cr, r * 0.85, -r * 0.35);
      cairo_line_to(cr, r * 0.3, r * 0.35);
      line(cr, pal::red, lw * 1.2);
    }
  } else if (s == "close" || s == "no") {
    for (int i = 0; i < 2; ++i) {
      // The sign flips with i: the first bar runs from lower left to upper right, the second from
      // upper left to lower right.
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
    // The tick is an open path, drawn twice because the wide ink stroke uses the path up before
    // the coloured one goes on top.
    cairo_move_to(cr, -r * 0.55, 0);
    cairo_line_to(cr, -r * 0.15, -r * 0.4);
    cairo_line_to(cr, r * 0.6, r * 0.45);
    line(cr, pal::ink, lw * 2.6);
    cairo_move_to(cr, -r * 0.55, 0);
    cairo_line_to(cr, -r * 0.15, -r * 0.4);
    cairo_line_to(cr, r * 0.6, r * 0.45);
    line(cr, c, lw * 1.4);
  } else if (s == "star") {
    // The star is gold whatever colour is passed in.
    star(cr, 0, 0, r * 0.8, r * 0.36, 5);
    fillLine(cr, pal::gold, lw * 0.7);
    shine(cr, -r * 0.15, r * 0.2, r * 0.15, r * 0.1);
  } else if (s == "shield") {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 0, r * 0.8);
    cairo_curve_to(cr, r * 0.4, r * 0.7, r * 0.7, r * 0.65, r * 0.7, r * 0.55);
    cairo_curve_to(cr, r * 0.7, -r * 0.2, r * 0.4, -r * 0.6, 0, -r * 0.85);
    cairo_curve_to(cr, -r * 0.4, -r * 0.6, -r * 0.7, -r * 0.2, -r * 0.7, r * 0.55);
    cairo_curve_to(cr, -r * 0.7, r * 0.65, -r * 0.4, r * 0.7, 0, r * 0.8);
    cairo_close_path(cr);
    fillLine(cr, c, lw * 0.7);
    circle(cr, 0, r * 0.12, r * 0.18);
    fill(cr, pal::navy);
    polygon(cr, {{-r * 0.1, r * 0.05}, {r * 0.1, r * 0.05}, {r * 0.14, -r * 0.35}, {-r * 0.14, -r * 0.35}});
    fill(cr, pal::navy);
  } else if (s == "home") {
    polygon(cr, {{0, r * 0.75}, {r * 0.8, 0}, {r * 0.55, 0}, {r * 0.55, -r * 0.65}, {-r * 0.55, -r * 0.65},
                 {-r * 0.55, 0}, {-r * 0.8, 0}});
    fillLine(cr, c, lw * 0.7);
    roundRectC(cr, 0, -r * 0.35, r * 0.32, r * 0.6, r * 0.1);
    fill(cr, pal::rose);
  } else if (s == "video") {
    roundRectC(cr, -r * 0.1, 0, r * 1.1, r * 0.8, r * 0.15);
    fillLine(cr, c, lw * 0.7);
    polygon(cr, {{r * 0.45, -r * 0.05}, {r * 0.85, r * 0.3}, {r * 0.85, -r * 0.4}});
    fillLine(cr, c, lw * 0.7);
    polygon(cr, {{-r * 0.3, -r * 0.25}, {-r * 0.3, r * 0.25}, {r * 0.15, 0}});
    fill(cr, pal::red);
  } else if (s == "nowifi") {
    for (int i = 1; i <= 3; ++i) {
      // The three arcs have radii of 0.32 r, 0.64 r and 0.96 r round the dot, so they are evenly
      // spaced.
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

// The button's raised look comes from a darker disc 0.06 r lower than the face. It reaches down to
// -1.06 r, so the radius must leave room: 0.46 of the width ends at about 0.488, inside the half
// width.
static void roundButton(cairo_t* cr, double r, Rgb c) {
  circle(cr, 0, -r * 0.06, r);
  fill(cr, darker(c, 0.35));
  circle(cr, 0, 0, r * 0.96);
  // The gradient is centred up and to the left and is 1.4 r wide, so the light seems to come from
  // there; the shine sits on the same side.
  radial(cr, -r * 0.3, r * 0.35, r * 1.4, lighter(c, 0.45), c);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, r * 0.07);
  shine(cr, -r * 0.35, r * 0.45, r * 0.35, r * 0.16, 0.45);
}

// Chooses the ground under a symbol for ui.panelbutton and ui.round. A name not listed, the empty
// one included, gets the pink at the end.
static Rgb symbolColour(const std::string& s) {
  if (s == "soundoff") return pal::grey;
  if (s == "star") return pal::orange;
  if (s == "shield") return pal::teal;
  if (s == "close" || s == "no") return pal::red;
  if (s == "home") return pal::blue;
  if (s == "gear") return pal::lavender;
  if (s == "map") return pal::green;
  return pal::pink;
}

// The long counterpart of roundButton, with the same order of dark base, graded face, ink line and
// shine. The base is 6 units lower than the face, and both are 8 narrower than the picture, which
// leaves room for the outline.
static void pillButton(cairo_t* cr, double w, double h, Rgb c) {
  roundRectC(cr, 0, -4, w - 8, h - 10, h * 0.4);
  fill(cr, darker(c, 0.35));
  roundRectC(cr, 0, 2, w - 8, h - 10, h * 0.4);
  vgrad(cr, h / 2, lighter(c, 0.4), -h / 2, c);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 3);
  shine(cr, -w * 0.2, h * 0.18, w * 0.18, h * 0.08, 0.4);
}

// ---------------------------------------------------------------- popups

static void popupFrame(cairo_t* cr, double w, double h, Rgb c) {
  // The shadow is the frame itself moved down 8 units. The frame is 24 lower than the picture, 12
  // at each end, so the shadow still ends 4 units above the bottom.
  roundRectC(cr, 0, -8, w - 16, h - 24, 40);
  fill(cr, alpha(pal::ink, 0.35));
  roundRectC(cr, 0, 0, w - 16, h - 24, 40);
  vgrad(cr, h / 2, pal::white, -h / 2, lighter(c, 0.65));
  cairo_fill_preserve(cr);
  line(cr, c, 10);
  // The stitched line runs 12 units inside the frame's edge on all sides, with a corner radius
  // reduced from 40 to 30 to suit.
  roundRectC(cr, 0, 0, w - 40, h - 48, 30);
  dash(cr, 14, 10);
  line(cr, alpha(c, 0.6), 3);
  dash(cr, 0, 0);
}

// ---------------------------------------------------------------- screens

static void softSky(Canvas& c, Rgb top, Rgb bottom) {
  // Fills the whole canvas, whatever its size, with the gradient stretched from its top to its
  // bottom, so screens of different heights get the same two end colours.
  cairo_rectangle(c.cr, c.left(), c.bottom(), c.w, c.h);
  vgrad(c.cr, c.top(), top, c.bottom(), bottom);
  cairo_fill(c.cr);
}

// Scatters n dots over the whole canvas, about one in three a heart. It draws from the caller's
// generator, so a change in n or in the draws per dot also moves whatever the caller places after
// it.
static void confettiDots(Canvas& c, Rng& r, int n, double a) {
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


// down past the picture's bottom: a long phone shows the background 132 units below the design
static void bust(cairo_t* cr, const Face& f, Rgb clothes, bool groom) {
  double lw = f.lw();
  // The shoulders hang from the chin: sy lies a quarter of the head's height below it, and body,
  // arms, neck and collar are all measured from sy.
  double sy = f.chin - f.H() * 0.25;
  smooth(cr, {{f.c.x - f.hw * 0.5, sy + 20}, {f.c.x - f.hw * 1.6, sy - 20}, {f.c.x - f.hw * 1.9, sy - 150},
              {f.c.x - f.hw * 1.9, -200}, {f.c.x + f.hw * 1.9, -200}, {f.c.x + f.hw * 1.9, sy - 150},
              {f.c.x + f.hw * 1.6, sy - 20}, {f.c.x + f.hw * 0.5, sy + 20}},
         true, 0.8);
  fillLine(cr, clothes, lw);
  // arms in sleeves: the outer one hangs by the side, the inner ones meet between the two,
  // hand in hand
  const double out = groom ? -1 : 1;
  // Both figures use this one point in design coordinates, not one relative to their own face, so
  // the inner hands meet wherever the two faces stand.
  const P meet{322, 178};
  const double sleeve = f.hw * 0.62, hand = f.hw * 0.3;
  std::vector<P> outer{{f.c.x + out * f.hw * 1.62, sy - 40}, {f.c.x + out * f.hw * 1.98, sy - 170},
                       {f.c.x + out * f.hw * 1.86, sy - 300}};
  // The inner arm ends a little to its owner's side of the meeting point: out is -1 for the groom
  // and 1 for the bride, so the hands are 0.9 of a hand apart and overlap.
  std::vector<P> inner{{f.c.x - out * f.hw * 1.62, sy - 40}, {f.c.x - out * f.hw * 1.9, sy - 190},
                       {meet.x + out * hand * 0.45, meet.y + 10}};
  for (auto* arm : {&outer, &inner}) {
    limb(cr, *arm, sleeve, clothes, lw);
    P h = arm->back();
    // The arm's last section gives the direction of the hand, which is turned to that angle and
    // set 8 percent of the section beyond the sleeve's end.
    P dir = h - (*arm)[1];
    double deg = std::atan2(dir.y, dir.x) * 180 / M_PI;
    ellipse(cr, h.x + dir.x * 0.08, h.y + dir.y * 0.08, hand * 1.25, hand, deg);
    fillLine(cr, f.skin, lw);
  }
  // The neck goes over the body and under the collar and the head, so both of its ends are
  // covered.
  drawNeck(cr, f, sy - 10);
  if (groom) {
    polygon(cr, {{f.c.x - f.neckW * 1.3, sy + 5}, {f.c.x + f.neckW * 1.3, sy + 5}, {f.c.x, sy - 120}});
    fillLine(cr, pal::white, lw);
    // The bow is two triangles that share the tip at (f.c.x, sy - 8), one on each side.
    polygon(cr, {{f.c.x, sy - 8}, {f.c.x - 22, sy + 6}, {f.c.x - 22, sy - 22}});
    fillLine(cr, pal::rose, lw);
    polygon(cr, {{f.c.x, sy - 8}, {f.c.x + 22, sy + 6}, {f.c.x + 22, sy - 22}});
    fillLine(cr, pal::rose, lw);
  } else {
    for (int i = 0; i < 9; ++i) {
      // The pearls run from 207 to 333 degrees, the lower part of the ellipse, so the necklace
      // hangs; the fifth of the nine is at 270 degrees, its lowest point.
      double a = M_PI * (1.15 + 0.7 * i / 8.0);
      circle(cr, f.c.x + f.neckW * 1.5 * std::cos(a), sy + 8 + f.neckW * 1.3 * std::sin(a), 4);
      fillLine(cr, pal::white, 1.5);
    }
  }
  HeadStyle hs;
  drawHead(cr, f, hs);
  if (groom) drawBoyHair(cr, f, 1);
  else {
    // Hair is drawn over the finished head, and the band over the hair.
    drawHair(cr, f, 17);
    drawHairband(cr, f, 1);
  }
}

// Paints the home screen from back to front: sky, clouds, ground, arch, confetti, then the couple.
// The bride comes last, so her hand lies over the groom's where they meet.
static void homeBg(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  softSky(c, hex(0xffd6e6), hex(0xfff4e0));
  Rng& r = j.rng;
  for (int i = 0; i < 8; ++i) cloud(cr, r.range(c.left(), c.right()), r.range(700, c.top()), r.range(26, 50));
  // garden ground and a flower arch
  smooth(cr, {{c.left() - 50, 430}, {0, 470}, {320, 440}, {640, 480}, {c.right() + 50, 440}, {c.right() + 50, c.bottom() - 10},
              {c.left() - 50, c.bottom() - 10}}, true, 0.6);
  // The ground runs past both sides and ends 10 units under the canvas, so its curved edges stay
  // out of sight.
  vgrad(cr, 470, hex(0xa8e6a0), c.bottom(), hex(0x6cc66a));
  cairo_fill(cr);
  // The arch covers 9 to 171 degrees of a circle round (320, 520). Ink 34 wide under white 26 wide
  // leaves a 4 unit outline on each side.
  cairo_arc(cr, 320, 520, 290, 0.05 * M_PI, 0.95 * M_PI);
  line(cr, pal::ink, 34);
  cairo_arc(cr, 320, 520, 290, 0.05 * M_PI, 0.95 * M_PI);
  line(cr, hex(0xffffff), 26);
  for (int i = 0; i <= 16; ++i) {
    // Seventeen flowers sit on the arch's own circle, from about 11 to 169 degrees, so they start
    // and end just inside its feet. The colours repeat every three.
    double a = M_PI * (0.06 + 0.88 * i / 16.0);
    P q{320 + 290 * std::cos(a), 520 + 290 * std::sin(a)};
    circle(cr, q.x, q.y, 18);
    fillLine(cr, i % 3 == 0 ? pal::pink : (i % 3 == 1 ? pal::lilac : pal::peach), 3);
    circle(cr, q.x, q.y, 6);
    fill(cr, pal::gold);
  }
  confettiDots(c, r, 60, 0.6);
  bust(cr, faceOf("home.groom"), pal::navy, true);
  bust(cr, faceOf("home.bride"), pal::white, false);
}

// The title plate is an ellipse with a copy 6 units lower as its shadow, and the words go on in
// two passes over it.
static void homeTitle(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  ellipse(cr, 0, -6, c.w * 0.47, c.h * 0.4);
  fill(cr, alpha(pal::ink, 0.25));
  ellipse(cr, 0, 0, c.w * 0.47, c.h * 0.4);
  vgrad(cr, c.h / 2, pal::white, -c.h / 2, lighter(pal::pink, 0.5));
  cairo_fill_preserve(cr);
  line(cr, pal::rose, 8);
  TextStyle st;
  st.size = 92;
  st.fill = pal::rose;
  st.outline = pal::white;
  st.outlineWidth = 16;
  // This pass lays down a 16 unit white outline as a halo; the second pass draws the bare letters
  // over it at the same place, so the halo cannot narrow them.
  text(cr, j.text(), 0, 12, st);
  st.outline = pal::ink;
  st.outlineWidth = 0;
  st.fill = pal::rose;
  text(cr, j.text(), 0, 12, st);
  for (int i = 0; i < 5; ++i) {
    // Five hearts 100 apart, centred on the title; every second one is 10 units higher.
    heart(cr, -200 + i * 100, -78 + (i % 2) * 10, 12);
    fillLine(cr, itemColour(1 + i * 3), 2);
  }
  sparkle(cr, 240, 70, 18, pal::gold);
  sparkle(cr, -250, 60, 14, pal::gold);
}

static void homePlay(Canvas& c, const Job&) {
  roundButton(c.cr, c.w * 0.46, pal::green);
  symbol(c.cr, "play", c.w * 0.4);
}

static void homeMore(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  roundRectC(cr, 0, -3, c.w - 10, c.h - 10, 24);
  fill(cr, darker(pal::purple, 0.3));
  roundRectC(cr, 0, 0, c.w - 10, c.h - 10, 24);
  vgrad(cr, c.h / 2, lighter(pal::purple, 0.4), -c.h / 2, pal::purple);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 3);
  // a 2x2 grid of little game thumbnails, different for every icon
  for (int i = 0; i < 4; ++i) {
    // Counting goes left to right from the top row, since y is upward: i 0 is at (-22, 22) and i 3
    // at (22, -22). Tiles of 36 at a pitch of 44 leave 8 between them.
    double x = (i % 2 ? 1 : -1) * 22, y = (i / 2 ? -1 : 1) * 22;
    roundRectC(cr, x, y, 36, 36, 9);
    // The remainder keeps the index from 1 to 15: for icon 1 the four tiles take colours 4, 8, 12
    // and 1.
    fillLine(cr, itemColour(1 + (j.k() * 3 + i * 4) % 15), 2);
    // Over the four tiles k + i passes through every remainder, so each icon shows all four shapes
    // once and k only changes where they start.
    switch ((j.k() + i) % 4) {
      case 0: star(cr, x, y, 11, 5, 5); break;
      case 1: heart(cr, x, y, 10); break;
      case 2: circle(cr, x, y, 9); break;
      default: polygon(cr, {{x - 9, y - 8}, {x + 9, y - 8}, {x, y + 10}}); break;
    }
    fill(cr, pal::white);
  }
}

// Draws a picture for an invented game from its number alone: k chooses the ground, skin, hair,
// figure and the three things beside it.
static void gameTile(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  int k = j.k();
  Rgb bg = itemColour(1 + (k * 4) % 15);
  roundRectC(cr, 0, -4, c.w - 10, c.h - 10, 22);
  fill(cr, alpha(pal::ink, 0.3));
  roundRectC(cr, 0, 0, c.w - 10, c.h - 10, 22);
  vgrad(cr, c.h / 2, lighter(bg, 0.5), -c.h / 2, bg);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 3);
  Rng r("tile" + std::to_string(k));
  // a small imaginary game: a character face and its things
  Face f = faceOf("home.bride");
  // f is a copy, so moving it leaves the bride on the home screen alone. Each feature is set again
  // by its own coordinates because moving the centre does not carry them along: the eyes are 12
  // either side of x -40 and the ears 38.
  f.c = {-40, -5};
  double s = 0.55;
  f.hw *= s;
  f.top = f.c.y + 50;
  f.chin = f.c.y - 46;
  f.eyeL = {-52, 0};
  f.eyeR = {-28, 0};
  f.eyeW = 7;
  f.eyeH = 5;
  f.mouth = {-40, -22};
  f.mouthW = 14;
  f.nose = {-40, -10};
  f.earL = {-78, -8};
  f.earR = {-2, -8};
  f.ear = 6;
  f.cheekL = {-58, -16};
  f.cheekR = {-22, -16};
  f.skin = k % 3 == 0 ? pal::skinDeep : (k % 3 == 1 ? pal::skinLight : pal::skinWarm);
  // Even numbers show a boy and odd ones a girl, and the hair function further down follows this
  // flag; k is also the hair's number.
  f.male = k % 2 == 0;
  HeadStyle hs;
  drawHead(cr, f, hs);
  if (f.male) drawBoyHair(cr, f, k);
  else drawHair(cr, f, k);
  for (int i = 0; i < 3; ++i) {
    // The things go in a zigzag at (35, 30), (69, 2) and (35, -26), to the right of the face.
    double x = 35 + (i % 2) * 34, y = 30 - i * 28;
    switch ((k + i) % 4) {
      case 0: star(cr, x, y, 14, 6, 5); break;
      case 1: heart(cr, x, y, 12); break;
      case 2: circle(cr, x, y, 11); break;
      default: roundRectC(cr, x, y, 22, 22, 5); break;
    }
    fillLine(cr, itemColour(1 + (k + i * 5) % 15), 2.5);
  }
}

static void morePopup(Canvas& c, const Job&) {
  popupFrame(c.cr, c.w, c.h, pal::purple);
  for (int i = 0; i < 3; ++i) sparkle(c.cr, -220 + i * 220, 395, 14, pal::gold);
}

// splash: a soft blob behind the publisher's name, whose "O" drops in with a little cap
static void splashBg(Canvas& c, const Job&) {
  // a warm blush rising from the bottom, never plain white, with soft glows round the name
  softSky(c, hex(0xfffafc), hex(0xffe6ef));
  // The glow is centred on the name's place, not on the canvas. Painting instead of filling a
  // shape needs no path, and the gradient's clear outer colour leaves the sky as it is.
  radial(c.cr, 320, 575, 520, alpha(pal::white, 0.9), alpha(pal::white, 0));
  cairo_paint(c.cr);
}
static void splashTexture(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  // The origin moves to the canvas's centre, so the positions below are distances from it; c.cx -
  // 320 is what turns a design position into such a distance.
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
  // The slot's place is a design x, taken from the hint or 439 by default. Subtracting c.cx gives
  // the same place measured from the canvas's centre, where the letters are laid. A hint that is
  // not a number makes std::stod throw.
  const double slotAt = std::stod(j.hint("gap", "439")), gapX = slotAt - c.cx;
  const double slotW = 88;
  TextStyle st;
  st.fill = pal::rose;
  st.outline = pal::ink;
  st.outlineWidth = 7;
  // The slot is the second space in the text, so the text must have two. "AB CD EF" splits into
  // "AB CD" and "EF", and the space itself is dropped.
  size_t slot = t.find(' ', t.find(' ') + 1);
  std::string before = t.substr(0, slot), after = t.substr(slot + 1);
  // Widths are summed letter by letter because the letters are also drawn one at a time; the width
  // of the whole string could differ through kerning.
  auto widths = [&](const std::string& s, double size) {
    double w = 0;
    for (char ch : s) w += textWidth(c.cr, std::string(1, ch), size);
    return w;
  };
  // Both are declared outside the loop because the spacing and the first part's width found there
  // are needed to place the letters afterwards.
  double track = 0, wb = 0;
  // Sizes are tried from 64 down in steps of 2, and the first whose right end fits is kept. For
  // the spacing, take slot 439, wb 300, wa 100 and 12 letters before against 4 after: (238 - 300 +
  // 100) / 8 = 4.75.
  for (st.size = 64; st.size > 36; st.size -= 2) {
    wb = widths(before, st.size);
    double wa = widths(after, st.size);
    // left end + right end = 640, with one spacing more on the slot's left than on its right
    track = before.size() > after.size()
                ? (2 * (slotAt - 320) - wb + wa) / double(before.size() - after.size())
                : 0;
    // past a few units the letters stop reading as one word: nearer the middle is enough then
    track = std::clamp(track, 0.0, kMostTracking);
    // One spacing lies between the slot and the first letter after it, and one between each pair
    // of letters, which makes after.size() spacings in all.
    double right = slotAt + slotW / 2 + track * double(after.size()) + wa;
    if (right + st.outlineWidth <= c.right() - 6) break;
  }
  cairo_translate(c.cr, c.cx, c.cy);
  // Here x is the left edge of the next letter while text is given its middle, hence the w / 2. A
  // space draws nothing but still moves x on.
  auto lay = [&](const std::string& s, double x) {
    for (char ch : s) {
      double w = textWidth(c.cr, std::string(1, ch), st.size);
      if (ch != ' ') text(c.cr, std::string(1, ch), x + w / 2, -10, st);
      x += w + track;
    }
  };
  // The start is worked back from the slot. At 439 the slot's left side is 395; with 10 letters
  // 200 wide and a spacing of 5, the part starts at 395 - 5 - (200 + 45) = 145, less c.cx.
  lay(before, gapX - slotW / 2 - track - (wb + track * double(before.size() - 1)));
  lay(after, gapX + slotW / 2 + track);
}
static void splashLetter(Canvas& c, const Job&) {
  cairo_t* cr = c.cr;
  // the ring and its outline stay inside the 88 x 120 picture
  ellipse(cr, 0, -2, 29, 44);
  // Half of the 24 unit stroke lies outside the ellipse, so the ring reaches 41 to each side and
  // down to -58, within the picture's 44 and 60.
  line(cr, pal::ink, 24);
  ellipse(cr, 0, -2, 29, 44);
  line(cr, pal::orange, 15);
  circle(cr, -10, 4, 4);
  fill(cr, pal::ink);
  circle(cr, 10, 4, 4);
  fill(cr, pal::ink);
  // This arc runs through 270 degrees, the lower side with y upward, so the mouth smiles.
  cairo_arc(cr, 0, -4, 8, 1.15 * M_PI, 1.85 * M_PI);
  line(cr, pal::ink, 2.5);
}
static void splashCap(Canvas& c, const Job&) {
  cairo_t* cr = c.cr;
  cairo_new_sub_path(cr);
  // The dome is the upper half of a circle, closed along y -20. The brim lies over that straight
  // edge, shifted 14 to the right, and the button sits at the dome's top, y 14.
  cairo_arc(cr, 0, -20, 34, 0, M_PI);
  cairo_close_path(cr);
  fillLine(cr, pal::blue, 3);
  ellipse(cr, 14, -22, 26, 7);
  fillLine(cr, darker(pal::blue, 0.2), 3);
  circle(cr, 0, 16, 7);
  fillLine(cr, pal::gold, 2.5);
}

static void loadingBg(Canvas& c, const Job& j) {
  softSky(c, hex(0xc8e8ff), hex(0xffe0ee));
  confettiDots(c, j.rng, 90, 0.45);
}
static void loadingEmblem(Canvas& c, const Job&) {
  cairo_t* cr = c.cr;
  circle(cr, 0, 0, 138);
  radial(cr, -30, 40, 180, pal::white, lighter(pal::pink, 0.3));
  cairo_fill_preserve(cr);
  line(cr, pal::rose, 8);
  // two rings and a heart
  for (double s : {-1.0, 1.0}) {
    // The rings' centres are 60 apart and their radius is 42, so they cross. Each is finished in
    // ink and gold before the next, which puts the right one in front.
    circle(cr, s * 30, -30, 42);
    line(cr, pal::ink, 18);
    circle(cr, s * 30, -30, 42);
    line(cr, pal::gold, 11);
  }
  // The stone sits on the right ring, whose centre line reaches y 12 at its top.
  almond(cr, {30, 16}, 14, 9, 90);
  fillLine(cr, pal::sky, 3);
  heart(cr, 0, 60, 44);
  fillLine(cr, pal::rose, 4);
  shine(cr, -16, 74, 12, 7);
}
static void loadingRays(Canvas& c, const Job&) {
  cairo_t* cr = c.cr;
  for (int i = 0; i < 16; ++i) {
    // Each ray is 11.25 degrees wide and they start every 22.5, so rays and gaps are equal.
    double a0 = i * 2 * M_PI / 16, a1 = a0 + M_PI / 16;
    // Starting at the centre makes cairo join it to the arc's first point, and closing the path
    // adds the other side of the wedge.
    cairo_move_to(cr, 0, 0);
    cairo_arc(cr, 0, 0, 375, a0, a1);
    cairo_close_path(cr);
    radial(cr, 0, 0, 375, alpha(pal::white, 0.85), alpha(pal::white, 0));
    cairo_fill(cr);
  }
}
// The corner radius is half the height, which makes the ends round. The inner groove is 12 units
// in from the outer shape on all sides.
static void barBack(Canvas& c, const Job&) {
  roundRectC(c.cr, 0, 0, c.w - 6, c.h - 6, (c.h - 6) / 2);
  fillLine(c.cr, alpha(pal::white, 0.85), 5, pal::rose);
  roundRectC(c.cr, 0, 0, c.w - 30, c.h - 30, (c.h - 30) / 2);
  fill(c.cr, alpha(pal::ink, 0.15));
}
static void barFront(Canvas& c, const Job&) {
  cairo_t* cr = c.cr;
  // Unlike the back, this bar uses the full width of its picture and has no outline.
  roundRectC(cr, 0, 0, c.w, c.h - 4, (c.h - 4) / 2);
  vgrad(cr, c.h / 2, lighter(pal::rose, 0.35), -c.h / 2, pal::rose);
  cairo_fill(cr);
  cairo_save(cr);
  // The slanted stripes run the full height and past the rounded ends, so they are clipped to the
  // bar's own shape. The restore must come before the gloss line, or that would be clipped as
  // well.
  roundRectC(cr, 0, 0, c.w, c.h - 4, (c.h - 4) / 2);
  cairo_clip(cr);
  for (double x = -c.w / 2; x < c.w / 2; x += 34) {
    // Stripes are 14 wide, lean 20 to the right and repeat every 34, so one stripe's top ends
    // above the place where the next one's foot begins.
    polygon(cr, {{x, -c.h / 2.0}, {x + 14, -c.h / 2.0}, {x + 34, c.h / 2.0}, {x + 20, c.h / 2.0}});
    fill(cr, alpha(pal::white, 0.25));
  }
  cairo_restore(cr);
  roundRectC(cr, 0, 6, c.w - 30, 6, 3);
  fill(cr, alpha(pal::white, 0.45));
}

// level map: a winding path over meadows and up into the sky, through the eleven tokens
static const P kTokens[11] = {{503, 234}, {152, 361}, {499, 520}, {145, 691}, {490, 873}, {146, 1112},
                              {476, 1298}, {148, 1512}, {498, 1707}, {147, 1956}, {467, 2088}};
static void mapBg(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  int part = j.k();  // 1 lower half, 2 upper half of the 2272-unit map
  double base = (part - 1) * 1136.0;
  cairo_save(cr);
  // The upper half moves down by 1136, so both pictures run the same drawing code in map
  // coordinates and each shows its own part.
  cairo_translate(cr, 0, -base);  // draw in map coordinates
  // 860 across: a 4:3 tablet shows 852 units of the map's width
  cairo_rectangle(cr, -110, base, 860, 1136);
  // The gradient spans the full 2272 units in both parts, not just the visible half, so the
  // colours agree where the pictures join.
  vgrad(cr, 2272, hex(0xbfe6ff), 0, hex(0xfff0f6));
  cairo_fill(cr);
  // Seeded by a fixed name instead of taken from the job: both halves must scatter the same clouds
  // and flowers, or one that crosses the join at 1136 would be cut off.
  Rng r("map");
  for (int i = 0; i < 18; ++i) cloud(cr, r.range(-90, 730), r.range(1000, 2272), r.range(24, 46));
  // rolling hills at the bottom half
  for (int i = 0; i < 4; ++i) {
    double y = 900 - i * 220;
    // The hills start at 900 and come 220 lower each time, so every nearer one is drawn over the
    // foot of the one behind it. Each reaches 400 below its start, which leaves no gap between
    // them.
    smooth(cr, {{-170, y + 30}, {-60, y}, {160, y + 80}, {400, y + 20}, {700, y + 90}, {810, y + 50},
                {810, y - 400}, {-170, y - 400}},
           true, 0.7);
    fill(cr, mix(hex(0xbfeab0), hex(0x7cc870), i / 3.0));
  }
  // the path
  std::vector<P> path(kTokens, kTokens + 11);
  // Extra points below 0 and above 2272 carry the path off both ends of the map, so its round
  // bends are not seen to stop.
  path.insert(path.begin(), P{560, -40});
  path.push_back({420, 2320});
  // The same curve is built three times, since each stroke uses it up: a 62 wide edge, a 52 wide
  // surface and the dashed middle line.
  smooth(cr, path, false, 1.0);
  line(cr, alpha(pal::ink, 0.5), 62);
  smooth(cr, path, false, 1.0);
  line(cr, hex(0xffe9c2), 52);
  smooth(cr, path, false, 1.0);
  dash(cr, 18, 22);
  line(cr, alpha(pal::white, 0.9), 8);
  dash(cr, 0, 0);
  // flowers and hearts along the way
  for (int i = 0; i < 94; ++i) {
    double x = r.range(-100, 740), y = r.range(0, 2272);
    bool near = false;
    // Nothing is planted within 120 units of a token, which keeps the tokens, 66 in radius, clear.
    // A skipped place is not replaced, so fewer than 94 may appear.
    for (P t : kTokens) near = near || std::hypot(t.x - x, t.y - y) < 120;
    if (near) continue;
    // Flowers grow up to y 1150, about where the meadows end; hearts and stars take over in the
    // sky above.
    if (y < 1150) {
      for (int p = 0; p < 5; ++p) {
        double a = p * 2 * M_PI / 5;
        circle(cr, x + 7 * std::cos(a), y + 7 * std::sin(a), 6);
      }
      fill(cr, alpha(itemColour(1 + r.pick(15)), 0.9));
      circle(cr, x, y, 4);
      fill(cr, pal::gold);
    } else {
      if (r.pick(2)) heart(cr, x, y, r.range(7, 12));
      else star(cr, x, y, r.range(6, 11), 4, 5);
      fill(cr, alpha(r.pick(2) ? pal::white : pal::gold, 0.8));
    }
  }
  cairo_restore(cr);
}

// Draws the picture for level n round the origin, with s as its overall size. Numbers without a
// case, 11 among them, get the cake.
static void levelIcon(cairo_t* cr, int n, double s) {
  switch (n) {
    case 1:  // planner makeup: lipstick
    case 4:  // bride makeup
      drawItemIcon(cr, n == 1 ? "lips" : "blush", n == 1 ? 3 : 1, s);
      break;
    case 2: drawItemIcon(cr, "bag", 4, s); break;
    case 3:  // bride spa: bubbles and soap
      for (int i = 0; i < 4; ++i) {
        // Every second bubble is 0.12 s higher, and the soap drawn afterwards covers their lower
        // parts.
        circle(cr, -s * 0.25 + i * s * 0.17, s * 0.12 * (i % 2), s * 0.16);
        fillLine(cr, alpha(pal::sky, 0.8), 2);
      }
      roundRectC(cr, 0, -s * 0.2, s * 0.6, s * 0.32, s * 0.1);
      fillLine(cr, pal::pink, 2.5);
      break;
    case 5: drawItemIcon(cr, "dress", 2, s); break;
    case 6:  // groom spa: a towel and drops
      roundRectC(cr, 0, 0, s * 0.7, s * 0.5, s * 0.08);
      fillLine(cr, pal::sky, 2.5);
      for (int i = 0; i < 3; ++i) {
        drop(cr, -s * 0.2 + i * s * 0.2, s * 0.35, s * 0.07);
        fillLine(cr, pal::blue, 2);
      }
      break;
    case 7: drawItemIcon(cr, "suit", 1, s); break;
    case 8:  // stage: an arch
      cairo_arc(cr, 0, -s * 0.15, s * 0.32, 0, M_PI);
      line(cr, pal::ink, s * 0.14);
      cairo_arc(cr, 0, -s * 0.15, s * 0.32, 0, M_PI);
      line(cr, pal::pink, s * 0.09);
      for (int i = 0; i < 5; ++i) {
        // The five flowers stand every 45 degrees on the arch's own circle, so the first and last
        // mark its feet.
        double a = M_PI * i / 4;
        circle(cr, s * 0.32 * std::cos(a), -s * 0.15 + s * 0.32 * std::sin(a), s * 0.07);
        fillLine(cr, pal::white, 1.5);
      }
      break;
    case 9:  // ceremony: rings
      for (int k = -1; k <= 1; k += 2) {
        circle(cr, k * s * 0.13, -s * 0.05, s * 0.2);
        line(cr, pal::ink, s * 0.11);
        circle(cr, k * s * 0.13, -s * 0.05, s * 0.2);
        line(cr, pal::gold, s * 0.06);
      }
      heart(cr, 0, s * 0.25, s * 0.1);
      fill(cr, pal::rose);
      break;
    case 10:  // cleaning: a broom
      cairo_move_to(cr, s * 0.25, s * 0.35);
      cairo_line_to(cr, -s * 0.1, -s * 0.1);
      line(cr, pal::brown, s * 0.07);
      polygon(cr, {{-s * 0.05, -s * 0.05}, {-s * 0.35, -s * 0.35}, {-s * 0.12, -s * 0.42}, {s * 0.05, -s * 0.15}});
      fillLine(cr, pal::gold, 2.5);
      break;
    default:  // dinner: a cake
      roundRectC(cr, 0, -s * 0.22, s * 0.6, s * 0.22, s * 0.05);
      fillLine(cr, pal::pink, 2.5);
      roundRectC(cr, 0, 0, s * 0.42, s * 0.2, s * 0.05);
      fillLine(cr, pal::white, 2.5);
      heart(cr, 0, s * 0.2, s * 0.08);
      fill(cr, pal::rose);
      break;
  }
}

static void mapToken(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  int n = j.k();
  // Going up by 2 within 15 colours gives each of the eleven levels a different index: level 1
  // takes 3, level 7 takes 15 and level 8 goes on at 2.
  Rgb col = itemColour(1 + (n * 2) % 15);
  circle(cr, 0, -6, 66);
  fill(cr, alpha(pal::ink, 0.3));
  circle(cr, 0, 0, 66);
  fill(cr, pal::white);
  circle(cr, 0, 0, 66);
  line(cr, pal::ink, 4);
  // The coloured disc is 10 smaller than the white one, which leaves the white showing as a rim.
  circle(cr, 0, 0, 56);
  vgrad(cr, 56, lighter(col, 0.55), -56, col);
  cairo_fill_preserve(cr);
  line(cr, darker(col, 0.2), 3);
  levelIcon(cr, n, 80);
  // the level's number on a little ribbon
  roundRectC(cr, 0, -56, 58, 32, 14);
  fillLine(cr, pal::rose, 3);
  TextStyle st;
  st.size = 24;
  st.outlineWidth = 4;
  text(cr, std::to_string(n), 0, -56, st);
}

static void mapBadge(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  int f = j.k();  // five frames of a twinkling badge
  // The badge turns 14 degrees per frame. A five-pointed star looks the same after 72, so going
  // from frame 5 back to frame 1 is almost as even a step as the others.
  double rot = 90 + (f - 1) * 14;
  star(cr, 0, 0, 30 + (f % 2) * 2, 14, 5, rot);
  fillLine(cr, pal::gold, 3);
  symbol(cr, "done", 14);
  // The small sparkle moves round the badge by 1.3 radians a frame and grows from 7 to 11.
  sparkle(cr, 22 * std::cos(f * 1.3), 22 * std::sin(f * 1.3), 6 + f);
}

// ---------------------------------------------------------------- particle pictures

static void fxGlow(Canvas& c, const Job&) {
  // The gradient becomes fully clear exactly at the circle's edge, so the glow has no visible rim.
  radial(c.cr, 0, 0, c.w / 2, alpha(pal::white, 1), alpha(pal::white, 0));
  circle(c.cr, 0, 0, c.w / 2);
  cairo_fill(c.cr);
}
static void fxSpark(Canvas& c, const Job&) {
  radial(c.cr, 0, 0, c.w * 0.3, alpha(pal::white, 0.9), alpha(pal::white, 0));
  circle(c.cr, 0, 0, c.w * 0.3);
  cairo_fill(c.cr);
  sparkle(c.cr, 0, 0, c.w * 0.48);
}
static void fxStar(Canvas& c, const Job&) {
  star(c.cr, 0, 0, c.w * 0.46, c.w * 0.2, 5);
  fill(c.cr, pal::white);
}
static void fxConfetti(Canvas& c, const Job&) {
  roundRectC(c.cr, 0, 0, c.w * 0.5, c.h * 0.85, 3);
  fill(c.cr, pal::white);
}
static void fxDrop(Canvas& c, const Job&) {
  drop(c.cr, 0, -3, c.w * 0.28);
  radial(c.cr, -3, 0, c.w * 0.5, pal::white, alpha(pal::white, 0.7));
  cairo_fill(c.cr);
}
static void fxPuff(Canvas& c, const Job&) {
  // Each entry is x, y and radius as shares of the width. The farthest puff sideways reaches 0.15
  // + 0.24 = 0.39, so the cloud stays inside the half width of 0.5.
  for (auto [x, y, r] : {std::tuple{0.0, 0.0, 0.32}, {-0.14, 0.08, 0.22}, {0.15, 0.06, 0.24}, {0.0, -0.12, 0.22}}) {
    radial(c.cr, x * c.w, y * c.w, r * c.w, alpha(pal::white, 0.9), alpha(pal::white, 0));
    circle(c.cr, x * c.w, y * c.w, r * c.w);
    cairo_fill(c.cr);
  }
}

// ---------------------------------------------------------------- registry

void registerUi(Painters& m) {
  m["ui.strip"] = [](Canvas& c, const Job&) {
    cairo_rectangle(c.cr, c.left(), c.bottom(), c.w, c.h);
    fill(c.cr, pal::black);
  };
  m["ui.dim"] = [](Canvas& c, const Job&) {
    cairo_rectangle(c.cr, c.left(), c.bottom(), c.w, c.h);
    fill(c.cr, alpha(hex(0x1a1020), 0.62));
  };
  m["ui.hand"] = [](Canvas& c, const Job&) {
    // a pointing hand whose fingertip is the picture's top-left corner
    cairo_t* cr = c.cr;
    double L = c.left(), T = c.top();
    cairo_save(cr);
    // With the origin at the top left corner, everything of the hand has x positive and y
    // negative. The finger starts at (6, -6), leaving room for its rounded tip and outline.
    cairo_translate(cr, L, T);
    limb(cr, {{6, -6}, {34, -40}}, 18, pal::skinLight, 3);
    smooth(cr, {{22, -40}, {46, -30}, {80, -52}, {92, -92}, {70, -116}, {36, -108}, {20, -80}}, true, 0.8);
    fillLine(cr, pal::skinLight, 3);
    for (int i = 0; i < 3; ++i) {
      ellipse(cr, 56 + i * 12, -50 - i * 6, 8, 12, -30);
      fillLine(cr, pal::skinLight, 2.5);
    }
    roundRectC(cr, 80, -108, 36, 22, 6);
    fillLine(cr, pal::sky, 3);
    ellipse(cr, 12, -12, 5, 4, -45);
    fill(cr, alpha(pal::white, 0.8));
    cairo_restore(cr);
  };
  m["ui.ring"] = [](Canvas& c, const Job&) {
    circle(c.cr, 0, 0, c.w * 0.4);
    line(c.cr, pal::ink, 12);
    circle(c.cr, 0, 0, c.w * 0.4);
    line(c.cr, pal::gold, 7);
  };
  m["ui.done"] = [](Canvas& c, const Job&) {
    roundButton(c.cr, c.w * 0.44, pal::green);
    symbol(c.cr, "done", c.w * 0.4);
  };
  m["ui.panelbutton"] = [](Canvas& c, const Job& j) {
    // A job without a number counts as the first, because the list starts at 1 and position 0
    // would give an empty name.
    std::string s = j.listAt("symbols", j.k() > 0 ? j.k() : 1);
    // The name sets both the ground and the drawing. A name that symbol does not know leaves a
    // plain pink button.
    roundButton(c.cr, c.w * 0.45, symbolColour(s));
    symbol(c.cr, s, c.w * 0.36);
  };
  m["ui.round"] = [](Canvas& c, const Job& j) {
    std::string s = j.hint("symbol");
    roundButton(c.cr, c.w * 0.45, symbolColour(s));
    symbol(c.cr, s, c.w * 0.36, s == "star" ? pal::gold : pal::white);
  };
  m["ui.remove"] = [](Canvas& c, const Job&) {
    iconTile(c.cr, c.w, c.h, pal::red, false);
    circle(c.cr, 0, 2, c.w * 0.3);
    fillLine(c.cr, lighter(pal::red, 0.2), 3);
    symbol(c.cr, "close", c.w * 0.3);
  };
  m["ui.video"] = [](Canvas& c, const Job&) {
    circle(c.cr, 0, 0, c.w * 0.46);
    fillLine(c.cr, pal::orange, 3);
    symbol(c.cr, "video", c.w * 0.32);
  };
  m["ui.popup"] = [](Canvas& c, const Job& j) {
    // The icon's name also sets the mood: a video popup has an orange frame and disc, every other
    // one a blue frame and a sky disc.
    popupFrame(c.cr, c.w, c.h, j.hint("icon") == "video" ? pal::orange : pal::blue);
    cairo_save(c.cr);
    // icon and words keep to the upper half: the scenes put their buttons 80 to 90 units
    // below the popup's centre
    cairo_translate(c.cr, 0, 122);
    circle(c.cr, 0, 0, 44);
    fillLine(c.cr, j.hint("icon") == "video" ? pal::orange : pal::sky, 4);
    symbol(c.cr, j.hint("icon"), 36);
    // Undoes the move to the icon's centre, so the text box below is again placed from the popup's
    // own centre.
    cairo_restore(c.cr);
    TextStyle st;
    st.size = 36;
    st.fill = pal::white;
    st.outline = pal::ink;
    st.outlineWidth = 6;
    textBox(c.cr, j.text(), 0, 36, c.w - 90, 84, st);
  };
  m["ui.button"] = [](Canvas& c, const Job& j) {
    std::string s = j.hint("symbol");
    // Only the no button is red; any other symbol gets green.
    pillButton(c.cr, c.w, c.h, s == "no" ? pal::red : pal::green);
    symbol(c.cr, s, c.h * 0.4, pal::white);
  };
  m["splash.bg"] = splashBg;
  m["splash.texture"] = splashTexture;
  m["splash.text"] = splashText;
  m["splash.letter"] = splashLetter;
  m["splash.cap"] = splashCap;
  m["loading.bg"] = loadingBg;
  m["loading.emblem"] = loadingEmblem;
  m["loading.rays"] = loadingRays;
  m["loading.barback"] = barBack;
  m["loading.barfront"] = barFront;
  m["home.bg"] = homeBg;
  m["home.blink"] = [](Canvas& c, const Job& j) {
    // The lids use the same face that homeBg gives its figure, looked up by "home." and the hint,
    // so they land exactly on the eyes in the background.
    drawClosedEyes(c.cr, faceOf("home." + j.hint("who")));
  };
  m["home.title"] = homeTitle;
  m["home.play"] = homePlay;
  m["home.more"] = homeMore;
  m["home.morepopup"] = morePopup;
  m["home.gametile"] = gameTile;
  m["map.bg"] = mapBg;
  m["map.token"] = mapToken;
  m["map.badge"] = mapBadge;
  m["fx.glow"] = fxGlow;
  m["fx.spark"] = fxSpark;
  m["fx.star"] = fxStar;
  m["fx.confetti"] = fxConfetti;
  m["fx.drop"] = fxDrop;
  m["fx.puff"] = fxPuff;
  m["wd.next"] = [](Canvas& c, const Job&) {
    pillButton(c.cr, c.w, c.h, pal::orange);
    symbol(c.cr, "next", c.h * 0.36);
  };
  m["wd.bubble"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    roundRectC(cr, 0, -6, c.w - 16, c.h - 20, 36);
    fill(cr, alpha(pal::ink, 0.3));
    roundRectC(cr, 0, 0, c.w - 16, c.h - 20, 36);
    vgrad(cr, c.h / 2, pal::white, -c.h / 2, hex(0xfff1f6));
    cairo_fill_preserve(cr);
    line(cr, pal::rose, 6);
    for (int i = 0; i < 2; ++i) {
      // One heart goes in each upper corner: i 0 gives 40 units in from the left side and i 1
      // gives 40 in from the right.
      heart(cr, -c.w / 2 + 40 + i * (c.w - 80), c.h / 2 - 34, 10);
      fill(cr, pal::pink);
    }
    TextStyle st;
    st.size = 30;
    st.fill = pal::ink;
    st.outlineWidth = 0;
    // leave the lower right corner to the Next button
    textBox(cr, j.text(), -10, 20, c.w - 80, c.h - 90, st);
  };
}

}  // namespace gen
