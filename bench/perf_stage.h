// The whole game for the performance benchmarks: launched headless on the virtual clock with
// the generated content and a fresh store, driven to a scene's busy moment, where the draw lists
// of a few consecutive frames are recorded for the compositors to draw again and again.
#pragma once

#include <unistd.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/GameApp.h"
#include "app/headless/autoplay/Autoplay.h"
#include "bench/scratch_folder.h"
#include "engine/core/DrawList.h"
#include "engine/render/Compositor.h"
#include "shell/Levels.h"
#include "state/Globals.h"

namespace perf {

inline constexpr double kFrame = 1.0 / 60.0;

// everything under `n` stands still but `keep` (a frame where one small thing changes)
inline void stopAllBut(bv::Node& n, const bv::Node* keep) {
  if (&n != keep) {
    n.stopAllActions();
    n.unscheduleAllCallbacks();
    n.unscheduleUpdate();
  }
  for (auto& c : n.getChildren()) stopAllBut(*c, keep);
}

// frames as drawn: the draw list and the pictures whose pixels changed before it (render
// textures) with where they changed, so that a replay can mark that changed again
struct RecordedFrame {
  bv::DrawList list;
  std::vector<std::pair<bv::Texture*, bv::PixelRect>> touched;
  void replay() const {
    for (auto [t, area] : touched) t->mutablePixels(area);
  }
};

struct Recording {
  std::vector<RecordedFrame> frames;
  bv::AffineTransform view;
  int width = 0, height = 0;
};

class GameStage final : public autoplay::Driver {
 public:
  GameStage(int width, int height) {
    app::GameConfig cfg;
    cfg.width = width;
    cfg.height = height;
    cfg.contentDir = BV_CONTENT_DIR;
    cfg.storeFile = folder_.path + "/settings.db";
    cfg.storeFresh = true;
    cfg.seed = 7;
    cfg.logToStderr = false;
    game_ = std::make_unique<app::GameApp>(cfg);
    game_->launch();
  }

  app::GameApp& game() { return *game_; }
  long framesPlayed() const { return frame_; }
  bv::Director& director() override { return game_->director(); }
  void wait(double seconds) override { frames(int(seconds / kFrame + 0.5)); }
  void frames(int n) override {
    for (int i = 0; i < n; ++i) {
      bool measuring = frame_ + 1 == measureAt_;
      auto start = std::chrono::steady_clock::now();
      if (measuring) CALLGRIND_START_INSTRUMENTATION;
      game_->step(kFrame);
      ++frame_;
      if (drawFrom_ >= 0 && frame_ >= drawFrom_) game_->draw(frame_buffer_);
      if (measuring) {
        CALLGRIND_STOP_INSTRUMENTATION;
        measuredMs_ =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
      }
      if (recordFrom_ >= 0 && frame_ >= recordFrom_ && recording_.frames.size() < recordCount_)
        record();
    }
  }
  void down(bv::Vec2 p) override { phase(bv::TouchPhase::Began, p); }
  void move(bv::Vec2 p) override { phase(bv::TouchPhase::Moved, p); }
  void up(bv::Vec2 p) override { phase(bv::TouchPhase::Ended, p); }
  void back() override {
    game_->back();
    frames(1);
  }

  // records `count` frames starting `after` frames from now, while whatever drives the stage
  // goes on; recordNow() records the next frames at once
  void recordLater(int after, size_t count) {
    recording_ = {};
    recordFrom_ = frame_ + after;
    recordCount_ = count;
    bv::Size f = director().getFrameSize();
    float s = director().getViewScale();
    recording_.view = {s, 0, 0, -s, 0, f.height};
    recording_.width = int(f.width);
    recording_.height = int(f.height);
  }
  Recording recordNow(size_t count) {
    recordLater(1, count);
    frames(int(count));
    return take();
  }
  Recording take() {
    recordFrom_ = -1;
    return std::move(recording_);
  }
  bool recorded() const { return recording_.frames.size() >= recordCount_; }

  // from `after` frames from now on, every frame is drawn too, as the frame loop draws it
  void drawFrom(int after) { drawFrom_ = frame_ + after; }
  // the frame `after` frames from now (its step and its draw) is timed, and its instructions
  // counted when the program runs under callgrind with --instr-atstart=no
  void measureAt(int after) {
    measureAt_ = frame_ + after;
    measuredMs_ = -1;
  }
  // -1 until the frame has run
  double measuredMs() const { return measuredMs_; }

