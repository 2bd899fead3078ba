#include "Bodies.h"

#include <algorithm>
#include <cmath>

#include "Figures.h"

namespace gen {

namespace {

// a pose: the joints of one figure in design units
struct Pose {
  std::vector<P> armL, armR;  // shoulder, elbow, wrist, hand
  std::vector<P> legL, legR;  // hip, knee, ankle
  P shoulderL, shoulderR, waistL, waistR, hipL, hipR;
  double arm, leg, hand;      // widths and hand radius
  double neckBottom;
};

// the dress-up figures have picture-book proportions: a head about a quarter of the height,
// shoulders wider than the head, short sturdy legs, round limbs with mitten hands; the hands
// stay where the scenes aim their sparkles and the feet on the floor spot
const Pose& brideDu() {
  static const Pose p{{{206, 832}, {150, 790}, {124, 748}, {118, 732}},
                      {{328, 832}, {366, 800}, {380, 860}, {386, 880}},
                      {{246, 600}, {245, 400}, {246, 212}},
                      {{288, 600}, {289, 400}, {288, 212}},
                      {204, 840}, {330, 840}, {236, 716}, {298, 716}, {222, 600}, {312, 600},
                      26, 40, 17, 834};
  return p;
}
const Pose& groomDu() {
  static const Pose p{{{222, 836}, {205, 736}, {200, 652}, {199, 634}},
                      {{356, 836}, {373, 736}, {378, 652}, {379, 634}},
                      {{268, 590}, {268, 400}, {268, 212}},
                      {{310, 590}, {310, 400}, {310, 212}},
                      {218, 844}, {360, 844}, {248, 690}, {330, 690}, {244, 590}, {334, 590},
                      32, 44, 18, 838};
  return p;
}
const Pose& plannerDu() {
  static const Pose p{{{262, 814}, {236, 740}, {222, 668}, {217, 650}},
                      {{376, 814}, {402, 736}, {420, 644}, {425, 622}},
                      {{301, 590}, {300, 380}, {302, 184}},
                      {{339, 590}, {340, 380}, {338, 184}},
                      {258, 822}, {380, 822}, {290, 690}, {348, 690}, {280, 590}, {360, 590},
                      24, 38, 16, 816};
  return p;
}
const Pose& brideWd() {
  static const Pose p{{{407, 696}, {393, 640}, {420, 606}, {428, 600}},
                      {{463, 696}, {477, 640}, {450, 606}, {442, 600}},
                      {{425, 560}, {425, 470}, {425, 395}},
                      {{445, 560}, {445, 470}, {445, 395}},
                      {404, 704}, {466, 704}, {421, 622}, {449, 622}, {415, 570}, {455, 570},
                      12, 16, 9, 700};
  return p;
}
const Pose& groomWd() {
  static const Pose p{{{168, 700}, {153, 612}, {149, 538}, {148, 526}},
                      {{242, 700}, {257, 612}, {261, 538}, {262, 526}},
                      {{192, 540}, {191, 470}, {190, 398}},
                      {{218, 540}, {219, 470}, {220, 398}},
                      {164, 710}, {246, 710}, {176, 570}, {234, 570}, {176, 540}, {234, 540},
                      18, 24, 11, 705};
  return p;
}

const Pose* poseOf(const std::string& fig) {
  if (fig == "du.bride") return &brideDu();
  if (fig == "du.groom") return &groomDu();
  if (fig == "du.planner") return &plannerDu();
  if (fig == "wd.bride") return &brideWd();
  if (fig == "wd.groom") return &groomWd();
  return nullptr;
}

void torsoPath(cairo_t* cr, const Pose& p, double bottomY) {
  smooth(cr, {{p.shoulderL.x, p.shoulderL.y},
              {(p.shoulderL.x + p.shoulderR.x) / 2, p.shoulderL.y + 4},
              {p.shoulderR.x, p.shoulderR.y},
              {p.waistR.x + 2, (p.shoulderR.y + p.waistR.y) / 2},
              {p.waistR.x, p.waistR.y},
              {p.hipR.x, p.hipR.y},
              {p.hipR.x - 2, bottomY},
              {p.hipL.x + 2, bottomY},
              {p.hipL.x, p.hipL.y},
              {p.waistL.x, p.waistL.y},
              {p.waistL.x - 2, (p.shoulderL.y + p.waistL.y) / 2}},
         true, 0.6);
}

// a mitten hand along the forearm with its thumb on the body's side
void mitten(cairo_t* cr, const std::vector<P>& arm, double r, bool left, Rgb skin, double lw) {
  P wrist = arm[2], hand = arm[3];
  double deg = std::atan2(hand.y - wrist.y, hand.x - wrist.x) * 180 / M_PI;
  double a = deg * M_PI / 180, side = left ? 1 : -1;
  P thumb{hand.x - std::sin(a) * r * 0.8 * side + std::cos(a) * r * 0.1,
          hand.y + std::cos(a) * r * 0.8 * side + std::sin(a) * r * 0.1};
  ellipse(cr, thumb.x, thumb.y, r * 0.42, r * 0.3, deg + 50 * side);
  fillLine(cr, skin, lw);
  ellipse(cr, hand.x, hand.y, r * 1.2, r * 0.92, deg);
  fillLine(cr, skin, lw);
}

void hands(cairo_t* cr, const Pose& p, Rgb skin, double lw, int which = 3) {
  if (which & 1) mitten(cr, p.armL, p.hand, true, skin, lw);
  if (which & 2) mitten(cr, p.armR, p.hand, false, skin, lw);
}

// skin body with simple underwear: legs, torso, arms, neck, head
void plainBody(cairo_t* cr, const std::string& fig, Rgb under, bool bareFeet) {
  const Pose& p = *poseOf(fig);
  const Face& f = faceOf(fig);
  double lw = f.lw();
  limb(cr, p.legL, p.leg, f.skin, lw);
  limb(cr, p.legR, p.leg, f.skin, lw);
  if (bareFeet) {
    for (auto* leg : {&p.legL, &p.legR}) {
      P a = leg->back();
      ellipse(cr, a.x + (leg == &p.legL ? -4 : 4), a.y - p.leg * 0.5, p.leg * 0.75, p.leg * 0.4);
      fillLine(cr, f.skin, lw);
    }
  }
  torsoPath(cr, p, p.hipL.y - 30);
  fillLine(cr, f.skin, lw);
  // undergarment: a vest and shorts
  cairo_save(cr);
  torsoPath(cr, p, p.hipL.y - 30);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, p.hipL.y - 60, 640, (p.shoulderL.y - 22) - (p.hipL.y - 60));
  fill(cr, under);
  cairo_restore(cr);
  torsoPath(cr, p, p.hipL.y - 30);
  line(cr, pal::ink, lw);
  for (auto* leg : {&p.legL, &p.legR}) {
    P a = (*leg)[0], b = (*leg)[1];
    P m = a + (b - a) * 0.22;
    limb(cr, {a, m}, p.leg + 4, under, lw);
  }
  limb(cr, p.armL, p.arm, f.skin, lw);
  limb(cr, p.armR, p.arm, f.skin, lw);
  hands(cr, p, f.skin, lw);
  drawNeck(cr, f, p.neckBottom);
  HeadStyle hs;
  hs.eyeHoles = fig.rfind("du.", 0) == 0;
  hs.eyes = !hs.eyeHoles;
  drawHead(cr, f, hs);
}

// portraits of the makeup scenes: shoulders, neck and head with eye holes
void portraitBody(cairo_t* cr, const std::string& fig) {
  const Face& f = faceOf(fig);
  double lw = f.lw();
  double x = f.c.x, sy = f.neck.y + f.neckW * 0.8;  // where the shoulders begin
  // shoulders and wrap round off inside the picture: a tablet shows past its sides
  const double wrapW = std::min({f.hw * 2.1, 632 - x, x - 8});
  const double arm = std::min(f.hw * 2.0, wrapW - 16), upper = std::min(f.hw * 1.85, wrapW - 24);
  smooth(cr, {{x - f.neckW * 1.1, sy + 20},
              {x - f.hw * 1.3, sy - 20},
              {x - upper, sy - 120},
              {x - arm, -200},
              {x + arm, -200},
              {x + upper, sy - 120},
              {x + f.hw * 1.3, sy - 20},
              {x + f.neckW * 1.1, sy + 20}},
         true, 0.8);
  fillLine(cr, f.skin, lw);
  drawNeck(cr, f, sy - 10);
  // an off-shoulder wrap leaves the neck and the upper chest free for necklaces
  Rgb wrap = fig == "mk.planner" ? pal::lavender : pal::white;
  double wy = f.neck.y - f.neckW * 1.9;
  smooth(cr, {{x - wrapW, wy - 10},
              {x - f.hw * 1.2, wy + 6},
              {x, wy - 14},
              {x + f.hw * 1.2, wy + 6},
              {x + wrapW, wy - 10},
              {x + wrapW, -200},
              {x - wrapW, -200}},
         true, 0.6);
  fillLine(cr, wrap, lw);
  for (int i = -3; i <= 3; ++i) {
    cairo_move_to(cr, x + i * f.hw * 0.5, wy - 20);
    cairo_curve_to(cr, x + i * f.hw * 0.55, wy - 120, x + i * f.hw * 0.6, wy - 200, x + i * f.hw * 0.62, wy - 320);
    line(cr, alpha(darker(wrap, 0.25), 0.5), lw);
  }
  HeadStyle hs;
  hs.eyeHoles = true;
  drawHead(cr, f, hs);
}

// ---------------------------------------------------------------- clothes

void dressBride(cairo_t* cr, const Pose& p, int k, double lw, bool ceremony) {
  Rgb c = ceremony && k == 0 ? pal::white : itemColour(k);
  if (ceremony && k == 16) c = hex(0xfffaf2);
  int style = ceremony && (k == 0 || k == 16) ? 0 : (k - 1) % 3;
  double top = p.shoulderL.y - 14, wy = p.waistL.y;
  double cx = (p.waistL.x + p.waistR.x) / 2;
  double hem = p.legL.back().y - 12;
  // details follow the figure's size; a skirt no wider than a child's picture-book gown
  double scale = std::min(1.3, (p.shoulderR.x - p.shoulderL.x) / 66.0);
  // skirt
  std::vector<P> skirt;
  if (style == 0) {
    double hw = 120 * scale;
    skirt = {{p.waistL.x, wy}, {p.waistR.x, wy}, {cx + hw * 0.55, (wy + hem) / 2 + 40 * scale},
             {cx + hw, hem + 10 * scale}, {cx + hw * 0.5, hem - 6 * scale}, {cx, hem + 4 * scale},
             {cx - hw * 0.5, hem - 6 * scale}, {cx - hw, hem + 10 * scale}, {cx - hw * 0.55, (wy + hem) / 2 + 40 * scale}};
  } else if (style == 1) {
    double knee = p.legL[1].y;
    skirt = {{p.waistL.x, wy}, {p.waistR.x, wy}, {p.hipR.x + 4, p.hipR.y}, {p.legR[1].x + 14 * scale, knee},
             {cx + 90 * scale, hem}, {cx, hem - 6 * scale}, {cx - 90 * scale, hem},
             {p.legL[1].x - 14 * scale, knee}, {p.hipL.x - 4, p.hipL.y}};
  } else {
    double sh = p.legL[1].y + 10;
    skirt = {{p.waistL.x, wy}, {p.waistR.x, wy}, {cx + 70 * scale, wy - 90 * scale}, {cx + 95 * scale, sh},
             {cx + 40 * scale, sh - 10 * scale}, {cx, sh}, {cx - 40 * scale, sh - 10 * scale},
             {cx - 95 * scale, sh}, {cx - 70 * scale, wy - 90 * scale}};
  }
  smooth(cr, skirt, true, 0.7);
  vgrad(cr, wy, lighter(c, 0.25), hem, c);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, lw);
  // folds
  for (int i = -2; i <= 2; ++i) {
    double bx = cx + i * 32 * scale * (style == 1 ? 0.6 : 1.0);
    double by = style == 2 ? p.legL[1].y + 30 : hem + 30;
    cairo_move_to(cr, cx + i * 6 * scale, wy - 20 * scale);
    cairo_curve_to(cr, cx + i * 12 * scale, wy - 120 * scale, bx, by + 80, bx, by);
    line(cr, alpha(darker(c, 0.2), 0.5), lw * 0.8);
  }
  // bodice
  smooth(cr, {{p.shoulderL.x + 6 * scale, top}, {cx, top - 8 * scale}, {p.shoulderR.x - 6 * scale, top},
              {p.waistR.x + 2, wy + 4}, {cx, wy - 6 * scale}, {p.waistL.x - 2, wy + 4}},
         true, 0.5);
  fillLine(cr, lighter(c, 0.1), lw);
  if (ceremony || k % 2 == 0) {  // puff sleeves
    circle(cr, p.shoulderL.x + 2, p.shoulderL.y - 8 * scale, 11 * scale);
    fillLine(cr, lighter(c, 0.2), lw);
    circle(cr, p.shoulderR.x - 2, p.shoulderR.y - 8 * scale, 11 * scale);
    fillLine(cr, lighter(c, 0.2), lw);
  }
  int deco = ceremony ? (k == 16 ? 3 : (k == 0 ? 0 : k % 4)) : k % 4;
  if (deco == 1) {  // dots
    Rng r("dots" + std::to_string(k));
    cairo_save(cr);
    smooth(cr, skirt, true, 0.7);
    cairo_clip(cr);
    for (int i = 0; i < 40; ++i) {
      circle(cr, cx + r.range(-130, 130) * scale, r.range(hem, wy), 4 * scale);
      fill(cr, alpha(pal::white, 0.8));
    }
    cairo_restore(cr);
  } else if (deco == 2) {  // sash and bow
    roundRect(cr, p.waistL.x - 3, wy - 6 * scale, p.waistR.x - p.waistL.x + 6, 12 * scale, 4 * scale);
    fillLine(cr, darker(c, 0.25), lw);
    heart(cr, p.waistR.x - 4, wy, 8 * scale);
    fillLine(cr, darker(c, 0.25), lw * 0.8);
  } else if (deco == 3) {  // sparkles
    Rng r("sparkle" + std::to_string(k));
    for (int i = 0; i < 14; ++i) {
      double t = r.uni();
      double y = wy - (wy - hem) * t;
      sparkle(cr, cx + r.range(-1, 1) * (30 + 80 * t) * scale, y, 6 * scale, alpha(pal::gold, 0.9));
    }
  }
}

