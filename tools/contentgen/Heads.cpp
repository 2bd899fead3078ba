// A head from its face: the face oval, eyes, brows, mouth, ears, a close cap of hair, the neck.
#include <cmath>

#include "Figures.h"

namespace gen {

// Draws heads from the measurements in Face, with y growing upwards and lengths taken from the
// head's width, height and eye size. The oval traced here only adds a path: drawHead fills it, and
// the hair code clips with it, so changing its shape moves the hairline too. drawHead stacks the
// parts from ears to hair cap, each covering what came before. Necks, eye whites and closed eyes
// are separate calls, so that a caller can place them on their own layers or in the order it
// needs.
void facePath(cairo_t* cr, const Face& f) {
  double H = f.H(), x = f.c.x, t = f.top, w = f.hw;
  double jaw = f.male ? 0.92 : 0.8;
  smooth(cr, {{x, t},
              {x + w * 0.78, t - H * 0.1},
              {x + w, t - H * 0.4},
              {x + w * jaw, t - H * 0.72},
              {x + w * 0.5, t - H * 0.93},
              {x, f.chin},
              {x - w * 0.5, t - H * 0.93},
              {x - w * jaw, t - H * 0.72},
              {x - w, t - H * 0.4},
              {x - w * 0.78, t - H * 0.1}});
}

// Leaves an almond path for the caller to fill, stroke or clip. The tilt is mirrored between the
// eyes, and grow scales both half sizes, which lets holes, whites and closed lids differ slightly
// in size around the same centre.
static void eyeShape(cairo_t* cr, const Face& f, P c, bool right, double grow = 1.0) {
  almond(cr, c, f.eyeW * grow, f.eyeH * grow, right ? -4 : 4);
}

// bottom is the lower y of the neck. The neck runs on to 0.2 H above the chin so that the head,
// drawn afterwards, hides its upper end: with chin 100, H 200 and bottom 60 it is 80 high and ends
// at 140.
void drawNeck(cairo_t* cr, const Face& f, double bottom) {
  double lw = f.lw();
  roundRect(cr, f.c.x - f.neckW, bottom, f.neckW * 2, f.chin + f.H() * 0.2 - bottom, f.neckW * 0.3);
  fillLine(cr, f.skin, lw);
  // shadow under the chin
  ellipse(cr, f.c.x, f.chin + f.H() * 0.02, f.neckW * 1.05, f.H() * 0.05);
  fill(cr, alpha(darker(f.skin, 0.25), 0.5));
}

// The first six points go up one side, over the crown and down the other; the rest come back
// across the forehead as the hairline. The cap stays close to the skull, so a chosen hair style
// can cover it.
static void baseHairCap(cairo_t* cr, const Face& f) {
  double H = f.H(), x = f.c.x, w = f.hw, t = f.top;
  Rgb c = f.hair;
  if (f.male) {
    smooth(cr, {{x - w * 1.02, t - H * 0.36},
                {x - w * 0.95, t - H * 0.1},
                {x - w * 0.5, t + H * 0.05},
                {x + w * 0.5, t + H * 0.05},
                {x + w * 0.95, t - H * 0.1},
                {x + w * 1.02, t - H * 0.36},
                {x + w * 0.8, t - H * 0.2},
                {x, t - H * 0.14},
                {x - w * 0.8, t - H * 0.2}});
  } else {
    smooth(cr, {{x - w * 1.04, t - H * 0.45},
                {x - w * 1.0, t - H * 0.1},
                {x - w * 0.5, t + H * 0.06},
                {x + w * 0.5, t + H * 0.06},
                {x + w * 1.0, t - H * 0.1},
                {x + w * 1.04, t - H * 0.45},
                {x + w * 0.85, t - H * 0.3},
                {x + w * 0.3, t - H * 0.16},
                {x - w * 0.3, t - H * 0.18},
                {x - w * 0.85, t - H * 0.3}});
  }
  fillLine(cr, c, f.lw());
  shine(cr, x - w * 0.35, t - H * 0.02, w * 0.25, H * 0.04, 0.25);
}

static void brows(cairo_t* cr, const Face& f, Rgb c, double thick) {
  for (int s = 0; s < 2; ++s) {
    P e = s ? f.eyeR : f.eyeL;
    // dir points away from the nose, so the same offsets give mirrored brows: the inner end lies
    // at 0.9 eye widths and the outer one at 1.05.
    double dir = s ? 1 : -1;
    double y = e.y + f.eyeH * 2.1;
    cairo_move_to(cr, e.x - dir * f.eyeW * 0.9, y - f.eyeH * 0.3);
    cairo_curve_to(cr, e.x - dir * f.eyeW * 0.3, y + f.eyeH * 0.4, e.x + dir * f.eyeW * 0.5, y + f.eyeH * 0.4,
                   e.x + dir * f.eyeW * 1.05, y - f.eyeH * 0.2);
    line(cr, c, thick);
  }
}

static void eyeFull(cairo_t* cr, const Face& f, P e, bool right, Rgb iris) {
  eyeShape(cr, f, e, right);
  fillLine(cr, pal::white, f.lw() * 0.8);
  // The iris is almost as tall as the eye, so it is clipped to the almond to keep its rim and the
  // highlight from spilling onto the skin.
  cairo_save(cr);
  eyeShape(cr, f, e, right);
  cairo_clip(cr);
  circle(cr, e.x, e.y - f.eyeH * 0.05, f.eyeH * 0.95);
  fill(cr, iris);
  circle(cr, e.x, e.y - f.eyeH * 0.05, f.eyeH * 0.95);
  line(cr, darker(iris, 0.4), f.lw() * 0.5);
  circle(cr, e.x, e.y - f.eyeH * 0.05, f.eyeH * 0.45);
  fill(cr, pal::black);
  // The highlight is offset the same way in both eyes, as if lit from one side.
  circle(cr, e.x + f.eyeH * 0.3, e.y + f.eyeH * 0.3, f.eyeH * 0.25);
  fill(cr, pal::white);
  cairo_restore(cr);
  // upper lid line
  double dir = right ? 1 : -1;
  // Drawn after the restore, because the eye's clip would cut off the part of the line that lies
  // outside the almond.
  cairo_move_to(cr, e.x - f.eyeW, e.y);
  cairo_curve_to(cr, e.x - f.eyeW * 0.5, e.y + f.eyeH * 1.25, e.x + f.eyeW * 0.5, e.y + f.eyeH * 1.25,
                 e.x + f.eyeW * 1.05, e.y + f.eyeH * 0.2);
  line(cr, pal::ink, f.lw() * 1.3);
  (void)dir;
}

static void defaultLips(cairo_t* cr, const Face& f) {
  P m = f.mouth;
  double w = f.mouthW * 0.5, h = f.mouthW * 0.16;
  // A male mouth is a single smiling line, and the function ends there without filled lips.
  if (f.male) {
    cairo_move_to(cr, m.x - w * 0.8, m.y + h * 0.3);
    cairo_curve_to(cr, m.x - w * 0.3, m.y - h * 1.2, m.x + w * 0.3, m.y - h * 1.2, m.x + w * 0.8, m.y + h * 0.3);
    line(cr, darker(f.skin, 0.55), f.lw() * 1.1);
    return;
  }
  Rgb lip = mix(f.skin, hex(0xe07a8a), 0.55);
  cairo_move_to(cr, m.x - w, m.y);
  // The upper edge dips to 0.7 h at the centre between two higher curves, which gives the lip its
  // bow; the third curve returns along the lower lip.
  cairo_curve_to(cr, m.x - w * 0.5, m.y + h * 1.3, m.x - w * 0.15, m.y + h * 1.1, m.x, m.y + h * 0.7);
  cairo_curve_to(cr, m.x + w * 0.15, m.y + h * 1.1, m.x + w * 0.5, m.y + h * 1.3, m.x + w, m.y);
  cairo_curve_to(cr, m.x + w * 0.5, m.y - h * 1.6, m.x - w * 0.5, m.y - h * 1.6, m.x - w, m.y);
  cairo_close_path(cr);
  fillLine(cr, lip, f.lw() * 0.8, darker(lip, 0.45));
  cairo_move_to(cr, m.x - w * 0.9, m.y);
  cairo_curve_to(cr, m.x - w * 0.3, m.y - h * 0.4, m.x + w * 0.3, m.y - h * 0.4, m.x + w * 0.9, m.y);
  line(cr, darker(lip, 0.45), f.lw() * 0.7);
}

// The order matters: ears lie under the face, features on top of it, and the hair cap comes last.
// eyeHoles takes precedence over eyes, so a head with holes never gets painted eyes even though
// eyes defaults to true.
void drawHead(cairo_t* cr, const Face& f, const HeadStyle& st) {
  double lw = f.lw();
  if (st.ears) {
    for (P e : {f.earL, f.earR}) {
      ellipse(cr, e.x, e.y, f.ear * 0.85, f.ear * 1.25);
      fillLine(cr, f.skin, lw);
    }
  }
  facePath(cr, f);
  fillLine(cr, f.skin, lw);
  // soft cheeks and a nose
  for (P c : {f.cheekL, f.cheekR}) {
    // The gradient reaches zero at the radius of the filled circle, so the blush has no edge.
    radial(cr, c.x, c.y, f.eyeW * 1.0, alpha(pal::blushPink, 0.35), alpha(pal::blushPink, 0));
    circle(cr, c.x, c.y, f.eyeW * 1.0);
    cairo_fill(cr);
  }
  double nw = f.eyeW * 0.35;
  cairo_move_to(cr, f.nose.x - nw, f.nose.y - nw * 0.2);
  cairo_curve_to(cr, f.nose.x - nw * 0.3, f.nose.y - nw * 0.9, f.nose.x + nw * 0.3, f.nose.y - nw * 0.9,
                 f.nose.x + nw, f.nose.y - nw * 0.2);
  line(cr, darker(f.skin, 0.35), lw * 0.9);
  if (st.brows) brows(cr, f, darker(f.hair, 0.1), lw * (f.male ? 2.2 : 1.6));
  if (st.eyes && !st.eyeHoles) {
    eyeFull(cr, f, f.eyeL, false, hex(0x7a5230));
    eyeFull(cr, f, f.eyeR, true, hex(0x7a5230));
  }
  if (st.eyeHoles) {
    // lids are drawn first so their line sits on the edge of the hole
    for (int s = 0; s < 2; ++s) {
      eyeShape(cr, f, s ? f.eyeR : f.eyeL, s, 1.0);
      line(cr, pal::ink, lw * 1.2);
    }
    cairo_save(cr);
    // The clear operator erases everything already on the surface inside the almond, not just the
    // skin, so the eye layer must be on another surface below. The save and restore around it
    // bring normal painting back for the mouth and hair.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (int s = 0; s < 2; ++s) {
      eyeShape(cr, f, s ? f.eyeR : f.eyeL, s, 0.96);
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
  if (st.mouth) defaultLips(cr, f);
  if (st.baseHair) baseHairCap(cr, f);
}

void drawEyeWhites(cairo_t* cr, const Face& f) {
  for (int s = 0; s < 2; ++s) {
    P e = s ? f.eyeR : f.eyeL;
    // At 1.08 the whites are larger than the 0.96 holes in the head, so their edges stay hidden
    // under the skin and no gap shows. That is also why the iris needs no clip here.
    eyeShape(cr, f, e, s, 1.08);
    fill(cr, pal::white);
    circle(cr, e.x, e.y - f.eyeH * 0.05, f.eyeH * 0.9);
    fill(cr, hex(0x7a5230));
    circle(cr, e.x, e.y - f.eyeH * 0.05, f.eyeH * 0.42);
    fill(cr, pal::black);
    circle(cr, e.x + f.eyeH * 0.3, e.y + f.eyeH * 0.3, f.eyeH * 0.22);
    fill(cr, pal::white);
  }
}

void drawClosedEyes(cairo_t* cr, const Face& f) {
  for (int s = 0; s < 2; ++s) {
    P e = s ? f.eyeR : f.eyeL;
    // The skin patch at 1.12 is larger than both the painted eye and the eye whites, so it covers
    // either before the lid line is drawn.
    eyeShape(cr, f, e, s, 1.12);
    fill(cr, f.skin);
    cairo_move_to(cr, e.x - f.eyeW, e.y - f.eyeH * 0.1);
    cairo_curve_to(cr, e.x - f.eyeW * 0.5, e.y - f.eyeH * 0.9, e.x + f.eyeW * 0.5, e.y - f.eyeH * 0.9,
                   e.x + f.eyeW, e.y - f.eyeH * 0.1);
    line(cr, pal::ink, f.lw() * 1.4);
    if (!f.male) {
      for (int i = 0; i < 3; ++i) {
        // The three lashes stand at a quarter, half and three quarters of the eye's width. The
        // outer two lean away from the middle by 0.25 * 0.4 = 0.1 eye widths, and the middle one
        // points straight down.
        double t = 0.25 + i * 0.25;
        double x = e.x - f.eyeW + 2 * f.eyeW * t;
        double y = e.y - f.eyeH * 0.1 - std::sin(t * M_PI) * f.eyeH * 0.75;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + (t - 0.5) * f.eyeW * 0.4, y - f.eyeH * 0.45);
        line(cr, pal::ink, f.lw());
      }
    }
  }
}

// Hair goes over the finished head and its default cap, and the band over the hair. Number 17
// works out to the high bun with a middle parting, band 1 is the tiara, and the groom's number 1
// is the side part.
void drawCoupleHead(cairo_t* cr, const Face& f, bool groom) {
  HeadStyle hs;
  drawHead(cr, f, hs);
  if (groom) drawBoyHair(cr, f, 1);
  else {
    drawHair(cr, f, 17);
    drawHairband(cr, f, 1);
  }
}

}  // namespace gen
