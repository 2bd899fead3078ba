// Where a level goes when it is left: the loading screen. It belongs to the shell, which is
// built on the kit, so the shell names it here when the application is made and the kit's
// leaving paths (the level's own, the panel's map button, the back key) go through it.
#pragma once

#include "engine/core/Scene.h"

namespace kit {

using SceneFactory = bv::Ptr<bv::Scene> (*)();

// the scene a level leaves for; null until the shell names one
void setLeavingScene(SceneFactory factory);
SceneFactory leavingScene();

// the running scene replaced by a fresh leaving scene, through black over `fadeSeconds`, or at
// once without a fade when `fadeSeconds` is negative. Nothing happens outside a run; with no
// leaving scene named the level stays, with a log line.
void leaveLevel(double fadeSeconds = -1);

}  // namespace kit
