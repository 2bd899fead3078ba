/*
 * Draws a figure's head and what goes on it from a table of face measurements. faceOf looks up a
 * Face by name, and the drawing functions place their shapes relative to its eyes, mouth, ears and
 * outline, so one routine serves portraits and small figures alike. The number k picks a colour
 * from a wrapping table and usually a shape or ornament by remainder, so any positive k gives a
 * picture. Hair and face split the area through facePath: the main hair is clipped outside it and
 * the fringe inside. Later layers cover earlier ones, so the order of calls matters.
 */
#include "Figures.h"

#include <cmath>
#include <map>

namespace gen {

// builds a face from its centre, half width, top, chin and the two eye centres; the other
// features follow the usual proportions and can be moved afterwards
static Face makeFace(P c, double hw, double top, double chin, P eyeL, P eyeR, double mouthY, Rgb skin,
                     Rgb hair, bool male) {
  Face f;
  f.c = c;
  f.hw = hw;
  f.top = top;
  f.chin = chin;
  f.eyeL = eyeL;
  f.eyeR = eyeR;
  // Eye, nose, mouth and cheek sizes scale with the distance between the eyes, so eyeL must be
  // left of eyeR or they turn negative. For du.bride the span is 291 - 243 = 48, giving eyeW
  // 12.96, eyeH 8.16 and mouthW 26.4.
  double span = eyeR.x - eyeL.x;
  f.eyeW = span * 0.27;
  f.eyeH = span * 0.17;
  f.mouth = {c.x, mouthY};
  f.nose = {c.x, (eyeL.y + mouthY) / 2 - span * 0.03};
  f.mouthW = span * 0.55;
  // Ears sit slightly above the midpoint between the left eye and the mouth. A right eye at
  // another height doesn't affect them, so both ears stay level.
  double earY = (eyeL.y + mouthY) / 2 + span * 0.08;
  f.earL = {c.x - hw * 0.98, earY};
  f.earR = {c.x + hw * 0.98, earY};
  f.ear = hw * 0.16;
  f.cheekL = {eyeL.x - span * 0.12, mouthY + span * 0.18};
  f.cheekR = {eyeR.x + span * 0.12, mouthY + span * 0.18};
  // Puts the neck point below the chin by 0.32 of the face height: home.groom has 548 - (735 -
  // 548) * 0.32, about 488. drawNecklace hangs its pendant there.
  f.neck = {c.x, chin - (top - chin) * 0.32};
  // This is half the neck's width; drawNeck draws twice as much.
  f.neckW = hw * 0.42;
  f.skin = skin;
  f.hair = hair;
  f.male = male;
  return f;
}

static std::map<std::string, Face> buildFaces() {
  std::map<std::string, Face> m;
  const Rgb brideSkin = pal::skinLight, groomSkin = pal::skinWarm, plannerSkin = pal::skinDeep;
  const Rgb brideHair = hex(0x7a4a2a), groomHair = hex(0x3a2a24), plannerHair = hex(0x2b2230);

  // makeup portraits: ears, eyes, lips, cheeks and neck sit where the scenes aim their sparkles
  Face mb = makeFace({365, 675}, 130, 880, 462, {288, 683}, {445, 685}, 557, brideSkin, brideHair, false);
  // The measured positions replace the proportional ones and have to be set before the face is
  // copied into the map; changing mb afterwards wouldn't reach the stored entry.
  mb.earL = {228, 628};
  mb.earR = {502, 628};
  mb.ear = 24;
  mb.cheekL = {265, 585};
  mb.cheekR = {468, 577};
  mb.neck = {363, 351};
  mb.neckW = 52;
  m["mk.bride"] = mb;
  Face mp = makeFace({370, 748}, 116, 935, 560, {304, 751}, {437, 754}, 641, plannerSkin, plannerHair, false);
  mp.earL = {252, 710};
  mp.earR = {490, 710};
  mp.ear = 21;
  mp.cheekL = {286, 658};
  mp.cheekR = {452, 658};
  mp.neck = {377, 490};
  mp.neckW = 46;
  m["mk.planner"] = mp;

  // dress-up figures: round heads a quarter of the figure's height; eyes, ears and lips stay
  // near where the scenes aim their sparkles
  Face db = makeFace({267, 955}, 62, 1052, 852, {243, 962}, {291, 962}, 902, brideSkin, brideHair, false);
  db.earL = {207, 942};
  db.earR = {327, 942};
  db.ear = 11;
  db.neck = {267, 848};
  db.neckW = 17;
  m["du.bride"] = db;
  Face dg = makeFace({289, 962}, 66, 1066, 852, {264, 970}, {314, 970}, 906, groomSkin, groomHair, true);
  dg.earL = {225, 948};
  dg.earR = {353, 948};
  dg.ear = 12;
  dg.neck = {289, 846};
  dg.neckW = 21;
  m["du.groom"] = dg;
  Face dp = makeFace({319, 934}, 60, 1032, 830, {296, 940}, {342, 940}, 882, plannerSkin, plannerHair, false);
  dp.earL = {261, 920};
  dp.earR = {377, 920};
  dp.ear = 10.5;
  dp.neck = {319, 826};
  dp.neckW = 16;
  m["du.planner"] = dp;

  // the ceremony: groom on the left, bride on the right, the officiant between and behind
  Face wg = makeFace({205, 815}, 42, 886, 748, {190, 818}, {220, 818}, 782, groomSkin, groomHair, true);
  wg.neck = {205, 735};
  m["wd.groom"] = wg;
  Face wb = makeFace({435, 805}, 39, 872, 742, {420, 808}, {450, 808}, 776, brideSkin, brideHair, false);
  wb.neck = {435, 722};
  wb.neckW = 12;
  m["wd.bride"] = wb;
  m["wd.officiant"] =
      makeFace({320, 880}, 38, 948, 816, {306, 884}, {334, 884}, 846, hex(0xf3cfb0), hex(0xd8d4dc), true);

  // spa faces fill the screen
  Face sb = makeFace({325, 612}, 205, 880, 345, {225, 624}, {423, 625}, 440, brideSkin, brideHair, false);
  // Set by hand because the proportions would give larger features here: a span of 198 would make
  // the eyes 53.5 by 33.7 and the mouth 108.9.
  sb.eyeW = 50;
  sb.eyeH = 27;
  sb.nose = {325, 535};
  sb.mouthW = 100;
  sb.earL = {118, 600};
  sb.earR = {532, 600};
  sb.ear = 36;
  sb.cheekL = {215, 525};
  sb.cheekR = {435, 525};
  m["spa.bride"] = sb;
  Face sg = makeFace({315, 725}, 186, 975, 468, {232, 717}, {399, 716}, 570, groomSkin, groomHair, true);
  sg.eyeW = 44;
  sg.eyeH = 23;
  sg.nose = {315, 648};
  sg.mouthW = 90;
  sg.earL = {132, 712};
  sg.earR = {498, 712};
  sg.ear = 34;
  m["spa.groom"] = sg;

  // home screen busts and the dinner table
  m["home.groom"] = makeFace({185, 645}, 70, 735, 548, {160, 652}, {210, 652}, 596, groomSkin, groomHair, true);
  m["home.bride"] = makeFace({455, 650}, 66, 738, 556, {432, 657}, {478, 657}, 603, brideSkin, brideHair, false);
  m["dinner.groom"] = makeFace({168, 758}, 62, 850, 655, {146, 770}, {190, 770}, 690, groomSkin, groomHair, true);
  m["dinner.bride"] = makeFace({480, 762}, 60, 852, 660, {459, 774}, {501, 774}, 696, brideSkin, brideHair, false);
  return m;
}

static const std::map<std::string, Face>& faces() {
  // Built on the first call and never changed afterwards. C++ makes this initialisation safe
  // across threads, and waiting until first use means the colours in pal are ready by then.
  static const std::map<std::string, Face> m = buildFaces();
  return m;
}

const Face& faceOf(const std::string& fig) {
  auto it = faces().find(fig);
  // An unknown name gets the bride's makeup portrait instead of an error, so a misspelt figure
  // shows up as a wrong face. Ask hasFace first where the difference matters. The returned
  // reference stays valid because the map is static.
  if (it == faces().end()) return faces().at("mk.bride");
  return it->second;
}
bool hasFace(const std::string& fig) { return faces().count(fig) != 0; }

// ---------------------------------------------------------------- head

void facePath(cairo_t* cr, const Face& f) {
  double H = f.H(), x = f.c.x, t = f.top, w = f.hw;
  // Widens the lower cheeks of male faces, 0.92 of the half width against 0.8, for a squarer jaw.
  double jaw = f.male ? 0.92 : 0.8;
  // Ten points run clockwise from the top, and the curve passes through each of them, so it
  // touches f.top and f.chin. Nothing is painted: the callers fill this path or clip with it, so a
  // change here moves the skin, the hair's edge and the fringe together.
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

static void eyeShape(cairo_t* cr, const Face& f, P c, bool right, double grow = 1.0) {
  // The two eyes tilt by 4 degrees in opposite directions. grow enlarges the shape around the same
  // centre, so callers can cover an eye or cut slightly inside it.
  almond(cr, c, f.eyeW * grow, f.eyeH * grow, right ? -4 : 4);
}

void drawNeck(cairo_t* cr, const Face& f, double bottom) {
  double lw = f.lw();
  // The rectangle reaches 0.2 H above the chin so that no gap shows at the jaw. The head therefore
  // has to be painted after the neck, to hide that overlap. bottom must lie below the chin.
  roundRect(cr, f.c.x - f.neckW, bottom, f.neckW * 2, f.chin + f.H() * 0.2 - bottom, f.neckW * 0.3);
  fillLine(cr, f.skin, lw);
  // shadow under the chin
  ellipse(cr, f.c.x, f.chin + f.H() * 0.02, f.neckW * 1.05, f.H() * 0.05);
  fill(cr, alpha(darker(f.skin, 0.25), 0.5));
}

static void baseHairCap(cairo_t* cr, const Face& f) {
  double H = f.H(), x = f.c.x, w = f.hw, t = f.top;
  Rgb c = f.hair;
  if (f.male) {
    // The outline goes over the crown from left to right, and its last three points come back
    // along the forehead as the hairline. The long version below dips further down the sides, to
    // 0.45 H instead of 0.36 H.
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
    // Mirrors the brow: the inner end is at -dir and the outer one at +dir, reaching a little
    // further out (1.05 against 0.9 eye widths).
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
  cairo_save(cr);
  // The eye outline is built again because fillLine has used up the first one. The clip is needed
  // since the iris reaches down to about 1.0 eyeH below the centre, while the almond's lower edge
  // is near 0.8.
  eyeShape(cr, f, e, right);
  cairo_clip(cr);
  circle(cr, e.x, e.y - f.eyeH * 0.05, f.eyeH * 0.95);
  fill(cr, iris);
  circle(cr, e.x, e.y - f.eyeH * 0.05, f.eyeH * 0.95);
  line(cr, darker(iris, 0.4), f.lw() * 0.5);
  circle(cr, e.x, e.y - f.eyeH * 0.05, f.eyeH * 0.45);
  fill(cr, pal::black);
  circle(cr, e.x + f.eyeH * 0.3, e.y + f.eyeH * 0.3, f.eyeH * 0.25);
  fill(cr, pal::white);
  // Dropping the clip lets the lid line below run out past the corner of the eye.
  cairo_restore(cr);
  // upper lid line
  double dir = right ? 1 : -1;
  cairo_move_to(cr, e.x - f.eyeW, e.y);
  cairo_curve_to(cr, e.x - f.eyeW * 0.5, e.y + f.eyeH * 1.25, e.x + f.eyeW * 0.5, e.y + f.eyeH * 1.25,
                 e.x + f.eyeW * 1.05, e.y + f.eyeH * 0.2);
  line(cr, pal::ink, f.lw() * 1.3);
  (void)dir;
}

static void defaultLips(cairo_t* cr, const Face& f) {
  P m = f.mouth;
  double w = f.mouthW * 0.5, h = f.mouthW * 0.16;
  if (f.male) {
    // Male faces get a single smiling stroke: the ends lie above the mouth point and the middle
    // sags below it.
    cairo_move_to(cr, m.x - w * 0.8, m.y + h * 0.3);
    cairo_curve_to(cr, m.x - w * 0.3, m.y - h * 1.2, m.x + w * 0.3, m.y - h * 1.2, m.x + w * 0.8, m.y + h * 0.3);
    line(cr, darker(f.skin, 0.55), f.lw() * 1.1);
    return;
  }
  Rgb lip = mix(f.skin, hex(0xe07a8a), 0.55);
  // The upper edge rises on both sides of a dip at the centre, where it is 0.7 h high, and one
  // deep curve closes the lower lip. A thin darker line then parts the lips.
  cairo_move_to(cr, m.x - w, m.y);
  cairo_curve_to(cr, m.x - w * 0.5, m.y + h * 1.3, m.x - w * 0.15, m.y + h * 1.1, m.x, m.y + h * 0.7);
  cairo_curve_to(cr, m.x + w * 0.15, m.y + h * 1.1, m.x + w * 0.5, m.y + h * 1.3, m.x + w, m.y);
  cairo_curve_to(cr, m.x + w * 0.5, m.y - h * 1.6, m.x - w * 0.5, m.y - h * 1.6, m.x - w, m.y);
  cairo_close_path(cr);
  fillLine(cr, lip, f.lw() * 0.8, darker(lip, 0.45));
  cairo_move_to(cr, m.x - w * 0.9, m.y);
  cairo_curve_to(cr, m.x - w * 0.3, m.y - h * 0.4, m.x + w * 0.3, m.y - h * 0.4, m.x + w * 0.9, m.y);
  line(cr, darker(lip, 0.45), f.lw() * 0.7);
}

void drawHead(cairo_t* cr, const Face& f, const HeadStyle& st) {
  double lw = f.lw();
  if (st.ears) {
    // Ears come before the face so that the skin covers their inner halves and they seem to grow
    // from behind it.
    for (P e : {f.earL, f.earR}) {
      ellipse(cr, e.x, e.y, f.ear * 0.85, f.ear * 1.25);
      fillLine(cr, f.skin, lw);
    }
  }
  facePath(cr, f);
  fillLine(cr, f.skin, lw);
  // soft cheeks and a nose
  for (P c : {f.cheekL, f.cheekR}) {
    // The gradient fades to the same pink at zero opacity exactly at the circle's edge, so the
    // cheek has no visible rim. Setting the source first is fine, since it doesn't touch the path.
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
  // Holes take precedence: with eyeHoles set, no eyes are painted even if st.eyes is true.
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
    // The clear operator erases instead of painting, so whatever is already on this surface inside
    // the eyes becomes transparent. The restore puts normal painting back; without it the lips and
    // hair would erase as well.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (int s = 0; s < 2; ++s) {
      // At 0.96 the hole is a little smaller than the lid outline drawn at 1.0, so the cut trims
      // the inside of that line and leaves the rest as a rim.
      eyeShape(cr, f, s ? f.eyeR : f.eyeL, s, 0.96);
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
  if (st.mouth) defaultLips(cr, f);
  // The hair cap comes last so that it lies over the top of the face and the brows.
  if (st.baseHair) baseHairCap(cr, f);
}

void drawEyeWhites(cairo_t* cr, const Face& f) {
  for (int s = 0; s < 2; ++s) {
    P e = s ? f.eyeR : f.eyeL;
    // Larger than the 0.96 holes cut by drawHead, so when this picture lies behind such a head the
    // white runs under the rim and no gap shows. No lid line is needed here because the head
    // supplies it.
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
    // A skin-coloured patch, grown to 1.12, hides an open eye painted earlier; the closed lid is
    // then drawn on top. It has to follow the head, and it uses the plain skin colour.
    eyeShape(cr, f, e, s, 1.12);
    fill(cr, f.skin);
    cairo_move_to(cr, e.x - f.eyeW, e.y - f.eyeH * 0.1);
    cairo_curve_to(cr, e.x - f.eyeW * 0.5, e.y - f.eyeH * 0.9, e.x + f.eyeW * 0.5, e.y - f.eyeH * 0.9,
                   e.x + f.eyeW, e.y - f.eyeH * 0.1);
    line(cr, pal::ink, f.lw() * 1.4);
    if (!f.male) {
      for (int i = 0; i < 3; ++i) {
        // Three lashes at t = 0.25, 0.5 and 0.75 across the lid. The sine lowers their roots along
        // the sagging lid line, and (t - 0.5) fans them: left, straight down, right.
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

// ---------------------------------------------------------------- makeup

Rgb irisColour(int k) {
  static const uint32_t c[15] = {0x4a8fe7, 0x3fa85a, 0x8a5a3a, 0x9a6ad8, 0x6a7a8a, 0xc8902a, 0xff6f9f, 0x3fb8af,
                                 0x2b4aa0, 0x6cc66a, 0xb06a3a, 0xc080f0, 0x50d0e0, 0x705030, 0xe04060};
  // k below 1 is raised to 1 and larger numbers wrap after 15, so 16 gives the first colour. The
  // lip, blush, shadow and liner tables below follow the same rule.
  return hex(c[(std::max(k, 1) - 1) % 15]);
}
Rgb lipColour(int k) {
  static const uint32_t c[15] = {0xe84855, 0xff6f9f, 0xc03060, 0xff9f80, 0xd05aa0, 0xb02030, 0xff8fb0, 0xe07040,
                                 0x9a3a7a, 0xf05070, 0xd88090, 0x8e2050, 0xff5080, 0xc86a6a, 0xa04ad0};
  return hex(c[(std::max(k, 1) - 1) % 15]);
}
Rgb blushColour(int k) {
  static const uint32_t c[15] = {0xff8fa8, 0xff9f80, 0xf07090, 0xffb0c0, 0xe0708a, 0xffa070, 0xd890f0, 0xff7070,
                                 0xf0a0b0, 0xffb890, 0xe890c0, 0xff8080, 0xf5a0a0, 0xd07080, 0xffc0d0};
  return hex(c[(std::max(k, 1) - 1) % 15]);
}
Rgb shadowColour(int k) {
  static const uint32_t c[15] = {0xb79ced, 0x8fd3ff, 0xf6c453, 0x6cd4a5, 0xff9fc0, 0x8e5cc8, 0x3fb8af, 0xff9f45,
                                 0x4a8fe7, 0xc0a080, 0xe84855, 0x9ad070, 0xd0b0f0, 0x6070c0, 0xe0a0d0};
  return hex(c[(std::max(k, 1) - 1) % 15]);
}
// Used for mascara as well as liner, so equal numbers of the two match in colour.
Rgb linerColour(int k) {
  static const uint32_t c[15] = {0x1a1420, 0x4a2e1a, 0x1e2a6a, 0x4a1e6a, 0x0e5a5a, 0x6a1e3a, 0x2a2a2a, 0x3a5a1e,
                                 0x5a3a8a, 0x1a4a8a, 0x6a4a1a, 0x2a1a4a, 0x8a1a5a, 0x1a3a3a, 0x3a1a1a};
  return hex(c[(std::max(k, 1) - 1) % 15]);
}

void drawIris(cairo_t* cr, const Face& f, int k) {
  Rgb c = irisColour(k);
  for (int s = 0; s < 2; ++s) {
    P e = s ? f.eyeR : f.eyeL;
    // Same centre as the pupils in eyeFull and drawEyeWhites, slightly below the eye's middle. The
    // radius of 0.95 covers the brown iris of 0.9 from drawEyeWhites, so the chosen colour
    // replaces it completely.
    P ic{e.x, e.y - f.eyeH * 0.05};
    radial(cr, ic.x, ic.y, f.eyeH * 1.0, lighter(c, 0.35), darker(c, 0.2));
    circle(cr, ic.x, ic.y, f.eyeH * 0.95);
    cairo_fill(cr);
    circle(cr, ic.x, ic.y, f.eyeH * 0.95);
    // The line is kept at least one unit wide, so the ring doesn't vanish on small faces.
    line(cr, darker(c, 0.5), std::max(1.0, f.lw() * 0.5));
    circle(cr, ic.x, ic.y, f.eyeH * 0.42);
    fill(cr, pal::black);
    circle(cr, ic.x + f.eyeH * 0.32, ic.y + f.eyeH * 0.3, f.eyeH * 0.24);
    fill(cr, pal::white);
    circle(cr, ic.x - f.eyeH * 0.3, ic.y - f.eyeH * 0.35, f.eyeH * 0.1);
    fill(cr, alpha(pal::white, 0.8));
  }
}

void drawBlush(cairo_t* cr, const Face& f, int k) {
  Rgb c = blushColour(k);
  double r = f.eyeW * 1.05;
  for (P p : {f.cheekL, f.cheekR}) {
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    // Squashing the coordinates turns both the round gradient and its circle into a wide oval.
    // They need the same scaling, or the fade would not end at the edge.
    cairo_scale(cr, 1.25, 0.8);
    radial(cr, 0, 0, r, alpha(c, 0.75), alpha(c, 0));
    circle(cr, 0, 0, r);
    cairo_fill(cr);
    cairo_restore(cr);
    if (k % 3 == 0) {  // freckle-like glitter on some shades
      // Drawn after the restore, so the sparkles keep their shape. The middle one is raised by 0.2
      // r because i % 2 is 1 just for i = 1.
      for (int i = 0; i < 3; ++i) sparkle(cr, p.x - r * 0.4 + i * r * 0.4, p.y + (i % 2) * r * 0.2, r * 0.15);
    }
  }
}

void drawLips(cairo_t* cr, const Face& f, int k) {
  Rgb c = lipColour(k);
  P m = f.mouth;
  // Slightly bigger than the 0.5 and 0.16 used by defaultLips, so the painted lips cover the
  // natural ones of a female face.
  double w = f.mouthW * 0.52, h = f.mouthW * 0.17;
  // Shades 1, 4, 7 and so on lift the corners of the mouth by 0.35 h; the others keep them level.
  // The same offset is used in the outline and in the parting line, which keeps their ends
  // together.
  double smile = (k % 3 == 1) ? 0.35 : 0.0;
  cairo_move_to(cr, m.x - w, m.y + h * smile);
  cairo_curve_to(cr, m.x - w * 0.5, m.y + h * 1.35, m.x - w * 0.15, m.y + h * 1.15, m.x, m.y + h * 0.75);
  cairo_curve_to(cr, m.x + w * 0.15, m.y + h * 1.15, m.x + w * 0.5, m.y + h * 1.35, m.x + w, m.y + h * smile);
  cairo_curve_to(cr, m.x + w * 0.5, m.y - h * 1.7, m.x - w * 0.5, m.y - h * 1.7, m.x - w, m.y + h * smile);
  cairo_close_path(cr);
  fillLine(cr, c, f.lw() * 0.8, darker(c, 0.45));
  cairo_move_to(cr, m.x - w * 0.92, m.y + h * smile);
  cairo_curve_to(cr, m.x - w * 0.3, m.y - h * 0.45, m.x + w * 0.3, m.y - h * 0.45, m.x + w * 0.92, m.y + h * smile);
  line(cr, darker(c, 0.45), f.lw() * 0.7);
  shine(cr, m.x - w * 0.25, m.y - h * 0.75, w * 0.22, h * 0.22, 0.6);
  // Each fourth shade gets a glint. Number 4 therefore has both the smile (4 % 3 = 1) and the
  // sparkle.
  if (k % 4 == 0) sparkle(cr, m.x + w * 0.35, m.y - h * 0.6, h * 0.5);
}

void drawShadow(cairo_t* cr, const Face& f, int k) {
  Rgb c = shadowColour(k);
  for (int s = 0; s < 2; ++s) {
    P e = s ? f.eyeR : f.eyeL;
    double dir = s ? 1 : -1;
    cairo_new_sub_path(cr);
    // Builds a crescent: the first curve arches high above the eye and the second returns along
    // the upper lid, so the eye itself stays uncovered.
    cairo_move_to(cr, e.x - f.eyeW * 1.05, e.y + f.eyeH * 0.1);
    cairo_curve_to(cr, e.x - f.eyeW * 0.5, e.y + f.eyeH * 2.3, e.x + f.eyeW * 0.6, e.y + f.eyeH * 2.3,
                   e.x + f.eyeW * 1.2, e.y + f.eyeH * 0.3);
    cairo_curve_to(cr, e.x + f.eyeW * 0.5, e.y + f.eyeH * 1.25, e.x - f.eyeW * 0.5, e.y + f.eyeH * 1.25,
                   e.x - f.eyeW * 1.05, e.y + f.eyeH * 0.1);
    cairo_close_path(cr);
    // The colour is strongest at the lid, 0.9 opaque, and fades upwards to a lighter 0.2, so the
    // upper edge blends into the skin.
    vgrad(cr, e.y + f.eyeH * 0.6, alpha(c, 0.9), e.y + f.eyeH * 2.2, alpha(lighter(c, 0.3), 0.2));
    cairo_fill(cr);
    (void)dir;
    if (k % 2 == 0) sparkle(cr, e.x + f.eyeW * 0.2, e.y + f.eyeH * 1.5, f.eyeH * 0.35);
  }
}

void drawLiner(cairo_t* cr, const Face& f, int k) {
  Rgb c = linerColour(k);
  // Three wing lengths: k % 3 of 0, 1 and 2 gives 0.3, 0.55 and 0.8 eye widths.
  double wing = 0.3 + (k % 3) * 0.25;
  for (int s = 0; s < 2; ++s) {
    P e = s ? f.eyeR : f.eyeL;
    double dir = s ? 1 : -1;
    // dir points away from the nose, so outer and inner swap sides between the eyes and both wings
    // sweep outwards.
    double outer = e.x + dir * f.eyeW * 1.02;
    double inner = e.x - dir * f.eyeW;
    cairo_move_to(cr, inner, e.y + f.eyeH * 0.1);
    cairo_curve_to(cr, e.x - dir * f.eyeW * 0.5, e.y + f.eyeH * 1.3, e.x + dir * f.eyeW * 0.5, e.y + f.eyeH * 1.3,
                   outer, e.y + f.eyeH * 0.25);
    // A longer wing also climbs higher: 0.3 ends at 0.25 + 0.48 = 0.73 eyeH above the eye's
    // centre, 0.8 at 1.53. The curve after it returns above the lid, and the gap between the two
    // curves is the thickness of the line.
    cairo_line_to(cr, outer + dir * f.eyeW * wing, e.y + f.eyeH * (0.25 + wing * 1.6));
    cairo_curve_to(cr, e.x + dir * f.eyeW * 0.6, e.y + f.eyeH * 1.6, e.x - dir * f.eyeW * 0.5,
                   e.y + f.eyeH * 1.55, inner, e.y + f.eyeH * 0.1);
    cairo_close_path(cr);
    fill(cr, c);
  }
}

void drawMascara(cairo_t* cr, const Face& f, int k) {
  Rgb c = linerColour(k);
  // Count and length change with different remainders: 5 to 7 lashes, and 0.7 to 1.24 eyeH long.
  // Twelve numbers pass before a combination comes back.
  int n = 5 + (k % 3);
  double len = f.eyeH * (0.7 + (k % 4) * 0.18);
  for (int s = 0; s < 2; ++s) {
    P e = s ? f.eyeR : f.eyeL;
    double dir = s ? 1 : -1;
    for (int i = 0; i < n; ++i) {
      // Puts each lash in the middle of its slot, which keeps them off the corners: five lashes
      // stand at 0.1, 0.3, 0.5, 0.7 and 0.9.
      double t = (i + 0.5) / n;
      double x = e.x - f.eyeW + 2 * f.eyeW * t;
      double y = e.y + f.eyeH * 0.15 + std::sin(t * M_PI) * f.eyeH * 1.0;
      // Fans the lashes and bends the whole row outwards. On the right eye the outermost of five
      // leans 0.48 + 0.35 = 0.83 and the innermost -0.48 + 0.35 = -0.13.
      double lean = (t - 0.5) * 1.2 + dir * 0.35;
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + lean * len * 0.3, y + len * 0.6, x + lean * len * 0.6, y + len * 0.9,
                     x + lean * len * 0.9, y + len);
      line(cr, c, std::max(1.2, f.lw() * 1.1));
    }
    // The lid line is drawn after the lashes so that it covers their roots.
    cairo_move_to(cr, e.x - f.eyeW, e.y + f.eyeH * 0.1);
    cairo_curve_to(cr, e.x - f.eyeW * 0.5, e.y + f.eyeH * 1.25, e.x + f.eyeW * 0.5, e.y + f.eyeH * 1.25,
                   e.x + f.eyeW * 1.05, e.y + f.eyeH * 0.25);
    line(cr, c, f.lw() * 1.4);
  }
}

// ---------------------------------------------------------------- jewellery

void drawEarring(cairo_t* cr, P at, double s, int k) {
  Rgb c = itemColour(k);
  // Odd numbers are gold and even ones pale grey. Number 16 thus repeats the shape and colour of
  // number 1 in the other metal.
  Rgb metal = (k % 2) ? pal::gold : hex(0xd8dce8);
  double lw = std::max(1.2, s * 0.12);
  // at is the point on the ear the piece hangs from, and s scales everything. With k = 0 the
  // remainder is -1, which falls to the default star in the first colour.
  switch ((k - 1) % 5) {
    case 0:  // stud with a gem
      circle(cr, at.x, at.y, s * 0.6);
      fillLine(cr, c, lw);
      shine(cr, at.x - s * 0.2, at.y + s * 0.2, s * 0.18, s * 0.12);
      break;
    case 1:  // hoop
      // The hoop's top is 0.05 s above at, so the ring passes through the ear. It is stroked
      // twice, ink below and metal above, to give the metal a dark edge on both sides. The bead
      // sits at the lowest point, 1.85 s down.
      circle(cr, at.x, at.y - s * 0.9, s * 0.95);
      line(cr, pal::ink, lw * 2.6);
      circle(cr, at.x, at.y - s * 0.9, s * 0.95);
      line(cr, metal, lw * 1.4);
      circle(cr, at.x, at.y - s * 1.85, s * 0.3);
      fillLine(cr, c, lw * 0.6);
      break;
    case 2:  // drop
      cairo_move_to(cr, at.x, at.y);
      cairo_line_to(cr, at.x, at.y - s * 0.7);
      line(cr, metal, lw);
      // The tip of the drop is 1.6 radii above its centre, at -1.5 s + 0.88 s = -0.62 s, so it
      // overlaps the wire that ends at -0.7 s.
      drop(cr, at.x, at.y - s * 1.5, s * 0.55);
      fillLine(cr, c, lw);
      break;
    case 3:  // pearl on a chain
      cairo_move_to(cr, at.x, at.y);
      cairo_line_to(cr, at.x, at.y - s * 1.1);
      line(cr, metal, lw);
      circle(cr, at.x, at.y - s * 1.45, s * 0.5);
      // The gradient's centre is up and left of the pearl's, which puts the white highlight there
      // and makes the ball look round.
      radial(cr, at.x - s * 0.15, at.y - s * 1.3, s * 0.6, pal::white, lighter(c, 0.5));
      cairo_fill_preserve(cr);
      line(cr, pal::ink, lw);
      break;
    default:  // star
      star(cr, at.x, at.y - s * 0.6, s * 0.85, s * 0.38, 5);
      fillLine(cr, c, lw);
      break;
  }
}

void drawEarrings(cairo_t* cr, const Face& f, int k) {
  double s = f.ear * 0.75;
  // Hangs the piece 0.9 f.ear below the ear's centre, still on the lobe because drawHead makes the
  // ear 1.25 f.ear high to each side. For mk.bride that is 628 - 21.6 = 606.4, with a size of 18.
  drawEarring(cr, {f.earL.x, f.earL.y - f.ear * 0.9}, s, k);
  drawEarring(cr, {f.earR.x, f.earR.y - f.ear * 0.9}, s, k);
}

void drawNecklace(cairo_t* cr, const Face& f, int k) {
  Rgb c = itemColour(k);
  Rgb metal = (k % 2) ? pal::gold : hex(0xd8dce8);
  P p = f.neck;
  double w = f.neckW * 1.25, lift = f.neckW * 1.45;
  double lw = std::max(1.2, f.lw() * 0.8);
  int style = (k - 1) % 5;
  auto arcPoint = [&](double t) {  // t in [0,1] along a U from left to right through the pendant
    // t = 0 gives the left end, raised by lift; t = 0.5 gives the neck point itself, since
    // sin(pi/2) cancels the lift; t = 1 gives the right end.
    double a = M_PI * (1 - t);
    return P{p.x + w * std::cos(a), p.y + lift - lift * std::sin(a)};
  };
  // Styles 0 and 3 are strings of beads; the others, including the -1 that k = 0 produces, get a
  // chain. The loop includes both ends, so n = 13 draws 14 beads.
  if (style == 0 || style == 3) {  // beads
    int n = style == 0 ? 13 : 9;
    for (int i = 0; i <= n; ++i) {
      P q = arcPoint(double(i) / n);
      circle(cr, q.x, q.y, f.neckW * (style == 0 ? 0.16 : 0.24));
      fillLine(cr, style == 0 ? lighter(c, 0.6) : c, lw * 0.7);
    }
  } else {
    cairo_move_to(cr, arcPoint(0).x, arcPoint(0).y);
    for (int i = 1; i <= 20; ++i) {
      P q = arcPoint(i / 20.0);
      cairo_line_to(cr, q.x, q.y);
    }
    line(cr, pal::ink, lw * 2.4);
    // The same polyline is traced again because the ink stroke has consumed it. Both passes must
    // use the same points, or the metal would slip off its outline.
    cairo_move_to(cr, arcPoint(0).x, arcPoint(0).y);
    for (int i = 1; i <= 20; ++i) {
      P q = arcPoint(i / 20.0);
      cairo_line_to(cr, q.x, q.y);
    }
    line(cr, metal, lw * 1.3);
  }
  double r = f.neckW * 0.42;
  // Pendants are painted after the chain so that they cover its lowest point. Style 0 has none and
  // ends in the default.
  switch (style) {
    case 1:
      heart(cr, p.x, p.y - r * 0.6, r);
      fillLine(cr, c, lw);
      break;
    case 2:
      almond(cr, {p.x, p.y - r * 0.8}, r * 0.8, r * 1.1, 90);
      fillLine(cr, c, lw);
      shine(cr, p.x - r * 0.2, p.y - r * 0.5, r * 0.2, r * 0.3);
      break;
    case 3:
      circle(cr, p.x, p.y - r * 0.4, r * 0.8);
      fillLine(cr, c, lw);
      break;
    case 4:
      for (int i = 0; i < 5; ++i) {
        // Five petals 72 degrees apart, starting at the top; the gold centre is drawn last to hide
        // where they meet.
        double a = i * 2 * M_PI / 5 + M_PI / 2;
        circle(cr, p.x + r * 0.55 * std::cos(a), p.y - r * 0.6 + r * 0.55 * std::sin(a), r * 0.45);
        fillLine(cr, c, lw * 0.7);
      }
      circle(cr, p.x, p.y - r * 0.6, r * 0.35);
      fillLine(cr, pal::gold, lw * 0.7);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- hair

// hair is drawn over the face: everything inside the face oval below the fringe is kept clear
static void clipOutFace(cairo_t* cr, const Face& f) {
  cairo_rectangle(cr, -5000, -5000, 10000, 10000);
  facePath(cr, f);
  // Under the even-odd rule a point inside both the big rectangle and the face counts twice and
  // falls out of the clip, so the face is left as a hole. The rectangle just has to be larger than
  // any picture.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  // Sets the rule back for later fills, where overlapping parts must not cancel out. The clip
  // itself stays on, so the caller has to wrap this in cairo_save and cairo_restore.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

static void fringe(cairo_t* cr, const Face& f, Rgb c, int style) {
  double H = f.H(), x = f.c.x, w = f.hw, t = f.top;
  double low = t - H * 0.3;
  cairo_save(cr);
  facePath(cr, f);
  // The opposite of clipOutFace: hair appears inside the face alone. The upper points of the
  // shapes below lie well outside the head and get cut off, so what shows is the lower edge and
  // where it falls on the forehead.
  cairo_clip(cr);
  if (style == 0) {  // side-swept
    smooth(cr, {{x - w * 1.1, t + H * 0.1},
                {x + w * 1.1, t + H * 0.1},
                {x + w * 1.05, low},
                {x + w * 0.4, t - H * 0.2},
                {x - w * 0.3, t - H * 0.12},
                {x - w * 1.05, low + H * 0.05}});
  } else if (style == 1) {  // straight bangs
    smooth(cr, {{x - w * 1.1, t + H * 0.1},
                {x + w * 1.1, t + H * 0.1},
                {x + w * 1.02, low + H * 0.02},
                {x + w * 0.5, low + H * 0.05},
                {x, low + H * 0.04},
                {x - w * 0.5, low + H * 0.05},
                {x - w * 1.02, low + H * 0.02}});
  } else {  // parted in the middle
    smooth(cr, {{x - w * 1.1, t + H * 0.1},
                {x + w * 1.1, t + H * 0.1},
                {x + w * 1.02, low - H * 0.02},
                {x + w * 0.5, t - H * 0.16},
                {x, t - H * 0.08},
                {x - w * 0.5, t - H * 0.16},
                {x - w * 1.02, low - H * 0.02}});
  }
  fillLine(cr, c, f.lw());
  cairo_restore(cr);
}

void drawHair(cairo_t* cr, const Face& f, int k) {
  Rgb c = hairColour(k);
  // Shape repeats after 5 numbers, fringe after 3 and colour after 8, so they combine differently
  // for a long run. k = 1 is long hair with straight bangs, k = 3 is curls with a side-swept
  // fringe.
  int style = (k - 1) % 5;
  double H = f.H(), x = f.c.x, w = f.hw, t = f.top, lw = f.lw();
  cairo_save(cr);
  clipOutFace(cr, f);
  // Each case paints its extra parts and leaves the main outline as the current path, which the
  // fillLine after the switch paints. A new case has to end in the same way.
  switch (style) {
    case 0:  // long and straight
      smooth(cr, {{x, t + H * 0.12},
                  {x + w * 1.05, t - H * 0.05},
                  {x + w * 1.3, t - H * 0.6},
                  {x + w * 1.4, t - H * 1.35},
                  {x + w * 0.9, t - H * 1.45},
                  {x + w * 0.85, t - H * 0.7},
                  {x - w * 0.85, t - H * 0.7},
                  {x - w * 0.9, t - H * 1.45},
                  {x - w * 1.4, t - H * 1.35},
                  {x - w * 1.3, t - H * 0.6},
                  {x - w * 1.05, t - H * 0.05}});
      break;
    case 1:  // high bun
      // The bun is painted first, so the cap of hair covers its lower part.
      circle(cr, x, t + H * 0.18, w * 0.5);
      fillLine(cr, c, lw);
      smooth(cr, {{x, t + H * 0.08},
                  {x + w * 1.0, t - H * 0.08},
                  {x + w * 1.12, t - H * 0.45},
                  {x + w * 0.95, t - H * 0.6},
                  {x - w * 0.95, t - H * 0.6},
                  {x - w * 1.12, t - H * 0.45},
                  {x - w * 1.0, t - H * 0.08}});
      break;
    case 2: {  // curls
      std::vector<P> pts;
      for (int i = 0; i <= 14; ++i) {
        // Fifteen curls run from -45 to 225 degrees, over the top of the head, leaving the gap
        // under the chin open. The plain shape that ends this case fills the middle and covers
        // their inner outlines.
        double a = M_PI * (-0.25 + 1.5 * i / 14.0);
        double rx = w * 1.25, ry = H * 0.75;
        P q{x + rx * std::cos(a), t - H * 0.35 + ry * std::sin(a)};
        circle(cr, q.x, q.y, w * 0.32);
        fillLine(cr, c, lw);
        pts.push_back(q);
      }
      for (int i = 0; i < 4; ++i) {
        // Four more curls go down each side; the i % 2 term moves alternate ones outwards by 0.1
        // w, so the edge looks uneven.
        circle(cr, x - w * 1.15 - (i % 2) * w * 0.1, t - H * (0.75 + i * 0.18), w * 0.28);
        fillLine(cr, c, lw);
        circle(cr, x + w * 1.15 + (i % 2) * w * 0.1, t - H * (0.75 + i * 0.18), w * 0.28);
        fillLine(cr, c, lw);
      }
      smooth(cr, {{x, t + H * 0.12}, {x + w * 1.1, t - H * 0.1}, {x + w * 1.05, t - H * 0.55},
                  {x - w * 1.05, t - H * 0.55}, {x - w * 1.1, t - H * 0.1}});
      break;
    }
    case 3:  // ponytail to one side
      // Tail, then hair tie, then the cap: each hides the joint of the one before. The tie takes
      // its colour from itemColour, so it usually stands out from the hair.
      smooth(cr, {{x + w * 0.9, t - H * 0.15},
                  {x + w * 1.6, t - H * 0.25},
                  {x + w * 1.75, t - H * 0.8},
                  {x + w * 1.35, t - H * 1.3},
                  {x + w * 1.25, t - H * 0.75},
                  {x + w * 1.05, t - H * 0.45}});
      fillLine(cr, c, lw);
      circle(cr, x + w * 1.05, t - H * 0.2, w * 0.16);
      fillLine(cr, itemColour(k), lw);
      smooth(cr, {{x, t + H * 0.1},
                  {x + w * 1.02, t - H * 0.08},
                  {x + w * 1.1, t - H * 0.45},
                  {x - w * 1.1, t - H * 0.45},
                  {x - w * 1.02, t - H * 0.08}});
      break;
    default:  // bob
      smooth(cr, {{x, t + H * 0.12},
                  {x + w * 1.12, t - H * 0.05},
                  {x + w * 1.25, t - H * 0.55},
                  {x + w * 1.1, t - H * 0.85},
                  {x + w * 0.7, t - H * 0.8},
                  {x - w * 0.7, t - H * 0.8},
                  {x - w * 1.1, t - H * 0.85},
                  {x - w * 1.25, t - H * 0.55},
                  {x - w * 1.12, t - H * 0.05}});
      break;
  }
  fillLine(cr, c, lw);
  // The outside-the-face clip has to be gone before fringe adds its own. Clips intersect, and the
  // two together would leave nothing to draw on.
  cairo_restore(cr);
  fringe(cr, f, c, k % 3);
  // a few strands of light
  cairo_move_to(cr, x - w * 0.6, t - H * 0.02);
  cairo_curve_to(cr, x - w * 0.3, t + H * 0.07, x + w * 0.1, t + H * 0.07, x + w * 0.3, t + H * 0.04);
  line(cr, alpha(pal::white, 0.35), lw * 2);
}

void drawBoyHair(cairo_t* cr, const Face& f, int k) {
  Rgb c = hairColour(k);
  int style = (k - 1) % 5;
  double H = f.H(), x = f.c.x, w = f.hw, t = f.top, lw = f.lw();
  // Holds the outline for every style: up over the head from the left, then back along the
  // hairline. There is no face clip here, so the last points alone decide how much forehead shows.
  std::vector<P> top;
  switch (style) {
    case 0:  // side part
      top = {{x - w * 1.05, t - H * 0.38}, {x - w * 1.05, t - H * 0.05}, {x - w * 0.5, t + H * 0.12},
             {x + w * 0.6, t + H * 0.14}, {x + w * 1.08, t - H * 0.02}, {x + w * 1.05, t - H * 0.38},
             {x + w * 0.85, t - H * 0.22}, {x - w * 0.2, t - H * 0.12}, {x - w * 0.85, t - H * 0.25}};
      break;
    case 1:  // quiff
      top = {{x - w * 1.04, t - H * 0.38}, {x - w * 1.0, t}, {x - w * 0.4, t + H * 0.16},
             {x + w * 0.3, t + H * 0.3}, {x + w * 0.9, t + H * 0.18}, {x + w * 1.06, t - H * 0.05},
             {x + w * 1.04, t - H * 0.38}, {x + w * 0.7, t - H * 0.16}, {x - w * 0.7, t - H * 0.18}};
      break;
    case 2:  // curly
      for (int i = 0; i <= 9; ++i) {
        double a = M_PI * (-0.05 + 1.1 * i / 9.0);
        // The curls are painted before the cap, which then covers their inner halves and leaves a
        // bumpy edge.
        circle(cr, x + w * 1.0 * std::cos(a), t - H * 0.12 + H * 0.22 * std::sin(a), w * 0.26);
        fillLine(cr, c, lw);
      }
      top = {{x - w * 1.0, t - H * 0.3}, {x - w * 0.8, t + H * 0.08}, {x + w * 0.8, t + H * 0.08},
             {x + w * 1.0, t - H * 0.3}, {x, t - H * 0.12}};
      break;
    case 3:  // slicked back
      top = {{x - w * 1.04, t - H * 0.35}, {x - w * 0.95, t + H * 0.02}, {x, t + H * 0.14},
             {x + w * 0.95, t + H * 0.02}, {x + w * 1.04, t - H * 0.35}, {x + w * 0.6, t - H * 0.1},
             {x - w * 0.6, t - H * 0.1}};
      break;
    default:  // spiky
      top = {{x - w * 1.04, t - H * 0.38}, {x - w * 1.0, t + H * 0.05}, {x - w * 0.75, t + H * 0.22},
             {x - w * 0.45, t + H * 0.1},  {x - w * 0.2, t + H * 0.28}, {x + w * 0.1, t + H * 0.12},
             {x + w * 0.4, t + H * 0.3},   {x + w * 0.65, t + H * 0.1}, {x + w * 0.95, t + H * 0.22},
             {x + w * 1.04, t - H * 0.38}, {x + w * 0.6, t - H * 0.18}, {x - w * 0.6, t - H * 0.2}};
      break;
  }
  // Spikes need sharp corners, so style 4 joins its points with straight lines; smooth would round
  // them off.
  if (style == 4)
    polygon(cr, top);
  else
    smooth(cr, top);
  fillLine(cr, c, lw);
  // sideburns
  for (double s : {-1.0, 1.0}) {
    roundRectC(cr, x + s * w * 0.96, t - H * 0.42, w * 0.14, H * 0.2, w * 0.05);
    // Filled without an outline, so they merge with the hair above instead of looking like
    // separate patches.
    fill(cr, c);
  }
  shine(cr, x - w * 0.3, t + H * 0.04, w * 0.3, H * 0.04, 0.3);
}

void drawHairband(cairo_t* cr, const Face& f, int k) {
  Rgb c = itemColour(k);
  double H = f.H(), x = f.c.x, w = f.hw, t = f.top, lw = f.lw();
  int style = (k - 1) % 5;
  double y = t - H * 0.04;
  switch (style) {
    case 0: {  // tiara
      // Mirrored about the middle, with the tallest point 0.24 H up and the side ones at 0.12 H.
      // polygon keeps the tips sharp.
      std::vector<P> pts = {{x - w * 0.75, y - H * 0.02}, {x - w * 0.55, y + H * 0.12}, {x - w * 0.3, y + H * 0.06},
                            {x, y + H * 0.24},             {x + w * 0.3, y + H * 0.06}, {x + w * 0.55, y + H * 0.12},
                            {x + w * 0.75, y - H * 0.02}};
      polygon(cr, pts);
      fillLine(cr, pal::gold, lw);
      circle(cr, x, y + H * 0.1, w * 0.12);
      fillLine(cr, c, lw * 0.8);
      circle(cr, x - w * 0.5, y + H * 0.05, w * 0.07);
      fillLine(cr, c, lw * 0.6);
      circle(cr, x + w * 0.5, y + H * 0.05, w * 0.07);
      fillLine(cr, c, lw * 0.6);
      break;
    }
    case 1:  // flower crown
      for (int i = 0; i < 7; ++i) {
        // Seven flowers follow an arc over the head from 18 to 162 degrees. The flat factor of
        // 0.18 H in the next line bends the arc to the crown instead of a full half circle.
        double a = M_PI * (0.1 + 0.8 * i / 6.0);
        P q{x + w * 1.0 * std::cos(a), t - H * 0.14 + H * 0.18 * std::sin(a)};
        for (int p = 0; p < 5; ++p) {
          double b = p * 2 * M_PI / 5;
          circle(cr, q.x + w * 0.09 * std::cos(b), q.y + w * 0.09 * std::sin(b), w * 0.08);
          fillLine(cr, i % 2 ? c : lighter(c, 0.5), lw * 0.5);
        }
        circle(cr, q.x, q.y, w * 0.05);
        fill(cr, pal::gold);
      }
      break;
    case 2:  // ribbon band with a bow
      // The band is drawn twice along the same curve, ink at 5 lw and colour at 3 lw, which leaves
      // an edge of one lw on both sides. Keep the two curves the same.
      cairo_move_to(cr, x - w * 1.0, t - H * 0.3);
      cairo_curve_to(cr, x - w * 0.8, t + H * 0.12, x + w * 0.8, t + H * 0.12, x + w * 1.0, t - H * 0.3);
      line(cr, pal::ink, lw * 5);
      cairo_move_to(cr, x - w * 1.0, t - H * 0.3);
      cairo_curve_to(cr, x - w * 0.8, t + H * 0.12, x + w * 0.8, t + H * 0.12, x + w * 1.0, t - H * 0.3);
      line(cr, c, lw * 3);
      for (double s : {-1.0, 1.0}) {
        // The two loops are triangles that meet at the knot, 0.55 w to the right of the middle; s
        // mirrors them. The circle after the loop covers the point where they touch.
        polygon(cr, {{x + w * 0.55, t - H * 0.02}, {x + w * 0.55 + s * w * 0.3, t + H * 0.1},
                     {x + w * 0.55 + s * w * 0.3, t - H * 0.14}});
        fillLine(cr, c, lw * 0.8);
      }
      circle(cr, x + w * 0.55, t - H * 0.02, w * 0.08);
      fillLine(cr, lighter(c, 0.3), lw * 0.6);
      break;
    case 3:  // pearl band
      for (int i = 0; i <= 10; ++i) {
        double a = M_PI * (0.08 + 0.84 * i / 10.0);
        circle(cr, x + w * 0.98 * std::cos(a), t - H * 0.16 + H * 0.2 * std::sin(a), w * 0.07);
        fillLine(cr, lighter(c, 0.7), lw * 0.5);
      }
      star(cr, x, t + H * 0.05, w * 0.18, w * 0.08, 5);
      fillLine(cr, c, lw * 0.7);
      break;
    default:  // short veil with a flower
      smooth(cr, {{x - w * 0.6, t + H * 0.02}, {x + w * 0.9, t + H * 0.05}, {x + w * 1.6, t - H * 0.6},
                  {x + w * 1.5, t - H * 1.3}, {x + w * 1.1, t - H * 0.7}});
      // Partly transparent in both fill and outline, so the hair behind shows through. The flower
      // is added afterwards, over the spot where the veil is fastened.
      fillLine(cr, alpha(lighter(c, 0.75), 0.7), lw * 0.6, alpha(pal::ink, 0.5));
      for (int p = 0; p < 5; ++p) {
        double b = p * 2 * M_PI / 5;
        circle(cr, x + w * 0.7 + w * 0.13 * std::cos(b), t + w * 0.13 * std::sin(b), w * 0.11);
        fillLine(cr, c, lw * 0.5);
      }
      circle(cr, x + w * 0.7, t, w * 0.07);
      fill(cr, pal::gold);
      break;
  }
}

void drawBeard(cairo_t* cr, const Face& f, int k) {
  Rgb c = hairColour(k);
  int style = (k - 1) % 5;
  double H = f.H(), x = f.c.x, w = f.hw, lw = f.lw();
  P m = f.mouth;
  // Draws a moustache around the mouth point. size stretches the tips sideways, to 0.55 w times
  // size, and leaves the height alone: 0.8 reaches 0.44 w and 1.3 about 0.72 w.
  auto moustache = [&](double size) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, m.x, m.y + H * 0.06);
    cairo_curve_to(cr, m.x - w * 0.25 * size, m.y + H * 0.12, m.x - w * 0.5 * size, m.y + H * 0.06,
                   m.x - w * 0.55 * size, m.y - H * 0.02);
    cairo_curve_to(cr, m.x - w * 0.3 * size, m.y + H * 0.02, m.x - w * 0.1, m.y + H * 0.03, m.x, m.y + H * 0.04);
    cairo_curve_to(cr, m.x + w * 0.1, m.y + H * 0.03, m.x + w * 0.3 * size, m.y + H * 0.02,
                   m.x + w * 0.55 * size, m.y - H * 0.02);
    cairo_curve_to(cr, m.x + w * 0.5 * size, m.y + H * 0.06, m.x + w * 0.25 * size, m.y + H * 0.12, m.x,
                   m.y + H * 0.06);
    cairo_close_path(cr);
    fillLine(cr, c, lw);
  };
  switch (style) {
    case 0: {  // stubble: a soft shadow along the jaw with a fine grain, no loose dots
      cairo_save(cr);
      cairo_new_sub_path(cr);
      // The outer curve follows the jaw from side to side and the second one returns just below
      // the mouth, leaving a band.
      cairo_move_to(cr, x - w * 0.96, f.chin + H * 0.46);
      cairo_curve_to(cr, x - w * 0.92, f.chin - H * 0.02, x + w * 0.92, f.chin - H * 0.02, x + w * 0.96,
                     f.chin + H * 0.46);
      cairo_line_to(cr, x + w * 0.78, f.chin + H * 0.46);
      cairo_curve_to(cr, x + w * 0.6, m.y - H * 0.06, x - w * 0.6, m.y - H * 0.06, x - w * 0.78, f.chin + H * 0.46);
      cairo_close_path(cr);
      // Keeps the path after clipping so the next line can fill it. The clip then cuts off grain
      // strokes that start in the surrounding rectangle but miss the beard.
      cairo_clip_preserve(cr);
      fill(cr, alpha(c, 0.38));
      // The seed is fixed, so the grain has the same pattern in each run and a regenerated picture
      // doesn't change.
      Rng r("stubble");
      for (int i = 0; i < 90; ++i) {
        double px = x + r.range(-w, w), py = f.chin + r.range(0, H * 0.46);
        cairo_move_to(cr, px, py);
        cairo_line_to(cr, px + w * 0.015, py - w * 0.035);
        line(cr, alpha(c, 0.55), std::max(0.8, lw * 0.35));
      }
      cairo_restore(cr);
      // the moustache's shadow over the lip
      cairo_save(cr);
      // The moustache is painted into a layer of its own and that layer is laid down at 0.45.
      // Painting it directly in a transparent colour would show the outline as a darker band where
      // it overlaps the fill.
      cairo_push_group(cr);
      moustache(0.9);
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, 0.45);
      cairo_restore(cr);
      break;
    }
    case 1:  // short boxed beard
    case 2: {  // full beard
      // Sets how far the jaw curve is pulled down. Its middle ends up (0.5 - 3 * drop) / 4 H above
      // the chin: 0.095 H for the boxed beard, 0.005 H for the full one, which so reaches the
      // chin.
      double drop = style == 2 ? 0.16 : 0.04;
      cairo_save(cr);
      cairo_new_sub_path(cr);
      cairo_move_to(cr, x - w * 0.98, f.chin + H * 0.5);
      cairo_curve_to(cr, x - w * 0.95, f.chin - H * drop, x + w * 0.95, f.chin - H * drop, x + w * 0.98,
                     f.chin + H * 0.5);
      cairo_line_to(cr, x + w * 0.8, f.chin + H * 0.5);
      cairo_curve_to(cr, x + w * 0.6, m.y - H * 0.02, x - w * 0.6, m.y - H * 0.02, x - w * 0.8, f.chin + H * 0.5);
      cairo_close_path(cr);
      fillLine(cr, c, lw);
      cairo_restore(cr);
      // Comes after the beard so that its outline lies on top of the beard's upper edge.
      moustache(1.0);
      break;
    }
    case 3:  // goatee
      ellipse(cr, x, f.chin + H * 0.06, w * 0.28, H * 0.1);
      fillLine(cr, c, lw);
      moustache(0.8);
      break;
    default:  // curled moustache
      moustache(1.3);
      // The rings sit at 0.72 w, where the moustache stretched by 1.3 ends (0.55 * 1.3 = 0.715),
      // so they read as its curled tips.
      circle(cr, m.x - w * 0.72, m.y + H * 0.02, w * 0.08);
      line(cr, c, lw * 1.5);
      circle(cr, m.x + w * 0.72, m.y + H * 0.02, w * 0.08);
      line(cr, c, lw * 1.5);
      break;
  }
}

void drawGlasses(cairo_t* cr, const Face& f, int k) {
  Rgb c = itemColour(k);
  int style = (k - 1) % 5;
  double lw = f.lw() * 1.2, rx = f.eyeW * 1.45, ry = f.eyeH * 2.0;
  // Style 3 has dark, nearly opaque sunglass lenses that hide the eyes; the rest are a pale tint
  // that the eyes show through.
  Rgb lens = style == 3 ? alpha(hex(0x2b2230), 0.85) : alpha(hex(0xd8f0ff), 0.35);
  for (int s = 0; s < 2; ++s) {
    P e = s ? f.eyeR : f.eyeL;
    switch (style) {
      case 0: circle(cr, e.x, e.y, rx * 0.9); break;
      case 1: roundRectC(cr, e.x, e.y, rx * 2, ry * 1.6, ry * 0.3); break;
      case 2: almond(cr, {e.x, e.y - ry * 0.1}, rx, ry * 1.05, s ? 8 : -8); break;
      case 3: roundRectC(cr, e.x, e.y, rx * 2.1, ry * 1.5, ry * 0.7); break;
      default: heart(cr, e.x, e.y + ry * 0.15, rx * 0.85); break;
    }
    // Paints the lens with a wide ink rim, which the thinner coloured stroke further down covers
    // in the middle, leaving 0.6 lw of ink on both sides.
    fillLine(cr, lens, lw * 2.2, pal::ink);
    // Builds the frame a second time because fillLine used up the path. The cases must stay
    // identical to the switch above, or rim and colour will no longer line up.
    switch (style) {
      case 0: circle(cr, e.x, e.y, rx * 0.9); break;
      case 1: roundRectC(cr, e.x, e.y, rx * 2, ry * 1.6, ry * 0.3); break;
      case 2: almond(cr, {e.x, e.y - ry * 0.1}, rx, ry * 1.05, s ? 8 : -8); break;
      case 3: roundRectC(cr, e.x, e.y, rx * 2.1, ry * 1.5, ry * 0.7); break;
      default: heart(cr, e.x, e.y + ry * 0.15, rx * 0.85); break;
    }
    line(cr, c, lw);
    shine(cr, e.x - rx * 0.35, e.y + ry * 0.3, rx * 0.25, ry * 0.15, 0.5);
  }
  // The bridge starts a little inside each lens edge so that it joins all the frame shapes. For
  // mk.bride rx is about 61.5, so it runs from 340 to 393.
  double gap0 = f.eyeL.x + rx * 0.85, gap1 = f.eyeR.x - rx * 0.85;
  cairo_move_to(cr, gap0, f.eyeL.y + ry * 0.2);
  cairo_curve_to(cr, gap0 + (gap1 - gap0) * 0.3, f.eyeL.y + ry * 0.55, gap0 + (gap1 - gap0) * 0.7,
                 f.eyeL.y + ry * 0.55, gap1, f.eyeR.y + ry * 0.2);
  line(cr, pal::ink, lw * 2.2);
  cairo_move_to(cr, gap0, f.eyeL.y + ry * 0.2);
  cairo_curve_to(cr, gap0 + (gap1 - gap0) * 0.3, f.eyeL.y + ry * 0.55, gap0 + (gap1 - gap0) * 0.7,
                 f.eyeL.y + ry * 0.55, gap1, f.eyeR.y + ry * 0.2);
  line(cr, c, lw);
  for (double s : {-1.0, 1.0}) {
    // The arms run from just inside the outer edge of each lens to the ear centres, so moving earL
    // or earR moves them too.
    P e = s > 0 ? f.eyeR : f.eyeL;
    cairo_move_to(cr, e.x + s * rx * 0.95, e.y + ry * 0.3);
    cairo_line_to(cr, s > 0 ? f.earR.x : f.earL.x, e.y + ry * 0.35);
    line(cr, c, lw);
  }
}

void drawBouquet(cairo_t* cr, P at, double r, int k) {
  Rgb c = itemColour(k);
  double lw = std::max(1.4, r / 14);
  // stems and a ribbon
  for (int i = -2; i <= 2; ++i) {
    // The stems fan in as they go down, from 0.24 r out at the top to 0.1 r at the bottom, and the
    // ribbon is painted over them.
    cairo_move_to(cr, at.x + i * r * 0.12, at.y);
    cairo_line_to(cr, at.x + i * r * 0.05, at.y - r * 1.1);
    line(cr, hex(0x3f9a4a), lw * 1.6);
  }
  polygon(cr, {{at.x - r * 0.3, at.y - r * 0.5}, {at.x + r * 0.3, at.y - r * 0.5}, {at.x + r * 0.15, at.y - r * 0.75},
               {at.x - r * 0.15, at.y - r * 0.75}});
  fillLine(cr, lighter(c, 0.4), lw);
  // leaves then blooms
  for (int i = 0; i < 6; ++i) {
    // Six leaves 60 degrees apart, turned by 0.3 so none lies exactly level. Each ellipse is
    // rotated by the same angle, so it points outwards from the middle.
    double a = M_PI * (i / 3.0) + 0.3;
    ellipse(cr, at.x + r * 0.85 * std::cos(a), at.y + r * 0.2 + r * 0.6 * std::sin(a), r * 0.32, r * 0.14,
            a * 180 / M_PI);
    fillLine(cr, pal::green, lw * 0.7);
  }
  int style = (k - 1) % 3;
  // Bloom centres in units of r. They are painted in this order, so later ones overlap earlier
  // ones, and alternate blooms take the lighter colour.
  P pts[7] = {{0, 0.3}, {-0.5, 0.15}, {0.5, 0.15}, {-0.28, 0.6}, {0.28, 0.6}, {-0.22, -0.15}, {0.22, -0.15}};
  for (int i = 0; i < 7; ++i) {
    P q{at.x + pts[i].x * r, at.y + pts[i].y * r};
    Rgb pc = i % 2 ? c : lighter(c, 0.45);
    double fr = r * 0.3;
    if (style == 0) {  // roses
      circle(cr, q.x, q.y, fr);
      fillLine(cr, pc, lw * 0.8);
      // An open arc of 4.2 radians, about 240 degrees, suggests the rolled petals. fillLine has
      // left no current point, so no stray line leads to its start.
      cairo_arc(cr, q.x, q.y, fr * 0.55, 0.3, 4.5);
      line(cr, darker(pc, 0.35), lw * 0.7);
    } else if (style == 1) {  // daisies
      for (int p = 0; p < 7; ++p) {
        double b = p * 2 * M_PI / 7;
        // Each petal is moved out along its angle and rotated by the same amount, so its long side
        // points at the centre. The gold disc then covers the inner ends.
        ellipse(cr, q.x + fr * 0.6 * std::cos(b), q.y + fr * 0.6 * std::sin(b), fr * 0.45, fr * 0.22,
                b * 180 / M_PI);
        fillLine(cr, pc, lw * 0.5);
      }
      circle(cr, q.x, q.y, fr * 0.35);
      fillLine(cr, pal::gold, lw * 0.5);
    } else {  // tulips
      cairo_new_sub_path(cr);
      // A zigzag of three tips forms the top edge and one deep curve the cup below it.
      cairo_move_to(cr, q.x - fr * 0.8, q.y + fr * 0.5);
      cairo_line_to(cr, q.x - fr * 0.4, q.y + fr * 0.1);
      cairo_line_to(cr, q.x, q.y + fr * 0.6);
      cairo_line_to(cr, q.x + fr * 0.4, q.y + fr * 0.1);
      cairo_line_to(cr, q.x + fr * 0.8, q.y + fr * 0.5);
      cairo_curve_to(cr, q.x + fr * 0.8, q.y - fr * 0.6, q.x - fr * 0.8, q.y - fr * 0.6, q.x - fr * 0.8, q.y + fr * 0.5);
      cairo_close_path(cr);
      fillLine(cr, pc, lw * 0.7);
    }
  }
}

void drawBrooch(cairo_t* cr, P at, double s, int k) {
  Rgb c = itemColour(k);
  double lw = std::max(1.2, s / 10);
  switch ((k - 1) % 5) {
    case 0:  // rose boutonniere
      // The leaf comes first, so the rose covers the end where the two meet.
      ellipse(cr, at.x - s * 0.4, at.y - s * 0.6, s * 0.45, s * 0.18, 40);
      fillLine(cr, pal::green, lw);
      circle(cr, at.x, at.y, s * 0.55);
      fillLine(cr, c, lw);
      cairo_arc(cr, at.x, at.y, s * 0.3, 0.3, 4.6);
      line(cr, darker(c, 0.35), lw);
      break;
    case 1:  // star pin
      star(cr, at.x, at.y, s * 0.7, s * 0.3, 5);
      fillLine(cr, pal::gold, lw);
      circle(cr, at.x, at.y, s * 0.2);
      fillLine(cr, c, lw * 0.6);
      break;
    case 2:  // pocket square
      // Two raised corners with a dip between them look like folded cloth above a level lower
      // edge.
      polygon(cr, {{at.x - s * 0.55, at.y - s * 0.2}, {at.x - s * 0.3, at.y + s * 0.5}, {at.x, at.y + s * 0.1},
                   {at.x + s * 0.3, at.y + s * 0.55}, {at.x + s * 0.55, at.y - s * 0.2}});
      fillLine(cr, c, lw);
      break;
    case 3:  // round gem
      circle(cr, at.x, at.y, s * 0.5);
      fillLine(cr, pal::gold, lw);
      circle(cr, at.x, at.y, s * 0.32);
      fillLine(cr, c, lw * 0.6);
      shine(cr, at.x - s * 0.1, at.y + s * 0.1, s * 0.1, s * 0.07);
      break;
    default:  // heart
      heart(cr, at.x, at.y, s * 0.6);
      fillLine(cr, c, lw);
      break;
  }
}

}  // namespace gen
