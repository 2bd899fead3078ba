// Level 5, the bride's dress-up: dress, gloves, flowers, earrings, necklace, hair and hair band,
// worn over the makeup chosen in her makeup level.
#pragma once

#include "dressup/ItemPanelScene.h"

class Dressup_View : public ItemPanelScene {
 public:
  static bv::Ptr<bv::Scene> createScene();
  Dressup_View();
};
