// The poses of the whole figures and the pieces of their bodies and clothes, shared by the
// bodies, the clothes and the ceremony.
#pragma once

#include <string>
#include <vector>

#include "Draw.h"

namespace gen {

// a pose: the joints of one figure in design units
struct Pose {
  std::vector<P> armL, armR;  // shoulder, elbow, wrist, hand
  std::vector<P> legL, legR;  // hip, knee, ankle
  P shoulderL, shoulderR, waistL, waistR, hipL, hipR;
  double arm, leg, hand;      // widths and hand radius
  double neckBottom;
};

const Pose& brideDu();
const Pose& groomDu();
const Pose& plannerDu();
const Pose& brideWd();
const Pose& groomWd();
const Pose* poseOf(const std::string& fig);  // null for a figure without a whole body

void torsoPath(cairo_t* cr, const Pose& p, double bottomY);
// which: 1 the left hand, 2 the right, 3 both
void hands(cairo_t* cr, const Pose& p, Rgb skin, double lw, int which = 3);

void dressBride(cairo_t* cr, const Pose& p, int k, double lw, bool ceremony);
void gloves(cairo_t* cr, const Pose& p, int k, double lw);
void suit(cairo_t* cr, const std::string& fig, int k, bool ceremony);
void plannerTop(cairo_t* cr, int k);
void plannerBottom(cairo_t* cr, int k);
void plannerBag(cairo_t* cr, int k);
void plannerBracelet(cairo_t* cr, int k);
void plannerShoes(cairo_t* cr, int k);

}  // namespace gen
