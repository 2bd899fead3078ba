// The item-panel scenes (figures, worn items, strip icons, category buttons, panels), house
// cleaning, the stage, the dinner and the people of the ceremony.
#include <cmath>

#include "Bodies.h"
#include "Figures.h"
#include "Painters.h"

namespace gen {

namespace {

// a small face used by icons of face items (makeup, hair, beard, glasses)
Face ghostFace(double s, bool male) {
  // Measures are for a face around the origin, y growing upwards, from 34 at the top to -42 at the
  // chin when s is 1. It is a template: callers overwrite fields such as the mouth, the eyes or
  // the neck before they hand it to the item painters.
  Face f;
  f.c = {0, -4 * s};
  f.hw = 30 * s;
  f.top = 34 * s;
  f.chin = -42 * s;
  f.eyeL = {-11 * s, -2 * s};
  f.eyeR = {11 * s, -2 * s};
  f.eyeW = 6 * s;
  f.eyeH = 3.8 * s;
  f.mouth = {0, -24 * s};
  f.mouthW = 14 * s;
  f.nose = {0, -13 * s};
  f.earL = {-29 * s, -8 * s};
  f.earR = {29 * s, -8 * s};
  f.ear = 6 * s;
  f.cheekL = {-16 * s, -16 * s};
  f.cheekR = {16 * s, -16 * s};
  f.neck = {0, -40 * s};
  f.neckW = 14 * s;
  f.skin = pal::skinLight;
  f.hair = hex(0x7a4a2a);
  f.male = male;
  return f;
}

// a faded head to show an item on; with `hair` it wears a plain style, so that an item that is
// not the hair itself (a hairband, glasses, a beard) is not shown on a bald head
void ghostHead(cairo_t* cr, const Face& f, bool hair) {
  // Head and hair are painted into a group and faded once as a whole. Fading them one by one would
  // let the skull show through the hair. The push needs its matching pop, so no early return may
  // come between them.
  cairo_push_group(cr);
  HeadStyle hs;
  // The base hair is switched off because the hair is added below, or left out when the icon's
  // item is the hair itself.
  hs.baseHair = false;
  drawHead(cr, f, hs);
  if (hair && f.male) drawBoyHair(cr, f, 1);
  else if (hair) drawHair(cr, f, 2);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.55);
}

// a round powder compact with its brush: the blush item itself, in shade k
void blushCompact(cairo_t* cr, double s, int k) {
  // Case, rim and powder are three discs around the same point (-6s, -6s), painted from large to
  // small so that the outer ones remain as rings. The brush comes last because it crosses their
  // edge.
  Rgb c = blushColour(k);
  circle(cr, -6 * s, -6 * s, 34 * s);
  fillLine(cr, hex(0xf3d6a0), 3);
  circle(cr, -6 * s, -6 * s, 27 * s);
  fillLine(cr, hex(0xfff4f8), 2.5);
  circle(cr, -6 * s, -6 * s, 22 * s);
  radial(cr, -12 * s, 0, 26 * s, lighter(c, 0.35), c);
  cairo_fill_preserve(cr);
  line(cr, darker(c, 0.25), 2);
  heart(cr, -6 * s, -6 * s, 9 * s);
  fill(cr, alpha(pal::white, 0.55));
  // Shades whose number divides by three carry a sparkle, which helps to tell neighbouring shades
  // apart.
  if (k % 3 == 0) sparkle(cr, -16 * s, 2 * s, 5 * s);
  // the brush across the compact's corner, its tip dusted with the shade
  limb(cr, {{30 * s, 36 * s}, {12 * s, 14 * s}}, 8 * s, hex(0xc98b5a), 2.5);
  ellipse(cr, 8 * s, 8 * s, 10 * s, 15 * s, -40);
  fillLine(cr, mix(hex(0xf8e0c8), c, 0.5), 2.5);
}

// The cut repeats after three numbers and the trimming after four, so twelve numbers pass before a
// pair returns. For k = 6 the cut is 2, the short skirt with its hem at -20s, and 6 % 4 = 2 adds
// the sash; k = 3 has the same skirt with sparkles.
void dressShape(cairo_t* cr, double s, int k) {
  Rgb c = itemColour(k);
  int style = (k - 1) % 3;
  double hem = style == 2 ? -20 * s : -42 * s, hw = style == 0 ? 38 * s : (style == 1 ? 30 * s : 34 * s);
  smooth(cr, {{-9 * s, 10 * s}, {9 * s, 10 * s}, {hw * 0.6, -10 * s}, {hw, hem}, {0, hem - 4 * s}, {-hw, hem},
              {-hw * 0.6, -10 * s}},
         true, 0.6);
  // The gradient becomes the source, fill_preserve paints with it and keeps the path, and the
  // outline is then stroked on that same path. A plain cairo_fill would drop the path and leave
  // nothing to outline. This pattern returns in many painters below.
  vgrad(cr, 10 * s, lighter(c, 0.3), hem, c);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 2.5);
  // The bodice is painted after the skirt and shares the edge at 10s with it, so its outline
  // closes the waist.
  smooth(cr, {{-13 * s, 40 * s}, {-6 * s, 42 * s}, {0, 36 * s}, {6 * s, 42 * s}, {13 * s, 40 * s}, {11 * s, 10 * s},
              {-11 * s, 10 * s}},
         true, 0.5);
  fillLine(cr, lighter(c, 0.15), 2.5);
  if (k % 4 == 2) {
    roundRectC(cr, 0, 10 * s, 26 * s, 6 * s, 2 * s);
    fillLine(cr, darker(c, 0.25), 2);
  }
  if (k % 4 == 3)
    for (int i = 0; i < 5; ++i) sparkle(cr, -18 * s + i * 9 * s, -20 * s - (i % 2) * 10 * s, 4 * s, pal::gold);
}

// The cut sets the length and the neckwear together: 0 has a bow tie, 1 a long tie, and 2 a longer
// jacket with neither. For k = 5 the cut is 1, so the tie takes its accent from itemColour(8).
void jacketShape(cairo_t* cr, double s, int k) {
  Rgb c = suitColour(k);
  int style = (k - 1) % 3;
  double bottom = style == 2 ? -44 * s : -34 * s;
  smooth(cr, {{-30 * s, 34 * s}, {0, 36 * s}, {30 * s, 34 * s}, {34 * s, 0}, {30 * s, bottom}, {-30 * s, bottom},
              {-34 * s, 0}},
         true, 0.5);
  fillLine(cr, c, 2.5);
  polygon(cr, {{-10 * s, 36 * s}, {10 * s, 36 * s}, {0, -6 * s}});
  fillLine(cr, pal::white, 2);
  Rgb accent = itemColour(k + 3);
  if (style == 0) {
    polygon(cr, {{0, 28 * s}, {-9 * s, 33 * s}, {-9 * s, 23 * s}});
    fillLine(cr, accent, 1.5);
    polygon(cr, {{0, 28 * s}, {9 * s, 33 * s}, {9 * s, 23 * s}});
    fillLine(cr, accent, 1.5);
  } else if (style == 1) {
    polygon(cr, {{-3 * s, 30 * s}, {3 * s, 30 * s}, {5 * s, 0}, {0, -6 * s}, {-5 * s, 0}});
    fillLine(cr, accent, 1.5);
  }
  // The sleeves go on last so that they overlap the sides of the jacket.
  limb(cr, {{-30 * s, 30 * s}, {-40 * s, -20 * s}}, 12 * s, c, 2.5);
  limb(cr, {{30 * s, 30 * s}, {40 * s, -20 * s}}, 12 * s, c, 2.5);
}

