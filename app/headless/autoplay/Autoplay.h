// Autoplay: the whole game played through real touches, level by level.
//
// A level player gets a Driver that steps the virtual clock and touches design points of the
// running scene. Players find their targets in the scene (nodes by picture or tag and their
// world positions), never by fixed pixels, so they work at every window shape.
//
// A player for level N is registered with a static registrar in its own file:
//   static autoplay::Register reg(3, "Spa_View", [](autoplay::Driver& d) { ...; return true; });
// It starts once the level's scene runs and input is on, and returns when the level is finished
// (Is_Level_Complated[N] == 1) and its Done button is visible, or false when it gives up. The
// framework then taps Done and walks back to the map.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace autoplay {

class Driver {
 public:
  virtual ~Driver() = default;
  virtual bv::Director& director() = 0;
  // advance the virtual clock in 1/60 s frames
  virtual void wait(double seconds) = 0;
  virtual void frames(int n) = 0;
  // touches at world (design) points of the running scene; each phase takes one frame
  virtual void down(bv::Vec2 p) = 0;
  virtual void move(bv::Vec2 p) = 0;
  virtual void up(bv::Vec2 p) = 0;
  virtual void back() = 0;
  // screenshots for the sheet of every screen; a driver without them ignores these
  virtual bool shooting() const { return false; }
  virtual void shot(const std::string& /*name*/) {}
  // from keepFrames(true) on, small copies of the frames are kept; the middle one is written
  // as NAME by shotKeptMiddle, which stops keeping
  virtual void keepFrames(bool /*on*/) {}
  virtual void shotKeptMiddle(const std::string& /*name*/) {}
  void tap(bv::Vec2 p);
  // down, `steps` moves one frame apart, up
  void drag(bv::Vec2 from, bv::Vec2 to, int steps = 20);
  // down at from, moves along the points, up at the last
  void dragPath(const std::vector<bv::Vec2>& points);

  // --- finding things in the running scene ---
  bv::Node* scene();
  std::string sceneName();  // class of the running scene's layer
  bv::Node* find(const std::string& picture, bool visibleOnly = true);
  std::vector<bv::Node*> findAll(const std::string& picture, bool visibleOnly = true);
  bv::Node* findTag(int tag);
  bv::Node* findIf(const std::function<bool(bv::Node&)>& pred);
  // centre of the node's box in world coordinates
  static bv::Vec2 center(const bv::Node& n);
  static bv::Rect worldBox(const bv::Node& n);
  // visible on screen: the node and all its ancestors visible
  static bool shown(const bv::Node& n);
  // steps frames until pred holds; false after `timeout` seconds
  bool waitFor(const std::function<bool()>& pred, double timeout);
  bool waitForScene(const std::string& layerClass, double timeout);
  bool inputReady();  // no fade running and input on
  void note(const std::string& line);  // a line in the autoplay's report
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  std::vector<std::string> notes_;
};

using Player = std::function<bool(Driver&)>;

// the player of the level whose scene class is `sceneClass`; its number comes from the level
// table
struct Register {
  Register(const char* sceneClass, Player player);
  // a player of several levels, told which one it plays
  Register(const char* sceneClass, std::function<bool(Driver&, int level)> player);
};

struct LevelPlayer {
  int level;
  std::string sceneClass;
  Player play;
};
// registered players, by level number
const LevelPlayer* playerFor(int level);

struct Result {
  bool ok = false;
  int levelsFinished = 0;
  int badgesShown = 0;
  std::vector<std::string> report;
};
// from the splash to the map with all eleven badges
Result playWholeGame(Driver& d);

}  // namespace autoplay
