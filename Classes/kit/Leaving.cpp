/*
 * Keeps one factory for the scene that follows a level and swaps that scene in on request. The
 * factory must be set before a level is left, and it is called anew for each departure.
 */
#include "kit/Leaving.h"

#include "engine/core/Director.h"
#include "engine/services/Log.h"
#include "kit/ScreenKit.h"

namespace kit {

namespace {
SceneFactory gLeavingScene = nullptr;
}  // namespace

void setLeavingScene(SceneFactory factory) { gLeavingScene = factory; }

SceneFactory leavingScene() { return gLeavingScene; }

void leaveLevel(double fadeSeconds) {
  bv::Director* d = director();
  if (!d) return;
  if (!gLeavingScene) {
    bv::logf("leaving a level: no scene to leave for was named; the level stays");
    return;
  }
  bv::Ptr<bv::Scene> next = gLeavingScene();
  if (!next) {
    bv::logf("leaving a level: the scene to leave for could not be made; the level stays");
    return;
  }
  // Zero is not negative, so it still takes the fading overload.
  if (fadeSeconds < 0)
    d->replaceScene(std::move(next));
  else
    d->replaceScene(std::move(next), fadeSeconds);
}

}  // namespace kit