void gloves(cairo_t* cr, const Pose& p, int k, double lw) {
  Rgb c = lighter(itemColour(k), 0.2);
  bool longGloves = k % 2 == 1;
  for (auto* arm : {&p.armL, &p.armR}) {
    std::vector<P> seg = longGloves ? std::vector<P>{(*arm)[1], (*arm)[2], (*arm)[3]}
                                    : std::vector<P>{(*arm)[2] + ((*arm)[1] - (*arm)[2]) * 0.35, (*arm)[2], (*arm)[3]};
    limb(cr, seg, p.arm + 2, c, lw);
    circle(cr, (*arm)[3].x, (*arm)[3].y, p.hand + 1);
    fillLine(cr, c, lw);
    P cuff = seg[0];
    circle(cr, cuff.x, cuff.y, p.arm * 0.62);
    fillLine(cr, lighter(c, 0.35), lw * 0.7);
    if (k % 3 == 0) {
      for (double t = 0.2; t < 1.0; t += 0.3) {
        P q = seg[0] + (seg[1] - seg[0]) * t;
        circle(cr, q.x, q.y, p.arm * 0.18);
        fill(cr, alpha(pal::white, 0.8));
      }
    }
  }
}

void suit(cairo_t* cr, const std::string& fig, int k, bool ceremony) {
  const Pose& p = *poseOf(fig);
  const Face& f = faceOf(fig);
  double lw = f.lw();
  Rgb c = ceremony && k == 0 ? hex(0x2b2a3a) : suitColour(k);
  int style = ceremony && k == 0 ? 0 : (k - 1) % 3;
  Rgb accent = ceremony && k == 0 ? pal::rose : itemColour(k + 3);
  double scale = (p.shoulderR.x - p.shoulderL.x) / 98.0;
  Rgb trousers = style == 2 ? hex(0xf4efe6) : darker(c, 0.1);
  limb(cr, p.legL, p.leg + 2, trousers, lw);
  limb(cr, p.legR, p.leg + 2, trousers, lw);
  for (auto* leg : {&p.legL, &p.legR}) {
    P a = leg->back();
    ellipse(cr, a.x + (leg == &p.legL ? -5 : 5) * scale, a.y - 10 * scale, 18 * scale, 8 * scale);
    fillLine(cr, pal::black, lw);
  }
  double bottom = style == 2 ? p.legL[1].y + 40 * scale : p.hipL.y - 24 * scale;
  // jacket body
  smooth(cr, {{p.shoulderL.x - 4, p.shoulderL.y},
              {(p.shoulderL.x + p.shoulderR.x) / 2, p.shoulderL.y + 4},
              {p.shoulderR.x + 4, p.shoulderR.y},
              {p.waistR.x + 6, p.waistR.y},
              {p.hipR.x + (style == 2 ? 14 : 6) * scale, bottom},
              {p.hipL.x - (style == 2 ? 14 : 6) * scale, bottom},
              {p.waistL.x - 6, p.waistL.y}},
         true, 0.5);
  fillLine(cr, c, lw);
  double cx = (p.shoulderL.x + p.shoulderR.x) / 2, ny = p.shoulderL.y + 2;
  // shirt and lapels
  polygon(cr, {{cx - 16 * scale, ny}, {cx + 16 * scale, ny}, {cx, ny - 95 * scale}});
  fillLine(cr, pal::white, lw);
  if (style != 2) {
    polygon(cr, {{cx - 16 * scale, ny}, {cx - 28 * scale, ny - 30 * scale}, {cx - 4 * scale, ny - 100 * scale}});
    fillLine(cr, darker(c, 0.25), lw);
    polygon(cr, {{cx + 16 * scale, ny}, {cx + 28 * scale, ny - 30 * scale}, {cx + 4 * scale, ny - 100 * scale}});
    fillLine(cr, darker(c, 0.25), lw);
  } else {
    for (int i = 0; i < 5; ++i) {
      circle(cr, cx + 6 * scale, ny - 40 * scale - i * 38 * scale, 3.5 * scale);
      fillLine(cr, pal::gold, lw * 0.5);
    }
  }
  if (style == 0) {  // bow tie
    polygon(cr, {{cx, ny - 10 * scale}, {cx - 14 * scale, ny - 2 * scale}, {cx - 14 * scale, ny - 18 * scale}});
    fillLine(cr, accent, lw * 0.8);
    polygon(cr, {{cx, ny - 10 * scale}, {cx + 14 * scale, ny - 2 * scale}, {cx + 14 * scale, ny - 18 * scale}});
    fillLine(cr, accent, lw * 0.8);
    circle(cr, cx, ny - 10 * scale, 3.5 * scale);
    fillLine(cr, darker(accent, 0.2), lw * 0.6);
  } else if (style == 1) {  // tie
    polygon(cr, {{cx - 5 * scale, ny - 6 * scale}, {cx + 5 * scale, ny - 6 * scale}, {cx + 8 * scale, ny - 70 * scale},
                 {cx, ny - 82 * scale}, {cx - 8 * scale, ny - 70 * scale}});
    fillLine(cr, accent, lw * 0.8);
  }
  if (style != 2) {
    for (int i = 0; i < 2; ++i) {
      circle(cr, cx + 2 * scale, ny - 110 * scale - i * 30 * scale, 3.5 * scale);
      fillLine(cr, darker(c, 0.35), lw * 0.5);
    }
  }
  // sleeves over the arms
  limb(cr, {p.armL[0], p.armL[1], p.armL[2]}, p.arm + 4, c, lw);
  limb(cr, {p.armR[0], p.armR[1], p.armR[2]}, p.arm + 4, c, lw);
  for (auto* arm : {&p.armL, &p.armR}) {
    circle(cr, (*arm)[2].x, (*arm)[2].y, p.arm * 0.45);
    fillLine(cr, pal::white, lw * 0.6);
  }
  hands(cr, p, f.skin, lw);
}

