// The poses of the whole figures: the dress-up bride, groom and planner, the ceremony couple.
#include "BodyParts.h"

namespace gen {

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

}  // namespace gen
