// What the house-cleaning room is cleaned of: rubbish, dust, cracks, cobwebs and puddles.
#include <cmath>

#include "Painters.h"

namespace gen {

namespace {

// Each case paints back to front around the origin, so a later shape covers an earlier one. Cases
// run from 1 to 8; any other k, 0 included, falls through to the fish bones, so a new item needs
// its own case above the default.
void rubbish(cairo_t* cr, int k) {
  switch (k) {
    case 1:  // banana peel
      for (int i = -1; i <= 1; ++i) {
        ellipse(cr, i * 18, -10, 12, 30, i * 35);
        fillLine(cr, pal::gold, 3);
      }
      ellipse(cr, 0, 14, 12, 14);
      fillLine(cr, hex(0xf0d060), 3);
      roundRectC(cr, 0, 30, 8, 10, 2);
      fill(cr, pal::brown);
      break;
    case 2:  // crushed can
      polygon(cr, {{-22, -30}, {20, -34}, {26, -4}, {14, 4}, {24, 30}, {-20, 34}, {-14, 6}, {-26, 0}});
      fillLine(cr, pal::red, 3);
      cairo_rectangle(cr, -18, -6, 36, 10);
      fill(cr, pal::white);
      break;
    case 3:  // paper ball
      circle(cr, 0, 0, 30);
      fillLine(cr, pal::white, 3);
      // The remainders keep the creases from lining up: starts alternate between y -18 and 2,
      // while ends step through 14, 6 and -2. The last one, i = 5, runs from (20, 2) to (24, -2).
      for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, -20 + i * 8, -18 + (i % 2) * 20);
        cairo_line_to(cr, -6 + i * 6, 14 - (i % 3) * 8);
        line(cr, pal::grey, 2);
      }
      break;
    case 4:  // bottle
      roundRectC(cr, 0, -8, 30, 56, 10);
      fillLine(cr, alpha(pal::green, 0.85), 3);
      roundRectC(cr, 0, 28, 12, 22, 4);
      fillLine(cr, alpha(pal::green, 0.85), 3);
      roundRectC(cr, 0, 40, 14, 6, 2);
      fillLine(cr, pal::red, 2);
      shine(cr, -6, -4, 4, 14, 0.6);
      break;
    case 5:  // apple core
      ellipse(cr, 0, 0, 14, 26);
      fillLine(cr, hex(0xfff4d0), 3);
      ellipse(cr, 0, 26, 18, 8);
      fillLine(cr, pal::red, 3);
      ellipse(cr, 0, -26, 18, 8);
      fillLine(cr, pal::red, 3);
      cairo_move_to(cr, 0, 34);
      cairo_line_to(cr, 3, 42);
      line(cr, pal::brown, 3);
      break;
    case 6:  // pizza box
      polygon(cr, {{-34, -20}, {34, -20}, {34, 10}, {-34, 10}});
      fillLine(cr, hex(0xd8a868), 3);
      polygon(cr, {{-34, 10}, {34, 10}, {28, 28}, {-28, 28}});
      fillLine(cr, hex(0xe8c090), 3);
      circle(cr, 0, -5, 8);
      fill(cr, pal::red);
      break;
    case 7:  // sock
      limb(cr, {{-4, 30}, {-4, -6}, {14, -20}}, 24, pal::sky, 3);
      cairo_rectangle(cr, -16, 22, 24, 8);
      fill(cr, pal::white);
      break;
    case 8:  // juice box with a straw
      roundRectC(cr, 0, -6, 40, 52, 6);
      fillLine(cr, pal::orange, 3);
      circle(cr, 0, -6, 10);
      fill(cr, pal::gold);
      cairo_move_to(cr, 8, 20);
      cairo_line_to(cr, 16, 42);
      line(cr, pal::pink, 4);
      break;
    default:  // fish bones
      // The spine is stroked twice, 6 wide in ink and then 3 wide in white, which leaves 1.5 units
      // of dark edge on each side.
      cairo_move_to(cr, -26, 0);
      cairo_line_to(cr, 20, 0);
      line(cr, pal::ink, 6);
      cairo_move_to(cr, -26, 0);
      cairo_line_to(cr, 20, 0);
      line(cr, pal::white, 3);
      for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, -14 + i * 9, 14);
        cairo_line_to(cr, -14 + i * 9, -14);
        line(cr, pal::white, 3);
      }
      circle(cr, 26, 0, 10);
      fillLine(cr, pal::white, 3);
      polygon(cr, {{-26, 0}, {-38, 12}, {-38, -12}});
      fillLine(cr, pal::white, 3);
      break;
  }
}

}  // namespace