// Colour k + 7 and cut (k - 1) % 5 are the formulas of plannerShoes and must change together with
// it. The shaft, heel and sole of cuts 2, 0 and 1 are shown here; cuts 3 and 4 share the plain
// shape, so the sandal straps do not appear on the icon.
void shoeShape(cairo_t* cr, P at, double s, int k) {
  Rgb c = itemColour(k + 7);
  int style = (k - 1) % 5;
  if (style == 2) {
    // The shaft is painted before the foot, which then covers its lower end.
    roundRect(cr, at.x - 8 * s, at.y, 16 * s, 34 * s, 5 * s);
    fillLine(cr, c, 2);
  }
  smooth(cr, {{at.x - 16 * s, at.y + 4 * s}, {at.x + 4 * s, at.y + 8 * s}, {at.x + 18 * s, at.y}, {at.x + 14 * s, at.y - 6 * s},
              {at.x - 16 * s, at.y - 6 * s}},
         true, 0.6);
  fillLine(cr, c, 2);
  if (style == 0) {
    polygon(cr, {{at.x - 14 * s, at.y - 4 * s}, {at.x - 10 * s, at.y - 20 * s}, {at.x - 16 * s, at.y - 20 * s}});
    fillLine(cr, darker(c, 0.3), 2);
  }
  if (style == 1) {
    roundRectC(cr, at.x, at.y - 6 * s, 36 * s, 4 * s, 2 * s);
    fill(cr, pal::white);
  }
}

}  // namespace

void drawItemIcon(cairo_t* cr, const std::string& part, int k, double size) {
  // Drawing units are hundredths of the icon's size, with the origin in its middle, so a
  // coordinate of 50s reaches the edge. An icon of size 78 gives s = 0.78.
  double s = size / 100.0;
  bool face = part == "iris" || part == "liner" || part == "mascara" || part == "lips" || part == "shadow" ||
              part == "blush" || part == "hair" || part == "hairband" || part == "beard" || part == "boyhair" ||
              part == "glasses" || part == "earrings";
  // Parts in the list above are handled in this block and return from it; the rest fall through to
  // the second chain. A new face item needs an entry in the list and a branch here, otherwise it
  // shows a bare head or nothing. An unknown part leaves the picture as it was.
  if (face) {
    bool male = part == "beard" || part == "boyhair" || part == "glasses";
    // The factor 1.25 reaches just those fields that the close-ups below leave alone, because they
    // set the mouth or the eyes and their sizes anew from the unscaled s.
    Face f = ghostFace(s * (part == "lips" || part == "iris" || part == "liner" || part == "mascara" ||
                                    part == "shadow"
                                ? 1.25
                                : 1.0),
                       male);
    if (part == "lips") {  // a close-up of the mouth
      f.mouth = {0, 0};
      f.mouthW = 60 * s;
      drawLips(cr, f, k);
      return;
    }
    if (part == "iris" || part == "liner" || part == "mascara" || part == "shadow") {  // one big eye
      f.eyeL = {-200, -200};
      f.eyeR = {0, -4 * s};
      f.eyeW = 30 * s;
      f.eyeH = 18 * s;
      f.lw();
      // The white of the eye is 8% larger than the opening used to clip the iris, so a white rim
      // stays visible around it.
      almond(cr, f.eyeR, f.eyeW * 1.08, f.eyeH * 1.08, -4);
      fillLine(cr, pal::white, 2.5);
      // Both eyes of this copy sit on the same spot. Whichever eye a make-up painter works on, its
      // strokes land on the single eye shown, and nothing appears elsewhere.
      Face one = f;
      one.eyeL = f.eyeR;
      if (part == "iris") {
        // The iris alone is clipped, as the lids would cover its edge. Shadow, liner and mascara
        // are painted without a clip because they may reach beyond the opening.
        cairo_save(cr);
        almond(cr, f.eyeR, f.eyeW, f.eyeH, -4);
        cairo_clip(cr);
        drawIris(cr, one, k);
        cairo_restore(cr);
      } else if (part == "shadow") {
        drawShadow(cr, one, k);
      } else if (part == "liner") {
        drawLiner(cr, one, k);
      } else {
        drawMascara(cr, one, k);
      }
      return;
    }
    if (part == "earrings") {
      drawEarring(cr, {-16 * s, 22 * s}, 18 * s, k);
      drawEarring(cr, {16 * s, 22 * s}, 18 * s, k);
      return;
    }
    if (part == "blush") {
      blushCompact(cr, s, k);
      return;
    }
    // The two hair items get a bald head, since the item drawn next is the hair. Others get a
    // plain style: k-independent hair under a hairband, beard or glasses. The item itself follows
    // outside the faded group and so stands out at full strength.
    ghostHead(cr, f, part != "hair" && part != "boyhair");
    if (part == "hair") drawHair(cr, f, k);
    else if (part == "hairband") drawHairband(cr, f, k);
    else if (part == "beard") drawBeard(cr, f, k);
    else if (part == "boyhair") drawBoyHair(cr, f, k);
    else if (part == "glasses") drawGlasses(cr, f, k);
    return;
  }
  if (part == "dress") dressShape(cr, s, k);
  else if (part == "suit") jacketShape(cr, s, k);
  else if (part == "gloves") {
    Rgb c = lighter(itemColour(k), 0.2);
    // The side is -1 and then 1 and mirrors the x values, so one set of numbers draws both gloves.
    for (int side = -1; side <= 1; side += 2) {
      limb(cr, {{side * 14 * s, 34 * s}, {side * 18 * s, -14 * s}}, 14 * s, c, 2.5);
      ellipse(cr, side * 18 * s, -22 * s, 11 * s, 14 * s);
      fillLine(cr, c, 2.5);
    }
  } else if (part == "bouquet") drawBouquet(cr, {0, -4 * s}, 38 * s, k);
  else if (part == "necklace") {
    // No head is drawn here; the face just tells drawNecklace where the neck is and how wide.
    // Moving the neck up to -16s brings the necklace near the middle of the icon.
    Face f = ghostFace(s, false);
    f.neck = {0, -16 * s};
    f.neckW = 20 * s;
    drawNecklace(cr, f, k);
  } else if (part == "brooch") drawBrooch(cr, {0, 0}, 40 * s, k);
  else if (part == "top") {
    Rgb c = itemColour(k);
    int style = (k - 1) % 3;
    smooth(cr, {{-22 * s, 32 * s}, {0, 26 * s}, {22 * s, 32 * s}, {26 * s, -34 * s}, {-26 * s, -34 * s}}, true, 0.4);
    fillLine(cr, c, 2.5);
    // One length sets both how far out and how far down a sleeve goes. A short one of 14 ends at
    // (29, 14) in units of s, a long one of 40 at (42, -12). The cut formula is that of
    // plannerTop.
    double len = style == 0 ? 14 : 40;
    limb(cr, {{-22 * s, 28 * s}, {-(22 + len * 0.5) * s, (28 - len) * s}}, (style == 1 ? 18 : 12) * s, c, 2.5);
    limb(cr, {{22 * s, 28 * s}, {(22 + len * 0.5) * s, (28 - len) * s}}, (style == 1 ? 18 : 12) * s, c, 2.5);
  } else if (part == "bottom") {
    Rgb c = itemColour(k + 5);
    int style = (k - 1) % 3;
    if (style == 1) {
      // The trousers are one outline with a notch up to (0, 10s) between the legs, so fill and ink
      // need a single pass below, shared with the skirts.
      polygon(cr, {{-20 * s, 36 * s}, {20 * s, 36 * s}, {22 * s, -40 * s}, {4 * s, -40 * s}, {0, 10 * s}, {-4 * s, -40 * s},
                   {-22 * s, -40 * s}});
    } else {
      double hem = style == 0 ? -10 * s : -40 * s;
      polygon(cr, {{-18 * s, 36 * s}, {18 * s, 36 * s}, {32 * s, hem}, {-32 * s, hem}});
    }
    fillLine(cr, c, 2.5);
  } else if (part == "bag") {
    Rgb c = itemColour(k + 2);
    // With y upwards the arc from 0 to pi is the upper half circle. Its ends lie at 8s, below the
    // bag's upper edge at 11s, so the body painted next hides them. The icon has one bag shape for
    // every k, while plannerBag has five.
    cairo_arc(cr, 0, 8 * s, 18 * s, 0, M_PI);
    line(cr, darker(c, 0.3), 6 * s);
    roundRectC(cr, 0, -12 * s, 64 * s, 46 * s, 10 * s);
    fillLine(cr, c, 2.5);
    roundRectC(cr, 0, -4 * s, 14 * s, 8 * s, 3 * s);
    fillLine(cr, pal::gold, 1.5);
  } else if (part == "bracelet") {
    ellipse(cr, 0, 0, 34 * s, 18 * s);
    line(cr, pal::ink, 12 * s);
    ellipse(cr, 0, 0, 34 * s, 18 * s);
    line(cr, itemColour(k), 7 * s);
    for (int i = 0; i < 6; ++i) {
      // Six beads at steps of 60 degrees use the radii of the band, 34s and 18s, so that they sit
      // on it. If the band changes size, these must follow.
      double a = i * M_PI / 3;
      circle(cr, 34 * s * std::cos(a), 18 * s * std::sin(a), 5 * s);
      fillLine(cr, lighter(itemColour(k), 0.5), 1.5);
    }
  } else if (part == "shoes") {
    // The second shoe is lower and painted over the first, so the pair reads as one standing in
    // front of the other.
    shoeShape(cr, {-12 * s, 6 * s}, 1.6 * s, k);
    shoeShape(cr, {12 * s, -14 * s}, 1.6 * s, k);
  }
}

