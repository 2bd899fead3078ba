// Autoplay of the dinner level: the eight panel dishes tapped as they show, then each dish the
// hint points at picked up and brought to the marker at the mouth. Points come from the scene's
// nodes, so this works at every window shape.
#include <string>

#include "app/headless/autoplay/Autoplay.h"
#include "engine/render/Sprite.h"
#include "home/Dinner_View.h"
#include "kit/GameHelper.h"
#include "state/Globals.h"

namespace autoplay {
namespace {

Dinner_View* dinnerScene(Driver& d) {
  bv::Scene* s = d.director().getRunningScene();
  return s ? dynamic_cast<Dinner_View*>(s->mainLayer()) : nullptr;
}

bool playDinner(Driver& d) {
  Dinner_View* s = dinnerScene(d);
  if (!s) {
    d.note("not the dinner scene: " + d.sceneName());
    return false;
  }
  auto touchReady = [s] { return s->touchListener()->isEnabled() && !s->startGateRunning(); };

  for (int i = 1; i <= Dinner_View::kDishes; ++i) {
    bv::Sprite* dish = s->panelFood[size_t(i)];
    if (!d.waitFor([&] { return touchReady() && dish->getScale() == 1; }, 4)) {
      d.note("panel dish " + std::to_string(i) + " never showed");
      return false;
    }
    d.tap(Driver::center(*dish));
    if (!d.waitFor([&] { return dish->getOpacity() != Dinner_View::kToServe; }, 0.5)) {
      d.note("panel dish " + std::to_string(i) + " was not served");
      return false;
    }
  }

  for (int food : {1, 2, 3, 4, 8, Dinner_View::kSecondGlass}) {
    const Dinner_View::FeedDef* def = Dinner_View::feedDef(food);
    const int step = food == Dinner_View::kSecondGlass ? 9 : food;
    if (!d.waitFor([&] { return touchReady() && s->feedStep == step; }, 4)) {
      d.note("dish " + std::to_string(food) + " never became the current one");
      return false;
    }
    bv::Sprite* dish = s->dishNode(food);
    const bv::Vec2 start = Driver::center(*dish);
    d.down(start);
    // the mouth the hint points at; the probe rides above the finger
    const bv::Rect mouth = Dinner_View::mouthOf(food);
    const bool glass = food == 8 || food == Dinner_View::kSecondGlass;
    const bv::Vec2 finger =
        s->container()->convertToWorldSpace({mouth.getMidX(), mouth.getMidY()}) -
        (glass ? Dinner_View::kGlassProbe : Dinner_View::kHold);
    for (int k = 1; k <= 10 && s->feedStep == step; ++k)
      d.move(start + (finger - start) * (float(k) / 10));
    d.up(finger);
    if (s->feedStep != def->next) {
      d.note("dish " + std::to_string(food) + " was not eaten");
      return false;
    }
  }
  // the Done button shows before the last touch pause ends; it takes taps once that is over
  return d.waitFor([&] { return s->doneButton()->isVisible() && touchReady(); }, 3) &&
         Is_Level_Complated[Dinner_View::kLevel] == 1;
}

Register dinner("Dinner_View", playDinner);

}  // namespace
}  // namespace autoplay
