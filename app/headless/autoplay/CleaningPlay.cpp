// Autoplay of the cleaning level: every piece of rubbish dragged from where it lies onto the
// drop zone, then each tool picked up where it stands and its tip rubbed over every patch of
// its dirt until the patch is gone. Points come from the scene's nodes, through the container,
// so this works at every window shape.
#include <string>

#include "app/headless/autoplay/Autoplay.h"
#include "engine/render/Sprite.h"
#include "home/Cleaning_House.h"
#include "state/Globals.h"

namespace autoplay {
namespace {

Cleaning_House* cleaningScene(Driver& d) {
  bv::Scene* s = d.director().getRunningScene();
  return s ? dynamic_cast<Cleaning_House*>(s->mainLayer()) : nullptr;
}

// a rubbing patch needs 256 events; a few spare ones in case the tip starts off it
constexpr int kRubLimit = 320;

bool playCleaning(Driver& d) {
  Cleaning_House* s = cleaningScene(d);
  if (!s) {
    d.note("not the cleaning scene: " + d.sceneName());
    return false;
  }
  auto world = [s](bv::Vec2 containerPoint) {
    return s->container()->convertToWorldSpace(containerPoint);
  };
  auto touchReady = [s] { return s->touchListener()->isEnabled() && !s->startGateRunning(); };
  if (!d.waitFor(touchReady, Cleaning_House::kStartGate + 1)) return false;

  for (int i = 1; i <= Cleaning_House::kDarts; ++i) {
    bv::Sprite* dart = s->dartSprite[size_t(i)];
    if (!d.waitFor(touchReady, 3)) return false;
    const bv::Vec2 onZone = Cleaning_House::kDropZoneAt - Cleaning_House::kDartHold;
    d.drag(Driver::center(*dart), world(onZone), 6);
    if (!d.waitFor([&] { return s->dartsBinned == i; }, 1)) {
      d.note("rubbish " + std::to_string(i) + " did not go into the bin");
      return false;
    }
  }

  for (int t = 1; t <= Cleaning_House::kTools; ++t) {
    const Cleaning_House::ToolDef& def = Cleaning_House::toolDef(t);
    bv::Sprite* tool = s->toolSprite[size_t(t)];
    for (bv::Sprite* patch : s->dirtOf(t)) {
      if (!patch->isVisible()) continue;  // rubbed away with a neighbour
      if (!d.waitFor([&] { return touchReady() && tool->getPosition() == def.workingAt; }, 4)) {
        d.note("tool " + std::to_string(t) + " never stood ready");
        return false;
      }
      d.down(Driver::center(*tool));
      const bv::Vec2 start = Driver::center(*tool);
      const bv::Vec2 finger = world(patch->getPosition() - def.tip);
      for (int k = 1; k <= 10; ++k) d.move(start + (finger - start) * (float(k) / 10));
      for (int e = 0; e < kRubLimit && patch->isVisible() && s->selectedTool == t; ++e)
        d.move(finger + bv::Vec2{e % 2 ? 1.0f : -1.0f, 0});
      d.up(finger);
      if (patch->isVisible()) {
        d.note("tool " + std::to_string(t) + " did not rub a patch away");
        return false;
      }
    }
  }
  // the Done button shows before the last touch pause ends; it takes taps once that is over
  return d.waitFor([&] { return s->doneButton()->isVisible() && touchReady(); }, 2) &&
         Is_Level_Complated[Cleaning_House::kLevel] == 1;
}

Register cleaning("Cleaning_House", playCleaning);

}  // namespace
}  // namespace autoplay
