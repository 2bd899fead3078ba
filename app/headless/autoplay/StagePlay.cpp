// Autoplay of the stage decoration: past the opening gate, each of the six panel buttons once,
// found as the scene's own button nodes, each tap waiting out the short pause it starts.
#include <string>

#include "app/headless/autoplay/Autoplay.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "home/Stage_Decoration.h"
#include "state/Globals.h"

namespace autoplay {
namespace {

Stage_Decoration* stageScene(Driver& d) {
  bv::Scene* s = d.director().getRunningScene();
  return s ? dynamic_cast<Stage_Decoration*>(s->mainLayer()) : nullptr;
}

bool playStage(Driver& d) {
  Stage_Decoration* s = stageScene(d);
  if (!s) {
    d.note("not the stage decoration: " + d.sceneName());
    return false;
  }
  auto ready = [&] { return !Stage_Decoration::startGated(*s->sand) && s->touchListener()->isEnabled(); };
  for (int k = 1; k <= Stage_Decoration::kLayers; ++k) {
    if (!d.waitFor(ready, 2.0)) {
      d.note("the stage never took touches again before layer " + std::to_string(k));
      return false;
    }
    bv::Sprite* button = s->panelButton[size_t(k)];
    d.tap(Driver::center(*button));
    if (!s->layerChanged[size_t(k)]) {
      d.note("the button of layer " + std::to_string(k) + " did not change it");
      return false;
    }
  }
  // the Done button is tapped next: the last tap's pause must be over
  d.waitFor(ready, 2.0);
  return Is_Level_Complated[8] == 1 && s->doneButton()->isVisible();
}

Register stage("Stage_Decoration", playStage);

}  // namespace
}  // namespace autoplay
