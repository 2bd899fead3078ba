/*
 * Swaps the game's first scene for one bare layer, set in the constructor, before a test launches.
 */
#include "tests/game_shell/ShellFixture.h"

#include "engine/core/Scene.h"

namespace shelltest {

bv::Ptr<bv::Scene> plainScene() {
  auto scene = bv::Scene::create();
  scene->addChild(bv::Layer::create());
  return scene;
}

ShellTest::ShellTest(bv::Size window) : GameTest(window) { game::firstSceneFactory = &plainScene; }

}  // namespace shelltest
