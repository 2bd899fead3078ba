// The monkey: a seeded stream of random input over the whole game, and a watch on the game's
// health while it plays (`bloomveil --headless --monkey N --seed S`).
//
// Events: taps anywhere and on what the scene shows, drags, held touches, sets of several
// fingers (touch ids above 0) in any order of phases, touches off the screen, on its edges and
// at absurd points, the back key, background and foreground, every host callback at random
// moments with random and extreme arguments (banner heights of 0, negative, beyond the screen,
// NaN and infinities), changes of what the host answers, now and then a jump to a level as the
// map would open it, a drawn frame and a state dump. The same seed gives the same stream.
//
// It fails when the game is stuck: input switched off (or a fade running) for more than 5 s of
// play, or no scene change for more than 120 s while touches arrive; when a looping sound
// started before a scene change still plays after it; and when a level still holds a tool, an
// item or a dish once every finger is up. Like a host, it ends every finger it put down (by a
// lift or a cancel) before the next event: a finger left down for good would only hold a
// level that follows it. After 60 s in one scene it
// heads for the exits the way a child does, by turns: the close button of whatever popup is
// open, the back key, and on the home screen its play button (or a level, when that button's
// picture is broken and there is nothing to touch); a scene that holds on for 120 s is one
// that ignores them all. Crashes, sanitizer reports
// and leaks end the process itself.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Types.h"
#include "engine/render/Compositor.h"

namespace bv {
class Scene;
class SettingsStore;
}

namespace app {

class GameApp;
class JournalStore;

struct MonkeyOptions {
  uint64_t events = 1000;
  uint32_t seed = 1;
  std::string journal;    // file that records every store write (see StoreJournal.h); empty: none
  bool levelJumps = true;  // now and then open a level straight away, as the map does
  double inputOffLimit = 5;     // seconds of play
  double sceneStallLimit = 120;  // seconds of play with touches arriving and no scene change
};

struct MonkeyReport {
  uint64_t events = 0;
  uint64_t frames = 0;
  double seconds = 0;  // virtual seconds of play
  std::map<std::string, uint64_t> eventsByKind;
  std::map<std::string, uint64_t> sceneVisits;  // layer class -> times it became the running scene
  int levelsFinished = 0;
  std::string failure;  // empty when the game held up
  bool ok() const { return failure.empty(); }
  // a few lines for a person
  std::string describe() const;
};

class Monkey {
 public:
  // made before the game launches, so that a journal sees the launch's writes too
  Monkey(GameApp& game, MonkeyOptions options);
  ~Monkey();
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  // plays options.events events on the launched game
  MonkeyReport run();

 private:
  enum class Kind {
    Tap, TapNode, Drag, Hold, Fingers, TouchSoup, Edge, Wild, Back, Lifecycle, Callback,
    Answer, Wait, Jump, Draw, Dump, TwoHands
  };
  static const char* kindName(Kind k);

  void event();
  void escape();
  void frames(int n);
  void frame();
  void observe();
  void fail(const std::string& why);

  void touch(int phase, int id, bv::Vec2 p);
  void tap(bv::Vec2 p);
  void drag(bv::Vec2 from, bv::Vec2 to, int steps);
  void fingers();
  void twoHands();
  void touchSoup();
  // lifts or cancels every finger still down
  void liftStrays();
  void watchLoops();
  void watchHeld();
  void lifecycle();
  void callback();
  void answer();
  void jump();

  bv::Vec2 anyPoint();
  bv::Vec2 edgePoint();
  bv::Vec2 wildPoint();
  // a point inside something the running scene shows, or anywhere when it shows nothing
  bv::Vec2 nodePoint();
  float bannerHeight();
  int uniform(int lo, int hi);
  double uniform(double lo, double hi);
  bool chance(double p);

  GameApp& game_;
  MonkeyOptions options_;
  std::mt19937 rng_;
  std::unique_ptr<JournalStore> journal_;
  bv::SettingsStore* innerStore_ = nullptr;  // the game's own store, which the journal wraps
  MonkeyReport report_;
  bv::Framebuffer frame_;

  bool backgrounded_ = false;
  const bv::Scene* lastScene_ = nullptr;
  double lastSceneChange_ = 0;
  uint64_t touchesSinceChange_ = 0;
  double inputOffSince_ = -1;
  uint64_t escapes_ = 0;

  // looping sounds seen playing, with the scene that ran when they were noticed
  struct Loop {
    int id;
    double started;
    std::string file, scene;
  };
  std::vector<Loop> loops_;
  size_t effectsSeen_ = 0;
  const bv::Scene* lastLoopScene_ = nullptr;
  double fadeStartedAt_ = -1;  // the time of the step in which the running fade began
};

}  // namespace app
