// The geometry of every face in the game, one per figure and scene.
#include <map>

#include "Figures.h"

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
  double span = eyeR.x - eyeL.x;
  f.eyeW = span * 0.27;
  f.eyeH = span * 0.17;
  f.mouth = {c.x, mouthY};
  f.nose = {c.x, (eyeL.y + mouthY) / 2 - span * 0.03};
  f.mouthW = span * 0.55;
  double earY = (eyeL.y + mouthY) / 2 + span * 0.08;
  f.earL = {c.x - hw * 0.98, earY};
  f.earR = {c.x + hw * 0.98, earY};
  f.ear = hw * 0.16;
  f.cheekL = {eyeL.x - span * 0.12, mouthY + span * 0.18};
  f.cheekR = {eyeR.x + span * 0.12, mouthY + span * 0.18};
  f.neck = {c.x, chin - (top - chin) * 0.32};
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
  static const std::map<std::string, Face> m = buildFaces();
  return m;
}

const Face& faceOf(const std::string& fig) {
  auto it = faces().find(fig);
  if (it == faces().end()) return faces().at("mk.bride");
  return it->second;
}
bool hasFace(const std::string& fig) { return faces().count(fig) != 0; }

}  // namespace gen
