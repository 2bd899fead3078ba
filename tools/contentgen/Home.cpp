// The home screen: the couple, the title, the play and more buttons, the more-games popup.
#include <cmath>

#include "Figures.h"
#include "Painters.h"
#include "UiParts.h"

namespace gen {

// down past the picture's bottom: a long phone shows the background 132 units below the design
static void bust(cairo_t* cr, const Face& f, Rgb clothes, bool groom) {
  double lw = f.lw();
  // y grows upwards, so this puts the shoulder line below the chin. The body, the arms, the neck
  // and the collar are all measured from it and move along when the face moves.
  double sy = f.chin - f.H() * 0.25;
  smooth(cr, {{f.c.x - f.hw * 0.5, sy + 20}, {f.c.x - f.hw * 1.6, sy - 20}, {f.c.x - f.hw * 1.9, sy - 150},
              {f.c.x - f.hw * 1.9, -200}, {f.c.x + f.hw * 1.9, -200}, {f.c.x + f.hw * 1.9, sy - 150},
              {f.c.x + f.hw * 1.6, sy - 20}, {f.c.x + f.hw * 0.5, sy + 20}},
         true, 0.8);
  fillLine(cr, clothes, lw);
  // arms in sleeves: the outer one hangs by the side, the inner ones meet between the two,
  // hand in hand
  const double out = groom ? -1 : 1;
  // A fixed point of the picture, not measured from the face: if the couple's faces move, this has
  // to move with them or the joined hands end up off centre.
  const P meet{322, 178};
  const double sleeve = f.hw * 0.62, hand = f.hw * 0.3;
  std::vector<P> outer{{f.c.x + out * f.hw * 1.62, sy - 40}, {f.c.x + out * f.hw * 1.98, sy - 170},
                       {f.c.x + out * f.hw * 1.86, sy - 300}};
  // The groom's hand stops a little left of the meeting point and the bride's a little right of
  // it. The shift of 0.45 hand is less than the hand ellipse's 1.25, so the two hands overlap.
  std::vector<P> inner{{f.c.x - out * f.hw * 1.62, sy - 40}, {f.c.x - out * f.hw * 1.9, sy - 190},
                       {meet.x + out * hand * 0.45, meet.y + 10}};
  for (auto* arm : {&outer, &inner}) {
    limb(cr, *arm, sleeve, clothes, lw);
    P h = arm->back();
    // The direction of the last stretch of the arm turns the hand and pushes it 8% past the
    // sleeve's end. The sleeve is drawn first, so the hand covers its tip.
    P dir = h - (*arm)[1];
    double deg = std::atan2(dir.y, dir.x) * 180 / M_PI;
    ellipse(cr, h.x + dir.x * 0.08, h.y + dir.y * 0.08, hand * 1.25, hand, deg);
    fillLine(cr, f.skin, lw);
  }
  drawNeck(cr, f, sy - 10);
  if (groom) {
    polygon(cr, {{f.c.x - f.neckW * 1.3, sy + 5}, {f.c.x + f.neckW * 1.3, sy + 5}, {f.c.x, sy - 120}});
    fillLine(cr, pal::white, lw);
    polygon(cr, {{f.c.x, sy - 8}, {f.c.x - 22, sy + 6}, {f.c.x - 22, sy - 22}});
    fillLine(cr, pal::rose, lw);
    polygon(cr, {{f.c.x, sy - 8}, {f.c.x + 22, sy + 6}, {f.c.x + 22, sy - 22}});
    fillLine(cr, pal::rose, lw);
  } else {
    for (int i = 0; i < 9; ++i) {
      // The angle runs from 1.15 to 1.85 pi, the lower part of a circle: i = 4 gives 1.5 pi, the
      // lowest pearl, and the other eight rise evenly to both sides of the neck.
      double a = M_PI * (1.15 + 0.7 * i / 8.0);
      circle(cr, f.c.x + f.neckW * 1.5 * std::cos(a), sy + 8 + f.neckW * 1.3 * std::sin(a), 4);
      fillLine(cr, pal::white, 1.5);
    }
  }
  // The head comes last so that it covers the top of the neck.
  drawCoupleHead(cr, f, groom);
}

static void homeBg(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  softSky(c, hex(0xffd6e6), hex(0xfff4e0));
  Rng& r = j.rng;
  for (int i = 0; i < 8; ++i) cloud(cr, r.range(c.left(), c.right()), r.range(700, c.top()), r.range(26, 50));
  // garden ground and a flower arch
  smooth(cr, {{c.left() - 50, 430}, {0, 470}, {320, 440}, {640, 480}, {c.right() + 50, 440}, {c.right() + 50, c.bottom() - 10},
              {c.left() - 50, c.bottom() - 10}}, true, 0.6);
  vgrad(cr, 470, hex(0xa8e6a0), c.bottom(), hex(0x6cc66a));
  cairo_fill(cr);
  // The arch is drawn twice, since a stroke uses up its path: ink 34 wide, then white 26 wide,
  // which leaves an ink edge of 4 on each side.
  cairo_arc(cr, 320, 520, 290, 0.05 * M_PI, 0.95 * M_PI);
  line(cr, pal::ink, 34);
  cairo_arc(cr, 320, 520, 290, 0.05 * M_PI, 0.95 * M_PI);
  line(cr, hex(0xffffff), 26);
  for (int i = 0; i <= 16; ++i) {
    // Seventeen flowers from 0.06 to 0.94 pi, just inside the ends of the arch; i = 8 sits at its
    // top, at (320, 810).
    double a = M_PI * (0.06 + 0.88 * i / 16.0);
    P q{320 + 290 * std::cos(a), 520 + 290 * std::sin(a)};
    circle(cr, q.x, q.y, 18);
    fillLine(cr, i % 3 == 0 ? pal::pink : (i % 3 == 1 ? pal::lilac : pal::peach), 3);
    circle(cr, q.x, q.y, 6);
    fill(cr, pal::gold);
  }
  confettiDots(c, r, 60, 0.6);
  // The couple stands in front of everything else. The bride is drawn after the groom, so her hand
  // lies on top of his.
  bust(cr, faceOf("home.groom"), pal::navy, true);
  bust(cr, faceOf("home.bride"), pal::white, false);
}

static void homeTitle(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  ellipse(cr, 0, -6, c.w * 0.47, c.h * 0.4);
  fill(cr, alpha(pal::ink, 0.25));
  ellipse(cr, 0, 0, c.w * 0.47, c.h * 0.4);
  vgrad(cr, c.h / 2, pal::white, -c.h / 2, lighter(pal::pink, 0.5));
  // Keeps the path, so that the rose border follows the very same ellipse.
  cairo_fill_preserve(cr);
  line(cr, pal::rose, 8);
  TextStyle st;
  st.size = 92;
  st.fill = pal::rose;
  st.outline = pal::white;
  st.outlineWidth = 16;
  text(cr, j.text(), 0, 12, st);
  st.outline = pal::ink;
  st.outlineWidth = 0;
  st.fill = pal::rose;
  // A second pass at the same spot, without an outline, lays the plain letters over the
  // white-edged ones.
  text(cr, j.text(), 0, 12, st);
  for (int i = 0; i < 5; ++i) {
    heart(cr, -200 + i * 100, -78 + (i % 2) * 10, 12);
    fillLine(cr, itemColour(1 + i * 3), 2);
  }
  sparkle(cr, 240, 70, 18, pal::gold);
  sparkle(cr, -250, 60, 14, pal::gold);
}

static void homePlay(Canvas& c, const Job&) {
  roundButton(c.cr, c.w * 0.46, pal::green);
  symbol(c.cr, "play", c.w * 0.4);
}

static void homeMore(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  // The same shape 3 units lower in a darker purple stays visible as a rim under the button.
  roundRectC(cr, 0, -3, c.w - 10, c.h - 10, 24);
  fill(cr, darker(pal::purple, 0.3));
  roundRectC(cr, 0, 0, c.w - 10, c.h - 10, 24);
  vgrad(cr, c.h / 2, lighter(pal::purple, 0.4), -c.h / 2, pal::purple);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 3);
  // a 2x2 grid of little game thumbnails, different for every icon
  for (int i = 0; i < 4; ++i) {
    // i % 2 picks the column and i / 2 the row: 0 is upper left, 1 upper right, 2 lower left, 3
    // lower right.
    double x = (i % 2 ? 1 : -1) * 22, y = (i / 2 ? -1 : 1) * 22;
    roundRectC(cr, x, y, 36, 36, 9);
    // The remainder keeps the colour within 1 to 15; k = 1 gives 4, 8, 12 and 1.
    fillLine(cr, itemColour(1 + (j.k() * 3 + i * 4) % 15), 2);
    // Four consecutive values modulo 4, so each shape appears once per icon and k only changes
    // which corner it gets. The cases just build a path; the white fill after the switch paints
    // it.
    switch ((j.k() + i) % 4) {
      case 0: star(cr, x, y, 11, 5, 5); break;
      case 1: heart(cr, x, y, 10); break;
      case 2: circle(cr, x, y, 9); break;
      default: polygon(cr, {{x - 9, y - 8}, {x + 9, y - 8}, {x, y + 10}}); break;
    }
    fill(cr, pal::white);
  }
}

