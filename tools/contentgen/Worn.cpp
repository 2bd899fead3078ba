// One item worn on a figure, handed to whoever draws that kind of item.
#include "Bodies.h"
#include "BodyParts.h"
#include "Figures.h"

namespace gen {

// Matches the part name against a chain of cases and passes k on unchanged to the routine chosen.
// False means nothing was drawn: the figure has no face, the part name is unknown, or the part
// needs a pose and there is none.
bool drawWorn(cairo_t* cr, const std::string& fig, const std::string& part, int k) {
  if (!hasFace(fig)) return false;
  const Face& f = faceOf(fig);
  // May be null. The dress, gloves, bouquet and suit cases test it before use, so without a pose
  // they fall through to the final else and return false.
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
    // This figure's bouquet has a fixed spot and size 40, though it still needs a pose to get
    // here. Otherwise it sits midway between the two arms' points at index 3, with 6 added to the
    // right one's y: x values of 300 and 340 give 320.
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
  // Says only that a routine was called; whether it accepted k is not reported.
  return true;
}

}  // namespace gen
