// The house-cleaning room: the room itself, the cleaning tools, the bin and its drop zone.
#include <cmath>

#include "Painters.h"

namespace gen {

namespace {

// Paints the cleaning room and the things used in it. The backdrop works in fixed design units,
// but its wall, floor and path run from the canvas's left edge to its right, so a wider picture is
// filled while the furniture stays in place. A tool is built outward from the point where it
// touches the dirt, and the bin and drop zone are centred on the origin. registerCleaning connects
// these painters to their names.
void cleanBg(Canvas& c, const Job&) {
  cairo_t* cr = c.cr;
  // wall with soft stripes
  cairo_rectangle(cr, c.left(), 380, c.w, c.top() - 380);
  fill(cr, hex(0xfde8d4));
  for (double x = c.left(); x < c.right(); x += 60) {
    cairo_rectangle(cr, x, 380, 26, c.top() - 380);
    fill(cr, alpha(pal::white, 0.4));
  }
  // window with curtains and a sunny sky
  roundRectC(cr, 320, 960, 210, 240, 20);
  fillLine(cr, hex(0xbfe6ff), 6, pal::brown);
  cairo_move_to(cr, 320, 840);
  cairo_line_to(cr, 320, 1080);
  cairo_move_to(cr, 215, 960);
  cairo_line_to(cr, 425, 960);
  line(cr, pal::brown, 6);
  circle(cr, 370, 1030, 24);
  fill(cr, pal::gold);
  // One curtain is described and s mirrors it about the window's middle at x = 320.
  for (double s : {-1.0, 1.0}) {
    smooth(cr, {{320 + s * 90, 1100}, {320 + s * 150, 1100}, {320 + s * 140, 820}, {320 + s * 100, 840}}, true, 0.6);
    fillLine(cr, pal::pink, 3);
  }
  // a framed picture, a shelf
  roundRectC(cr, 330, 660, 110, 90, 8);
  fillLine(cr, pal::white, 6, pal::gold);
  heart(cr, 330, 660, 22);
  fill(cr, pal::rose);
  roundRect(cr, 360, 770, 220, 16, 5);
  fillLine(cr, pal::brown, 3);
  // skirting, wooden floor, and a stone path at the front
  cairo_rectangle(cr, c.left(), 360, c.w, 24);
  fillLine(cr, pal::white, 3);
  cairo_rectangle(cr, c.left(), 170, c.w, 190);
  fill(cr, hex(0xe0b07a));
  // Five lines, from 170 to 322; the next would fall on 360, where the skirting begins.
  for (double y = 170; y < 360; y += 38) {
    cairo_move_to(cr, c.left(), y);
    cairo_line_to(cr, c.right(), y);
    line(cr, hex(0xb8844e), 3);
  }
  cairo_rectangle(cr, c.left(), c.bottom(), c.w, 170 - c.bottom());
  fill(cr, hex(0xd8d2dc));
  for (double x = c.left(); x < c.right(); x += 110)
    for (double y = 10; y < 170; y += 80) {
      // Every other row shifts by 55, half the step of 110, so the joints are staggered like
      // brickwork. The rows start at 10 and 90, which puts the slabs at 5 to 75 and 85 to 155.
      roundRectC(cr, x + (int(y / 80) % 2) * 55, y + 30, 100, 70, 14);
      fillLine(cr, hex(0xeae6ee), 2.5, hex(0xb0a8b8));
    }
  // a rug
  ellipse(cr, 320, 270, 200, 60);
  fillLine(cr, alpha(pal::mint, 0.8), 3);
}

// tip is the working end, and the rest of the tool is placed from it. The names are compared one
// by one, and one that matches none of them draws the mop.
void cleanTool(cairo_t* cr, const std::string& tool, P tip) {
  // A tip above the middle gets its handle below, otherwise the handle goes up. So (0, 60) puts
  // the grip at (30, -90), or (80, -90) for the web brush, and (0, -60) puts it at (0, 110).
  P grip = tip.y > 0 ? tip + P{tool == "webbrush" ? 80.0 : 30.0, -150} : tip + P{0, 170};
  if (tool == "duster") {
    limb(cr, {tip, grip}, 14, pal::brown, 3);
    for (int i = 0; i < 9; ++i) {
      // The nine feathers fan from 27 to 153 degrees. The ellipse is already upright, so 90
      // degrees is taken off its turn and the middle feather stays straight.
      double a = M_PI * (0.15 + 0.7 * i / 8.0);
      ellipse(cr, tip.x + 26 * std::cos(a), tip.y + 10 + 26 * std::sin(a), 10, 26, (a - M_PI / 2) * 180 / M_PI);
      fillLine(cr, i % 2 ? pal::pink : pal::lilac, 2);
    }
  } else if (tool == "trowel") {
    // The trowel's handle has its own offsets from the tip and does not use grip.
    limb(cr, {tip + P{30, -10}, tip + P{110, -90}}, 20, pal::orange, 3);
    polygon(cr, {{tip.x - 30, tip.y}, {tip.x, tip.y + 26}, {tip.x + 40, tip.y - 6}, {tip.x + 6, tip.y - 30}});
    fillLine(cr, hex(0xd8dce8), 3);
    ellipse(cr, tip.x, tip.y, 18, 9, 30);
    fill(cr, hex(0xc0b8b0));
  } else if (tool == "webbrush") {
    limb(cr, {tip, grip}, 14, pal::teal, 3);
    ellipse(cr, tip.x, tip.y, 40, 24, -40);
    fillLine(cr, pal::gold, 3);
    for (int i = -3; i <= 3; ++i) {
      cairo_move_to(cr, tip.x + i * 8 - 10, tip.y + 10 + i * 4);
      cairo_line_to(cr, tip.x + i * 8 - 26, tip.y + 26 + i * 6);
      line(cr, darker(pal::gold, 0.3), 3);
    }
  } else if (tool == "roller") {
    // The middle point bends the wire: it leaves the roller straight down before turning to the
    // grip.
    limb(cr, {tip + P{0, -14}, tip + P{0, -60}, grip}, 10, hex(0xd8dce8), 3);
    roundRectC(cr, tip.x, tip.y, 90, 32, 14);
    fillLine(cr, hex(0xfde8d4), 3);
    roundRectC(cr, tip.x, tip.y + 4, 80, 8, 4);
    fill(cr, alpha(pal::white, 0.7));
    roundRectC(cr, grip.x, grip.y, 22, 50, 8);
    fillLine(cr, pal::blue, 3);
  } else {  // mop, held from above with its head below
    limb(cr, {tip + P{0, 16}, grip}, 12, pal::brown, 3);
    // Strands are 7 apart at the top and 10 at the bottom, so the mop spreads. The bar drawn
    // afterwards hides their upper ends.
    for (int i = -4; i <= 4; ++i) {
      limb(cr, {{tip.x + i * 7, tip.y + 16}, {tip.x + i * 10, tip.y - 18}}, 8, pal::white, 2);
    }
    roundRectC(cr, tip.x, tip.y + 18, 70, 14, 6);
    fillLine(cr, pal::blue, 3);
  }
}

}  // namespace

void registerCleaning(Painters& m) {
  m["clean.bg"] = cleanBg;
  m["clean.tool"] = [](Canvas& c, const Job& j) { cleanTool(c.cr, j.hint("tool"), j.point("tip")); };
  m["clean.bin"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    Rgb col = pal::teal;
    // The bin comes in two pictures. "back" is only the dark opening, and any other value draws
    // the front, so something placed between the two appears to sink into the bin.
    if (j.hint("part") == "back") {
      ellipse(cr, 0, 62, 76, 20);
      fillLine(cr, darker(col, 0.45), 4);
      return;
    }
    polygon(cr, {{-72, 62}, {72, 62}, {58, -92}, {-58, -92}});
    vgrad(cr, 62, lighter(col, 0.3), -92, col);
    cairo_fill_preserve(cr);
    line(cr, pal::ink, 4);
    for (int i = -2; i <= 2; ++i) {
      cairo_move_to(cr, i * 24, 40);
      cairo_line_to(cr, i * 20, -76);
      line(cr, alpha(darker(col, 0.3), 0.6), 4);
    }
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 62, 76, 0, M_PI);
    cairo_scale(cr, 1, 1);
    line(cr, pal::ink, 12);
    roundRectC(cr, 0, 62, 160, 12, 6);
    fillLine(cr, darker(col, 0.1), 3);
    heart(cr, 0, -18, 20);
    fillLine(cr, pal::white, 3);
  };
  m["clean.dropzone"] = [](Canvas& c, const Job&) {
    roundRectC(c.cr, 0, 0, c.w - 8, c.h - 8, 20);
    fill(c.cr, alpha(pal::gold, 0.2));
    // Dashes of 12 with gaps of 8.
    double d[2] = {12, 8};
    cairo_set_dash(c.cr, d, 2, 0);
    roundRectC(c.cr, 0, 0, c.w - 8, c.h - 8, 20);
    line(c.cr, alpha(pal::gold, 0.8), 4);
    // The dash pattern stays set on the cairo context, so it is cleared here; later lines on the
    // same context would otherwise come out dashed.
    cairo_set_dash(c.cr, nullptr, 0, 0);
  };
}

}  // namespace gen
