// Level 4, the bride's makeup: blush, eye colour, mascara, lips, eye shadow, eye liner, earrings,
// necklace and hair on a portrait of her face. The choices show again in her dress-up.
#pragma once

#include "dressup/ItemPanelScene.h"

class Makup_up : public ItemPanelScene {
 public:
  static bv::Ptr<bv::Scene> createScene();
  Makup_up();
};
