// The spa tools, in the hand and on the panel. Tool pictures put their working end where the
// game's tip is.
#include <algorithm>
#include <cmath>

#include "Painters.h"
#include "SpaParts.h"

namespace gen {

namespace {

// a handle from a working end out to the lower right (or along `dir`)
void handle(cairo_t* cr, P from, P to, double w, Rgb c) {
  // The limb goes first and the highlight on top of it, at the midpoint and shifted up and left by
  // a fifth of the width. The tools that call this paint their working end afterwards, so the end
  // covers the handle's start.
  limb(cr, {from, to}, w, c, 3);
  shine(cr, from.x + (to.x - from.x) * 0.5 - w * 0.2, from.y + (to.y - from.y) * 0.5 + w * 0.2, w * 0.6, w * 0.15, 0.4);
}

void soap(cairo_t* cr, P c, double s) {
  // A darker copy 4 * s lower is painted first; the strip that the main bar leaves uncovered reads
  // as the bar's thickness. The suds come last, centred 36 to 40 * s up, so they straddle the
  // upper edge at 32 * s.
  roundRectC(cr, c.x, c.y - 4 * s, 110 * s, 64 * s, 22 * s);
  fill(cr, darker(pal::pink, 0.25));
  roundRectC(cr, c.x, c.y, 110 * s, 64 * s, 22 * s);
  vgrad(cr, c.y + 32 * s, lighter(pal::pink, 0.45), c.y - 32 * s, pal::pink);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 3);
  heart(cr, c.x, c.y - 2 * s, 14 * s);
  fill(cr, alpha(pal::white, 0.7));
  for (auto [dx, dy, r] : {std::tuple{-36.0, 36.0, 12.0}, {-14.0, 40.0, 15.0}, {12.0, 36.0, 11.0}, {34.0, 40.0, 9.0}}) {
    circle(cr, c.x + dx * s, c.y + dy * s, r * s);
    fillLine(cr, alpha(pal::white, 0.9), 2, alpha(pal::sky, 0.9));
  }
}

void shower(cairo_t* cr, P head, P grip, double s) {
  handle(cr, head, grip, 26 * s, hex(0xdfe6ee));
  // The angle of the handle in degrees, as ellipse() takes it. Adding 90 turns the long axis
  // across the handle, so the head faces along it wherever the grip is placed.
  double ang = std::atan2(grip.y - head.y, grip.x - head.x) * 180 / M_PI;
  ellipse(cr, head.x, head.y, 40 * s, 30 * s, ang + 90);
  fillLine(cr, hex(0xc8d4e0), 3);
  ellipse(cr, head.x - 4 * s, head.y - 4 * s, 30 * s, 21 * s, ang + 90);
  fillLine(cr, pal::sky, 2);
  for (int i = 0; i < 7; ++i) {
    double a = i * 2 * M_PI / 7;
    circle(cr, head.x - 4 * s + 14 * s * std::cos(a), head.y - 4 * s + 10 * s * std::sin(a), 2.6 * s);
    fill(cr, pal::navy);
  }
  roundRectC(cr, grip.x, grip.y, 30 * s, 30 * s, 8 * s);
  fillLine(cr, pal::blue, 3);
}

void brush(cairo_t* cr, P tip, P grip, double s, Rgb paint) {
  // The handle starts a quarter of the way from tip to grip and the ferrule sits at 0.22, so the
  // ferrule hides the handle's blunt start. Both are fractions of the tip to grip distance, while
  // the widths follow s.
  handle(cr, tip + (grip - tip) * 0.25, grip, 16 * s, hex(0xf0a060));
  double ang = std::atan2(grip.y - tip.y, grip.x - tip.x) * 180 / M_PI;
  P ferrule = tip + (grip - tip) * 0.22;
  ellipse(cr, ferrule.x, ferrule.y, 20 * s, 12 * s, ang);
  fillLine(cr, hex(0xd8dce8), 3);
  // a fan of bristles dipped in the mask
  cairo_save(cr);
  cairo_translate(cr, tip.x, tip.y);
  // Turns the local x axis to point from grip to tip, so the fan widens away from the handle. With
  // the grip at (110, -110) from the tip, ang is -45 and the turn is -225 degrees, which is up and
  // to the left.
  cairo_rotate(cr, (ang - 180) * M_PI / 180);
  smooth(cr, {{-6 * s, 0}, {8 * s, 20 * s}, {34 * s, 16 * s}, {40 * s, 0}, {34 * s, -16 * s}, {8 * s, -20 * s}},
         true, 0.8);
  fillLine(cr, paint, 3);
  smooth(cr, {{-6 * s, 0}, {8 * s, 10 * s}, {18 * s, 6 * s}, {18 * s, -6 * s}, {8 * s, -10 * s}}, true, 0.8);
  fill(cr, lighter(paint, 0.4));
  cairo_restore(cr);
}

void cucumber(cairo_t* cr, P c, double r) {
  circle(cr, c.x, c.y, r);
  // The outline scales with the slice but doesn't go below 2, which keeps small icons readable: r
  // = 56 gives 4, and anything under 28 gives 2.
  fillLine(cr, hex(0x3f9a4a), std::max(2.0, r / 14));
  circle(cr, c.x, c.y, r * 0.84);
  fill(cr, hex(0xd8f5b0));
  circle(cr, c.x, c.y, r * 0.55);
  fill(cr, hex(0xc0ea98));
  for (int i = 0; i < 8; ++i) {
    double a = i * 2 * M_PI / 8;
    // Each seed is turned by its own angle a, so its long side points outward from the centre. At
    // 0.35 r plus a half length of 0.08 r, the seeds stay inside the core of 0.55 r.
    ellipse(cr, c.x + r * 0.35 * std::cos(a), c.y + r * 0.35 * std::sin(a), r * 0.08, r * 0.04, a * 180 / M_PI);
    fill(cr, hex(0xf4ffe6));
  }
  shine(cr, c.x - r * 0.35, c.y + r * 0.4, r * 0.2, r * 0.1, 0.5);
}

void pimpler(cairo_t* cr, P tip, P grip, double s) {
  // The handle begins 12 percent of the way along, so it doesn't run through the loop's opening.
  // The loop is stroked, not filled, and the thin stroke over the thick one leaves 2 * s of ink on
  // either side.
  handle(cr, tip + (grip - tip) * 0.12, grip, 12 * s, hex(0xcfd8e4));
  circle(cr, tip.x, tip.y, 10 * s);
  line(cr, pal::ink, 8 * s);
  circle(cr, tip.x, tip.y, 10 * s);
  line(cr, hex(0xe8eef4), 4 * s);
  roundRectC(cr, grip.x, grip.y, 34 * s, 34 * s, 10 * s);
  fillLine(cr, pal::mint, 3);
}

void tweezers(cairo_t* cr, P tip, P back, double s, bool closed, Rgb c) {
  P d = back - tip;
  double len = std::hypot(d.x, d.y);
  // Unit normal to the tool's axis, which places the two arms on opposite sides. tip and back must
  // differ, because a length of 0 would divide by zero here.
  P n{-d.y / len, d.x / len};
  // Distance between the two points: with s = 1.25 it is 20 open and 2.5 closed. The same value
  // sets how far the arms bow outward, so closed arms are also nearly straight. The joined end
  // keeps its 14 * s whatever the state.
  double open = closed ? 2 * s : 16 * s;
  for (int side = -1; side <= 1; side += 2) {
    P t = tip + n * (side * open * 0.5);
    P b = back + n * (side * 7 * s);
    cairo_move_to(cr, t.x, t.y);
    cairo_curve_to(cr, t.x + d.x * 0.3 + n.x * side * open * 0.6, t.y + d.y * 0.3 + n.y * side * open * 0.6,
                   b.x - d.x * 0.2, b.y - d.y * 0.2, b.x, b.y);
    line(cr, pal::ink, 12 * s);
    cairo_move_to(cr, t.x, t.y);
    cairo_curve_to(cr, t.x + d.x * 0.3 + n.x * side * open * 0.6, t.y + d.y * 0.3 + n.y * side * open * 0.6,
                   b.x - d.x * 0.2, b.y - d.y * 0.2, b.x, b.y);
    line(cr, c, 7 * s);
  }
  // The joint is painted last, over both arms' ends; its radius of 9 * s reaches past their offset
  // of 7 * s.
  circle(cr, back.x, back.y, 9 * s);
  fillLine(cr, c, 3);
}

void pad(cairo_t* cr, P c, double w, double h, bool right) {
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  // The shape is written once for the left side and mirrored for the right. The mirror comes after
  // the translate, so the pad flips about its own centre and stays in place.
  if (right) cairo_scale(cr, -1, 1);
  smooth(cr, {{-w * 0.5, h * 0.2}, {-w * 0.2, -h * 0.1}, {w * 0.2, -h * 0.12}, {w * 0.5, h * 0.15},
              {w * 0.35, -h * 0.4}, {0, -h * 0.5}, {-w * 0.35, -h * 0.38}},
         true, 0.8);
  vgrad(cr, h * 0.3, hex(0xffe0ec), -h * 0.5, hex(0xffb8d0));
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 3);
  for (int i = 0; i < 4; ++i) {
    circle(cr, -w * 0.25 + i * w * 0.16, -h * 0.3, h * 0.05);
    fill(cr, alpha(pal::white, 0.8));
  }
  cairo_restore(cr);
}

