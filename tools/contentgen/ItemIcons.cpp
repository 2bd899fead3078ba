// Icons of the dress-up and makeup items: each item drawn small on its own, face items on a
// faded head.
#include <cmath>

#include "Bodies.h"
#include "Figures.h"
#include "Painters.h"

namespace gen {

namespace {

// a small face used by icons of face items (makeup, hair, beard, glasses)
Face ghostFace(double s, bool male) {
  Face f;
  // Every measure is a multiple of s, so the face keeps its proportions at any icon size. At s = 1
  // it reaches from 34 at the top to -42 at the chin, with the eyes 22 apart.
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
  // Head and hair are drawn at full strength into a group of their own and faded once as a whole.
  // Fading each part by itself would let the overlapping shapes show through one another.
  cairo_push_group(cr);
  HeadStyle hs;
  hs.baseHair = false;
  drawHead(cr, f, hs);
  // Styles 1 and 2 are fixed, so the plain hair is the same behind every item of a part.
  if (hair && f.male) drawBoyHair(cr, f, 1);
  else if (hair) drawHair(cr, f, 2);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.55);
}

// a round powder compact with its brush: the blush item itself, in shade k
void blushCompact(cairo_t* cr, double s, int k) {
  Rgb c = blushColour(k);
  // Three circles round one centre: the case at 34, the lining at 27 and the powder at 22, each
  // covering the middle of the one before.
  circle(cr, -6 * s, -6 * s, 34 * s);
  fillLine(cr, hex(0xf3d6a0), 3);
  circle(cr, -6 * s, -6 * s, 27 * s);
  fillLine(cr, hex(0xfff4f8), 2.5);
  circle(cr, -6 * s, -6 * s, 22 * s);
  // The light centre of the gradient lies up and to the left of the pan, which makes the powder
  // look domed.
  radial(cr, -12 * s, 0, 26 * s, lighter(c, 0.35), c);
  cairo_fill_preserve(cr);
  line(cr, darker(c, 0.25), 2);
  heart(cr, -6 * s, -6 * s, 9 * s);
  fill(cr, alpha(pal::white, 0.55));
  if (k % 3 == 0) sparkle(cr, -16 * s, 2 * s, 5 * s);
  // the brush across the compact's corner, its tip dusted with the shade
  limb(cr, {{30 * s, 36 * s}, {12 * s, 14 * s}}, 8 * s, hex(0xc98b5a), 2.5);
  // The tip is painted over the lower end of the handle, in bristle colour mixed half and half
  // with the shade.
  ellipse(cr, 8 * s, 8 * s, 10 * s, 15 * s, -40);
  fillLine(cr, mix(hex(0xf8e0c8), c, 0.5), 2.5);
}

void dressShape(cairo_t* cr, double s, int k) {
  Rgb c = itemColour(k);
  // k counts from 1. Three cuts take turns: 0 is long and wide, 1 long and narrow, 2 short; k = 3
  // gives style 2 with its hem at -20 instead of -42.
  int style = (k - 1) % 3;
  double hem = style == 2 ? -20 * s : -42 * s, hw = style == 0 ? 38 * s : (style == 1 ? 30 * s : 34 * s);
  smooth(cr, {{-9 * s, 10 * s}, {9 * s, 10 * s}, {hw * 0.6, -10 * s}, {hw, hem}, {0, hem - 4 * s}, {-hw, hem},
              {-hw * 0.6, -10 * s}},
         true, 0.6);
  vgrad(cr, 10 * s, lighter(c, 0.3), hem, c);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 2.5);
  // The bodice goes on after the skirt; both have an edge at 10 * s, so it finishes the waist.
  smooth(cr, {{-13 * s, 40 * s}, {-6 * s, 42 * s}, {0, 36 * s}, {6 * s, 42 * s}, {13 * s, 40 * s}, {11 * s, 10 * s},
              {-11 * s, 10 * s}},
         true, 0.5);
  fillLine(cr, lighter(c, 0.15), 2.5);
  // The trims go by k % 4 and the cuts by threes, so a cut and trim pair comes back only after
  // twelve dresses. The belt falls on 2, 6, 10 and 14, the sparkles on 3, 7, 11 and 15.
  if (k % 4 == 2) {
    roundRectC(cr, 0, 10 * s, 26 * s, 6 * s, 2 * s);
    fillLine(cr, darker(c, 0.25), 2);
  }
  if (k % 4 == 3)
    for (int i = 0; i < 5; ++i) sparkle(cr, -18 * s + i * 9 * s, -20 * s - (i % 2) * 10 * s, 4 * s, pal::gold);
}