void plannerTop(cairo_t* cr, int k) {
  const Pose& p = plannerDu();
  const Face& f = faceOf("du.planner");
  double lw = f.lw();
  Rgb c = itemColour(k);
  int style = (k - 1) % 3;
  double bottom = 690;
  smooth(cr, {{p.shoulderL.x - 3, p.shoulderL.y},
              {(p.shoulderL.x + p.shoulderR.x) / 2, p.shoulderL.y - (style == 1 ? 18 : 6)},
              {p.shoulderR.x + 3, p.shoulderR.y},
              {p.waistR.x + 5, (p.shoulderR.y + p.waistR.y) / 2},
              {p.waistR.x + 8, bottom},
              {p.waistL.x - 8, bottom},
              {p.waistL.x - 5, (p.shoulderL.y + p.waistL.y) / 2}},
         true, 0.5);
  fillLine(cr, c, lw);
  if (k % 4 == 0) {  // stripes
    cairo_save(cr);
    smooth(cr, {{p.shoulderL.x - 3, p.shoulderL.y}, {p.shoulderR.x + 3, p.shoulderR.y}, {p.waistR.x + 8, bottom},
                {p.waistL.x - 8, bottom}}, true, 0.3);
    cairo_clip(cr);
    for (double y = bottom + 10; y < p.shoulderL.y; y += 22) {
      cairo_rectangle(cr, 200, y, 240, 8);
      fill(cr, alpha(pal::white, 0.6));
    }
    cairo_restore(cr);
  }
  // sleeves: short, puffy long, long
  double reach = style == 0 ? 0.45 : 1.0;
  for (auto* arm : {&p.armL, &p.armR}) {
    std::vector<P> s{(*arm)[0], (*arm)[1]};
    if (style != 0) s.push_back((*arm)[1] + ((*arm)[2] - (*arm)[1]) * 0.85);
    else s[1] = (*arm)[0] + ((*arm)[1] - (*arm)[0]) * reach;
    limb(cr, s, p.arm + (style == 1 ? 9 : 5), style == 1 ? lighter(c, 0.25) : c, lw);
  }
  if (style == 1) {  // bow at the collar
    heart(cr, (p.shoulderL.x + p.shoulderR.x) / 2, p.shoulderL.y - 22, 8);
    fillLine(cr, lighter(c, 0.5), lw * 0.8);
  }
}