  // opens level n as the level map does, through the short fade, and waits for its input
  bool openLevel(int n) {
    Which_Level = n;
    bv::Ptr<bv::Scene> scene = levels::createScene(n);
    if (!scene) return false;
    director().replaceScene(scene, 0.25);
    return waitFor([&] { return inputReady() && sceneName() != "Level_Screen"; }, 5);
  }

 private:
  void phase(bv::TouchPhase ph, bv::Vec2 p) {
    game_->touch(ph, p);
    frames(1);
  }
  void record() {
    RecordedFrame f;
    director().drawFrame(f.list);
    for (auto& item : f.list.items) {
      bv::Texture* t = item.texture.get();
      if (!t) continue;
      auto [it, fresh] = versions_.try_emplace(t, t->version());
      if (!fresh && it->second != t->version())
        f.touched.push_back({t, t->changedSince(it->second)});
      it->second = t->version();
    }
    recording_.frames.push_back(std::move(f));
  }

  ScratchFolder folder_;
  std::unique_ptr<app::GameApp> game_;
  long frame_ = 0;
  long drawFrom_ = -1, measureAt_ = -1;
  double measuredMs_ = -1;
  bv::Framebuffer frame_buffer_;
  long recordFrom_ = -1;
  size_t recordCount_ = 0;
  Recording recording_;
  std::unordered_map<bv::Texture*, uint64_t> versions_;
};

// the moments the frame benchmarks draw, by name: "splash", "home", "home_popup", "loading",
// "map", "map_scroll" (a finger dragging the map) and each level's scene class
struct Moment {
  std::string name;
  int level = 0;  // 0 for the screens around the levels
};

inline std::vector<Moment> moments() {
  std::vector<Moment> out = {{"splash"},  {"home"}, {"home_popup"},
                             {"loading"}, {"map"},  {"map_scroll"}};
  for (const LevelEntry& row : levels::table()) out.push_back({row.sceneClass, row.number});
  return out;
}

// drives the stage to the moment: `arm(n)` is called when the moment's frames start n frames
// later (n >= 1), and `length` frames of it are played
inline bool reachMoment(GameStage& stage, const Moment& m, int length,
                        const std::function<void(int)>& arm) {
  auto atOnce = [&] {
    arm(1);
    stage.frames(length);
    return true;
  };
  if (m.name == "splash") {
    stage.wait(1.0);
    return atOnce();
  }
  if (!stage.waitForScene("Main_Screen", 30)) return false;
  stage.wait(3.6);  // the entrance is over, the idle pulses run
  if (m.name == "home") return atOnce();
  if (m.name == "home_popup") {
    // the more-games icon cycles through its pictures
    if (bv::Node* more = stage.findIf([](bv::Node& n) {
          return n.pictureName().rfind("MS_More_", 0) == 0 && autoplay::Driver::shown(n);
        }))
      stage.tap(autoplay::Driver::center(*more));
    stage.wait(0.5);
    return atOnce();
  }
  if (bv::Node* play = stage.find("MS_play.png")) stage.tap(autoplay::Driver::center(*play));
  if (!stage.waitForScene("Loading_Screen", 10)) return false;
  if (m.name == "loading") {
    stage.wait(1.0);
    return atOnce();
  }
  if (!stage.waitForScene("Level_Screen", 30)) return false;
  stage.wait(1.6);  // the map's opening scroll
  if (m.name == "map") return atOnce();
  if (m.name == "map_scroll") {
    // a slow drag down the screen and back: the map follows the finger every frame (the
    // opening scroll leaves the map at its lower end, where a finger moving up would only
    // push against the edge)
    bv::Size v = stage.director().getVisibleSize();
    arm(2);
    stage.drag({v.width / 2, v.height * 0.65f}, {v.width / 2, v.height * 0.35f}, length / 2);
    stage.drag({v.width / 2, v.height * 0.35f}, {v.width / 2, v.height * 0.65f}, length / 2);
    return true;
  }
  if (!stage.openLevel(m.level)) return false;
  // mid-play: the level's own player a few seconds in, or the level left to its idle hints
  if (const autoplay::LevelPlayer* p = autoplay::playerFor(m.level)) {
    const int in = int(4.0 / kFrame);
    long before = stage.framesPlayed();
    arm(in);
    p->play(stage);
    if (stage.framesPlayed() - before >= in + length) return true;
  }
  stage.wait(2.0);
  return atOnce();
}

// drives a fresh game to the moment and records `count` frames of it
inline Recording recordMoment(const Moment& m, int width, int height, size_t count) {
  GameStage stage(width, height);
  if (!reachMoment(stage, m, int(count), [&](int in) { stage.recordLater(in, count); })) return {};
  return stage.recorded() ? stage.take() : Recording{};
}

}  // namespace perf