namespace {

// ---------------------------------------------------------------- item-panel scenes

void boutique(Canvas& c, const Job& j, bool makeup) {
  // Paints from back to front: wall, pattern, floor, then either the mirror or the curtains with
  // the spotlight. The edges come from the canvas, while the furniture sits at fixed places around
  // x = 320 or 365.
  cairo_t* cr = c.cr;
  std::string tint = j.hint("tint");
  Rgb wall = tint == "blue" ? hex(0xd8ecfc) : (tint == "lilac" ? hex(0xeee0fa) : hex(0xffe4ee));
  cairo_rectangle(cr, c.left(), c.bottom(), c.w, c.h);
  vgrad(cr, c.top(), lighter(wall, 0.4), c.bottom(), wall);
  cairo_fill(cr);
  // wallpaper of little hearts and stars
  for (double y = c.bottom() + 30; y < c.top(); y += 90)
    for (double x = c.left() + 30 + (int(y / 90) % 2) * 45; x < c.right(); x += 90) {
      if (int(x + y) % 3 == 0) heart(cr, x, y, 9);
      else star(cr, x, y, 8, 3.5, 5);
      fill(cr, alpha(pal::white, 0.7));
    }
  // floor and a round stage for the character; the planner is shown smaller and raised, so
  // her floor and spotlight stand higher, under her feet
  const bool raised = !makeup && tint == "lilac";
  const double floorTop = raised ? 330 : 220, spotY = raised ? 284 : 170;
  // The floor covers the part of the wallpaper that runs down behind it, which is why the pattern
  // loops need not stop at the floor line.
  cairo_rectangle(cr, c.left(), c.bottom(), c.w, floorTop - c.bottom());
  vgrad(cr, floorTop, hex(0xf6d8c0), c.bottom(), hex(0xe8b898));
  cairo_fill(cr);
  if (makeup) {
    // a mirror with bulbs behind the portrait
    roundRectC(cr, 365, 700, 420, 560, 200);
    fillLine(cr, hex(0xf4d58a), 5);
    roundRectC(cr, 365, 700, 380, 520, 180);
    vgrad(cr, 960, hex(0xe8f6ff), 440, hex(0xc8e4f4));
    cairo_fill(cr);
    for (int i = 0; i < 12; ++i) {
      // The twelve bulbs run from 9 to 171 degrees, over the arch and down to its sides. Dividing
      // by 11 instead of 12 puts the last bulb exactly at the far end.
      double a = M_PI * (0.05 + 0.9 * i / 11.0);
      circle(cr, 365 + 205 * std::cos(a), 760 + 240 * std::sin(a), 12);
      fillLine(cr, hex(0xfffbe0), 3);
    }
  } else {
    // curtains and a spotlight
    for (double s : {-1.0, 1.0}) {
      // The curtains start outside the design at x = -60 and 700 and reach inwards to 120 and 520
      // at the top. The sign s mirrors the outline; the points at y = 700 are drawn back to give a
      // gathered waist.
      double x = 320 + s * 380;
      smooth(cr, {{x, c.top()}, {x - s * 180, c.top()}, {x - s * 110, 700}, {x - s * 150, c.bottom()}, {x, c.bottom()}}, true, 0.6);
      fillLine(cr, tint == "blue" ? pal::navy : pal::rose, 4);
    }
    // Spotlight and gradient must share their centre. It lies at x = 320 for the raised planner
    // and at 280 otherwise.
    ellipse(cr, raised ? 320 : 280, spotY, 210, 50);
    radial(cr, raised ? 320 : 280, spotY, 220, alpha(pal::white, 0.9), alpha(pal::white, 0.2));
    cairo_fill(cr);
  }
}

void sidePanel(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  Rgb col = j.hint("tint") == "pink" ? pal::pink : pal::lavender;
  // The shadow is the panel's own shape moved down by 4. The panel is 8 smaller than the canvas,
  // so the shadow just reaches the lower edge without being cut. A larger shift needs a smaller
  // panel.
  roundRectC(cr, 0, -4, c.w - 8, c.h - 8, 40);
  fill(cr, alpha(pal::ink, 0.3));
  roundRectC(cr, 0, 0, c.w - 8, c.h - 8, 40);
  vgrad(cr, c.h / 2, lighter(col, 0.5), -c.h / 2, col);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 4);
  roundRectC(cr, 0, 0, c.w - 26, c.h - 26, 30);
  line(cr, alpha(pal::white, 0.8), 3);
}

void stripPanel(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  // The tint "pink" gives pink and whatever else is given, or missing, falls to lavender, as in
  // sidePanel.
  Rgb col = j.hint("tint") == "pink" ? pal::pink : pal::lavender;
  // The same layers as sidePanel with wider margins: a panel 16 lower than the canvas leaves 8
  // units below, of which the shifted shadow uses 6.
  roundRectC(cr, 0, -6, c.w - 12, c.h - 16, 44);
  fill(cr, alpha(pal::ink, 0.3));
  roundRectC(cr, 0, 0, c.w - 12, c.h - 16, 44);
  vgrad(cr, c.h / 2, lighter(col, 0.5), -c.h / 2, col);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 4);
  roundRectC(cr, 0, 0, c.w - 40, c.h - 44, 34);
  line(cr, alpha(pal::white, 0.8), 3);
}

// ---------------------------------------------------------------- house cleaning

void cleanBg(Canvas& c, const Job&) {
  // The room is stacked in bands of fixed height: path up to 170, wooden floor up to 360, wall
  // from 380. Widths follow the canvas, so a wider picture gets more stripes and stones, while
  // window, picture, shelf and rug stay where they are.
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
  // The two bars form one path and run from edge to edge of the pane, which spans 215 to 425 and
  // 840 to 1080. Move them along with the window.
  cairo_move_to(cr, 320, 840);
  cairo_line_to(cr, 320, 1080);
  cairo_move_to(cr, 215, 960);
  cairo_line_to(cr, 425, 960);
  line(cr, pal::brown, 6);
  circle(cr, 370, 1030, 24);
  fill(cr, pal::gold);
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
  for (double y = 170; y < 360; y += 38) {
    cairo_move_to(cr, c.left(), y);
    cairo_line_to(cr, c.right(), y);
    line(cr, hex(0xb8844e), 3);
  }
  cairo_rectangle(cr, c.left(), c.bottom(), c.w, 170 - c.bottom());
  fill(cr, hex(0xd8d2dc));
  for (double x = c.left(); x < c.right(); x += 110)
    for (double y = 10; y < 170; y += 80) {
      // There are two rows, from y = 10 and y = 90. int(y / 80) % 2 is 0 for the first and 1 for
      // the second, which moves the second by 55, half a stone's step, like laid bricks.
      roundRectC(cr, x + (int(y / 80) % 2) * 55, y + 30, 100, 70, 14);
      fillLine(cr, hex(0xeae6ee), 2.5, hex(0xb0a8b8));
    }
  // a rug
  ellipse(cr, 320, 270, 200, 60);
  fillLine(cr, alpha(pal::mint, 0.8), 3);
}