void plannerBottom(cairo_t* cr, int k) {
  const Pose& p = plannerDu();
  const Face& f = faceOf("du.planner");
  double lw = f.lw();
  Rgb c = itemColour(k + 5);
  int style = (k - 1) % 3;
  double wy = 705, cx = 319;
  if (style == 1) {  // trousers
    limb(cr, {{p.legL[0].x, p.legL[0].y + 30}, p.legL[1], p.legL[2] + P{0, 18}}, p.leg + 6, c, lw);
    limb(cr, {{p.legR[0].x, p.legR[0].y + 30}, p.legR[1], p.legR[2] + P{0, 18}}, p.leg + 6, c, lw);
    smooth(cr, {{p.waistL.x - 6, wy}, {p.waistR.x + 6, wy}, {p.hipR.x + 6, p.hipR.y - 30}, {cx, p.hipR.y - 40},
                {p.hipL.x - 6, p.hipL.y - 30}}, true, 0.5);
    fillLine(cr, c, lw);
  } else {
    double hem = style == 0 ? 430 : 210;
    double hw = style == 0 ? 78 : 90;
    smooth(cr, {{p.waistL.x - 5, wy}, {p.waistR.x + 5, wy}, {cx + hw * 0.75, (wy + hem) / 2}, {cx + hw, hem},
                {cx, hem - 8}, {cx - hw, hem}, {cx - hw * 0.75, (wy + hem) / 2}}, true, 0.6);
    fillLine(cr, c, lw);
    for (int i = -1; i <= 1; ++i) {
      cairo_move_to(cr, cx + i * 10, wy - 20);
      cairo_line_to(cr, cx + i * hw * 0.6, hem + 20);
      line(cr, alpha(darker(c, 0.25), 0.5), lw * 0.8);
    }
  }
  roundRect(cr, p.waistL.x - 6, wy - 10, p.waistR.x - p.waistL.x + 12, 14, 4);
  fillLine(cr, darker(c, 0.2), lw);
}

