// The cleaning or the dinner level launched as the game's first scene on the game harness,
// with a host whose boolean methods all answer false. Points given to the touch helpers are
// container points; they are turned into view points through the container, so the cases hold
// at any window.
#pragma once

#include <string>
#include <vector>

#include "kit/LevelFrame.h"
#include "shell/Loading_Screen.h"
#include "tests/support/game/GameHarness.h"

namespace home_test {

template <class Level>
class HomeTest : public bvtest::GameTest {
 protected:
  // the game launched into a window with the level as its first scene, at virtual time 0
  Level* launch(bv::Size window = kWindow) {
    restart(window);
    recorder().answer("internetConnected", app::RecordingHost::Answer::False);
    GameTest::launch(&Level::createScene);
    level_ = scene();
    return level_;
  }

  Level* scene() const { return layer<Level>(); }
  bool leftForLoading() const {
    bv::Scene* next = h().director().getIncomingScene();
    if (!next) next = h().scene();
    return next && dynamic_cast<Loading_Screen*>(next->mainLayer()) != nullptr;
  }
  bool touchOn() const { return level_->touchListener()->isEnabled(); }
  // the virtual time at which the last touch phase was handled: the start of its frame
  double eventTime() const { return h().time() - kFrame; }

  // --- touches at container points ---
  bv::Vec2 view(bv::Vec2 containerPoint) const {
    return level_->container()->convertToWorldSpace(containerPoint);
  }
  void down(bv::Vec2 p) { h().down(view(p)); }
  void move(bv::Vec2 p) { h().move(view(p)); }
  void up(bv::Vec2 p) { h().up(view(p)); }
  void tap(bv::Vec2 p) { h().tap(view(p)); }
  // the centre of a node's box, as a point of its parent (the container for the room's things)
  static bv::Vec2 centre(const bv::Node* n) {
    bv::Rect r = n->getBoundingBox();
    return {r.getMidX(), r.getMidY()};
  }
  // the view point of a node's centre, whatever its parent
  bv::Vec2 viewCentre(const bv::Node* n) const {
    bv::Size s = n->getContentSize();
    return n->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
  }

 private:
  Level* level_ = nullptr;
};

}  // namespace home_test
