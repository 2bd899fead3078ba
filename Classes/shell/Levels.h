// The table of levels with their scenes: each row of state/LevelTable.h with the scene's family
// and factory. The level map, the autoplay, the tests and the driver's `level N` read it.
#pragma once

#include <span>

#include "engine/core/Scene.h"
#include "kit/LevelFrame.h"
#include "state/LevelTable.h"

using LevelSceneFactory = bv::Ptr<bv::Scene> (*)();

struct LevelEntry {
  int number;               // the row's number in levels::kRows
  const char* sceneClass;   // the class name of the level's layer
  LevelFamily family;
  LevelSceneFactory factory;
};

namespace levels {

// one row per level, in level order
std::span<const LevelEntry> table();
// the row of level `number`, or null outside kFirst..kLast
const LevelEntry* find(int number);
// a fresh scene of level `number`, or null outside kFirst..kLast
bv::Ptr<bv::Scene> createScene(int number);

}  // namespace levels
