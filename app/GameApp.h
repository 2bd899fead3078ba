// The game put together: services, director, the application object, a host. One per run;
// the headless runner, the window runner and the JNI glue all drive the game through it.
#pragma once

#include <memory>
#include <optional>
#include <map>
#include <set>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Json.h"
#include "engine/render/Compositor.h"
#include "engine/render/Renderer.h"
#include "engine/services/Services.h"

class AppDelegate;

namespace bv {
class AudioRecorder;
class LinkRecorder;
class SqliteStore;
}  // namespace bv

namespace app {

class RecordingHost;
class SimulatedHost;
struct GpuShots;

struct GameConfig {
  int width = 640, height = 1136;  // device pixels
  std::string contentDir;          // empty: "content" next to the executable
  std::string storeFile;           // empty: the per-user data folder
  bool storeFresh = false;         // remove the store file first
  std::optional<uint32_t> seed;
  bool virtualTime = true;         // headless: recorder audio, manual epoch clock, recorded links
  enum class HostKind { Record, Simulated, External } host = HostKind::Record;
  bv::Host* externalHost = nullptr;  // with HostKind::External (the JNI host)
  bv::LinkOpener* externalLinks = nullptr;  // when set, links go there (the JNI host's opener)
  bool autoDismissAdverts = false;   // simulated adverts close by themselves (headless)
  bool logToStderr = true;
  // with virtualTime: decode and play sounds through SDL (a dummy device in tests) instead of
  // recording them, so broken sound files are found
  bool realAudio = false;
  // screenshots drawn by the OpenGL ES renderer on an offscreen context (the compositor where
  // the machine offers none)
  bool gpuScreenshots = false;
};

struct Options;
// what both runners take from the command line: window, folders, store, seed, logging
GameConfig configFrom(const Options& options);

class GameApp {
 public:
  explicit GameApp(const GameConfig& config);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // the application object's launch: fitting, settings, the first scene
  void launch();
  // one frame of `dt` seconds: host first (its callbacks land before input), then the director
  void step(double dt);
  // a touch phase of a finger (0: the first), in design units of the running scene. A finger
  // stays where it went down: the game hears the end of a drag that ends over the banner, and
  // a finger the game holds when an advert takes the screen ends there as cancelled.
  void touch(bv::TouchPhase phase, bv::Vec2 design, int finger = 0);
  // the host cancels a finger's touch, wherever it is now
  void cancel(int finger = 0);
  void back();
  void background();
  void foreground();
  // a host callback as the Java side would send it
  bool hostCallback(const std::string& name, const std::string& arg);
  // what the recording host answers for a method: "true", "false" or "missing"
  bool setAnswer(const std::string& method, const std::string& word);
  // the frame as the player sees it: game, then the host's overlay
  void draw(bv::Framebuffer& out);
  const bv::Compositor& compositor() const { return compositor_; }
  // the same frame drawn by another renderer (the GPU's), at the game's size in device pixels,
  // or scaled to width x height (a window smaller than the game's screen)
  bv::FrameReport render(bv::Renderer& renderer, int width = 0, int height = 0);
  bool writeScreenshot(const std::string& path);
  bool quitRequested() const;

  bv::Json state();
  bv::Director& director() { return *director_; }
  bv::Log& log() { return log_; }
  bv::Content& content() { return *content_; }
  const std::string& storePath() const { return storePath_; }
  const std::string& contentDir() const { return contentDir_; }
  SimulatedHost* simulatedHost() { return simulated_.get(); }
  RecordingHost* recordingHost() { return recording_.get(); }
  bv::AudioRecorder* audioRecorder() { return audioRecorder_; }

 private:
  std::string contentDir_, storePath_;
  bv::Log log_;
  bv::Random random_;
  std::unique_ptr<bv::EpochClock> clock_;
  bv::ManualClock* manualClock_ = nullptr;
  std::unique_ptr<bv::Content> content_;
  std::unique_ptr<bv::Audio> audio_;
  bv::AudioRecorder* audioRecorder_ = nullptr;
  std::unique_ptr<bv::SqliteStore> store_;
  std::unique_ptr<bv::LinkOpener> links_;
  bv::LinkRecorder* linkRecorder_ = nullptr;
  std::unique_ptr<RecordingHost> recording_;
  std::unique_ptr<SimulatedHost> simulated_;
  std::set<int> overlayFingers_;  // fingers that went down on the simulated host's overlay
  std::map<int, bv::Vec2> lastPoint_;  // where each finger was last reported
  std::map<int, bv::Vec2> gameFingers_;  // fingers sent on to the game and not ended, where last
  std::unique_ptr<bv::Director> director_;
  bv::Compositor compositor_;
  bv::CompositorRenderer cpu_{compositor_};
  bv::DrawList drawList_;
  bv::DrawList upcoming_;  // the incoming scene during a fade's first half
  bool gpuScreenshots_ = false;
  std::unique_ptr<GpuShots> gpu_;  // made at the first screenshot
  bool launched_ = false;
};

// the folder "content" beside the running executable
std::string defaultContentDir();

}  // namespace app
