// The stage and ceremony levels launched as the game's first scene on the game harness, with
// the recording host. launch() is a fresh start of the game (globals back to their initial
// values); reopen() enters a level again in the same run, as the level map does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/NativeAdNetwork.h"
#include "tests/support/game/GameHarness.h"

namespace home_test {

using Factory = game::SceneFactory;

class HomeTest : public bvtest::GameTest {
 protected:
  // a fresh start of the game with `factory`'s scene first. The first-launch defaults (the
  // item locks) are written only when asked for: the stage and the ceremony do not read them.
  template <class L>
  L* launch(Factory factory, bv::Size window = kWindow, bool firstLaunch = false) {
    restart(window);
    if (!firstLaunch) store().setBool("isGameLaunchFirstTime", true);
    GameTest::launch(factory);
    return layer<L>();
  }

  // frames until `pred` holds; the virtual time it first held, or nullopt after `limit` s
  std::optional<double> stepUntil(const std::function<bool()>& pred, double limit) {
    const double end = h().time() + limit;
    while (h().time() < end + kFrame / 2) {
      if (pred()) return h().time();
      h().frames(1);
    }
    return std::nullopt;
  }
  // advance to the virtual time `t` (to the frame nearest it)
  void stepTo(double t) {
    while (h().time() + kFrame / 2 < t) h().frames(1);
  }

  // these cases count plays
  int played(const std::string& file) const { return playCount(file); }
  int playedLike(const std::string& prefix) const { return playCountLike(prefix); }
  // start times of every play of `file`
  std::vector<double> playTimes(const std::string& file) const {
    std::vector<double> out;
    for (const auto* e : GameTest::played(file)) out.push_back(e->time);
    return out;
  }
};

}  // namespace home_test