static void gameTile(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  int k = j.k();
  Rgb bg = itemColour(1 + (k * 4) % 15);
  roundRectC(cr, 0, -4, c.w - 10, c.h - 10, 22);
  fill(cr, alpha(pal::ink, 0.3));
  roundRectC(cr, 0, 0, c.w - 10, c.h - 10, 22);
  vgrad(cr, c.h / 2, lighter(bg, 0.5), -c.h / 2, bg);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 3);
  Rng r("tile" + std::to_string(k));
  // a small imaginary game: a character face and its things
  Face f = faceOf("home.bride");
  // From here on the copy of the bride's face is moved and shrunk for the tile. hw is scaled from
  // her own value while the eyes, mouth and ears are fixed numbers, so a change to her face in the
  // layout can put them out of step. Fields not set here keep her values.
  f.c = {-40, -5};
  double s = 0.55;
  f.hw *= s;
  f.top = f.c.y + 50;
  f.chin = f.c.y - 46;
  f.eyeL = {-52, 0};
  f.eyeR = {-28, 0};
  f.eyeW = 7;
  f.eyeH = 5;
  f.mouth = {-40, -22};
  f.mouthW = 14;
  f.nose = {-40, -10};
  f.earL = {-78, -8};
  f.earR = {-2, -8};
  f.ear = 6;
  f.cheekL = {-58, -16};
  f.cheekR = {-22, -16};
  // Skin repeats every three tiles and boy or girl every two, so the pair repeats only after six.
  f.skin = k % 3 == 0 ? pal::skinDeep : (k % 3 == 1 ? pal::skinLight : pal::skinWarm);
  f.male = k % 2 == 0;
  HeadStyle hs;
  drawHead(cr, f, hs);
  if (f.male) drawBoyHair(cr, f, k);
  else drawHair(cr, f, k);
  for (int i = 0; i < 3; ++i) {
    // A zigzag to the right of the face: (35, 30), (69, 2), (35, -26).
    double x = 35 + (i % 2) * 34, y = 30 - i * 28;
    switch ((k + i) % 4) {
      case 0: star(cr, x, y, 14, 6, 5); break;
      case 1: heart(cr, x, y, 12); break;
      case 2: circle(cr, x, y, 11); break;
      default: roundRectC(cr, x, y, 22, 22, 5); break;
    }
    fillLine(cr, itemColour(1 + (k + i * 5) % 15), 2.5);
  }
}

static void morePopup(Canvas& c, const Job&) {
  popupFrame(c.cr, c.w, c.h, pal::purple);
  for (int i = 0; i < 3; ++i) sparkle(c.cr, -220 + i * 220, 395, 14, pal::gold);
}

void registerHome(Painters& m) {
  m["home.bg"] = homeBg;
  // The hint completes the face's name, for example who=bride gives home.bride. The closed eyes
  // are thus placed from the same face that home.bg draws, and fit over it.
  m["home.blink"] = [](Canvas& c, const Job& j) {
    drawClosedEyes(c.cr, faceOf("home." + j.hint("who")));
  };
  m["home.title"] = homeTitle;
  m["home.play"] = homePlay;
  m["home.more"] = homeMore;
  m["home.morepopup"] = morePopup;
  m["home.gametile"] = gameTile;
}

}  // namespace gen
