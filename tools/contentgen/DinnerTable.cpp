// The dinner room and the couple at its table: their lips while eating, their blinks, the
// shelf panel.
#include <cmath>

#include "Figures.h"
#include "Painters.h"

namespace gen {

namespace {

void dinnerCouple(cairo_t* cr) {
  for (const char* who : {"dinner.groom", "dinner.bride"}) {
    const Face& f = faceOf(who);
    bool groom = std::string(who) == "dinner.groom";
    double lw = f.lw();
    smooth(cr, {{f.c.x - f.hw * 0.5, f.chin}, {f.c.x - f.hw * 1.6, f.chin - 40}, {f.c.x - f.hw * 1.8, 520},
                {f.c.x + f.hw * 1.8, 520}, {f.c.x + f.hw * 1.6, f.chin - 40}, {f.c.x + f.hw * 0.5, f.chin}},
           true, 0.8);
    fillLine(cr, groom ? pal::navy : pal::white, lw);
    drawNeck(cr, f, f.chin - 30);
    if (groom) {
      polygon(cr, {{f.c.x - 16, f.chin - 24}, {f.c.x + 16, f.chin - 24}, {f.c.x, f.chin - 110}});
      fillLine(cr, pal::white, lw);
      polygon(cr, {{f.c.x, f.chin - 34}, {f.c.x - 18, f.chin - 24}, {f.c.x - 18, f.chin - 46}});
      fillLine(cr, pal::rose, lw);
      polygon(cr, {{f.c.x, f.chin - 34}, {f.c.x + 18, f.chin - 24}, {f.c.x + 18, f.chin - 46}});
      fillLine(cr, pal::rose, lw);
    }
    drawCoupleHead(cr, f, groom);
  }
  // the table in front of them: a round table whose cloth hangs in folds and ends inside the
  // picture, so that a wider screen shows its sides, never a cut
  const double rx = 296, l = 320 - rx, r = 320 + rx;
  ellipse(cr, 320, 470, rx, 104);
  fillLine(cr, pal::white, 4);
  cairo_move_to(cr, l, 470);
  cairo_curve_to(cr, l - 4, 400, l + 6, 300, l + 18, 250);
  cairo_line_to(cr, r - 18, 250);
  cairo_curve_to(cr, r - 6, 300, r + 4, 400, r, 470);
  cairo_close_path(cr);
  vgrad(cr, 470, pal::white, 250, hex(0xffe4ee));
  cairo_fill_preserve(cr);
  setColour(cr, pal::ink);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  const int folds = 11;
  const double fw = (r - l - 36) / folds;
  for (int i = 0; i < folds; ++i) {
    cairo_arc_negative(cr, l + 18 + fw * (i + 0.5), 250, fw / 2, 0, M_PI);
    fillLine(cr, pal::pink, 3);
  }
  ellipse(cr, 320, 470, rx, 104);
  line(cr, pal::ink, 4);
  // their arms rest on the table, hands either side of the plate to come
  for (const char* who : {"dinner.groom", "dinner.bride"}) {
    const Face& f = faceOf(who);
    Rgb sleeve = std::string(who) == "dinner.groom" ? pal::navy : pal::white;
    for (double side : {-1.0, 1.0}) {
      P from{f.c.x + side * f.hw * 1.62, 540}, hand{f.c.x + side * 100, 446};
      limb(cr, {from, {f.c.x + side * f.hw * 1.7, 490}, hand}, f.hw * 0.5, sleeve, f.lw());
      ellipse(cr, hand.x - side * 4, hand.y - 4, f.hw * 0.3, f.hw * 0.22, side * 20);
      fillLine(cr, f.skin, f.lw());
    }
  }
  // a candle in the middle
  roundRect(cr, 312, 520, 16, 60, 4);
  fillLine(cr, pal::cream, 3);
  drop(cr, 320, 592, 7);
  fill(cr, pal::orange);
}

void lipsFrame(cairo_t* cr, const Face& f, int frame) {
  P m = f.mouth;
  double w = f.mouthW * 0.6, lw = f.lw();
  // a patch of skin covers the mouth of the base picture
  ellipse(cr, m.x, m.y, w * 1.15, w * 0.62);
  fill(cr, f.skin);
  double open = (frame == 2 || frame == 4) ? 1.0 : (frame == 3 || frame == 5 ? 0.35 : 0.0);
  if (frame == 4) open = 1.4;
  if (open == 0) {  // a closed smile
    cairo_move_to(cr, m.x - w * 0.8, m.y + w * 0.12);
    cairo_curve_to(cr, m.x - w * 0.3, m.y - w * 0.4, m.x + w * 0.3, m.y - w * 0.4, m.x + w * 0.8, m.y + w * 0.12);
    line(cr, darker(f.skin, 0.55), lw * 1.3);
    if (!f.male) {
      cairo_move_to(cr, m.x - w * 0.6, m.y);
      cairo_curve_to(cr, m.x - w * 0.2, m.y - w * 0.3, m.x + w * 0.2, m.y - w * 0.3, m.x + w * 0.6, m.y);
      line(cr, alpha(pal::rose, 0.8), lw * 1.6);
    }
  } else {
    ellipse(cr, m.x, m.y - w * 0.05, w * (0.7 - open * 0.1), w * 0.28 * open);
    fillLine(cr, hex(0x8a2a3a), lw, f.male ? darker(f.skin, 0.5) : pal::rose);
    ellipse(cr, m.x, m.y - w * 0.05 - w * 0.14 * open, w * 0.32, w * 0.1 * open);
    fill(cr, hex(0xff8aa0));
  }
  // cheeks puff while chewing
  if (frame == 3 || frame == 5) {
    for (double s : {-1.0, 1.0}) {
      circle(cr, m.x + s * w * 1.1, m.y + w * 0.1, w * 0.22);
      fill(cr, alpha(pal::blushPink, 0.5));
    }
  }
}

}  // namespace

void registerDinnerTable(Painters& m) {
  m["dinner.bg"] = [](Canvas& c, const Job&) {
    cairo_t* cr = c.cr;
    cairo_rectangle(cr, c.left(), c.bottom(), c.w, c.h);
    vgrad(cr, c.top(), hex(0xffe8d0), c.bottom(), hex(0xf8c8a8));
    cairo_fill(cr);
    for (double x = c.left(); x < c.right(); x += 80) {
      cairo_rectangle(cr, x, 300, 30, c.top() - 300);
      fill(cr, alpha(pal::white, 0.35));
    }
    // windows with a night sky, fairy lights
    for (double x : {90.0, 550.0}) {
      roundRectC(cr, x, 900, 150, 240, 70);
      fillLine(cr, hex(0x34407a), 6, pal::gold);
      for (int i = 0; i < 5; ++i) sparkle(cr, x - 40 + i * 20, 900 + (i % 2) * 60, 6, pal::gold);
    }
    cairo_move_to(cr, c.left(), 1080);
    cairo_curve_to(cr, 100, 1000, 540, 1000, c.right(), 1080);
    line(cr, pal::ink, 3);
    for (int i = 0; i < 14; ++i) {
      double t = i / 13.0, x = c.left() + t * c.w;
      circle(cr, x, 1060 - 60 * std::sin(t * M_PI), 9);
      fillLine(cr, itemColour(1 + i % 15), 2);
    }
  };
  m["dinner.couple"] = [](Canvas& c, const Job&) { dinnerCouple(c.cr); };
  m["dinner.lips"] = [](Canvas& c, const Job& j) { lipsFrame(c.cr, faceOf("dinner." + j.hint("who")), j.k()); };
  m["dinner.blink"] = [](Canvas& c, const Job& j) { drawClosedEyes(c.cr, faceOf("dinner." + j.hint("who"))); };
  m["dinner.panel"] = [](Canvas& c, const Job&) {
    cairo_t* cr = c.cr;
    // only the upper part shows above the screen's bottom edge: a shelf with a lace edge
    double top = c.h / 2 - 20;
    roundRect(cr, -c.w / 2 + 10, -c.h / 2, c.w - 20, top + c.h / 2, 40);
    vgrad(cr, top, hex(0xffd8b0), -c.h / 2, hex(0xe8a878));
    cairo_fill_preserve(cr);
    line(cr, pal::ink, 4);
    for (double x = -c.w / 2 + 40; x < c.w / 2 - 30; x += 40) {
      circle(cr, x, top, 12);
      fillLine(cr, pal::white, 2);
    }
  };
}

}  // namespace gen
