// The headless runner's profiler (--profile FILE): every frame stepped and drawn, timed on the
// wall clock, summed up per scene and per scene change.
//
// The report is JSON with these keys:
//   scenes         per scene class (the class of the shown scene's layer): frames, median_ms,
//                  p99_ms, max_ms of step plus draw, texture_bytes, the most decoded picture
//                  bytes the texture cache held while the scene was shown, and copy_bytes and
//                  backdrop_bytes, the most the compositor held in resampled copies and in its
//                  backdrop
//   scene_changes  one entry per replacement, in order: from, to, request_to_first_frame_ms
//                  (from the start of the frame that asked for it to the end of the first frame
//                  that shows the new scene; for the first scene, from the process's start) and
//                  max_frame_ms (the longest frame from the request to the end of the fade)
//   peak_rss_mb    the process's peak resident memory
//   peak_memory    where the memory went at the frame the resident memory was highest (MB):
//                  rss, decoded_pictures, copies, backdrop, compositor_scratch, framebuffer,
//                  coverage (turned pictures of one colour, as their alpha), fonts, audio
//                  (decoded sounds), other (the rest: code, libraries, the store, the heap's own
//                  slack), and the scene then shown
//
// Frames run back to back, except while a scene change is under way: then each frame waits
// for its slot of the frame interval, as on a device, so pictures decoded on worker threads
// get the time the fade gives them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/render/Compositor.h"

namespace app {

class GameApp;

class Profiler {
 public:
  using Clock = std::chrono::steady_clock;

  struct SceneFigures {
    std::string name;  // the class of the scene's layer
    size_t frames = 0;
    double medianMs = 0, p99Ms = 0, maxMs = 0;
    size_t textureBytes = 0;
    size_t copyBytes = 0, backdropBytes = 0;
  };
  // bytes, at one frame
  struct MemoryFigures {
    size_t rss = 0, pictures = 0, copies = 0, backdrop = 0, scratch = 0, framebuffer = 0,
           coverage = 0, fonts = 0, audio = 0;
    std::string scene;
  };
  struct ChangeFigures {
    std::string from, to;
    std::optional<double> requestToFirstFrameMs;  // none while the new scene was never shown
    double maxFrameMs = 0;
  };
  struct Figures {
    std::vector<SceneFigures> scenes;  // in the order they were first shown
    std::vector<ChangeFigures> changes;
    double peakRssMb = 0;
    MemoryFigures peakMemory;
  };

  explicit Profiler(GameApp& game);
  // one frame of `dt` seconds: the game's step, then its draw
  void frame(double dt);

  Figures figures() const;
  static bv::Json toJson(const Figures& figures);
  bv::Json report() const { return toJson(figures()); }
  bool write(const std::string& path) const;
  // when this process started (its executable's static initialisation)
  static Clock::time_point processStart();

 private:
  struct SceneStats {
    std::string name;
    std::vector<double> frameMs;
    size_t textureBytes = 0;
    size_t copyBytes = 0, backdropBytes = 0;
  };
  struct Change {
    std::string from, to;
    const void* target = nullptr;  // identity only, never dereferenced
    Clock::time_point requested;
    double firstFrameMs = -1;  // not shown yet
    double maxFrameMs = 0;
    bool open = true;
  };
  SceneStats& statsFor(const std::string& name);
  void noteChanges(Clock::time_point frameStart);

  GameApp& game_;
  bv::Framebuffer frame_;
  std::vector<SceneStats> scenes_;
  std::vector<Change> changes_;
  const void* lastRunning_ = nullptr;
  const void* lastIncoming_ = nullptr;
  std::string lastRunningName_;
  Clock::time_point lastFrameStart_{};
  MemoryFigures peakMemory_;
};

}  // namespace app
