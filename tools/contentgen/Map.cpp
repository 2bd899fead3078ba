// The level map: the path, the level tokens and the badges of levels done.
#include <cmath>

#include "Painters.h"
#include "UiParts.h"

namespace gen {

// level map: a winding path over meadows and up into the sky, through the eleven tokens
static const P kTokens[11] = {{503, 234}, {152, 361}, {499, 520}, {145, 691}, {490, 873}, {146, 1112},
                              {476, 1298}, {148, 1512}, {498, 1707}, {147, 1956}, {467, 2088}};
static void mapBg(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  int part = j.k();  // 1 lower half, 2 upper half of the 2272-unit map
  double base = (part - 1) * 1136.0;
  cairo_save(cr);
  cairo_translate(cr, 0, -base);  // draw in map coordinates
  // 860 across: a 4:3 tablet shows 852 units of the map's width
  cairo_rectangle(cr, -110, base, 860, 1136);
  vgrad(cr, 2272, hex(0xbfe6ff), 0, hex(0xfff0f6));
  cairo_fill(cr);
  Rng r("map");
  for (int i = 0; i < 18; ++i) cloud(cr, r.range(-90, 730), r.range(1000, 2272), r.range(24, 46));
  // rolling hills at the bottom half
  for (int i = 0; i < 4; ++i) {
    double y = 900 - i * 220;
    smooth(cr, {{-170, y + 30}, {-60, y}, {160, y + 80}, {400, y + 20}, {700, y + 90}, {810, y + 50},
                {810, y - 400}, {-170, y - 400}},
           true, 0.7);
    fill(cr, mix(hex(0xbfeab0), hex(0x7cc870), i / 3.0));
  }
  // the path
  std::vector<P> path(kTokens, kTokens + 11);
  path.insert(path.begin(), P{560, -40});
  path.push_back({420, 2320});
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
    for (P t : kTokens) near = near || std::hypot(t.x - x, t.y - y) < 120;
    if (near) continue;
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

static void levelIcon(cairo_t* cr, int n, double s) {
  switch (n) {
    case 1:  // planner makeup: lipstick
    case 4:  // bride makeup
      drawItemIcon(cr, n == 1 ? "lips" : "blush", n == 1 ? 3 : 1, s);
      break;
    case 2: drawItemIcon(cr, "bag", 4, s); break;
    case 3:  // bride spa: bubbles and soap
      for (int i = 0; i < 4; ++i) {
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
  Rgb col = itemColour(1 + (n * 2) % 15);
  circle(cr, 0, -6, 66);
  fill(cr, alpha(pal::ink, 0.3));
  circle(cr, 0, 0, 66);
  fill(cr, pal::white);
  circle(cr, 0, 0, 66);
  line(cr, pal::ink, 4);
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
  double rot = 90 + (f - 1) * 14;
  star(cr, 0, 0, 30 + (f % 2) * 2, 14, 5, rot);
  fillLine(cr, pal::gold, 3);
  symbol(cr, "done", 14);
  sparkle(cr, 22 * std::cos(f * 1.3), 22 * std::sin(f * 1.3), 6 + f);
}

void registerMap(Painters& m) {
  m["map.bg"] = mapBg;
  m["map.token"] = mapToken;
  m["map.badge"] = mapBadge;
}

}  // namespace gen
