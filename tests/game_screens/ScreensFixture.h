// A launched game on the game harness, with a host and a link opener that record, and launch
// run with the scene under test as the first scene. Globals start fresh in every case.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/NativeAdNetwork.h"
#include "tests/support/game/GameHarness.h"

namespace screens_test {

// every static host call with the virtual time; boolean methods answer from a table
class TestHost final : public bv::Host {
 public:
  struct Call {
    double time;
    std::string name;
  };
  explicit TestHost(std::function<double()> now) : now_(std::move(now)) {}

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
  void record(const std::string& name) { calls_.push_back({now_(), name}); }
  std::function<double()> now_;
  std::vector<Call> calls_;
  std::map<std::string, bool> answers_;
  std::map<std::string, bool> missing_;
};

class TestLinks final : public bv::LinkOpener {
 public:
  void open(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

using TempFolder = bvtest::TempFolder;

struct Window {
  float width, height;
};

// the game launched into a window, the first scene made by `first`
class LaunchedGame : public bvtest::GameHarness {
 public:
  explicit LaunchedGame(game::SceneFactory first, Window window = {640, 1136},
                        const std::string& storeFile = {})
      : GameHarness({window.width, window.height}, storeFile) {
    h().setLinks(&links);
    launch(first);
  }
  ~LaunchedGame() override { h().setLinks(nullptr); }

  bv::Director& director() { return h().director(); }
  // the class name of the running scene's layer ("" while there is none)
  std::string sceneName() const {
    bv::Scene* s = h().scene();
    bv::Node* layer = s ? s->mainLayer() : nullptr;
    return layer ? layer->kindName() : "";
  }
  // step until the running scene changes class or `limit` seconds pass; the time it changed
  double stepUntilSceneIsNot(const std::string& name, double limit) {
    const int frames = static_cast<int>(limit * 60 + 0.5);
    for (int i = 0; i < frames && sceneName() == name; ++i) h().frames(1);
    return h().time();
  }

  TestHost& host = adoptHost(std::make_unique<TestHost>([this] { return now(); }));
  TestLinks links;
};

// a design point of a node's centre in the view
inline bv::Vec2 centreOf(bvtest::SceneHarness& h, const bv::Node* node) {
  return h.worldPosition(node);
}

}  // namespace screens_test