void plannerBag(cairo_t* cr, int k) {
  const Face& f = faceOf("du.planner");
  double lw = f.lw();
  Rgb c = itemColour(k + 2);
  P h = plannerDu().armR[3], b{433, 541};
  int style = (k - 1) % 5;
  // handle from the hand down to the bag
  cairo_move_to(cr, b.x - 18, b.y + 22);
  cairo_curve_to(cr, b.x - 20, h.y + 12, h.x + 6, h.y + 14, b.x + 18, b.y + 22);
  line(cr, pal::ink, lw * 3.2);
  cairo_move_to(cr, b.x - 18, b.y + 22);
  cairo_curve_to(cr, b.x - 20, h.y + 12, h.x + 6, h.y + 14, b.x + 18, b.y + 22);
  line(cr, darker(c, 0.2), lw * 1.8);
  switch (style) {
    case 0: roundRectC(cr, b.x, b.y, 62, 48, 10); break;
    case 1: circle(cr, b.x, b.y - 2, 30); break;
    case 2: roundRectC(cr, b.x, b.y + 4, 70, 34, 8); break;
    case 3: polygon(cr, {{b.x - 30, b.y + 26}, {b.x + 30, b.y + 26}, {b.x + 38, b.y - 28}, {b.x - 38, b.y - 28}}); break;
    default: heart(cr, b.x, b.y, 30); break;
  }
  fillLine(cr, c, lw);
  roundRectC(cr, b.x, b.y + 8, 14, 8, 3);
  fillLine(cr, pal::gold, lw * 0.6);
  shine(cr, b.x - 14, b.y + 6, 8, 5, 0.45);
}

