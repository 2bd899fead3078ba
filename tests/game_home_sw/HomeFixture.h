// The stage and ceremony levels launched as the game's first scene on the scene harness: a real
// SQLite store in a temp folder, the audio recorder and a host that records its calls. launch()
// is a fresh start of the game (globals back to their initial values); reopen() enters a level
// again in the same run, as the level map does.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/NativeAdNetwork.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/AudioRecorder.h"
#include "engine/services/SqliteStore.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/SplashScreen.h"
#include "tests/support/SceneHarness.h"

namespace home_test {

class Host final : public bv::Host {
 public:
  bool callStaticVoid(const std::string&, const std::string&, const std::string&) override {
    return true;
  }
  std::optional<bool> callStaticBool(const std::string&, const std::string& name,
                                     const std::string&) override {
    return name == "internetConnected";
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

using Factory = bv::Ptr<bv::Scene> (*)();

class HomeTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = bvtest::SceneHarness::kFrame;

  HomeTest() {
    game::resetGlobals();
    NativeAdNetwork::destroyInstance();
    store_ = std::make_unique<bv::SqliteStore>(folder_.file("settings.db"), nullptr);
  }
  ~HomeTest() override {
    game::stopApplication();
    game::firstSceneFactory = &SplashScreen::createScene;
    NativeAdNetwork::destroyInstance();
    game::resetGlobals();
  }

  // a fresh start of the game with `factory`'s scene first. The first-launch defaults (the
  // item locks) are written only when asked for: the stage and the ceremony do not read them.
  template <class L>
  L* launch(Factory factory, bv::Size window = {640, 1136}, bool firstLaunch = false) {
    game::stopApplication();
    harness_.reset();
    game::resetGlobals();
    NativeAdNetwork::destroyInstance();
    audio.clear();
    if (!firstLaunch) store_->setBool("isGameLaunchFirstTime", true);
    bvtest::SceneHarness::Options options;
    options.frame = window;
    options.audio = &audio;
    options.store = store_.get();
    options.host = &host_;
    harness_ = std::make_unique<bvtest::SceneHarness>(options);
    game::firstSceneFactory = factory;
    game::launch(harness_->director());
    return layer<L>();
  }
  // the level made anew during the same run
  template <class L>
  L* reopen(Factory factory) {
    h().director().replaceScene(factory());
    h().frames(1);
    return layer<L>();
  }
  template <class L>
  L* layer() const {
    bv::Scene* s = harness_ ? harness_->scene() : nullptr;
    return s ? dynamic_cast<L*>(s->mainLayer()) : nullptr;
  }

  bvtest::SceneHarness& h() { return *harness_; }
  bv::SqliteStore& store() { return *store_; }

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

  int played(const std::string& file) const {
    int n = 0;
    for (const auto& e : audio.effects()) n += e.file == file;
    return n;
  }
  int playedLike(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : audio.effects()) n += e.file.rfind(prefix, 0) == 0;
    return n;
  }
  // start times of every play of `file`
  std::vector<double> playTimes(const std::string& file) const {
    std::vector<double> out;
    for (const auto& e : audio.effects())
      if (e.file == file) out.push_back(e.time);
    return out;
  }

  bv::AudioRecorder audio;

 private:
  Host host_;
  TempFolder folder_;
  std::unique_ptr<bv::SqliteStore> store_;
  std::unique_ptr<bvtest::SceneHarness> harness_;
};

}  // namespace home_test
