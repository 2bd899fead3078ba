// The beach stage: sky, water and sand, the layers that are chosen on it, their panel and
// buttons.
#include <cmath>

#include "Painters.h"

namespace gen {

namespace {

// Draws one variant of one named layer straight in the design's coordinates, where y grows upward
// and the middle is x 320. The name picks the branch and v picks both colours and one of five
// styles. The stage.layer painter and stageSymbol both come through here, so a changed shape also
// changes the small picture on its button. A name that matches no branch draws nothing.
void stageLayer(cairo_t* cr, const std::string& layer, int v) {
  // each layer starts from its own colour so that the first variants do not all match
  int shift = layer == "carpet" ? 7 : layer == "vases" ? 5 : layer == "platform" ? 2 : layer == "lanterns" ? 3
            : layer == "backdrop" ? 9 : 0;
  // The second colour stands five indexes after the first: platform variant 1 takes colours 3 and
  // 8, carpet variant 1 takes 8 and 13.
  Rgb c = itemColour(v + shift), c2 = itemColour(v + shift + 5);
  // Variants count from 1: v 1 gives style 0 and v 5 gives style 4, then v 6 returns to style 0
  // with its colour index five further on.
  int style = (v - 1) % 5;
  if (layer == "platform") {
    // The round platform is built from the bottom up: lower ellipse, side wall, top face. The wall
    // spans x 70 to 570, which is 320 plus and minus the ellipses' 250, so the three meet without
    // a step, and the top face drawn last covers the wall's upper edge.
    ellipse(cr, 320, 378, 250, 62);
    fillLine(cr, darker(c, 0.25), 4);
    cairo_rectangle(cr, 70, 378, 500, 32);
    fill(cr, darker(c, 0.25));
    ellipse(cr, 320, 410, 250, 62);
    vgrad(cr, 470, lighter(c, 0.5), 350, c);
    // The fill keeps the path, so the ink line that follows strokes the same ellipse.
    cairo_fill_preserve(cr);
    line(cr, pal::ink, 4);
    for (int i = 0; i < 18; ++i) {
      // Eighteen marks, one every 20 degrees, on a 215 by 50 ellipse that lies inside the 250 by
      // 62 top face.
      double a = i * 2 * M_PI / 18;
      P q{320 + 215 * std::cos(a), 410 + 50 * std::sin(a)};
      if (style % 2) circle(cr, q.x, q.y, 7);
      else star(cr, q.x, q.y, 9, 4, 5);
      fill(cr, alpha(pal::white, 0.8));
    }
  } else if (layer == "carpet") {
    // runs on below the design's bottom: a long phone shows 125 units more
    polygon(cr, {{250, 420}, {390, 420}, {496, -160}, {144, -160}});
    fillLine(cr, c, 4);
    // The gold line repeats the carpet's shape further in, by 15 units at the narrow far end and
    // 35 at the wide near end, so that it follows the same perspective.
    polygon(cr, {{265, 420}, {375, 420}, {461, -160}, {179, -160}});
    line(cr, alpha(pal::gold, 0.9), 5);
    // There is no Job here to take random numbers from, so the petals have their own generator,
    // seeded by the variant.
    Rng r("petals" + std::to_string(v));
    for (int i = 0; i < 26; ++i) {
      // The spread widens with the carpet as y falls: t 0.5 gives y 200 and hw 110, so x runs from
      // 210 to 430, which is where the carpet's edges are at that height.
      double t = r.uni(), y = 410 - 420 * t, hw = 70 + 80 * t;
      double x = 320 + r.range(-hw, hw);
      if (style == 0 || style == 3) heart(cr, x, y, 7);
      else ellipse(cr, x, y, 8, 5, r.range(0, 180));
      fill(cr, alpha(style == 2 ? pal::white : c2, 0.9));
    }
  } else if (layer == "vases" || layer == "lanterns") {
    bool vases = layer == "vases";
    // vases as near the sides as their flowers allow, inside the picture a tablet shows whole
    for (double x : vases ? std::vector<double>{60, 580} : std::vector<double>{180, 473}) {
      double y = vases ? 300 : 250;
      if (vases) {
        smooth(cr, {{x - 26, y + 70}, {x + 26, y + 70}, {x + 40, y + 20}, {x + 22, y - 60}, {x - 22, y - 60}, {x - 40, y + 20}},
               true, 0.7);
        fillLine(cr, style % 2 ? pal::white : c2, 4);
        for (int i = 0; i < 7; ++i) {
          // Seven flowers fan out from 18 to 162 degrees; the fourth has a of 90 degrees and
          // stands straight above the vase. The outermost one on the left vase is centred near x
          // 18, so its radius of 18 just reaches x 0.
          double a = M_PI * (0.1 + 0.8 * i / 6.0);
          P q{x + 44 * std::cos(a), y + 110 + 46 * std::sin(a)};
          // Each stem starts at the vase's mouth, y + 70, and is drawn before its flower so that
          // the flower covers the end.
          cairo_move_to(cr, x, y + 70);
          cairo_line_to(cr, q.x, q.y);
          line(cr, pal::green, 4);
          circle(cr, q.x, q.y, 18);
          fillLine(cr, i % 2 ? c : lighter(c, 0.45), 3);
          circle(cr, q.x, q.y, 6);
          fill(cr, pal::gold);
        }
      } else if (style == 0 || style == 3) {  // lanterns on a stand
        // The pole runs up to y + 60, inside the lantern's body, which is drawn over it and hides
        // the end.
        cairo_move_to(cr, x, y - 80);
        cairo_line_to(cr, x, y + 60);
        line(cr, pal::ink, 8);
        roundRectC(cr, x, y + 40, 56, 74, 14);
        fillLine(cr, alpha(lighter(c, 0.4), 0.95), 4);
        radial(cr, x, y + 40, 34, alpha(pal::gold, 1), alpha(pal::gold, 0.2));
        // The circle stops at 18 of the gradient's 34 units, so the light still has a visible edge
        // instead of fading out completely.
        circle(cr, x, y + 40, 18);
        cairo_fill(cr);
        polygon(cr, {{x - 34, y + 78}, {x + 34, y + 78}, {x, y + 100}});
        fillLine(cr, c, 4);
      } else if (style == 1 || style == 4) {  // candles
        for (int i = -1; i <= 1; ++i) {
          // The middle candle is 70 high and the outer two are 50; all stand on y - 40, and the
          // flame sits 10 above each top.
          double h = 70 - std::abs(i) * 20;
          roundRect(cr, x + i * 28 - 10, y - 40, 20, h, 5);
          fillLine(cr, pal::cream, 3);
          drop(cr, x + i * 28, y - 40 + h + 10, 6);
          fill(cr, pal::orange);
        }
        // The dish comes after the candles because it has to cover their lower ends.
        ellipse(cr, x, y - 44, 56, 12);
        fillLine(cr, c, 3);
      } else {  // a flower ball on a stem
        cairo_move_to(cr, x, y - 80);
        cairo_line_to(cr, x, y + 20);
        line(cr, pal::green, 8);
        circle(cr, x, y + 50, 44);
        fillLine(cr, c, 4);
        for (int i = 0; i < 9; ++i) {
          // Blossoms of radius 11 on a circle of 28 reach 39, so they stay within the ball's
          // radius of 44.
          double a = i * 2 * M_PI / 9;
          circle(cr, x + 28 * std::cos(a), y + 50 + 28 * std::sin(a), 11);
          fillLine(cr, lighter(c, 0.45), 2);
        }
      }
    }
  } else if (layer == "backdrop") {
    if (style == 4) {  // a round moon gate
      circle(cr, 320, 680, 220);
      // Ink 46 wide under colour 38 wide leaves a 4 unit outline on both sides of the ring. The
      // circle is built again for the second stroke because stroking uses the path up.
      line(cr, pal::ink, 46);
      circle(cr, 320, 680, 220);
      line(cr, c, 38);
    } else {
      // The two curtains are one shape mirrored about x 320 by the sign s; both are gathered at y
      // 614, where the round tie is drawn over them.
      for (double s : {-1.0, 1.0}) {
        double x = 320 + s * 175;
        smooth(cr, {{320 + s * 10, 920}, {x + s * 20, 920}, {x + s * 10, 700}, {320 + s * 150, 614}, {x + s * 30, 430},
                    {x - s * 60, 430}, {320 + s * 110, 614}, {320 + s * 40, 860}},
               true, 0.6);
        fillLine(cr, alpha(lighter(c, 0.25), 0.95), 4);
        circle(cr, 320 + s * 150, 614, 16);
        fillLine(cr, c2, 3);
      }
      cairo_move_to(cr, 130, 920);
      // With its ends at 920 and both control points at 860 the swag sags to 875 in the middle,
      // which is where the heart of style 2 hangs.
      cairo_curve_to(cr, 220, 860, 420, 860, 510, 920);
      line(cr, pal::ink, 14);
      cairo_move_to(cr, 130, 920);
      cairo_curve_to(cr, 220, 860, 420, 860, 510, 920);
      line(cr, c2, 8);
    }
    if (style == 2) {
      heart(cr, 320, 880, 30);
      fillLine(cr, pal::rose, 4);
    }
  } else if (layer == "canopy") {
    // posts at the edges and a decorated beam across the top
    for (double x : {60.0, 580.0}) {
      // The posts rise to y 980, the beam's centre line, so the beam drawn next hides their tops.
      roundRect(cr, x - 14, 380, 28, 600, 8);
      fillLine(cr, style % 2 ? pal::white : pal::cream, 4);
    }
    roundRectC(cr, 320, 980, 600, 50, 20);
    fillLine(cr, c, 4);
    for (int i = 0; i < 14; ++i) {
      double x = 40 + i * 43;
      if (style == 0 || style == 3) {  // scallops
        // The negative arc goes from 0 to pi through the lower half, so the scallop hangs down
        // from y 955, the beam's lower edge; a plain cairo_arc would bulge up into the beam.
        cairo_arc_negative(cr, x + 21, 955, 21, 0, M_PI);
        fillLine(cr, lighter(c, 0.4), 3);
      } else if (style == 1) {  // fairy lights
        cairo_move_to(cr, x, 950);
        cairo_line_to(cr, x + 43, 950);
        line(cr, pal::ink, 2);
        circle(cr, x + 21, 940, 7);
        fillLine(cr, itemColour(1 + (i + v) % 15), 2);
      } else if (style == 2) {  // hearts
        heart(cr, x + 21, 935, 13);
        fillLine(cr, i % 2 ? c2 : pal::white, 2.5);
      } else {  // garland
        circle(cr, x + 21, 950, 16);
        fillLine(cr, i % 2 ? c2 : lighter(c, 0.5), 2.5);
      }
    }
    // Two six-petalled flowers go on after the trimmings so that they lie on top, with the gold
    // centre covering the places where the petals meet.
    for (double x : {83.0, 563.0}) {
      for (int p = 0; p < 6; ++p) {
        double a = p * M_PI / 3;
        circle(cr, x + 20 * std::cos(a), 955 + 20 * std::sin(a), 16);
        fillLine(cr, c2, 2.5);
      }
      circle(cr, x, 955, 12);
      fillLine(cr, pal::gold, 2.5);
    }
  }
}

// Draws variant 1 of a layer small, with the point (320, cy) moved to the current origin.
void stageSymbol(cairo_t* cr, const std::string& layer, double s) {
  // each layer is shown whole: its own centre and scale
  double k = 0.14, cy = 500;
  if (layer == "canopy") k = 0.13, cy = 680;
  else if (layer == "carpet") k = 0.17, cy = 200;
  else if (layer == "vases") k = 0.13, cy = 390;
  else if (layer == "platform") k = 0.15, cy = 400;
  else if (layer == "lanterns") k = 0.2, cy = 290;
  else if (layer == "backdrop") k = 0.15, cy = 680;
  cairo_save(cr);
  // The scale comes before the translate so that the offset is in design units and shrinks too.
  // For the canopy at s 1, the posts' feet at 380 land at (380 - 680) * 0.13 = -39 and the beam's
  // top at 1005 lands near 42.
  cairo_scale(cr, s * k, s * k);
  cairo_translate(cr, -320, -cy);
  stageLayer(cr, layer, 1);
  cairo_restore(cr);
}

}  // namespace

// Adds the stage painters under their names. Sky, water, sand and layers are drawn in design
// coordinates, while the panel and the buttons are drawn round the origin.
void registerStage(Painters& m) {
  m["stage.sky"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    cairo_rectangle(cr, c.left(), c.bottom(), c.w, c.h);
    vgrad(cr, c.top(), hex(0x8fcff5), 600, hex(0xffe0c8));
    cairo_fill(cr);
    circle(cr, 500, 1000, 70);
    // The glow would fade out at 110 but its circle ends at 70, leaving a soft disc behind the
    // solid sun of radius 50.
    radial(cr, 500, 1000, 110, alpha(hex(0xfff4b0), 1), alpha(hex(0xfff4b0), 0));
    cairo_fill(cr);
    circle(cr, 500, 1000, 50);
    fill(cr, hex(0xffe680));
    for (int i = 0; i < 7; ++i) cloud(cr, j.rng.range(c.left(), c.right()), j.rng.range(800, c.top()), j.rng.range(24, 44));
  };
  m["stage.water"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    // Each picture moves the waves on by a quarter turn, so four of them make a full cycle and k 5
    // would repeat k 1.
    double phase = (j.k() - 1) * M_PI / 2;
    cairo_rectangle(cr, c.left(), 470, c.w, 170);
    vgrad(cr, 640, hex(0x5ab8e8), 470, hex(0x3a8ad0));
    cairo_fill(cr);
    for (int row = 0; row < 5; ++row) {
      double y = 620 - row * 34;
      cairo_move_to(cr, c.left(), y);
      for (double x = c.left(); x <= c.right(); x += 10)
        cairo_line_to(cr, x, y + 5 * std::sin(x / 40 + phase + row));
      line(cr, alpha(pal::white, 0.55 - row * 0.07), 3);
    }
    for (int i = 0; i < 10; ++i) {
      // The sparkles move 23 units to the right per picture and wrap at the width: with w 640, i 9
      // and k 1 give 896, which wraps to 256.
      double x = c.left() + std::fmod(i * 97.0 + j.k() * 23, c.w);
      sparkle(cr, x, 540 + (i % 4) * 22, 5 + (i + j.k()) % 3, alpha(pal::white, 0.85));
    }
  };
  m["stage.sand"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    cairo_move_to(cr, c.left(), 500);
    // The sand's edge swings between 490 and 510. The water's band goes down to 470, so the two
    // overlap and no gap opens at a trough.
    for (double x = c.left(); x <= c.right(); x += 20) cairo_line_to(cr, x, 500 + 10 * std::sin(x / 70));
    cairo_line_to(cr, c.right(), c.bottom());
    cairo_line_to(cr, c.left(), c.bottom());
    cairo_close_path(cr);
    vgrad(cr, 510, hex(0xfbe6bc), c.bottom(), hex(0xf0c888));
    cairo_fill(cr);
    Rng& r = j.rng;
    for (int i = 0; i < 14; ++i) {
      // Shells and starfish lie at 470 or lower; with a radius of 11 they stay under the edge's
      // lowest point, 490.
      double x = r.range(c.left(), c.right()), y = r.range(c.bottom(), 470);
      if (r.pick(2)) star(cr, x, y, 11, 5, 5);
      else ellipse(cr, x, y, 10, 7);
      fillLine(cr, r.pick(2) ? pal::peach : pal::pink, 2);
    }
  };
  m["stage.layer"] = [](Canvas& c, const Job& j) { stageLayer(c.cr, j.hint("layer"), j.k()); };
  m["stage.panel"] = [](Canvas& c, const Job&) {
    cairo_t* cr = c.cr;
    roundRectC(cr, 0, -4, c.w - 10, c.h - 10, 36);
    fill(cr, alpha(pal::ink, 0.3));
    roundRectC(cr, 0, 0, c.w - 10, c.h - 10, 36);
    vgrad(cr, c.h / 2, lighter(pal::teal, 0.5), -c.h / 2, pal::teal);
    cairo_fill_preserve(cr);
    line(cr, pal::ink, 4);
    for (int i = 0; i < 6; ++i) {
      // Six places 101 apart with a radius of 46 leave 9 units between neighbours; the first is
      // centred 61 from the panel's left side.
      circle(cr, -c.w / 2 + 61 + i * 101, -c.h / 2 + 49, 46);
      fill(cr, alpha(pal::white, 0.35));
    }
  };
  m["stage.button"] = [](Canvas& c, const Job& j) {
    // The job's first number picks the layer's name from a list counted from 1. Past the list's
    // end the name is empty, and stageSymbol then leaves the tile bare.
    std::string layer = j.listAt("layers", j.first());
    bool sel = j.has("selected");
    iconTile(c.cr, c.w, c.h, sel ? pal::gold : pal::sky, sel);
    cairo_save(c.cr);
    // The clip is 8 smaller each way than the face iconTile draws, round the same centre, so the
    // symbol keeps 4 units off the tile's rim line. The restore below lifts the clip again.
    roundRectC(c.cr, 0, 2, c.w - 14, c.h - 16, 14);
    cairo_clip(c.cr);
    stageSymbol(c.cr, layer, 1.0);
    cairo_restore(c.cr);
  };
}

}  // namespace gen
