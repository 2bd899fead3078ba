// Autoplay of the wedding ceremony: Next tapped as soon as it shows, eleven times over, then
// the end of the ceremony's short pause waited out so the Done button takes the tap.
#include <string>

#include "app/headless/autoplay/Autoplay.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "home/Wedding_View.h"
#include "state/Globals.h"

namespace autoplay {
namespace {

Wedding_View* weddingScene(Driver& d) {
  bv::Scene* s = d.director().getRunningScene();
  return s ? dynamic_cast<Wedding_View*>(s->mainLayer()) : nullptr;
}

bool playWedding(Driver& d) {
  Wedding_View* s = weddingScene(d);
  if (!s) {
    d.note("not the wedding ceremony: " + d.sceneName());
    return false;
  }
  // the longest step waits 9.05 s before its Next button shows
  constexpr double kStepTimeout = 12.0;
  while (s->speechCount <= Wedding_View::kSteps) {
    auto nextReady = [&] { return Driver::shown(*s->nextButton) && s->touchListener()->isEnabled(); };
    if (!d.waitFor(nextReady, kStepTimeout)) {
      d.note("the Next button of step " + std::to_string(s->speechCount) + " never showed");
      return false;
    }
    const int step = s->speechCount;
    d.tap(Driver::center(*s->nextButton));
    if (s->speechCount != step + 1) {
      d.note("Next on step " + std::to_string(step) + " was not taken");
      return false;
    }
  }
  d.waitFor([&] { return s->touchListener()->isEnabled(); }, 2.0);
  return Is_Level_Complated[9] == 1 && s->doneButton()->isVisible();
}

Register wedding("Wedding_View", playWedding);

}  // namespace
}  // namespace autoplay
