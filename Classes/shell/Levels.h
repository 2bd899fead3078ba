// The one table of the eleven levels: number, scene class, family and factory. The level map,
// the autoplay, the tests and the driver's `level N` all read it.
#pragma once

#include <span>

#include "engine/core/Scene.h"
#include "kit/LevelFrame.h"

using LevelSceneFactory = bv::Ptr<bv::Scene> (*)();

struct LevelEntry {
  int number;               // 1..11, entry of Is_Level_Complated and value of Which_Level
  const char* sceneClass;   // the class name of the level's layer
  LevelFamily family;
  LevelSceneFactory factory;
};

namespace levels {

inline constexpr int kFirst = 1;
inline constexpr int kLast = 11;

// the eleven rows, in level order
std::span<const LevelEntry> table();
// the row of level `number`, or null outside 1..11
const LevelEntry* find(int number);
// a fresh scene of level `number`, or null outside 1..11
bv::Ptr<bv::Scene> createScene(int number);

}  // namespace levels