// Every piece is drawn around the origin in fixed units; the caller adds size and shadow. Numbers
// 1 to 8 have a case of their own, and any other, 9 as well as one out of range, gives the fish
// bones.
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
      // The spine is stroked in ink at width 6 and again in white at width 3, which leaves 1.5
      // units of ink on either side. Head and tail come after the ribs and cover the ends of the
      // spine.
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

void cleanTool(cairo_t* cr, const std::string& tool, P tip) {
  // The tip is where the tool touches its work, and the handle leads away from it towards the far
  // side of the picture. A tip at (-30, 90) puts the grip at (0, -60); a tip at or below the
  // centre gets a grip 170 straight above. The web brush slants more than the others.
  P grip = tip.y > 0 ? tip + P{tool == "webbrush" ? 80.0 : 30.0, -150} : tip + P{0, 170};
  if (tool == "duster") {
    limb(cr, {tip, grip}, 14, pal::brown, 3);
    for (int i = 0; i < 9; ++i) {
      // Nine feathers spread from 27 to 153 degrees. Taking away a right angle turns the upright
      // ellipse outwards: the middle feather at 90 degrees stays upright and the first leans by
      // -63.
      double a = M_PI * (0.15 + 0.7 * i / 8.0);
      ellipse(cr, tip.x + 26 * std::cos(a), tip.y + 10 + 26 * std::sin(a), 10, 26, (a - M_PI / 2) * 180 / M_PI);
      fillLine(cr, i % 2 ? pal::pink : pal::lilac, 2);
    }
  } else if (tool == "trowel") {
    // The trowel does not use the grip; its handle has a fixed offset down and to the right of the
    // tip.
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
    // The rod first drops straight below the roller and then bends to the grip. Roller and handle
    // are painted over its two ends.
    limb(cr, {tip + P{0, -14}, tip + P{0, -60}, grip}, 10, hex(0xd8dce8), 3);
    roundRectC(cr, tip.x, tip.y, 90, 32, 14);
    fillLine(cr, hex(0xfde8d4), 3);
    roundRectC(cr, tip.x, tip.y + 4, 80, 8, 4);
    fill(cr, alpha(pal::white, 0.7));
    roundRectC(cr, grip.x, grip.y, 22, 50, 8);
    fillLine(cr, pal::blue, 3);
  } else {  // mop, held from above with its head below
    // A tool name that matches none of the above also ends up here as a mop. The crossbar is
    // painted last, over the upper ends of the nine strands.
    limb(cr, {tip + P{0, 16}, grip}, 12, pal::brown, 3);
    for (int i = -4; i <= 4; ++i) {
      limb(cr, {{tip.x + i * 7, tip.y + 16}, {tip.x + i * 10, tip.y - 18}}, 8, pal::white, 2);
    }
    roundRectC(cr, tip.x, tip.y + 18, 70, 14, 6);
    fillLine(cr, pal::blue, 3);
  }
}

// ---------------------------------------------------------------- stage