void creamTube(cairo_t* cr, P nozzle, P end, double s) {
  P d = end - nozzle;
  double ang = std::atan2(d.y, d.x) * 180 / M_PI;
  cairo_save(cr);
  cairo_translate(cr, nozzle.x, nozzle.y);
  // From here the x axis runs from the nozzle to the tube's end. The cap takes 10 to 26 * s and
  // the body goes on from 26 * s to L, so the two points must be more than 26 * s apart; otherwise
  // the body would fold back over the cap.
  cairo_rotate(cr, ang * M_PI / 180);
  double L = std::hypot(d.x, d.y);
  roundRect(cr, 10 * s, -10 * s, 16 * s, 20 * s, 4 * s);
  fillLine(cr, pal::white, 3);
  polygon(cr, {{26 * s, -12 * s}, {L, -30 * s}, {L, 30 * s}, {26 * s, 12 * s}});
  fillLine(cr, pal::mint, 3);
  roundRect(cr, L - 6 * s, -32 * s, 12 * s, 64 * s, 3 * s);
  fillLine(cr, darker(pal::mint, 0.2), 3);
  heart(cr, L * 0.62, 0, 12 * s);
  fill(cr, alpha(pal::white, 0.8));
  cairo_restore(cr);
  // a dab of cream at the nozzle
  for (auto [dx, dy, r] : {std::tuple{0.0, 0.0, 11.0}, {-8.0, 6.0, 8.0}, {6.0, 8.0, 7.0}}) {
    circle(cr, nozzle.x + dx * s, nozzle.y + dy * s, r * s);
    fillLine(cr, pal::white, 2, hex(0xb0c8d8));
  }
}

