// Level 2, the wedding planner's dress-up: top, bottom, bag, bracelet, shoes, earrings, necklace
// and hair over the makeup chosen in her makeup level, the figure drawn smaller to fit whole.
#pragma once

#include "dressup/ItemPanelScene.h"

class Dressup_View_Planner : public ItemPanelScene {
 public:
  static bv::Ptr<bv::Scene> createScene();
  Dressup_View_Planner();
};
