// A director with test services for scene tests: build a scene, step virtual time in 1/60 s
// frames, touch design points, find nodes, read the log.
//
//   bvtest::SceneHarness h;
//   h.run(MyLayer::createScene());
//   h.step(0.5);
//   h.tap(h.worldPosition(h.findByPicture("Play.png")));
//   EXPECT_TRUE(h.logContains("play tapped"));
//
// Touch points are design units of the view (origin bottom-left), where the running scene is
// drawn; worldPosition() gives a node's point there. Listeners get them in the scene's own
// coordinates, which differ only while the scene is scaled. Each touch call queues its phase
// and steps one frame, so the phase has been delivered when the call returns.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/services/Content.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/services/Services.h"

namespace bvtest {

class SceneHarness {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  struct Options {
    bv::Size frame{640, 1136};  // window, device pixels
    bv::Size design{640, 1136};
    bv::ResolutionPolicy policy = bv::ResolutionPolicy::FixedWidth;
    uint32_t seed = 1;
    std::string contentRoot = BV_CONTENT_DIR;
    // optional services, not owned; they can also be plugged in later with the setters
    bv::Audio* audio = nullptr;
    bv::SettingsStore* store = nullptr;
    bv::Host* host = nullptr;
    bv::LinkOpener* links = nullptr;
  };

  SceneHarness();
  explicit SceneHarness(Options options);
  ~SceneHarness();
  SceneHarness(const SceneHarness&) = delete;
  SceneHarness& operator=(const SceneHarness&) = delete;

  bv::Director& director() { return *director_; }
  bv::Log& log() { return log_; }
  bv::Random& random() { return random_; }
  bv::ManualClock& clock() { return clock_; }
  bv::Content& content() { return content_; }

  void setAudio(bv::Audio* a) { director_->setAudio(a); }
  void setStore(bv::SettingsStore* s) { director_->services().store = s; }
  void setHost(bv::Host* h) { director_->services().host = h; }
  void setLinks(bv::LinkOpener* l) { director_->services().links = l; }

  // --- scenes and time ---
  // the first scene enters at once; later ones replace the running scene at the end of a frame
  void run(bv::Ptr<bv::Scene> scene);
  bv::Scene* scene() const { return director_->getRunningScene(); }
  // whole frames: seconds * 60, rounded to the nearest frame
  void step(double seconds);
  void frames(int n);
  double time() const { return director_->time(); }

  // --- input (first finger unless an id is given) ---
  void tap(bv::Vec2 p, int id = 0);  // down, one frame, up, one frame
  void down(bv::Vec2 p, int id = 0);
  void move(bv::Vec2 p, int id = 0);
  void up(bv::Vec2 p, int id = 0);
  void cancel(bv::Vec2 p, int id = 0);
  // down, `moves` moves one frame apart in even steps, up
  void drag(bv::Vec2 from, bv::Vec2 to, int moves = 20, int id = 0);
  void back();  // the back key: press and release

  // --- finding nodes in the running scene (depth first, in order of adding) ---
  bv::Node* findByPicture(const std::string& picture) const;
  std::vector<bv::Node*> findAllByPicture(const std::string& picture) const;
  bv::Node* findByTag(int tag) const;
  bv::Node* findByKind(const std::string& kindName) const;
  std::vector<bv::Node*> findAll(const std::function<bool(bv::Node&)>& pred) const;
  // the node's position in the view's design space
  bv::Vec2 worldPosition(const bv::Node* node) const;

  // --- log ---
  std::vector<std::string> logLines() const { return log_.lines(); }
  bool logContains(const std::string& fragment) const { return log_.contains(fragment); }

 private:
  void touch(bv::TouchPhase phase, bv::Vec2 p, int id);

  bv::Log log_{false};
  bv::Random random_;
  bv::ManualClock clock_;
  bv::Content content_;
  std::unique_ptr<bv::Director> director_;
};

}  // namespace bvtest