void steamer(cairo_t* cr, P nozzle, P body, double s) {
  limb(cr, {nozzle + (body - nozzle) * 0.15, body}, 22 * s, hex(0xe8eef4), 3);
  circle(cr, nozzle.x, nozzle.y, 16 * s);
  fillLine(cr, hex(0xd0dce8), 3);
  circle(cr, nozzle.x, nozzle.y, 8 * s);
  fill(cr, pal::navy);
  roundRectC(cr, body.x, body.y, 80 * s, 70 * s, 18 * s);
  fillLine(cr, pal::lavender, 3);
  circle(cr, body.x - 14 * s, body.y + 4 * s, 9 * s);
  fillLine(cr, pal::green, 2);
  roundRectC(cr, body.x + 14 * s, body.y + 4 * s, 16 * s, 10 * s, 3 * s);
  fillLine(cr, pal::white, 2);
  for (int i = 0; i < 3; ++i) {
    // Each wisp starts 10 * s further left and 6 * s higher than the one before, but all end at
    // the same height, 56 * s above the nozzle, so the later ones are shorter.
    cairo_move_to(cr, nozzle.x - 12 * s - i * 10 * s, nozzle.y + 14 * s + i * 6 * s);
    cairo_curve_to(cr, nozzle.x - 22 * s - i * 10 * s, nozzle.y + 30 * s, nozzle.x - 6 * s - i * 10 * s,
                   nozzle.y + 40 * s, nozzle.x - 18 * s - i * 10 * s, nozzle.y + 56 * s);
    line(cr, alpha(pal::white, 0.9), 5 * s);
  }
}