void plannerBracelet(cairo_t* cr, int k) {
  const Pose& p = plannerDu();
  double lw = faceOf("du.planner").lw();
  Rgb c = itemColour(k);
  P w = p.armL[2];
  int style = (k - 1) % 5;
  double ang = std::atan2(p.armL[2].y - p.armL[1].y, p.armL[2].x - p.armL[1].x) * 180 / M_PI + 90;
  switch (style) {
    case 0:  // bangle
      ellipse(cr, w.x, w.y, 12, 5, ang);
      line(cr, pal::ink, lw * 3);
      ellipse(cr, w.x, w.y, 12, 5, ang);
      line(cr, c, lw * 1.6);
      break;
    case 1:  // beads
      for (int i = 0; i < 7; ++i) {
        double a = i * 2 * M_PI / 7;
        circle(cr, w.x + 11 * std::cos(a), w.y + 5 * std::sin(a), 3.6);
        fillLine(cr, i % 2 ? c : lighter(c, 0.5), lw * 0.5);
      }
      break;
    case 2:  // watch
      ellipse(cr, w.x, w.y, 12, 5, ang);
      line(cr, darker(c, 0.3), lw * 2.4);
      circle(cr, w.x, w.y + 1, 6.5);
      fillLine(cr, pal::white, lw * 0.7);
      break;
    case 3:  // charms
      ellipse(cr, w.x, w.y, 12, 5, ang);
      line(cr, pal::gold, lw * 1.4);
      heart(cr, w.x - 4, w.y - 6, 4);
      fillLine(cr, c, lw * 0.5);
      star(cr, w.x + 6, w.y - 6, 4.5, 2, 5);
      fillLine(cr, lighter(c, 0.4), lw * 0.5);
      break;
    default:  // cuff
      ellipse(cr, w.x, w.y, 13, 7, ang);
      fillLine(cr, c, lw);
      circle(cr, w.x, w.y, 3);
      fillLine(cr, pal::white, lw * 0.4);
      break;
  }
}

void plannerShoes(cairo_t* cr, int k) {
  const Pose& p = plannerDu();
  double lw = faceOf("du.planner").lw();
  Rgb c = itemColour(k + 7);
  int style = (k - 1) % 5;
  for (int s = 0; s < 2; ++s) {
    P a = (s ? p.legR : p.legL).back();
    double dx = s ? 5 : -5;
    if (style == 2) {  // boots
      roundRect(cr, a.x - 13, a.y - 30, 26, 90, 8);
      fillLine(cr, c, lw);
    }
    ellipse(cr, a.x + dx, a.y - 22, 22, 11);
    fillLine(cr, c, lw);
    if (style == 0) {  // heel
      polygon(cr, {{a.x - dx * 1.6, a.y - 26}, {a.x - dx * 1.6 + 3, a.y - 44}, {a.x - dx * 1.6 - 3, a.y - 44}});
      fillLine(cr, darker(c, 0.3), lw);
    } else if (style == 1) {  // sneakers
      ellipse(cr, a.x + dx, a.y - 31, 18, 3);
      fill(cr, pal::white);
      cairo_move_to(cr, a.x - 6 + dx, a.y - 18);
      cairo_line_to(cr, a.x + 6 + dx, a.y - 18);
      line(cr, pal::white, lw);
    } else if (style == 4) {  // sandal straps
      cairo_move_to(cr, a.x - 10, a.y - 14);
      cairo_line_to(cr, a.x + 10, a.y - 6);
      line(cr, darker(c, 0.3), lw * 1.5);
    }
    shine(cr, a.x + dx - 6, a.y - 19, 5, 3, 0.45);
  }
}