// Registering draws nothing: it stores painters under their keys. The lambdas capture nothing, so
// whatever differs between two pictures comes from the canvas and the job passed in.
void registerCleaningMess(Painters& m) {
  m["clean.rubbish"] = [](Canvas& c, const Job& j) {
    ellipse(c.cr, 0, -36, 34, 8);
    fill(c.cr, alpha(pal::ink, 0.2));
    // The save and restore pair keeps the 1.15 enlargement to the rubbish itself; the shadow above
    // is already painted at its own size.
    cairo_save(c.cr);
    cairo_scale(c.cr, 1.15, 1.15);
    rubbish(c.cr, j.k());
    cairo_restore(c.cr);
  };
  m["clean.dust"] = [](Canvas& c, const Job& j) {
    // r is a reference, so each draw advances the job's own generator. Adding, removing or moving
    // a draw changes what the later ones yield, and with them the picture.
    Rng& r = j.rng;
    // The spots are translucent so that overlaps build up a denser middle: one covers 0.35 of what
    // lies below, two together 1 - 0.65 * 0.65, about 0.58.
    for (int i = 0; i < 26; ++i) {
      double x = r.range(-50, 50), y = r.range(-36, 36);
      circle(c.cr, x, y, r.range(10, 22));
      fill(c.cr, alpha(hex(0x9a9088), 0.35));
    }
    for (int i = 0; i < 40; ++i) {
      circle(c.cr, r.range(-60, 60), r.range(-45, 45), r.range(1.5, 3.5));
      fill(c.cr, alpha(hex(0x6a605a), 0.7));
    }
  };
  m["clean.pathcrack"] = [](Canvas& c, const Job& j) {
    Rng& r = j.rng;
    ellipse(c.cr, 0, 0, 76, 34);
    fill(c.cr, alpha(hex(0x9a9098), 0.45));
    std::vector<P> pts;
    // Only y is random. The nine x values step evenly from -70 to 70, so the crack runs left to
    // right without doubling back and stays within the 76-unit half width of the patch.
    for (int i = 0; i <= 8; ++i) pts.push_back({-70 + i * 17.5, r.range(-14, 14)});
    cairo_move_to(c.cr, pts[0].x, pts[0].y);
    for (auto& p : pts) cairo_line_to(c.cr, p.x, p.y);
    line(c.cr, hex(0x3a3038), 6);
    // Branches leave points 2, 4 and 6, never the ends. The test on i % 4 sends 2 and 6 up and 4
    // down.
    for (int i = 2; i < 8; i += 2) {
      cairo_move_to(c.cr, pts[i].x, pts[i].y);
      cairo_line_to(c.cr, pts[i].x + r.range(-12, 12), pts[i].y + (i % 4 ? 22 : -22));
      line(c.cr, hex(0x3a3038), 3);
    }
  };
  m["clean.web"] = [](Canvas& c, const Job&) {
    cairo_t* cr = c.cr;
    // The eight spokes are gathered in one path and stroked once below; stroked singly, their
    // translucent colour would darken where they meet at the centre.
    for (int i = 0; i < 8; ++i) {
      double a = i * M_PI / 4;
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, 70 * std::cos(a), 70 * std::sin(a));
    }
    line(cr, alpha(hex(0x6a6070), 0.85), 2.2);
    for (int ring = 1; ring <= 4; ++ring) {
      double r = ring * 16;
      for (int i = 0; i < 8; ++i) {
        double a0 = i * M_PI / 4, a1 = a0 + M_PI / 4;
        cairo_move_to(cr, r * std::cos(a0), r * std::sin(a0));
        // Both control points sit at 0.8 of the radius, so each thread sags towards the centre. On
        // the outer ring, r = 64, its middle lies about 53 from the centre, where a straight
        // thread would be at about 59.
        cairo_curve_to(cr, r * 0.8 * std::cos(a0 + 0.3), r * 0.8 * std::sin(a0 + 0.3), r * 0.8 * std::cos(a1 - 0.3),
                       r * 0.8 * std::sin(a1 - 0.3), r * std::cos(a1), r * std::sin(a1));
      }
      line(cr, alpha(hex(0x6a6070), 0.85), 2);
    }
    cairo_move_to(cr, 30, 30);
    cairo_line_to(cr, 30, 50);
    line(cr, hex(0x6a6070), 1.5);
    circle(cr, 30, 24, 8);
    fillLine(cr, pal::black, 2);
    for (double s : {-1.0, 1.0})
      for (int l = 0; l < 3; ++l) {
        cairo_move_to(cr, 30, 24);
        cairo_line_to(cr, 30 + s * 14, 18 + l * 7);
        line(cr, pal::black, 2);
      }
  };
  m["clean.wallcrack"] = [](Canvas& c, const Job& j) {
    Rng& r = j.rng;
    std::vector<P> pts;
    // Here y is fixed and x wanders: eight points go down from 66 to -67 in steps of 19.
    for (int i = 0; i <= 7; ++i) pts.push_back({r.range(-22, 22), 66 - i * 19.0});
    cairo_move_to(c.cr, pts[0].x, pts[0].y);
    for (auto& p : pts) cairo_line_to(c.cr, p.x, p.y);
    line(c.cr, hex(0x5a4038), 7);
    // Branches at points 1 and 5 go right and the one at 3 goes left, each ending 10 units lower
    // than it starts.
    for (int i = 1; i < 7; i += 2) {
      cairo_move_to(c.cr, pts[i].x, pts[i].y);
      cairo_line_to(c.cr, pts[i].x + (i % 4 == 1 ? 26 : -26), pts[i].y - 10);
      line(c.cr, hex(0x5a4038), 3.5);
    }
  };
  m["clean.puddle"] = [](Canvas& c, const Job& j) {
    Rng& r = j.rng;
    std::vector<P> blob;
    for (int i = 0; i < 10; ++i) {
      double a = i * 2 * M_PI / 10;
      // One factor scales both x and y, so a point moves only along its own ray and the outline
      // keeps its order around the centre.
      double k = r.range(0.8, 1.05);
      blob.push_back({80 * k * std::cos(a), 36 * k * std::sin(a)});
    }
    smooth(c.cr, blob);
    radial(c.cr, -20, 10, 90, alpha(hex(0xbfe6ff), 0.95), alpha(hex(0x6ab0f0), 0.85));
    // The path has to survive the fill, because the rim below strokes the same outline.
    cairo_fill_preserve(c.cr);
    line(c.cr, hex(0x4a8fe7), 3);
    shine(c.cr, -30, 10, 22, 6, 0.8);
    shine(c.cr, 26, -6, 12, 4, 0.6);
  };
}

}  // namespace gen
