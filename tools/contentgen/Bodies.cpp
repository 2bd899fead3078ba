// The bodies of the figures in skin and underwear, the makeup portraits, and the layers a
// figure is built of.
#include <algorithm>
#include <cmath>

#include "Bodies.h"
#include "BodyParts.h"
#include "Figures.h"

namespace gen {

namespace {

// a mitten hand along the forearm with its thumb on the body's side
void mitten(cairo_t* cr, const std::vector<P>& arm, double r, bool left, Rgb skin, double lw) {
  // The arm must hold all four joints, since wrist and hand are read by index.
  P wrist = arm[2], hand = arm[3];
  double deg = std::atan2(hand.y - wrist.y, hand.x - wrist.x) * 180 / M_PI;
  // side turns the thumb towards the body. For an arm hanging straight down the sine is -1, so the
  // left thumb moves 0.8 r to the right and the right thumb as far to the left.
  double a = deg * M_PI / 180, side = left ? 1 : -1;
  P thumb{hand.x - std::sin(a) * r * 0.8 * side + std::cos(a) * r * 0.1,
          hand.y + std::cos(a) * r * 0.8 * side + std::sin(a) * r * 0.1};
  // The thumb goes first so that the palm covers its root.
  ellipse(cr, thumb.x, thumb.y, r * 0.42, r * 0.3, deg + 50 * side);
  fillLine(cr, skin, lw);
  ellipse(cr, hand.x, hand.y, r * 1.2, r * 0.92, deg);
  fillLine(cr, skin, lw);
}

}  // namespace

// Only lays down the closed outline and leaves painting to the caller, which may fill, stroke or
// clip with it. bottomY cuts off the trunk and should lie below the hips, or the outline folds
// back on itself.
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

// which is tested bit by bit, so 0 draws no hand at all.
void hands(cairo_t* cr, const Pose& p, Rgb skin, double lw, int which) {
  if (which & 1) mitten(cr, p.armL, p.hand, true, skin, lw);
  if (which & 2) mitten(cr, p.armR, p.hand, false, skin, lw);
}

namespace {

// skin body with simple underwear: legs, torso, arms, neck, head
void plainBody(cairo_t* cr, const std::string& fig, Rgb under, bool bareFeet) {
  // poseOf can give null and the result is dereferenced at once, so fig must be a figure with a
  // whole body.
  const Pose& p = *poseOf(fig);
  const Face& f = faceOf(fig);
  double lw = f.lw();
  // Painted from back to front: legs, trunk, underwear, arms, neck, head. Each piece hides the
  // open joint of the one before, so the order matters.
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
  // The vest is a plain rectangle cut to the trunk by the clip. It starts 22 below the shoulder,
  // which leaves a strip of skin above it.
  torsoPath(cr, p, p.hipL.y - 30);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, p.hipL.y - 60, 640, (p.shoulderL.y - 22) - (p.hipL.y - 60));
  fill(cr, under);
  cairo_restore(cr);
  // The vest's fill has covered the inner half of the trunk's outline, so the line is drawn again
  // once the clip is gone.
  torsoPath(cr, p, p.hipL.y - 30);
  line(cr, pal::ink, lw);
  for (auto* leg : {&p.legL, &p.legR}) {
    P a = (*leg)[0], b = (*leg)[1];
    // The shorts cover the first 22% of the way from hip to knee and are 4 wider than the leg, so
    // no skin shows beside them.
    P m = a + (b - a) * 0.22;
    limb(cr, {a, m}, p.leg + 4, under, lw);
  }
  limb(cr, p.armL, p.arm, f.skin, lw);
  limb(cr, p.armR, p.arm, f.skin, lw);
  hands(cr, p, f.skin, lw);
  drawNeck(cr, f, p.neckBottom);
  HeadStyle hs;
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix
  // "du.". Those figures get eye holes instead of eyes, and their eye whites come from a layer of
  // their own.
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
  // Both widths stay inside the wrap, so the skin cannot stick out past it. With x = 320 and hw =
  // 150 the wrap is held to 312, arm becomes 296 and upper 277.5.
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
  // Seven folds that fan out on the way down: they are 0.5 hw apart at the top and 0.62 hw at the
  // bottom.
  for (int i = -3; i <= 3; ++i) {
    cairo_move_to(cr, x + i * f.hw * 0.5, wy - 20);
    cairo_curve_to(cr, x + i * f.hw * 0.55, wy - 120, x + i * f.hw * 0.6, wy - 200, x + i * f.hw * 0.62, wy - 320);
    line(cr, alpha(darker(wrap, 0.25), 0.5), lw);
  }
  HeadStyle hs;
  hs.eyeHoles = true;
  drawHead(cr, f, hs);
}

// Draws one hand as a separate piece, with the last 70% of the stretch from wrist to hand so that
// it meets the forearm drawn in the body layer. Unlike the mitten it stays upright and does not
// turn with the arm.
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

// Tries the known pairs of layer and figure in turn. True means that something was drawn; false
// means that the pair is unknown and the canvas was left untouched, so a caller can tell an empty
// layer from a wrong name.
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
      // Short sleeves: from the shoulder halfway to the elbow, 5 wider than the arm they cover.
      limb(cr, {p.armL[0], p.armL[0] + (p.armL[1] - p.armL[0]) * 0.5}, p.arm + 5, pal::white, f.lw());
      limb(cr, {p.armR[0], p.armR[0] + (p.armR[1] - p.armR[0]) * 0.5}, p.arm + 5, pal::white, f.lw());
      // plainBody has already drawn this head with eye holes because of the name's prefix. Drawing
      // it once more with eyes covers them.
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
      // The sign mirrors the shoe: the sole moves 6 outward from the ankle, while the heel, at
      // -1.4 times dx, stands 8.4 inward.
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

}  // namespace gen