void hand(cairo_t* cr, const Pose& p, const Face& f, bool left) {
  P h = left ? p.armL[3] : p.armR[3];
  P w = left ? p.armL[2] : p.armR[2];
  double lw = f.lw();
  limb(cr, {w + (h - w) * 0.3, h}, p.arm, f.skin, lw);
  ellipse(cr, h.x, h.y, p.hand * 1.05, p.hand * 1.25);
  fillLine(cr, f.skin, lw);
  // thumb
  ellipse(cr, h.x + (left ? 7 : -7), h.y + 4, p.hand * 0.35, p.hand * 0.6, left ? -30 : 30);
  fillLine(cr, f.skin, lw * 0.8);
}

}  // namespace

Rgb suitColour(int k) {
  static const uint32_t c[15] = {0x34407a, 0x2b2a3a, 0xf4efe6, 0x8a8ea0, 0x3a6ad0, 0x8a2a4a, 0x2a8a8a, 0xe8dcc0,
                                 0x4a4a5a, 0xb79ced, 0xc8a878, 0x8fc3ef, 0x3a7a4a, 0x6a2030, 0xd8b050};
  return hex(c[(std::max(k, 1) - 1) % 15]);
}

bool drawFigureLayer(cairo_t* cr, const std::string& fig, const std::string& layer) {
  if (layer == "eyewhite") {
    drawEyeWhites(cr, faceOf(fig));
    return true;
  }
  if (layer == "body") {
    if (fig == "mk.bride" || fig == "mk.planner") {
      portraitBody(cr, fig);
    } else if (fig == "du.bride") {
      plainBody(cr, fig, pal::cream, true);
    } else if (fig == "du.groom") {
      const Pose& p = groomDu();
      const Face& f = faceOf(fig);
      plainBody(cr, fig, pal::white, false);
      // grey trousers and black shoes so that "no outfit" is a plain everyday look
      limb(cr, {{p.legL[0].x, p.legL[0].y + 20}, p.legL[1], p.legL[2]}, p.leg + 2, hex(0x9a98a8), f.lw());
      limb(cr, {{p.legR[0].x, p.legR[0].y + 20}, p.legR[1], p.legR[2]}, p.leg + 2, hex(0x9a98a8), f.lw());
      for (auto* leg : {&p.legL, &p.legR}) {
        P a = leg->back();
        ellipse(cr, a.x + (leg == &p.legL ? -5 : 5), a.y - 10, 18, 8);
        fillLine(cr, pal::black, f.lw());
      }
      limb(cr, {p.armL[0], p.armL[0] + (p.armL[1] - p.armL[0]) * 0.5}, p.arm + 5, pal::white, f.lw());
      limb(cr, {p.armR[0], p.armR[0] + (p.armR[1] - p.armR[0]) * 0.5}, p.arm + 5, pal::white, f.lw());
      HeadStyle hs;
      hs.eyes = true;
      drawHead(cr, f, hs);
    } else if (fig == "du.planner") {
      plainBody(cr, fig, hex(0xc8c0d8), true);
    } else {
      return false;
    }
    return true;
  }
  if (layer == "shoes" && fig == "du.bride") {
    const Pose& p = brideDu();
    for (int s = 0; s < 2; ++s) {
      P a = (s ? p.legR : p.legL).back();
      double dx = s ? 6 : -6;
      ellipse(cr, a.x + dx, a.y - 14, 17, 8);
      fillLine(cr, pal::white, 2);
      polygon(cr, {{a.x - dx * 1.4, a.y - 16}, {a.x - dx * 1.4 + 3, a.y - 34}, {a.x - dx * 1.4 - 3, a.y - 34}});
      fillLine(cr, pal::gold, 2);
      sparkle(cr, a.x + dx + 4, a.y - 10, 5, pal::gold);
    }
    return true;
  }
  if ((layer == "handleft" || layer == "handright") && fig == "du.planner") {
    hand(cr, plannerDu(), faceOf(fig), layer == "handleft");
    return true;
  }
  return false;
}

