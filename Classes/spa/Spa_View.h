// Level 3, the bride's spa: soap foam and a shower, two face masks painted on and rinsed off
// with the dirt below them, cucumber slices on the eyes while the clock runs, a pimple tool,
// tweezers for the brows, eye pads under the eyes while the clock runs again, cream and steam.
#pragma once

#include "spa/SpaScene.h"

class Spa_View : public SpaScene {
 public:
  static bv::Ptr<bv::Scene> createScene();
  Spa_View();
};
