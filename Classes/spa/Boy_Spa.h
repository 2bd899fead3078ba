// Level 6, the groom's spa: three rounds of a face mask painted on, showered off (sprinkling
// water drops) and towelled dry, then cucumber slices on the eyes while the clock runs, an
// eyebrow tool and a spray.
#pragma once

#include "spa/SpaScene.h"

class Boy_Spa : public SpaScene {
 public:
  static bv::Ptr<bv::Scene> createScene();
  Boy_Spa();
};