void stageLayer(cairo_t* cr, const std::string& layer, int v) {
  // each layer starts from its own colour so that the first variants do not all match
  int shift = layer == "carpet" ? 7 : layer == "vases" ? 5 : layer == "platform" ? 2 : layer == "lanterns" ? 3
            : layer == "backdrop" ? 9 : 0;
  // The second colour lies five entries after the first. Variant 1 thus uses entries 8 and 13 for
  // the carpet but 3 and 8 for the platform; a canopy has no shift and uses 1 and 6.
  Rgb c = itemColour(v + shift), c2 = itemColour(v + shift + 5);
  // Five patterns repeat while the colour moves on: variants 1 and 6 share a pattern in different
  // colour entries.
  int style = (v - 1) % 5;
  if (layer == "platform") {
    ellipse(cr, 320, 378, 250, 62);
    fillLine(cr, darker(c, 0.25), 4);
    // The platform is a drum: lower ellipse, then a band of 32, then the top. The band hides the
    // rear of the lower ellipse's outline, so that its front rim alone remains; the top must come
    // last to cover the band's upper edge.
    cairo_rectangle(cr, 70, 378, 500, 32);
    fill(cr, darker(c, 0.25));
    ellipse(cr, 320, 410, 250, 62);
    vgrad(cr, 470, lighter(c, 0.5), 350, c);
    cairo_fill_preserve(cr);
    line(cr, pal::ink, 4);
    for (int i = 0; i < 18; ++i) {
      // Eighteen marks stand 20 degrees apart on an ellipse a little smaller than the top, so that
      // they follow its rim in perspective.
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
    polygon(cr, {{265, 420}, {375, 420}, {461, -160}, {179, -160}});
    line(cr, alpha(pal::gold, 0.9), 5);
    // The petals have a generator of their own, seeded with the variant. The scatter depends on v
    // alone, and stageSymbol can draw a carpet without a job to take random numbers from.
    Rng r("petals" + std::to_string(v));
    for (int i = 0; i < 26; ++i) {
      // t runs down the carpet: at 0 a petal lies at y = 410 within 70 of the middle, at 1 at y =
      // -10 within 150. These widths follow the carpet's slanted sides, so change them along with
      // the polygon.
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
      // Both layers hang their shapes on this y, 300 for vases and 250 for lanterns, so a whole
      // ornament moves with one number.
      double y = vases ? 300 : 250;
      if (vases) {
        smooth(cr, {{x - 26, y + 70}, {x + 26, y + 70}, {x + 40, y + 20}, {x + 22, y - 60}, {x - 22, y - 60}, {x - 40, y + 20}},
               true, 0.7);
        fillLine(cr, style % 2 ? pal::white : c2, 4);
        for (int i = 0; i < 7; ++i) {
          // Seven flowers fan out from 18 to 162 degrees above the mouth of the vase, where their
          // stems begin. The middle one, i = 3, stands straight up at y + 156.
          double a = M_PI * (0.1 + 0.8 * i / 6.0);
          P q{x + 44 * std::cos(a), y + 110 + 46 * std::sin(a)};
          cairo_move_to(cr, x, y + 70);
          cairo_line_to(cr, q.x, q.y);
          line(cr, pal::green, 4);
          circle(cr, q.x, q.y, 18);
          fillLine(cr, i % 2 ? c : lighter(c, 0.45), 3);
          circle(cr, q.x, q.y, 6);
          fill(cr, pal::gold);
        }
      } else if (style == 0 || style == 3) {  // lanterns on a stand
        cairo_move_to(cr, x, y - 80);
        cairo_line_to(cr, x, y + 60);
        line(cr, pal::ink, 8);
        roundRectC(cr, x, y + 40, 56, 74, 14);
        fillLine(cr, alpha(lighter(c, 0.4), 0.95), 4);
        // The source is set before the path is built; circle adds just the shape and cairo_fill
        // paints it with the glow. The gradient runs out to 34 while the disc ends at 18, so the
        // disc stays bright up to its edge.
        radial(cr, x, y + 40, 34, alpha(pal::gold, 1), alpha(pal::gold, 0.2));
        circle(cr, x, y + 40, 18);
        cairo_fill(cr);
        polygon(cr, {{x - 34, y + 78}, {x + 34, y + 78}, {x, y + 100}});
        fillLine(cr, c, 4);
      } else if (style == 1 || style == 4) {  // candles
        for (int i = -1; i <= 1; ++i) {
          // The middle candle is 70 high and its neighbours 50. The flame's place is worked out
          // from h, so it stays 10 above the wick end whatever the height. The dish is painted
          // afterwards and covers the feet.
          double h = 70 - std::abs(i) * 20;
          roundRect(cr, x + i * 28 - 10, y - 40, 20, h, 5);
          fillLine(cr, pal::cream, 3);
          drop(cr, x + i * 28, y - 40 + h + 10, 6);
          fill(cr, pal::orange);
        }
        ellipse(cr, x, y - 44, 56, 12);
        fillLine(cr, c, 3);
      } else {  // a flower ball on a stem
        // The stem ends at y + 20, inside the ball that reaches down to y + 6, so no gap shows
        // between them.
        cairo_move_to(cr, x, y - 80);
        cairo_line_to(cr, x, y + 20);
        line(cr, pal::green, 8);
        circle(cr, x, y + 50, 44);
        fillLine(cr, c, 4);
        for (int i = 0; i < 9; ++i) {
          double a = i * 2 * M_PI / 9;
          circle(cr, x + 28 * std::cos(a), y + 50 + 28 * std::sin(a), 11);
          fillLine(cr, lighter(c, 0.45), 2);
        }
      }
    }
  } else if (layer == "backdrop") {
    // The ring is stroked at width 46 in ink and 38 in colour, leaving 4 units of edge inside and
    // outside. This pattern has no curtains and no swag.
    if (style == 4) {  // a round moon gate
      circle(cr, 320, 680, 220);
      line(cr, pal::ink, 46);
      circle(cr, 320, 680, 220);
      line(cr, c, 38);
    } else {
      for (double s : {-1.0, 1.0}) {
        // s mirrors one curtain into two. At y = 614 its sides come within 40 units of each other,
        // at 110 and 150 from the middle, and the round tie sits on the outer of these points.
        double x = 320 + s * 175;
        smooth(cr, {{320 + s * 10, 920}, {x + s * 20, 920}, {x + s * 10, 700}, {320 + s * 150, 614}, {x + s * 30, 430},
                    {x - s * 60, 430}, {320 + s * 110, 614}, {320 + s * 40, 860}},
               true, 0.6);
        fillLine(cr, alpha(lighter(c, 0.25), 0.95), 4);
        circle(cr, 320 + s * 150, 614, 16);
        fillLine(cr, c2, 3);
      }
      // The swag repeats its curve for ink and colour; it is painted after both curtains and hides
      // where they meet at the top.
      cairo_move_to(cr, 130, 920);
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
      roundRect(cr, x - 14, 380, 28, 600, 8);
      fillLine(cr, style % 2 ? pal::white : pal::cream, 4);
    }
    // The beam spans 955 to 1005 and is painted over the tops of the posts, which end at 980. The
    // ornaments below hang from its lower edge, so their heights depend on these numbers.
    roundRectC(cr, 320, 980, 600, 50, 20);
    fillLine(cr, c, 4);
    for (int i = 0; i < 14; ++i) {
      double x = 40 + i * 43;
      if (style == 0 || style == 3) {  // scallops
        // With y upwards the negative arc from 0 to pi goes through the bottom, which makes a
        // scallop that hangs down. Its radius of 21 nearly fills the step of 43.
        cairo_arc_negative(cr, x + 21, 955, 21, 0, M_PI);
        fillLine(cr, lighter(c, 0.4), 3);
      } else if (style == 1) {  // fairy lights
        cairo_move_to(cr, x, 950);
        cairo_line_to(cr, x + 43, 950);
        line(cr, pal::ink, 2);
        circle(cr, x + 21, 940, 7);
        // The remainder plus one keeps the colour number between 1 and 15. For variant 2 the
        // lights start at entry 3, go up to 15 and then begin again at 1.
        fillLine(cr, itemColour(1 + (i + v) % 15), 2);
      } else if (style == 2) {  // hearts
        heart(cr, x + 21, 935, 13);
        fillLine(cr, i % 2 ? c2 : pal::white, 2.5);
      } else {  // garland
        circle(cr, x + 21, 950, 16);
        fillLine(cr, i % 2 ? c2 : lighter(c, 0.5), 2.5);
      }
    }
    for (double x : {83.0, 563.0}) {
      for (int p = 0; p < 6; ++p) {
        double a = p * M_PI / 3;
        // Six petals around a gold centre close each end of the beam; the centre is painted last,
        // over their inner edges.
        circle(cr, x + 20 * std::cos(a), 955 + 20 * std::sin(a), 16);
        fillLine(cr, c2, 2.5);
      }
      circle(cr, x, 955, 12);
      fillLine(cr, pal::gold, 2.5);
    }
  }
}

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
  // Cairo applies the later call to the coordinates first, so the shift by (320, cy) is in stage
  // units and the result is then scaled. The point (320, cy) lands on the button's centre: for the
  // canopy, a beam at 980 ends up at (980 - 680) * 0.13 = 39. Swapping the two calls would throw
  // the symbol far off.
  cairo_scale(cr, s * k, s * k);
  cairo_translate(cr, -320, -cy);
  // Buttons show variant 1 of a layer, whatever the player has chosen. A change to that variant
  // changes the button too.
  stageLayer(cr, layer, 1);
  cairo_restore(cr);
}

// ---------------------------------------------------------------- dinner

void food(cairo_t* cr, int k, double s) {
  // Dishes are drawn around the origin in units of s. Numbers 1 to 7 have their own case; any
  // other number gives the glass of juice. Line widths of outlines are not scaled, so very small
  // dishes look bolder.
  switch (k) {
    case 1:  // pasta
      ellipse(cr, 0, -6 * s, 46 * s, 22 * s);
      fillLine(cr, pal::white, 3);
      for (int i = 0; i < 8; ++i) {
        // Each noodle is an arc of 4 radians, about 229 degrees, and starts 0.2 radians further
        // than the one before, which makes the loops look tangled.
        cairo_arc(cr, -20 * s + i * 6 * s, 0, 10 * s, 0.2 * i, 0.2 * i + 4);
        line(cr, hex(0xf6d070), 4 * s);
      }
      circle(cr, -8 * s, 6 * s, 6 * s);
      fillLine(cr, pal::red, 2);
      circle(cr, 10 * s, 2 * s, 6 * s);
      fillLine(cr, pal::red, 2);
      break;
    case 2:  // soup
      ellipse(cr, 0, -4 * s, 44 * s, 26 * s);
      fillLine(cr, pal::sky, 3);
      ellipse(cr, 0, 4 * s, 38 * s, 14 * s);
      fill(cr, pal::orange);
      for (int i = 0; i < 3; ++i) {
        // The three wisps of steam differ just in their offset of 12s; the control points swing to
        // the left and then to the right to give the S shape.
        cairo_move_to(cr, -12 * s + i * 12 * s, 22 * s);
        cairo_curve_to(cr, -18 * s + i * 12 * s, 30 * s, -6 * s + i * 12 * s, 36 * s, -12 * s + i * 12 * s, 44 * s);
        line(cr, alpha(pal::white, 0.9), 3 * s);
      }
      break;
    case 3:  // chicken leg
      ellipse(cr, -8 * s, 0, 30 * s, 20 * s, 20);
      fillLine(cr, hex(0xd8903a), 3);
      limb(cr, {{14 * s, 8 * s}, {34 * s, 18 * s}}, 8 * s, pal::white, 2.5);
      circle(cr, 38 * s, 22 * s, 6 * s);
      fillLine(cr, pal::white, 2.5);
      break;
    case 4:  // salad
      ellipse(cr, 0, -6 * s, 44 * s, 22 * s);
      fillLine(cr, pal::white, 3);
      for (int i = 0; i < 7; ++i) {
        ellipse(cr, -26 * s + i * 9 * s, 4 * s + (i % 2) * 6 * s, 12 * s, 7 * s, i * 30);
        fillLine(cr, i % 3 == 0 ? pal::red : pal::green, 2);
      }
      break;
    case 5:  // wedding cake
      roundRectC(cr, 0, -20 * s, 80 * s, 34 * s, 8 * s);
      fillLine(cr, pal::white, 3);
      roundRectC(cr, 0, 10 * s, 56 * s, 28 * s, 8 * s);
      fillLine(cr, pal::white, 3);
      for (int i = 0; i < 5; ++i) {
        circle(cr, -32 * s + i * 16 * s, -4 * s, 4 * s);
        fill(cr, pal::pink);
      }
      heart(cr, 0, 34 * s, 9 * s);
      fillLine(cr, pal::rose, 2);
      break;
    case 6:  // fruit bowl
      for (auto [x, y, col] : {std::tuple{-16.0, 10.0, pal::red}, {14.0, 12.0, pal::orange}, {0.0, 22.0, pal::green},
                               {-2.0, 6.0, pal::purple}}) {
        // The first entry of the list spells out std::tuple, and the element type is deduced from
        // it; the bare braces after it rely on that. Keep the numbers doubles, as in the first
        // entry. The fruit comes before the bowl, whose front then hides its lower part.
        circle(cr, x * s, y * s, 14 * s);
        fillLine(cr, col, 2.5);
      }
      // The new sub-path keeps the arc from being joined to an earlier point. The negative arc
      // gives the lower half circle and closing it draws the rim.
      cairo_new_sub_path(cr);
      cairo_arc_negative(cr, 0, 4 * s, 40 * s, 0, M_PI);
      cairo_close_path(cr);
      fillLine(cr, pal::sky, 3);
      break;
    case 7:  // bread basket
      for (int i = -1; i <= 1; ++i) {
        // The loaves are painted first so that the basket covers their lower halves.
        ellipse(cr, i * 20 * s, 10 * s, 18 * s, 11 * s, i * 20);
        fillLine(cr, hex(0xe0a860), 2.5);
      }
      roundRectC(cr, 0, -12 * s, 86 * s, 34 * s, 12 * s);
      fillLine(cr, hex(0xc8884a), 3);
      for (int i = -3; i <= 3; ++i) {
        cairo_move_to(cr, i * 11 * s, -28 * s);
        cairo_line_to(cr, i * 11 * s, 4 * s);
        line(cr, alpha(darker(hex(0xc8884a), 0.3), 0.7), 2);
      }
      break;
    default:  // a glass of juice
      roundRectC(cr, 0, 0, 36 * s, 70 * s, 8 * s);
      fillLine(cr, alpha(pal::white, 0.4), 3);
      roundRectC(cr, 0, -6 * s, 30 * s, 52 * s, 6 * s);
      fill(cr, pal::orange);
      circle(cr, 12 * s, 30 * s, 9 * s);
      fillLine(cr, pal::gold, 2);
      break;
  }
}