void towel(cairo_t* cr, P c, double w, double h, Rgb col) {
  roundRectC(cr, c.x, c.y - 5, w, h, 16);
  fill(cr, darker(col, 0.3));
  roundRectC(cr, c.x, c.y, w, h, 16);
  fillLine(cr, col, 3);
  for (int i = -1; i <= 1; i += 2) {
    cairo_rectangle(cr, c.x - w / 2 + 6, c.y + i * h * 0.28 - 5, w - 12, 10);
    fill(cr, alpha(pal::white, 0.8));
  }
  // terry loops along the ends
  for (double x = c.x - w / 2 + 12; x < c.x + w / 2 - 8; x += 12) {
    circle(cr, x, c.y - h / 2 + 8, 3);
    fill(cr, alpha(pal::white, 0.45));
  }
}

void sprayBottle(cairo_t* cr, P nozzle, P body, double s, bool pressed) {
  roundRectC(cr, body.x, body.y - 20 * s, 70 * s, 110 * s, 20 * s);
  vgrad(cr, body.y + 40 * s, alpha(pal::sky, 0.95), body.y - 80 * s, alpha(pal::blue, 0.95));
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 3);
  roundRectC(cr, body.x, body.y - 20 * s, 50 * s, 40 * s, 8 * s);
  fillLine(cr, pal::white, 2);
  heart(cr, body.x, body.y - 20 * s, 10 * s);
  fill(cr, pal::rose);
  // head and nozzle
  polygon(cr, {{body.x - 22 * s, body.y + 34 * s}, {body.x + 22 * s, body.y + 34 * s}, {body.x + 18 * s, nozzle.y - 12 * s},
               {nozzle.x + 6 * s, nozzle.y - 12 * s}, {nozzle.x, nozzle.y}, {nozzle.x + 6 * s, nozzle.y + 12 * s},
               {body.x + 24 * s, nozzle.y + 14 * s}});
  fillLine(cr, pal::orange, 3);
  P trig{body.x - 18 * s, pressed ? body.y + 46 * s : body.y + 54 * s};
  roundRectC(cr, trig.x, trig.y, 14 * s, 34 * s, 6 * s);
  fillLine(cr, darker(pal::orange, 0.1), 3);
  if (pressed) {
    // Puffs shrink from 6 to 3 * s as they move left and alternate between 6 above and 4 below the
    // nozzle. With more than six steps the radius 6 - i would no longer be positive.
    for (int i = 0; i < 4; ++i) {
      circle(cr, nozzle.x - 12 * s - i * 9 * s, nozzle.y + (i % 2 ? 6 : -4) * s, (6 - i) * s);
      fill(cr, alpha(pal::white, 0.85));
    }
  }
}

