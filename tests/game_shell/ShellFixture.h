// A game process in miniature for the shell tests: the game harness with a plain first scene in
// place of the splash, made for the window given.
#pragma once

#include "tests/support/game/GameHarness.h"

namespace shelltest {

// a scene with one plain layer, as the first scene of a launch
bv::Ptr<bv::Scene> plainScene();

class ShellTest : public bvtest::GameTest {
 protected:
  explicit ShellTest(bv::Size window = kWindow);
};

}  // namespace shelltest
