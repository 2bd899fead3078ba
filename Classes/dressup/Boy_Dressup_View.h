// Level 7, the groom's dress-up: outfit, beard, hair, glasses and brooch.
#pragma once

#include "dressup/ItemPanelScene.h"

class Boy_Dressup_View : public ItemPanelScene {
 public:
  static bv::Ptr<bv::Scene> createScene();
  Boy_Dressup_View();
};