void iconFor(cairo_t* cr, const std::string& tool, bool inuse, double s) {
  if (inuse) {  // the tool is in the hand: its place glows
    circle(cr, 0, 0, 44 * s);
    radial(cr, 0, 0, 50 * s, alpha(pal::gold, 0.8), alpha(pal::gold, 0));
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) sparkle(cr, 40 * s * std::cos(i * 1.05), 40 * s * std::sin(i * 1.05), 9 * s, pal::white);
    cairo_save(cr);
    // Everything up to the matching pop is painted into a group, then laid down at 0.35. Fading
    // the finished picture keeps overlapping parts from showing through each other. Push and pop
    // hang on the same inuse test, so don't return in between.
    cairo_push_group(cr);
  }
  // The name picks the picture. A name matched by none of the branches adds nothing, leaving just
  // the tile and, if in use, the glow.
  if (tool == "soap") soap(cr, {0, -8 * s}, 0.85 * s);
  else if (tool == "shower") shower(cr, {-22 * s, 22 * s}, {34 * s, -30 * s}, 0.8 * s);
  else if (tool.rfind("brush", 0) == 0) {
    // The last character is the mask number: "brush2" gives 2 and pink, "brush3" blue, and
    // anything else green. These colours repeat those of maskColour for 1 to 3, so change them
    // together or the icon won't match the mask.
    int n = tool.back() - '0';
    Rgb paint = n == 2 ? hex(0xffb0c8) : (n == 3 ? hex(0x9fd0f0) : hex(0x9fd88a));
    roundRectC(cr, 20 * s, -26 * s, 50 * s, 34 * s, 8 * s);
    fillLine(cr, pal::white, 3);
    ellipse(cr, 20 * s, -12 * s, 22 * s, 7 * s);
    fill(cr, paint);
    brush(cr, {-26 * s, 26 * s}, {30 * s, -6 * s}, 0.8 * s, paint);
  } else if (tool == "plate") {
    ellipse(cr, 0, 0, 56 * s, 34 * s);
    fillLine(cr, pal::white, 3);
    ellipse(cr, 0, 2 * s, 40 * s, 22 * s);
    line(cr, alpha(pal::sky, 0.8), 3);
  } else if (tool == "pimpler") pimpler(cr, {-26 * s, 26 * s}, {30 * s, -30 * s}, 0.9 * s);
  else if (tool == "tweezers") tweezers(cr, {-30 * s, 30 * s}, {30 * s, -30 * s}, 0.9 * s, false, hex(0xd8dce8));
  else if (tool == "browtool") tweezers(cr, {-30 * s, 30 * s}, {30 * s, -30 * s}, 0.9 * s, false, pal::gold);
  else if (tool == "padbox") {
    roundRectC(cr, 0, -6 * s, 96 * s, 56 * s, 12 * s);
    fillLine(cr, pal::lilac, 3);
    roundRectC(cr, 0, 26 * s, 96 * s, 12 * s, 5 * s);
    fillLine(cr, lighter(pal::lavender, 0.2), 3);
  } else if (tool == "cream") creamTube(cr, {-28 * s, 24 * s}, {34 * s, -30 * s}, 0.8 * s);
  else if (tool == "steamer") steamer(cr, {-24 * s, 14 * s}, {16 * s, -20 * s}, 0.7 * s);
  else if (tool == "towel") towel(cr, {0, 0}, 100 * s, 70 * s, pal::sky);
  else if (tool == "spray") sprayBottle(cr, {-30 * s, 40 * s}, {8 * s, -8 * s}, 0.6 * s, false);
  if (inuse) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.35);
    cairo_restore(cr);
  }
}

}  // namespace

