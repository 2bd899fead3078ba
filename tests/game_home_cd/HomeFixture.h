// The cleaning or the dinner level launched as the game's first scene on the scene harness: a
// real SQLite store in a temp folder, the audio recorder and a host that records its calls.
// Globals start fresh in every case. Points given to the touch helpers are container points;
// they are turned into view points through the container, so the cases hold at any window.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/services/AudioRecorder.h"
#include "engine/services/SqliteStore.h"
#include "kit/LevelFrame.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/Loading_Screen.h"
#include "shell/SplashScreen.h"
#include "tests/support/SceneHarness.h"

namespace home_test {

class Host final : public bv::Host {
 public:
  bool callStaticVoid(const std::string&, const std::string&, const std::string&) override {
    return true;
  }
  std::optional<bool> callStaticBool(const std::string&, const std::string&,
                                     const std::string&) override {
    return false;
  }
};

class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/bv-home-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

template <class Level>
class HomeTest : public ::testing::Test {
 protected:
  HomeTest() {
    game::resetGlobals();
    store_ = std::make_unique<bv::SqliteStore>(folder_.file("settings.db"), nullptr);
  }
  ~HomeTest() override {
    game::stopApplication();
    game::firstSceneFactory = &SplashScreen::createScene;
    game::resetGlobals();
  }

  // the game launched into a window with the level as its first scene, at virtual time 0
  Level* launch(bv::Size window = {640, 1136}) {
    game::stopApplication();
    harness_.reset();
    game::resetGlobals();
    audio.clear();
    bvtest::SceneHarness::Options options;
    options.frame = window;
    options.audio = &audio;
    options.store = store_.get();
    options.host = &host_;
    harness_ = std::make_unique<bvtest::SceneHarness>(options);
    game::firstSceneFactory = &Level::createScene;
    game::launch(harness_->director());
    level_ = scene();
    return level_;
  }

  bvtest::SceneHarness& h() { return *harness_; }
  bv::SqliteStore& store() { return *store_; }
  Level* scene() const {
    bv::Scene* s = harness_->scene();
    return s ? dynamic_cast<Level*>(s->mainLayer()) : nullptr;
  }
  bool leftForLoading() const {
    bv::Scene* next = harness_->director().getIncomingScene();
    if (!next) next = harness_->scene();
    return next && dynamic_cast<Loading_Screen*>(next->mainLayer()) != nullptr;
  }
  bool touchOn() const { return level_->touchListener()->isEnabled(); }
  // the virtual time at which the last touch phase was handled: the start of its frame
  double eventTime() const { return harness_->time() - bvtest::SceneHarness::kFrame; }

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

  // --- sounds ---
  std::vector<const bv::AudioRecorder::EffectRecord*> played(const std::string& file) const {
    std::vector<const bv::AudioRecorder::EffectRecord*> out;
    for (const auto& e : audio.effects())
      if (e.file == file) out.push_back(&e);
    return out;
  }
  std::vector<const bv::AudioRecorder::EffectRecord*> playedLike(const std::string& prefix) const {
    std::vector<const bv::AudioRecorder::EffectRecord*> out;
    for (const auto& e : audio.effects())
      if (e.file.rfind(prefix, 0) == 0) out.push_back(&e);
    return out;
  }

  bv::AudioRecorder audio;

 private:
  TempFolder folder_;
  std::unique_ptr<bv::SqliteStore> store_;
  Host host_;
  std::unique_ptr<bvtest::SceneHarness> harness_;
  Level* level_ = nullptr;
};

}  // namespace home_test