bool drawWorn(cairo_t* cr, const std::string& fig, const std::string& part, int k) {
  if (!hasFace(fig)) return false;
  const Face& f = faceOf(fig);
  const Pose* p = poseOf(fig);
  double lw = f.lw();
  if (part == "iris") drawIris(cr, f, k);
  else if (part == "blush") drawBlush(cr, f, k);
  else if (part == "lips") drawLips(cr, f, k);
  else if (part == "shadow") drawShadow(cr, f, k);
  else if (part == "liner") drawLiner(cr, f, k);
  else if (part == "mascara") drawMascara(cr, f, k);
  else if (part == "earrings") drawEarrings(cr, f, k);
  else if (part == "necklace") drawNecklace(cr, f, k);
  else if (part == "hair") (f.male ? drawBoyHair : drawHair)(cr, f, k);
  else if (part == "hairband") drawHairband(cr, f, k);
  else if (part == "beard") drawBeard(cr, f, k);
  else if (part == "glasses") drawGlasses(cr, f, k);
  else if (part == "dress" && p) dressBride(cr, *p, k, lw, false);
  else if (part == "gloves" && p) gloves(cr, *p, k, lw);
  else if (part == "bouquet" && p) {
    P h = p->armR[3];
    if (fig == "du.bride") drawBouquet(cr, {404, 924}, 40, k);
    else drawBouquet(cr, {(p->armL[3].x + h.x) / 2, h.y + 6}, 34, k);
  } else if (part == "suit" && p) suit(cr, fig, k, false);
  else if (part == "brooch") drawBrooch(cr, fig == "du.groom" ? P{348, 807} : P{f.c.x + 28, f.chin - 70}, 16, k);
  else if (part == "top") plannerTop(cr, k);
  else if (part == "bottom") plannerBottom(cr, k);
  else if (part == "bag") plannerBag(cr, k);
  else if (part == "bracelet") plannerBracelet(cr, k);
  else if (part == "shoes") plannerShoes(cr, k);
  else return false;
  return true;
}

void drawCeremonyBride(cairo_t* cr, int dress) {
  const Pose& p = brideWd();
  const Face& f = faceOf("wd.bride");
  double lw = f.lw();
  // veil behind the head and shoulders
  smooth(cr, {{f.c.x - 20, f.top - 10}, {f.c.x + 30, f.top}, {f.c.x + 95, 700}, {f.c.x + 110, 520},
              {f.c.x + 55, 560}, {f.c.x - 85, 540}, {f.c.x - 100, 690}});
  fillLine(cr, alpha(pal::white, 0.75), lw * 0.7, alpha(pal::ink, 0.45));
  limb(cr, p.legL, p.leg, f.skin, lw);
  limb(cr, p.legR, p.leg, f.skin, lw);
  torsoPath(cr, p, p.hipL.y - 20);
  fillLine(cr, f.skin, lw);
  drawNeck(cr, f, p.neckBottom);
  dressBride(cr, p, dress, lw, true);
  limb(cr, p.armL, p.arm, f.skin, lw);
  limb(cr, p.armR, p.arm, f.skin, lw);
  hands(cr, p, f.skin, lw);
  HeadStyle hs;
  drawHead(cr, f, hs);
  drawHair(cr, f, 17);  // the bridal up-do: a bun in her own brown
}

void drawCeremonyGroom(cairo_t* cr, int outfit) {
  const Pose& p = groomWd();
  const Face& f = faceOf("wd.groom");
  double lw = f.lw();
  limb(cr, p.legL, p.leg, f.skin, lw);
  limb(cr, p.legR, p.leg, f.skin, lw);
  drawNeck(cr, f, p.neckBottom);
  limb(cr, p.armL, p.arm, f.skin, lw);
  limb(cr, p.armR, p.arm, f.skin, lw);
  suit(cr, "wd.groom", outfit, true);
  HeadStyle hs;
  drawHead(cr, f, hs);
}

void drawOfficiant(cairo_t* cr) {
  const Face& f = faceOf("wd.officiant");
  double lw = f.lw();
  Rgb robe = hex(0xf4efe6), stole = pal::gold;
  smooth(cr, {{285, 808}, {320, 812}, {355, 808}, {372, 700}, {395, 440}, {320, 432}, {245, 440}, {268, 700}},
         true, 0.5);
  fillLine(cr, robe, lw);
  for (double s : {-1.0, 1.0}) {
    polygon(cr, {{320 + s * 14, 808}, {320 + s * 30, 806}, {320 + s * 26, 470}, {320 + s * 12, 470}});
    fillLine(cr, stole, lw);
  }
  drawNeck(cr, f, 800);
  // arms holding an open book
  limb(cr, {{290, 796}, {276, 720}, {300, 706}}, 18, robe, lw);
  limb(cr, {{350, 796}, {364, 720}, {340, 706}}, 18, robe, lw);
  polygon(cr, {{284, 700}, {320, 690}, {356, 700}, {356, 740}, {320, 730}, {284, 740}});
  fillLine(cr, hex(0xb83a4a), lw);
  polygon(cr, {{290, 705}, {318, 696}, {318, 728}, {290, 736}});
  fillLine(cr, pal::white, lw * 0.6);
  polygon(cr, {{350, 705}, {322, 696}, {322, 728}, {350, 736}});
  fillLine(cr, pal::white, lw * 0.6);
  for (double x : {300.0, 340.0}) {
    circle(cr, x, 708, 8);
    fillLine(cr, f.skin, lw);
  }
  HeadStyle hs;
  hs.baseHair = false;
  drawHead(cr, f, hs);
  // grey hair around the sides and a soft white beard
  for (double s : {-1.0, 1.0}) {
    ellipse(cr, f.c.x + s * f.hw * 0.95, f.top - f.H() * 0.3, f.hw * 0.25, f.H() * 0.22);
    fillLine(cr, f.hair, lw);
  }
  drawBeard(cr, f, 8);
  drawGlasses(cr, f, 1);
}

}  // namespace gen