void croissant(cairo_t* cr, double s) {
  for (int i = -2; i <= 2; ++i) {
    // Towards the ends the five pieces sink by 6s a step, lean by 18 degrees and get shorter, from
    // 18s in the middle to 12s at the tips. That bends the row into a crescent.
    ellipse(cr, i * 13 * s, -std::abs(i) * 6 * s, 12 * s, 18 * s - std::abs(i) * 3 * s, i * 18);
    fillLine(cr, hex(0xe8a850), 2.5);
  }
}

void dinnerCouple(cairo_t* cr) {
  // Bodies and heads are painted before the table, and the arms in a second loop after it. Joining
  // the loops would put the arms under the cloth. The bride follows the groom, so she is in front
  // where they touch.
  for (const char* who : {"dinner.groom", "dinner.bride"}) {
    const Face& f = faceOf(who);
    bool groom = std::string(who) == "dinner.groom";
    double lw = f.lw();
    smooth(cr, {{f.c.x - f.hw * 0.5, f.chin}, {f.c.x - f.hw * 1.6, f.chin - 40}, {f.c.x - f.hw * 1.8, 520},
                {f.c.x + f.hw * 1.8, 520}, {f.c.x + f.hw * 1.6, f.chin - 40}, {f.c.x + f.hw * 0.5, f.chin}},
           true, 0.8);
    fillLine(cr, groom ? pal::navy : pal::white, lw);
    // The neck goes over the clothes and under the head; the groom's shirt and bow tie then cover
    // its lower end.
    drawNeck(cr, f, f.chin - 30);
    if (groom) {
      polygon(cr, {{f.c.x - 16, f.chin - 24}, {f.c.x + 16, f.chin - 24}, {f.c.x, f.chin - 110}});
      fillLine(cr, pal::white, lw);
      polygon(cr, {{f.c.x, f.chin - 34}, {f.c.x - 18, f.chin - 24}, {f.c.x - 18, f.chin - 46}});
      fillLine(cr, pal::rose, lw);
      polygon(cr, {{f.c.x, f.chin - 34}, {f.c.x + 18, f.chin - 24}, {f.c.x + 18, f.chin - 46}});
      fillLine(cr, pal::rose, lw);
    }
    HeadStyle hs;
    drawHead(cr, f, hs);
    if (groom) drawBoyHair(cr, f, 1);
    else {
      drawHair(cr, f, 17);
      drawHairband(cr, f, 1);
    }
  }
  // the table in front of them: a round table whose cloth hangs in folds and ends inside the
  // picture, so that a wider screen shows its sides, never a cut
  const double rx = 296, l = 320 - rx, r = 320 + rx;
  // The table top spans x = 24 to 616 and rises above the lower ends of the bodies, so they appear
  // to sit behind it.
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
  // The folds share the hem between l + 18 and r - 18: 556 units in 11 parts give about 50.5 each,
  // and half of that is the radius. The hanging half circles thus meet without gaps if the count
  // changes.
  const double fw = (r - l - 36) / folds;
  for (int i = 0; i < folds; ++i) {
    cairo_arc_negative(cr, l + 18 + fw * (i + 0.5), 250, fw / 2, 0, M_PI);
    fillLine(cr, pal::pink, 3);
  }
  // The cloth has covered the front half of the table's rim, so the outline is drawn once more
  // over it.
  ellipse(cr, 320, 470, rx, 104);
  line(cr, pal::ink, 4);
  // their arms rest on the table, hands either side of the plate to come
  for (const char* who : {"dinner.groom", "dinner.bride"}) {
    const Face& f = faceOf(who);
    Rgb sleeve = std::string(who) == "dinner.groom" ? pal::navy : pal::white;
    for (double side : {-1.0, 1.0}) {
      // The sleeve starts at the shoulder, bends near y = 490 and ends at 446, on the table top.
      // Hands lie 100 to either side of the face's centre, whatever the size of the face.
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

// Paints one mouth picture to lie over the finished couple. Frame 2 is open, 4 opens wider, 3 and
// 5 are nearly shut with puffed cheeks, and any other number is a closed smile.
void lipsFrame(cairo_t* cr, const Face& f, int frame) {
  P m = f.mouth;
  double w = f.mouthW * 0.6, lw = f.lw();
  // a patch of skin covers the mouth of the base picture
  ellipse(cr, m.x, m.y, w * 1.15, w * 0.62);
  fill(cr, f.skin);
  double open = (frame == 2 || frame == 4) ? 1.0 : (frame == 3 || frame == 5 ? 0.35 : 0.0);
  // Frame 4 has just been given 1.0 together with frame 2; this line replaces it with the wider
  // bite, so it has to stay after the choice above.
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
    // A mouth that opens further gets narrower: frame 4 is 0.56w by 0.39w in half sizes, frame 3
    // is 0.665w by 0.098w. The tongue scales its height and its drop with the same value and so
    // stays inside.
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

// Fills the table from picture name to painter. The lambdas capture nothing: what differs between
// two pictures of one name comes from the canvas size and the job's hints, number and random
// generator. Assigning a name a second time would replace its painter.
void registerRooms(Painters& m) {
  m["dress.bg"] = [](Canvas& c, const Job& j) { boutique(c, j, false); };
  m["makeup.bg"] = [](Canvas& c, const Job& j) { boutique(c, j, true); };
  m["dress.sidepanel"] = sidePanel;
  m["dress.strippanel"] = stripPanel;
  m["figure"] = [](Canvas& c, const Job& j) { drawFigureLayer(c.cr, j.hint("fig"), j.hint("layer")); };
  m["wear"] = [](Canvas& c, const Job& j) {
    // Returning before drawWorn leaves the canvas untouched, so number 0 is an empty picture and
    // real items count from 1.
    if (j.k() == 0) return;  // picture 0: nothing worn
    drawWorn(c.cr, j.hint("fig"), j.hint("part"), j.k());
  };
  m["icon"] = [](Canvas& c, const Job& j) {
    std::string part = j.hint("part");
    iconTile(c.cr, c.w, c.h, itemColour(j.k()), false);
    // The item takes 78% of the tile's width, which leaves a margin for the frame. The tile has to
    // be painted first, since it fills the background.
    drawItemIcon(c.cr, part, j.k(), c.w * 0.78);
  };
  m["catbutton"] = [](Canvas& c, const Job& j) {
    // The button's category is looked up in the list "parts" by the job's first number, so one
    // painter serves the whole row. A "selected" entry in the job switches to the gold look.
    std::string part = j.listAt("parts", j.first());
    bool sel = j.has("selected");
    iconTile(c.cr, c.w, c.h, sel ? pal::gold : pal::lavender, sel);
    // Sample items that stand for the category: dress 2, suit 1 and number 4 for other parts.
    int k = part == "dress" ? 2 : (part == "suit" ? 1 : 4);
    cairo_save(c.cr);
    // Just the symbol grows by 8%. The restore comes before the sparkles, which keep their size
    // and place on the tile.
    if (sel) cairo_scale(c.cr, 1.08, 1.08);
    drawItemIcon(c.cr, part, k, c.h * 0.78);
    cairo_restore(c.cr);
    if (sel)
      for (int i = 0; i < 3; ++i) sparkle(c.cr, -c.w * 0.35 + i * c.w * 0.35, c.h * 0.36, 6, pal::white);
  };
  m["clean.bg"] = cleanBg;
  m["clean.rubbish"] = [](Canvas& c, const Job& j) {
    ellipse(c.cr, 0, -36, 34, 8);
    fill(c.cr, alpha(pal::ink, 0.2));
    cairo_save(c.cr);
    // The shadow above is drawn at plain size; the scale touches the piece alone and is undone
    // right after it.
    cairo_scale(c.cr, 1.15, 1.15);
    rubbish(c.cr, j.k());
    cairo_restore(c.cr);
  };
  m["clean.dust"] = [](Canvas& c, const Job& j) {
    // The picture takes its random numbers one after another from the job's generator. An added or
    // removed draw shifts those that follow and changes the look of the rest of the dust.
    Rng& r = j.rng;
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
    // Nine points go from x = -70 to 70 in steps of 17.5 with a random height, so the crack
    // wanders up and down but does not turn back.
    for (int i = 0; i <= 8; ++i) pts.push_back({-70 + i * 17.5, r.range(-14, 14)});
    cairo_move_to(c.cr, pts[0].x, pts[0].y);
    for (auto& p : pts) cairo_line_to(c.cr, p.x, p.y);
    line(c.cr, hex(0x3a3038), 6);
    for (int i = 2; i < 8; i += 2) {
      cairo_move_to(c.cr, pts[i].x, pts[i].y);
      // Side cracks leave from points 2, 4 and 6. 2 and 6 leave a remainder when divided by 4 and
      // go up, 4 goes down, so they alternate.
      cairo_line_to(c.cr, pts[i].x + r.range(-12, 12), pts[i].y + (i % 4 ? 22 : -22));
      line(c.cr, hex(0x3a3038), 3);
    }
  };
  m["clean.web"] = [](Canvas& c, const Job&) {
    cairo_t* cr = c.cr;
    for (int i = 0; i < 8; ++i) {
      double a = i * M_PI / 4;
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, 70 * std::cos(a), 70 * std::sin(a));
    }
    // The eight threads are one path with one stroke. Stroked one by one, the half transparent
    // colour would build up to a dark spot in the middle where they cross.
    line(cr, alpha(hex(0x6a6070), 0.85), 2.2);
    for (int ring = 1; ring <= 4; ++ring) {
      double r = ring * 16;
      for (int i = 0; i < 8; ++i) {
        double a0 = i * M_PI / 4, a1 = a0 + M_PI / 4;
        cairo_move_to(cr, r * std::cos(a0), r * std::sin(a0));
        // The control points lie at 0.8 of the ring's radius, so each thread sags towards the
        // centre between two spokes. The outermost ring, at 64, stays within the spokes' length of
        // 70.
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
    // Eight points run down from y = 66 to -67 in steps of 19 while x wanders at random, the
    // upright counterpart of the path crack.
    for (int i = 0; i <= 7; ++i) pts.push_back({r.range(-22, 22), 66 - i * 19.0});
    cairo_move_to(c.cr, pts[0].x, pts[0].y);
    for (auto& p : pts) cairo_line_to(c.cr, p.x, p.y);
    line(c.cr, hex(0x5a4038), 7);
    for (int i = 1; i < 7; i += 2) {
      cairo_move_to(c.cr, pts[i].x, pts[i].y);
      // Points 1 and 5 branch to the right and point 3 to the left, since i % 4 is 1 for the first
      // two and 3 for the other.
      cairo_line_to(c.cr, pts[i].x + (i % 4 == 1 ? 26 : -26), pts[i].y - 10);
      line(c.cr, hex(0x5a4038), 3.5);
    }
  };
  m["clean.puddle"] = [](Canvas& c, const Job& j) {
    Rng& r = j.rng;
    std::vector<P> blob;
    for (int i = 0; i < 10; ++i) {
      double a = i * 2 * M_PI / 10;
      // The factor moves each of the ten points between 0.8 and 1.05 of an ellipse of 80 by 36.
      // The puddle gets an uneven edge but can reach no further than 84 by 37.8 at its points.
      double k = r.range(0.8, 1.05);
      blob.push_back({80 * k * std::cos(a), 36 * k * std::sin(a)});
    }
    smooth(c.cr, blob);
    radial(c.cr, -20, 10, 90, alpha(hex(0xbfe6ff), 0.95), alpha(hex(0x6ab0f0), 0.85));
    cairo_fill_preserve(c.cr);
    line(c.cr, hex(0x4a8fe7), 3);
    shine(c.cr, -30, 10, 22, 6, 0.8);
    shine(c.cr, 26, -6, 12, 4, 0.6);
  };
  m["clean.tool"] = [](Canvas& c, const Job& j) { cleanTool(c.cr, j.hint("tool"), j.point("tip")); };
  m["clean.bin"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    Rgb col = pal::teal;
    // The bin is made of two pictures. "back" holds the dark opening alone, and any other part
    // gives the front. Both use the height 62 and the half width 76 for the opening and have to
    // agree for the two to fit together.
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
    double d[2] = {12, 8};
    // The dash pattern is 12 on and 8 off. It belongs to the drawing state and not to the path, so
    // it is switched off again below; otherwise later strokes on this context would be dashed too.
    cairo_set_dash(c.cr, d, 2, 0);
    roundRectC(c.cr, 0, 0, c.w - 8, c.h - 8, 20);
    line(c.cr, alpha(pal::gold, 0.8), 4);
    cairo_set_dash(c.cr, nullptr, 0, 0);
  };
  m["stage.sky"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    cairo_rectangle(cr, c.left(), c.bottom(), c.w, c.h);
    vgrad(cr, c.top(), hex(0x8fcff5), 600, hex(0xffe0c8));
    cairo_fill(cr);
    circle(cr, 500, 1000, 70);
    radial(cr, 500, 1000, 110, alpha(hex(0xfff4b0), 1), alpha(hex(0xfff4b0), 0));
    cairo_fill(cr);
    circle(cr, 500, 1000, 50);
    fill(cr, hex(0xffe680));
    for (int i = 0; i < 7; ++i) cloud(cr, j.rng.range(c.left(), c.right()), j.rng.range(800, c.top()), j.rng.range(24, 44));
  };
  m["stage.water"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    // A step of the number moves the waves on by a quarter turn, so pictures 1 to 4 make a full
    // cycle and 5 would have the same waves as 1.
    double phase = (j.k() - 1) * M_PI / 2;
    cairo_rectangle(cr, c.left(), 470, c.w, 170);
    vgrad(cr, 640, hex(0x5ab8e8), 470, hex(0x3a8ad0));
    cairo_fill(cr);
    for (int row = 0; row < 5; ++row) {
      // Five rows go down from 620 to 484 and fade from 0.55 to 0.27. Adding the row to the angle
      // shifts neighbouring rows by one radian, so that their crests do not line up.
      double y = 620 - row * 34;
      cairo_move_to(cr, c.left(), y);
      for (double x = c.left(); x <= c.right(); x += 10)
        cairo_line_to(cr, x, y + 5 * std::sin(x / 40 + phase + row));
      line(cr, alpha(pal::white, 0.55 - row * 0.07), 3);
    }
    for (int i = 0; i < 10; ++i) {
      // The glints move 23 units to the right per picture, and fmod brings those that pass the
      // right edge back in at the left. Their size changes between 5 and 7 with the picture
      // number, which makes them twinkle.
      double x = c.left() + std::fmod(i * 97.0 + j.k() * 23, c.w);
      sparkle(cr, x, 540 + (i % 4) * 22, 5 + (i + j.k()) % 3, alpha(pal::white, 0.85));
    }
  };
  m["stage.sand"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    cairo_move_to(cr, c.left(), 500);
    // The shore swings between 490 and 510. Its lowest point still lies above 470, where the water
    // picture ends, so no strip is left between the two.
    for (double x = c.left(); x <= c.right(); x += 20) cairo_line_to(cr, x, 500 + 10 * std::sin(x / 70));
    cairo_line_to(cr, c.right(), c.bottom());
    cairo_line_to(cr, c.left(), c.bottom());
    cairo_close_path(cr);
    vgrad(cr, 510, hex(0xfbe6bc), c.bottom(), hex(0xf0c888));
    cairo_fill(cr);
    Rng& r = j.rng;
    for (int i = 0; i < 14; ++i) {
      // Shells stay at or below 470; with an outer radius of 11 they keep clear of the shore's
      // lowest point at 490.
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
      // Six round slots are counted from the lower left corner, 101 apart. The last one ends 612
      // units from the left edge, so a narrower panel would cut it.
      circle(cr, -c.w / 2 + 61 + i * 101, -c.h / 2 + 49, 46);
      fill(cr, alpha(pal::white, 0.35));
    }
  };
  m["stage.button"] = [](Canvas& c, const Job& j) {
    std::string layer = j.listAt("layers", j.first());
    bool sel = j.has("selected");
    iconTile(c.cr, c.w, c.h, sel ? pal::gold : pal::sky, sel);
    cairo_save(c.cr);
    // The clip matters because a symbol is a whole stage layer made small, and parts such as the
    // carpet run on past the button's edge.
    roundRectC(c.cr, 0, 2, c.w - 14, c.h - 16, 14);
    cairo_clip(c.cr);
    stageSymbol(c.cr, layer, 1.0);
    cairo_restore(c.cr);
  };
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
      // The bulbs hang about 20 below the wire: 1060 against 1080 at the ends, and 1000 against
      // 1020 in the middle. If the curve above changes, this formula has to follow it.
      circle(cr, x, 1060 - 60 * std::sin(t * M_PI), 9);
      fillLine(cr, itemColour(1 + i % 15), 2);
    }
  };
  m["dinner.couple"] = [](Canvas& c, const Job&) { dinnerCouple(c.cr); };
  // Lips and closed eyes take their place from the same faceOf entries as the couple, so these
  // overlays follow when a face is moved there.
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
  m["dinner.food"] = [](Canvas& c, const Job& j) {
    if (j.has("panel")) {
      ellipse(c.cr, 0, -30, 56, 14);
      fill(c.cr, alpha(pal::ink, 0.2));
    }
    // The dishes are designed for a picture 120 wide, so a canvas of that width gives scale 1 and
    // one of 60 gives 0.5. The shadow for the panel is not scaled.
    food(c.cr, j.k(), c.w / 120.0);
  };
  m["dinner.glass"] = [](Canvas& c, const Job&) {
    cairo_t* cr = c.cr;
    // a clear goblet: the drink bar shows through its bowl from behind
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -32, 70);
    cairo_curve_to(cr, -34, 10, -28, -34, -4, -42);
    cairo_line_to(cr, -4, -62);
    cairo_line_to(cr, -24, -68);
    cairo_line_to(cr, 24, -68);
    cairo_line_to(cr, 4, -62);
    cairo_line_to(cr, 4, -42);
    cairo_curve_to(cr, 24, -34, 26, 10, 24, 70);
    cairo_close_path(cr);
    // The low alpha is what lets a picture behind the goblet show through; the ink outline stays
    // solid.
    fillLine(cr, alpha(pal::white, 0.18), 3, pal::ink);
    shine(cr, -20, 30, 4, 22, 0.7);
    circle(cr, 16, 62, 11);
    fillLine(cr, pal::orange, 2);
  };
  m["dinner.drink"] = [](Canvas& c, const Job&) {
    roundRect(c.cr, -c.w / 2 + 2, -c.h / 2, c.w - 4, c.h - 6, 16);
    vgrad(c.cr, c.h / 2, hex(0xffc060), -c.h / 2, hex(0xff8a30));
    cairo_fill(c.cr);
    for (int i = 0; i < 4; ++i) {
      circle(c.cr, -10 + i * 7, -30 + i * 18, 3);
      fill(c.cr, alpha(pal::white, 0.7));
    }
  };
  m["dinner.extra"] = [](Canvas& c, const Job&) { croissant(c.cr, 1.4); };
  m["dinner.plate"] = [](Canvas& c, const Job& j) {
    ellipse(c.cr, 0, 0, c.w / 2 - 4, c.h / 2 - 4);
    fillLine(c.cr, pal::white, 3);
    ellipse(c.cr, 0, 2, c.w / 2 - 22, c.h / 2 - 14);
    line(c.cr, alpha(itemColour(j.k() * 3), 0.8), 4);
  };
  m["dinner.platefront"] = [](Canvas& c, const Job&) {
    cairo_new_sub_path(c.cr);
    cairo_save(c.cr);
    cairo_scale(c.cr, 1, 0.45);
    cairo_arc_negative(c.cr, 0, 40, 76, -0.05, M_PI + 0.05);
    // The restore has to come before the stroke. Cairo keeps the squashed arc as it is, while the
    // line width follows the scale in force when stroking, so the rim stays evenly thick. Stroked
    // inside the scale, it would be thin at the bottom.
    cairo_restore(c.cr);
    line(c.cr, pal::ink, 9);
    cairo_save(c.cr);
    cairo_scale(c.cr, 1, 0.45);
    // The same arc once more, narrower and in white, leaves 2 units of ink on both sides. It
    // covers the front, lower half of the rim and stops 0.05 radians short at either end.
    cairo_arc_negative(c.cr, 0, 40, 76, -0.05, M_PI + 0.05);
    cairo_restore(c.cr);
    line(c.cr, pal::white, 5);
  };
  m["wd.officiant"] = [](Canvas& c, const Job&) { drawOfficiant(c.cr); };
  m["wd.bride"] = [](Canvas& c, const Job& j) { drawCeremonyBride(c.cr, j.k()); };
  m["wd.groom"] = [](Canvas& c, const Job& j) { drawCeremonyGroom(c.cr, j.k()); };
}

}  // namespace gen
