// The two spa levels' room and faces: the faces, dirt, pimples, brows, masks, cream, foam,
// drops and the panel.
#include <algorithm>
#include <cmath>

#include "Figures.h"
#include "Painters.h"
#include "SpaParts.h"

namespace gen {

namespace {

// Indexed by mask number. Entry 0 repeats the green of mask 1, so a number below 1, which
// maskColour clamps to 0, still gives a real mask colour.
const Rgb kMask[4] = {hex(0x9fd88a), hex(0x9fd88a), hex(0xffb0c8), hex(0x9fd0f0)};

// Paints back to front: bare shoulders, neck, robe, head, then hair and headwear. The order does
// the hiding: the robe's collar covers the foot of the neck, and the head covers whatever reaches
// up behind the chin. The y axis points up, so chin minus something lies lower in the picture.
void spaFace(cairo_t* cr, const Face& f, bool groom) {
  double lw = f.lw();
  // shoulders wrapped in a towel robe
  double sy = f.chin - 30;
  // the shoulders round off inside the picture: a wider screen shows their sides, not a cut
  const double arm = std::min(f.hw * 1.6, 272.0), wrap = std::min(f.hw * 1.7, 290.0);
  smooth(cr, {{f.c.x - f.neckW, sy + 20}, {f.c.x - f.hw * 1.25, sy - 30}, {f.c.x - arm, sy - 200},
              {f.c.x - arm, -400}, {f.c.x + arm, -400}, {f.c.x + arm, sy - 200},
              {f.c.x + f.hw * 1.25, sy - 30}, {f.c.x + f.neckW, sy + 20}},
         true, 0.8);
  fillLine(cr, f.skin, lw);
  drawNeck(cr, f, sy - 20);
  Rgb robe = groom ? hex(0xd8ecff) : hex(0xffe4ef);
  smooth(cr, {{f.c.x - wrap, sy - 90}, {f.c.x - wrap + 40, sy - 45}, {f.c.x - f.neckW * 1.6, sy - 30},
              {f.c.x, sy - 160}, {f.c.x + f.neckW * 1.6, sy - 30}, {f.c.x + wrap - 40, sy - 45},
              {f.c.x + wrap, sy - 90}, {f.c.x + wrap, -400}, {f.c.x - wrap, -400}},
         true, 0.5);
  fillLine(cr, robe, lw);
  HeadStyle hs;
  hs.baseHair = false;
  drawHead(cr, f, hs);
  if (groom) {
    drawBoyHair(cr, f, 7);  // a dark brown quiff, held back by a band
    // The hair band is one curve stroked twice, ink at 34 and white at 26, which leaves an ink
    // edge of (34 - 26) / 2 = 4 on both sides. Both copies of the curve must stay identical or the
    // edge turns uneven.
    cairo_move_to(cr, f.c.x - f.hw * 1.02, f.top - f.H() * 0.2);
    cairo_curve_to(cr, f.c.x - f.hw * 0.6, f.top - f.H() * 0.08, f.c.x + f.hw * 0.6, f.top - f.H() * 0.08,
                   f.c.x + f.hw * 1.02, f.top - f.H() * 0.2);
    line(cr, pal::ink, 34);
    cairo_move_to(cr, f.c.x - f.hw * 1.02, f.top - f.H() * 0.2);
    cairo_curve_to(cr, f.c.x - f.hw * 0.6, f.top - f.H() * 0.08, f.c.x + f.hw * 0.6, f.top - f.H() * 0.08,
                   f.c.x + f.hw * 1.02, f.top - f.H() * 0.2);
    line(cr, pal::white, 26);
  } else {
    // a towel turban over the hair
    double t = f.top, x = f.c.x, w = f.hw;
    // The turban is a closed outline from 0.22 of H() below the head's top to 160 above it. It has
    // to come after drawHead, since it covers the upper part of the head.
    smooth(cr, {{x - w * 1.08, t - f.H() * 0.22}, {x - w * 1.1, t + 40}, {x - w * 0.5, t + 150}, {x + w * 0.4, t + 160},
                {x + w * 1.1, t + 50}, {x + w * 1.08, t - f.H() * 0.22}, {x + w * 0.5, t - f.H() * 0.12},
                {x - w * 0.5, t - f.H() * 0.12}},
           true, 0.8);
    fillLine(cr, hex(0xfff0f6), lw);
    for (int i = 0; i < 4; ++i) {
      cairo_move_to(cr, x - w * 0.9 + i * 40, t - 20 + i * 20);
      cairo_curve_to(cr, x - w * 0.3 + i * 40, t + 60 + i * 20, x + w * 0.3, t + 80 + i * 10, x + w * 0.9, t + 20 + i * 25);
      line(cr, alpha(pal::pink, 0.7), lw * 1.2);
    }
    circle(cr, x + w * 0.55, t + 95, 34);
    fillLine(cr, hex(0xffe0ec), lw);
  }
}

// Set 1 puts the four smudges on the forehead and cheeks; every other n takes the nose, the mouth
// area, the chin and the upper forehead. Shapes and grains are drawn from the caller's generator,
// so adding or removing a draw changes all that follow.
void dirt(cairo_t* cr, const Face& f, int n, Rng& r) {
  // smudges of mud with grains, kept inside the face
  cairo_save(cr);
  // The face outline becomes the clip, because blobs and grains near the cheeks can reach past it.
  // The clip lasts until the cairo_restore at the end, so the save and restore must stay paired.
  facePath(cr, f);
  cairo_clip(cr);
  std::vector<P> spots;
  if (n == 1)
    spots = {{f.c.x - f.hw * 0.45, f.top - f.H() * 0.22}, {f.c.x + f.hw * 0.4, f.top - f.H() * 0.2},
             {f.cheekL.x - 10, f.cheekL.y}, {f.cheekR.x + 10, f.cheekR.y + 10}};
  else
    spots = {{f.nose.x, f.nose.y + 10}, {f.mouth.x - f.hw * 0.35, f.mouth.y - f.H() * 0.1},
             {f.mouth.x + f.hw * 0.3, f.chin + f.H() * 0.1}, {f.c.x, f.top - f.H() * 0.35}};
  for (P s : spots) {
    double rr = f.hw * r.range(0.22, 0.3);
    std::vector<P> blob;
    for (int i = 0; i < 9; ++i) {
      // Nine points stand 40 degrees apart, each pushed in or out by its own factor k, and heights
      // are squashed to 0.75. With rr = 50, a point lies between 35 and 57.5 from the centre
      // sideways, which gives a ragged, flattish blob.
      double a = i * 2 * M_PI / 9;
      double k = r.range(0.7, 1.15);
      blob.push_back({s.x + rr * k * std::cos(a), s.y + rr * 0.75 * k * std::sin(a)});
    }
    smooth(cr, blob);
    radial(cr, s.x, s.y, rr * 1.1, alpha(hex(0x7a5a3a), 0.8), alpha(hex(0x8a6a48), 0.45));
    cairo_fill(cr);
    for (int i = 0; i < 14; ++i) {
      circle(cr, s.x + r.range(-rr, rr), s.y + r.range(-rr, rr) * 0.7, r.range(1.5, 4));
      fill(cr, alpha(hex(0x4a3220), 0.7));
    }
  }
  cairo_restore(cr);
}

// Builds one path from a rectangle plus the eye and mouth shapes and fills it once, so the
// openings are real gaps through which the face painted earlier shows.
void mask(cairo_t* cr, const Face& f, Rgb c) {
  cairo_save(cr);
  facePath(cr, f);
  cairo_clip(cr);
  // The height is chosen so that the upper edge lands at top - 0.12 * H(). With chin 100, top 500
  // and H() 400, the rectangle starts at 90, is 362 high and ends at 452, leaving the top of the
  // forehead bare.
  cairo_rectangle(cr, 0, f.chin - 10, 640, f.top - f.H() * 0.12 - f.chin + 10);
  // the eyes and the mouth stay free
  for (int s = 0; s < 2; ++s) almond(cr, s ? f.eyeR : f.eyeL, f.eyeW * 1.35, f.eyeH * 1.9, 0);
  ellipse(cr, f.mouth.x, f.mouth.y, f.mouthW * 0.7, f.mouthW * 0.3);
  // Under the even-odd rule a point inside both the rectangle and an eye counts twice and stays
  // unpainted. This holds just while the openings don't overlap one another and all the shapes are
  // in the path before the fill.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  setColour(cr, c);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // A generator made from a fixed string, not the job's, so the speckles don't depend on which job
  // paints the mask. They are drawn inside the face clip.
  Rng r("mask");
  for (int i = 0; i < 60; ++i) {
    double x = f.c.x + r.range(-f.hw, f.hw), y = r.range(f.chin, f.top);
    circle(cr, x, y, r.range(2, 6));
    fill(cr, alpha(darker(c, 0.2), 0.5));
  }
  cairo_restore(cr);
  // The rims use the same almond factors as the openings above, 1.35 and 1.9, so the line runs
  // along the cut edge. Change both places together. They are drawn after the restore and so
  // aren't clipped to the face.
  for (int s = 0; s < 2; ++s) {
    almond(cr, s ? f.eyeR : f.eyeL, f.eyeW * 1.35, f.eyeH * 1.9, 0);
    line(cr, darker(c, 0.3), 3);
  }
}

}  // namespace

// Numbers 1 to 3 give green, pink and blue on every figure. Outside that range the figures differ:
// for the groom 0 and 4 are both blue, while for the others 0 clamps to green and 4 to blue.
Rgb maskColour(const std::string& fig, int n) {
  if (fig == "spa.groom") return n == 1 ? hex(0x9fd88a) : (n == 2 ? hex(0xffb0c8) : hex(0x9fd0f0));
  return kMask[std::clamp(n, 0, 3)];
}

void registerSpa(Painters& m) {
  m["spa.bg"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    bool blue = j.hint("tint") == "blue";
    Rgb wall = blue ? hex(0xd4ecf8) : hex(0xffe6ee);
    cairo_rectangle(cr, c.left(), c.bottom(), c.w, c.h);
    fill(cr, wall);
    // tiles
    for (double y = c.bottom(); y < c.top(); y += 80)
      for (double x = c.left() + (int((y - c.bottom()) / 80) % 2) * 40; x < c.right(); x += 80) {
        // Tiles of 74 on an 80 grid leave joints of 6. The integer row number modulo 2 shifts
        // every second row by 40, half a tile, like brickwork.
        roundRectC(cr, x, y, 74, 74, 10);
        fill(cr, alpha(pal::white, 0.4));
      }
    // a window with a plant and a shelf of towels, visible around the face
    for (int i = 0; i < 3; ++i) {
      roundRectC(cr, 575, 1000 - i * 40, 90, 34, 10);
      fillLine(cr, blue ? pal::sky : pal::pink, 3);
    }
    for (int i = 0; i < 5; ++i) {
      ellipse(cr, 80 + i * 8, 300 + i * 30, 14, 40, -30 + i * 15);
      fillLine(cr, pal::green, 3);
    }
    // The pot comes after the leaves so that it covers the foot of the lowest one.
    roundRectC(cr, 95, 250, 70, 70, 12);
    fillLine(cr, pal::peach, 3);
  };
  m["spa.face"] = [](Canvas& c, const Job& j) {
    spaFace(c.cr, faceOf(j.hint("fig")), j.hint("fig") == "spa.groom");
  };
  m["spa.dirt"] = [](Canvas& c, const Job& j) { dirt(c.cr, faceOf(j.hint("fig")), j.k(), j.rng); };
  m["spa.pimple"] = [](Canvas& c, const Job&) {
    // The halo's colour fades to alpha 0 at radius 20, the same radius as the circle filled next,
    // so the redness blends into the skin without a visible edge.
    radial(c.cr, 0, -2, 20, alpha(hex(0xe85a5a), 0.9), alpha(hex(0xe87a7a), 0));
    circle(c.cr, 0, -2, 20);
    cairo_fill(c.cr);
    circle(c.cr, 0, 0, 10);
    fillLine(c.cr, hex(0xe04848), 2, darker(hex(0xe04848), 0.3));
    circle(c.cr, -2, 3, 4);
    fill(c.cr, hex(0xfff4d0));
  };
  m["spa.brow"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    bool right = j.hint("side") == "right";
    Rgb col = j.hint("fig") == "spa.groom" ? hex(0x2a1e1a) : hex(0x5a3a22);
    Rng& r = j.rng;
    // a messy, bushy brow of many hairs along an arch
    for (int i = 0; i < 90; ++i) {
      // t runs along the brow and the sine lifts its middle: the base height is -4 at both ends
      // and 6 at t = 0.5, then scattered by up to 9. Subtracting 30 from the width keeps the roots
      // 15 away from the sides, as the hairs are 10 to 20 long.
      double t = r.uni();
      double x = (t - 0.5) * (c.w - 30), y = std::sin(t * M_PI) * 10 - 4 + r.range(-9, 9);
      if (right) x = -x;
      double ang = (right ? -1 : 1) * r.range(0.2, 0.9) + (r.pick(4) == 0 ? r.range(-1.2, 1.2) : 0);
      double len = r.range(10, 20);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + len * std::cos(ang) * (right ? -1 : 1), y + len * std::sin(ang));
      line(cr, col, 2.6);
    }
  };
  m["spa.undereye"] = [](Canvas& c, const Job&) {
    cairo_t* cr = c.cr;
    cairo_new_sub_path(cr);
    // Two curves share their end points and differ in their control heights, -26 and -6. Halfway
    // along they pass through y = -16 and y = -1, so the crescent is 15 thick in the middle and
    // tapers to points.
    cairo_move_to(cr, -56, 14);
    cairo_curve_to(cr, -30, -26, 30, -26, 56, 14);
    cairo_curve_to(cr, 30, -6, -30, -6, -56, 14);
    cairo_close_path(cr);
    radial(cr, 0, -4, 60, alpha(hex(0x7a5a9a), 0.7), alpha(hex(0x7a5a9a), 0.25));
    cairo_fill(cr);
  };
  m["spa.mask"] = [](Canvas& c, const Job& j) {
    mask(c.cr, faceOf(j.hint("fig")), maskColour(j.hint("fig"), j.k()));
  };
  m["spa.cream"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    const Face& f = faceOf(j.hint("fig"));
    cairo_save(cr);
    facePath(cr, f);
    cairo_clip(cr);
    // Same even-odd method as mask(), but the rectangle is the whole canvas, so the face clip
    // alone bounds the cream. The openings are slightly smaller than the mask's, 1.3 against 1.35
    // for the eye width.
    cairo_rectangle(cr, c.left(), c.bottom(), c.w, c.h);
    for (int s = 0; s < 2; ++s) almond(cr, s ? f.eyeR : f.eyeL, f.eyeW * 1.3, f.eyeH * 1.8, 0);
    ellipse(cr, f.mouth.x, f.mouth.y, f.mouthW * 0.65, f.mouthW * 0.28);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColour(cr, alpha(hex(0xfffaf4), 0.92));
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (int i = 0; i < 26; ++i) {
      double x = j.rng.range(c.left(), c.right()), y = j.rng.range(c.bottom(), c.top());
      cairo_arc(cr, x, y, j.rng.range(8, 18), 0.2, 4.6);
      line(cr, alpha(hex(0xd8e4f0), 0.9), 3);
    }
    cairo_restore(cr);
  };
  m["spa.bubble"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    for (auto [x, y, r] : {std::tuple{0.0, 0.0, 20.0}, {-14.0, -8.0, 13.0}, {14.0, -10.0, 12.0}, {8.0, 14.0, 11.0}}) {
      circle(cr, x, y, r);
      radial(cr, x - r * 0.3, y + r * 0.3, r * 1.2, alpha(pal::white, 0.95), alpha(hex(0xcfeaff), 0.85));
      cairo_fill_preserve(cr);
      line(cr, alpha(hex(0x8fb8e0), 0.9), 2);
      shine(cr, x - r * 0.35, y + r * 0.35, r * 0.25, r * 0.14, 0.8);
    }
    (void)j;
  };
  m["spa.dot"] = [](Canvas& c, const Job&) {
    radial(c.cr, 0, 0, c.w * 0.5, alpha(pal::white, 1), alpha(pal::white, 0));
    // Opaque white out to 0.7 of the radius, then a fade to nothing: on a canvas 100 wide it is
    // solid to 35 and gone at 50. The pattern can be destroyed right after cairo_set_source, since
    // the context keeps its own reference.
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, c.w * 0.5);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(c.cr, g);
    cairo_pattern_destroy(g);
    circle(c.cr, 0, 0, c.w * 0.5);
    cairo_fill(c.cr);
  };
  m["spa.panel"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    bool blue = j.hint("tint") == "blue";
    Rgb col = blue ? hex(0x8fc8f0) : hex(0xffb8d0);
    double top = 12 + 190;  // design y of the panel's upper edge
    roundRect(cr, c.left() + 6, c.bottom(), c.w - 12, top - c.bottom(), 40);
    vgrad(cr, top, lighter(col, 0.4), c.bottom(), col);
    cairo_fill_preserve(cr);
    line(cr, pal::ink, 4);
    // The inner frame starts 20 above the bottom and is 36 shorter than the panel, so it ends 16
    // below the upper edge, at 202 - 16 = 186. The sparkles at top - 14 = 188 sit along that line.
    roundRect(cr, c.left() + 20, c.bottom() + 20, c.w - 40, top - c.bottom() - 36, 30);
    line(cr, alpha(pal::white, 0.7), 4);
    for (int i = 0; i < 7; ++i) sparkle(cr, c.left() + 60 + i * 100, top - 14, 7, pal::white);
  };
  m["spa.drop"] = [](Canvas& c, const Job&) {
    drop(c.cr, 0, -6, 14);
    radial(c.cr, -4, 0, 24, alpha(pal::white, 0.95), alpha(pal::sky, 0.9));
    cairo_fill_preserve(c.cr);
    line(c.cr, pal::blue, 2.5);
    shine(c.cr, -5, -2, 4, 6, 0.8);
  };
}

}  // namespace gen
