// A launched game on the scene harness: a real SQLite store in a temp folder, the audio
// recorder, a host and a link opener that record, and launch run with the scene under test as
// the first scene. Globals start fresh in every case.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/NativeAdNetwork.h"
#include "engine/core/Director.h"
#include "engine/services/AudioRecorder.h"
#include "engine/services/SqliteStore.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/SplashScreen.h"
#include "tests/support/SceneHarness.h"

namespace screens_test {

// every static host call with the virtual time; boolean methods answer from a table
class TestHost final : public bv::Host {
 public:
  struct Call {
    double time;
    std::string name;
  };
  explicit TestHost(const bv::Director* const* director) : director_(director) {}

  bool callStaticVoid(const std::string&, const std::string& name, const std::string&) override {
    record(name);
    return !missing_.count(name);
  }
  std::optional<bool> callStaticBool(const std::string&, const std::string& name,
                                     const std::string&) override {
    record(name);
    if (missing_.count(name)) return std::nullopt;
    auto it = answers_.find(name);
    return it == answers_.end() ? false : it->second;
  }

  void answer(const std::string& name, bool value) { answers_[name] = value; }
  void makeMissing(const std::string& name) { missing_[name] = true; }
  const std::vector<Call>& calls() const { return calls_; }
  int count(const std::string& name) const {
    int n = 0;
    for (const Call& c : calls_) n += c.name == name;
    return n;
  }
  // time of the first call of `name`, or -1
  double firstTime(const std::string& name) const {
    for (const Call& c : calls_)
      if (c.name == name) return c.time;
    return -1;
  }

 private:
  void record(const std::string& name) {
    calls_.push_back({*director_ ? (*director_)->time() : 0.0, name});
  }
  const bv::Director* const* director_;
  std::vector<Call> calls_;
  std::map<std::string, bool> answers_;
  std::map<std::string, bool> missing_;
};

class TestLinks final : public bv::LinkOpener {
 public:
  void open(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/bv-screens-XXXXXX";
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

struct Window {
  float width, height;
};

// the game launched into a window, the first scene made by `first`
class LaunchedGame {
 public:
  explicit LaunchedGame(game::SceneFactory first, Window window = {640, 1136},
                        const std::string& storeFile = {}) {
    game::resetGlobals();
    store_ = std::make_unique<bv::SqliteStore>(storeFile.empty() ? folder_.file("settings.db")
                                                                 : storeFile,
                                               nullptr);
    bvtest::SceneHarness::Options options;
    options.frame = {window.width, window.height};
    options.audio = &audio;
    options.store = store_.get();
    options.host = &host;
    options.links = &links;
    harness = std::make_unique<bvtest::SceneHarness>(options);
    director_ = &harness->director();
    game::firstSceneFactory = first;
    game::launch(harness->director());
  }
  ~LaunchedGame() {
    game::stopApplication();
    game::firstSceneFactory = &SplashScreen::createScene;
    game::resetGlobals();
  }

  bvtest::SceneHarness& h() { return *harness; }
  bv::Director& director() { return harness->director(); }
  bv::SqliteStore& store() { return *store_; }
  // the class name of the running scene's layer ("" while there is none)
  std::string sceneName() const {
    bv::Scene* s = harness->scene();
    bv::Node* layer = s ? s->mainLayer() : nullptr;
    return layer ? layer->kindName() : "";
  }
  template <class L>
  L* layer() const {
    bv::Scene* s = harness->scene();
    return s ? dynamic_cast<L*>(s->mainLayer()) : nullptr;
  }
  // step until the running scene changes class or `limit` seconds pass; the time it changed
  double stepUntilSceneIsNot(const std::string& name, double limit) {
    const int frames = static_cast<int>(limit * 60 + 0.5);
    for (int i = 0; i < frames && sceneName() == name; ++i) harness->frames(1);
    return harness->time();
  }
  // effects started with this file, in order
  std::vector<const bv::AudioRecorder::EffectRecord*> played(const std::string& file) const {
    std::vector<const bv::AudioRecorder::EffectRecord*> out;
    for (const auto& e : audio.effects())
      if (e.file == file) out.push_back(&e);
    return out;
  }
  // effects whose file starts with `prefix`
  std::vector<const bv::AudioRecorder::EffectRecord*> playedLike(const std::string& prefix) const {
    std::vector<const bv::AudioRecorder::EffectRecord*> out;
    for (const auto& e : audio.effects())
      if (e.file.rfind(prefix, 0) == 0) out.push_back(&e);
    return out;
  }

  bv::AudioRecorder audio;
  TestHost host{&director_};
  TestLinks links;

 private:
  TempFolder folder_;
  std::unique_ptr<bv::SqliteStore> store_;
  bv::Director* director_ = nullptr;
  std::unique_ptr<bvtest::SceneHarness> harness;
};

// a design point of a node's centre in the view
inline bv::Vec2 centreOf(bvtest::SceneHarness& h, const bv::Node* node) {
  return h.worldPosition(node);
}

}  // namespace screens_test