void registerSpaTools(Painters& m) {
  m["spa.icon"] = [](Canvas& c, const Job& j) {
    std::string tool = j.listAt("tools", j.k());
    bool inuse = j.has("inuse");
    iconTile(c.cr, c.w, c.h, pal::sky, false);
    // Icon drawings are laid out for a tile 150 wide. On a tile of 120, s is 0.8 and the glow's
    // radius of 44 becomes 35.2.
    iconFor(c.cr, tool, inuse, c.w / 150.0);
  };
  m["spa.padicon"] = [](Canvas& c, const Job& j) {
    pad(c.cr, {0, 6}, c.w * 0.9, c.h * 0.7, j.hint("side") == "right");
  };
  m["spa.cucumbericon"] = [](Canvas& c, const Job&) { cucumber(c.cr, {0, 0}, c.w * 0.44); };
  // tools in the hand: the anchor hint says where the finger is; tip, head and nozzle hints are
  // offsets from the finger, as the levels use them
  auto finger = [](const Canvas& c, const Job& j) {
    // The anchor is a fraction of the canvas, while drawing is measured from its centre. On a 200
    // by 300 canvas, (0.75, 0.2) becomes (50, -90); without the hint the finger is at the centre.
    P a = j.point("anchor", {0.5, 0.5});
    return P{c.w * (a.x - 0.5), c.h * (a.y - 0.5)};
  };
  m["spa.tool.soap"] = [](Canvas& c, const Job&) { soap(c.cr, {0, -10}, 1.1); };
  // finger is captured by value because the painter is stored in the map and runs after this
  // function has returned, when a reference to the local would dangle.
  m["spa.tool.shower"] = [finger](Canvas& c, const Job& j) {
    P f = finger(c, j);
    P head = f + j.point("head");
    shower(c.cr, head, f + P{40, -40}, 1.2);
  };
  m["spa.tool.brush"] = [](Canvas& c, const Job& j) {
    P tip = j.point("tip");
    // The mask number comes from the item's list, at its ordinal plus one. atoi turns text without
    // a leading number into 0, which maskColour still maps to a colour. The item's name prefix
    // decides whose colours apply.
    int n = std::atoi(j.listAt("mask", int(j.item.ordinal) + 1).c_str());
    bool groom = j.item.name.rfind("BS_", 0) == 0;
    brush(c.cr, tip, tip + P{110, -110}, 1.25, maskColour(groom ? "spa.groom" : "spa.bride", n));
  };
  m["spa.tool.cucumber"] = [](Canvas& c, const Job&) { cucumber(c.cr, {0, 0}, c.w * 0.46); };
  m["spa.tool.pimpler"] = [](Canvas& c, const Job& j) {
    P tip = j.point("tip");
    pimpler(c.cr, tip, tip + P{140, -150}, 1.2);
  };
  m["spa.tool.tweezers"] = [](Canvas& c, const Job& j) {
    P tip = j.point("tip");
    tweezers(c.cr, tip, tip + P{150, -150}, 1.25, j.has("closed"), hex(0xd8dce8));
  };
  m["spa.tool.browtool"] = [](Canvas& c, const Job& j) {
    P tip = j.point("tip");
    tweezers(c.cr, tip, tip + P{150, -120}, 1.2, j.has("closed"), pal::gold);
  };
  m["spa.tool.pad"] = [](Canvas& c, const Job& j) {
    pad(c.cr, {0, 4}, c.w * 0.92, c.h * 0.9, j.hint("side") == "right");
  };
  m["spa.tool.cream"] = [](Canvas& c, const Job&) { creamTube(c.cr, {0, 0}, {70, -70}, 1.1); };
  m["spa.tool.steamer"] = [](Canvas& c, const Job&) { steamer(c.cr, {0, 0}, {50, -50}, 1.0); };
  // The towel's shadow lies 5 lower, so the height gives up 14: the shadow then ends 2 inside the
  // lower edge.
  m["spa.tool.towel"] = [](Canvas& c, const Job&) { towel(c.cr, {0, 0}, c.w - 10, c.h - 14, pal::sky); };
  m["spa.tool.spray"] = [](Canvas& c, const Job& j) {
    P tip = j.point("tip");
    // The bottle stays at (25, -35) and just the nozzle follows the tip hint, so another hint
    // reshapes the head and doesn't move the bottle.
    sprayBottle(c.cr, tip, {25, -35}, 1.0, j.has("pressed"));
  };
}

}  // namespace gen
