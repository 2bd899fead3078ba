// Level 1, the wedding planner's makeup: the bride's nine categories on the planner's portrait.
// The choices show again in the planner's dress-up.
#pragma once

#include "dressup/ItemPanelScene.h"

class Makup_up_Planner : public ItemPanelScene {
 public:
  static bv::Ptr<bv::Scene> createScene();
  Makup_up_Planner();
};