void jacketShape(cairo_t* cr, double s, int k) {
  Rgb c = suitColour(k);
  // Style 0 wears a bow tie and style 1 a long tie; style 2 has neither, but a longer jacket.
  int style = (k - 1) % 3;
  double bottom = style == 2 ? -44 * s : -34 * s;
  smooth(cr, {{-30 * s, 34 * s}, {0, 36 * s}, {30 * s, 34 * s}, {34 * s, 0}, {30 * s, bottom}, {-30 * s, bottom},
              {-34 * s, 0}},
         true, 0.5);
  fillLine(cr, c, 2.5);
  // The white shirt front must come after the jacket and before the tie, as each lies on top of
  // the last.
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
  // The sleeves come last and cover the sides of the jacket.
  limb(cr, {{-30 * s, 30 * s}, {-40 * s, -20 * s}}, 12 * s, c, 2.5);
  limb(cr, {{30 * s, 30 * s}, {40 * s, -20 * s}}, 12 * s, c, 2.5);
}

void shoeShape(cairo_t* cr, P at, double s, int k) {
  Rgb c = itemColour(k + 7);
  // 0 has a heel, 1 a white sole and 2 a boot shaft; 3 and 4 stay plain and differ by colour.
  int style = (k - 1) % 5;
  // The shaft is drawn before the shoe, which then covers its lower end.
  if (style == 2) {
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
  // The shapes are designed for an icon of size 100, where s is 1.
  double s = size / 100.0;
  bool face = part == "iris" || part == "liner" || part == "mascara" || part == "lips" || part == "shadow" ||
              part == "blush" || part == "hair" || part == "hairband" || part == "beard" || part == "boyhair" ||
              part == "glasses" || part == "earrings";
  if (face) {
    bool male = part == "beard" || part == "boyhair" || part == "glasses";
    // The close-up parts start from a face 1.25 times as large. The mouth or eye sizes set below
    // are in plain s again and don't take that factor.
    Face f = ghostFace(s * (part == "lips" || part == "iris" || part == "liner" || part == "mascara" ||
                                    part == "shadow"
                                ? 1.25
                                : 1.0),
                       male);
    if (part == "lips") {  // a close-up of the mouth
      f.mouth = {0, 0};
      // With s = 1 drawLips makes the mouth 2 * 0.52 * 60 = 62.4 wide, most of the icon.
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
      almond(cr, f.eyeR, f.eyeW * 1.08, f.eyeH * 1.08, -4);
      fillLine(cr, pal::white, 2.5);
      Face one = f;
      // The makeup painters go over both eyes, so both are put on the same spot. The liner gets a
      // wing on either side this way, and the half-transparent shadow is laid on twice and comes
      // out denser.
      one.eyeL = f.eyeR;
      if (part == "iris") {
        // drawIris does no clipping, so the eye's outline has to trim the iris here. A cairo clip
        // can only shrink; the restore is what lifts it again for later drawing.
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
      // Earrings hang down from the given point, so they start high in the icon, at 22 * s.
      drawEarring(cr, {-16 * s, 22 * s}, 18 * s, k);
      drawEarring(cr, {16 * s, 22 * s}, 18 * s, k);
      return;
    }
    if (part == "blush") {
      blushCompact(cr, s, k);
      return;
    }
    // The faded head must come first, with the item at full strength on top. For the two hair
    // parts it stays bald, or the plain style would show beside the item.
    ghostHead(cr, f, part != "hair" && part != "boyhair");
    if (part == "hair") drawHair(cr, f, k);
    else if (part == "hairband") drawHairband(cr, f, k);
    else if (part == "beard") drawBeard(cr, f, k);
    else if (part == "boyhair") drawBoyHair(cr, f, k);
    else if (part == "glasses") drawGlasses(cr, f, k);
    return;
  }
  // From here on the items need no head. A part name that matches none of the branches draws
  // nothing.
  if (part == "dress") dressShape(cr, s, k);
  else if (part == "suit") jacketShape(cr, s, k);
  else if (part == "gloves") {
    Rgb c = lighter(itemColour(k), 0.2);
    for (int side = -1; side <= 1; side += 2) {
      limb(cr, {{side * 14 * s, 34 * s}, {side * 18 * s, -14 * s}}, 14 * s, c, 2.5);
      ellipse(cr, side * 18 * s, -22 * s, 11 * s, 14 * s);
      fillLine(cr, c, 2.5);
    }
  } else if (part == "bouquet") drawBouquet(cr, {0, -4 * s}, 38 * s, k);
  else if (part == "necklace") {
    Face f = ghostFace(s, false);
    // The neck is moved and widened so that the chain fills the icon: at s = 1 drawNecklace spans
    // 25 to each side and rises from -16 to 13.
    f.neck = {0, -16 * s};
    f.neckW = 20 * s;
    drawNecklace(cr, f, k);
  } else if (part == "brooch") drawBrooch(cr, {0, 0}, 40 * s, k);
  else if (part == "top") {
    Rgb c = itemColour(k);
    int style = (k - 1) % 3;
    smooth(cr, {{-22 * s, 32 * s}, {0, 26 * s}, {22 * s, 32 * s}, {26 * s, -34 * s}, {-26 * s, -34 * s}}, true, 0.4);
    fillLine(cr, c, 2.5);
    // The length sets both how far a sleeve goes out and how far down: 14 ends at (29, 14), 40 at
    // (42, -12), times s. Style 1 also has wider sleeves.
    double len = style == 0 ? 14 : 40;
    limb(cr, {{-22 * s, 28 * s}, {-(22 + len * 0.5) * s, (28 - len) * s}}, (style == 1 ? 18 : 12) * s, c, 2.5);
    limb(cr, {{22 * s, 28 * s}, {(22 + len * 0.5) * s, (28 - len) * s}}, (style == 1 ? 18 : 12) * s, c, 2.5);
  } else if (part == "bottom") {
    Rgb c = itemColour(k + 5);
    int style = (k - 1) % 3;
    // Style 1 is a pair of trousers, with the point at (0, 10 * s) as the split between the legs.
    // The others are skirts, short for style 0 and long for style 2.
    if (style == 1) {
      polygon(cr, {{-20 * s, 36 * s}, {20 * s, 36 * s}, {22 * s, -40 * s}, {4 * s, -40 * s}, {0, 10 * s}, {-4 * s, -40 * s},
                   {-22 * s, -40 * s}});
    } else {
      double hem = style == 0 ? -10 * s : -40 * s;
      polygon(cr, {{-18 * s, 36 * s}, {18 * s, 36 * s}, {32 * s, hem}, {-32 * s, hem}});
    }
    fillLine(cr, c, 2.5);
  } else if (part == "bag") {
    Rgb c = itemColour(k + 2);
    // The handle's ends at 8 * s lie below the bag's top edge at 11 * s, so the bag drawn next
    // hides them.
    cairo_arc(cr, 0, 8 * s, 18 * s, 0, M_PI);
    line(cr, darker(c, 0.3), 6 * s);
    roundRectC(cr, 0, -12 * s, 64 * s, 46 * s, 10 * s);
    fillLine(cr, c, 2.5);
    roundRectC(cr, 0, -4 * s, 14 * s, 8 * s, 3 * s);
    fillLine(cr, pal::gold, 1.5);
  } else if (part == "bracelet") {
    ellipse(cr, 0, 0, 34 * s, 18 * s);
    // Ink 12 wide under colour 7 wide leaves an edge of 2.5 on both sides of the band.
    line(cr, pal::ink, 12 * s);
    ellipse(cr, 0, 0, 34 * s, 18 * s);
    line(cr, itemColour(k), 7 * s);
    for (int i = 0; i < 6; ++i) {
      double a = i * M_PI / 3;
      circle(cr, 34 * s * std::cos(a), 18 * s * std::sin(a), 5 * s);
      fillLine(cr, lighter(itemColour(k), 0.5), 1.5);
    }
  } else if (part == "shoes") {
    // The lower right shoe is drawn second and so stands in front of the other.
    shoeShape(cr, {-12 * s, 6 * s}, 1.6 * s, k);
    shoeShape(cr, {12 * s, -14 * s}, 1.6 * s, k);
  }
}

}  // namespace gen
