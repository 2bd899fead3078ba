/*
 * Builds the services the configuration asks for, hands them to a director and drives the game
 * through it. Each frame, step moves the simulated host, the manual clock and the director on in
 * that order, while touch decides whether a finger belongs to the host's overlay or to the game.
 * Drawing goes through render for both the CPU and the GPU path, and state gathers the whole
 * situation as JSON. Calls that enter game code first make this object's director current. The
 * services are passed as plain pointers, so they must outlive the director.
 */
#include "app/GameApp.h"

#include <unistd.h>

#include <filesystem>

#include "ads/HostCallbacks.h"
#include "ads/NativeAdNetwork.h"
#include "app/Options.h"
#include "app/headless/TreeDump.h"
#include "app/host/RecordingHost.h"
#include "app/host/SimulatedHost.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/EglOffscreen.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/services/AudioRecorder.h"
#include "engine/services/Content.h"
#include "engine/services/LinkOpener.h"
#include "engine/services/SdlAudio.h"
#include "engine/services/SqliteStore.h"
#include "shell/AppDelegate.h"
#include "state/Globals.h"

namespace app {

namespace fs = std::filesystem;

// The destructor's body runs before the members are destroyed, so the context it makes current is
// still in force when the renderer goes.
struct GpuShots {
  bv::EglOffscreen context;
  bv::GlRenderer renderer;  // after the context: it goes first
  GpuShots(int w, int h) : context(w, h) {}
  // the renderer deletes what it made in its own context
  ~GpuShots() { context.makeCurrent(); }
};

// Follows the link to the running executable, so the folder does not depend on the working
// directory. If the link cannot be read, the relative path "content" is used, which does.
std::string defaultContentDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "content";
  return (exe.parent_path() / "content").string();
}

// Fields not set here keep the defaults of GameConfig, such as virtualTime on and the recording
// host; a runner that needs others sets them afterwards.
GameConfig configFrom(const Options& o) {
  GameConfig cfg;
  cfg.width = o.width;
  cfg.height = o.height;
  cfg.contentDir = o.contentDir;
  cfg.storeFile = o.storeFile;
  cfg.storeFresh = o.storeFresh;
  cfg.seed = o.seed;
  cfg.logToStderr = !o.quiet;
  cfg.gpuScreenshots = o.renderer == "gl";
  return cfg;
}

// Without a seed, the time is mixed with the process id so that two runs started in the same
// second still differ.
GameApp::GameApp(const GameConfig& config)
    : contentDir_(config.contentDir.empty() ? defaultContentDir() : config.contentDir),
      storePath_(config.storeFile.empty() ? bv::SqliteStore::defaultPath() : config.storeFile),
      log_(config.logToStderr),
      random_(config.seed.value_or(static_cast<uint32_t>(::time(nullptr) ^ ::getpid()))),
      gpuScreenshots_(config.gpuScreenshots) {
  if (config.virtualTime) {
    // a fixed seed also fixes the epoch, so a seeded run repeats exactly
    auto manual = std::make_unique<bv::ManualClock>(
        config.seed ? int64_t{1'700'000'000} : bv::SystemClock().nowSeconds());
    // The plain pointer is taken before the move, because afterwards only clock_ owns the object
    // and its type no longer offers advance. The audio and link recorders below are kept the same
    // way.
    manualClock_ = manual.get();
    clock_ = std::move(manual);
  } else {
    clock_ = std::make_unique<bv::SystemClock>();
  }
  content_ = std::make_unique<bv::Content>(contentDir_, &log_);
  if (config.virtualTime && config.realAudio) {
    audio_ = std::make_unique<bv::SdlAudio>(*content_, &log_);
  } else if (config.virtualTime) {
    auto rec = std::make_unique<bv::AudioRecorder>();
    audioRecorder_ = rec.get();
    audio_ = std::move(rec);
  }
  if (config.virtualTime) {
    auto links = std::make_unique<bv::LinkRecorder>(&log_);
    linkRecorder_ = links.get();
    links_ = std::move(links);
  } else {
    audio_ = std::make_unique<bv::SdlAudio>(*content_, &log_);
    links_ = std::make_unique<bv::SystemLinkOpener>(&log_);
  }
  if (config.externalLinks) {
    // The opener made above is dropped, so the plain pointer to it must be cleared too; state then
    // reports an empty list of links.
    links_.reset();
    linkRecorder_ = nullptr;
  }
  if (config.storeFresh) {
    std::error_code ec;
    // SQLite keeps recent writes in the -wal file and its index in -shm, so both go with the
    // database. This has to happen before the store is opened; a file that does not exist is no
    // error.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(storePath_ + suffix, ec);
  }
  store_ = std::make_unique<bv::SqliteStore>(storePath_, &log_);

  bv::Host* host = nullptr;
  switch (config.host) {
    case GameConfig::HostKind::Record:
      // The director does not exist yet at this point, so the host may ask for the time only after
      // the constructor has set director_.
      recording_ = std::make_unique<RecordingHost>([this] { return director_->time(); });
      host = recording_.get();
      break;
    case GameConfig::HostKind::Simulated: {
      SimulatedHost::Options o;
      o.autoDismiss = config.autoDismissAdverts;
      simulated_ = std::make_unique<SimulatedHost>(o);
      host = simulated_.get();
      break;
    }
    case GameConfig::HostKind::External:
      host = config.externalHost;
      break;
  }

  bv::Services s;
  s.log = &log_;
  s.random = &random_;
  s.clock = clock_.get();
  s.audio = audio_.get();
  s.store = store_.get();
  s.host = host;
  s.links = config.externalLinks ? config.externalLinks : links_.get();
  s.content = content_.get();
  director_ = std::make_unique<bv::Director>(s);
  director_->setFrameSize({float(config.width), float(config.height)});
}

// stopApplication runs while the director and the services still exist, and is skipped when launch
// never completed.
GameApp::~GameApp() {
  if (launched_) game::stopApplication();
  // the scene tree goes before the services it uses
  director_.reset();
}

void GameApp::launch() {
  director_->makeCurrent();
  game::launch(*director_);
  launched_ = true;
}

void GameApp::step(double dt) {
  director_->makeCurrent();
  if (simulated_) simulated_->update(dt);
  // The clock moves before the director, so game code run in this frame already reads the new
  // time.
  if (manualClock_) manualClock_->advance(dt);
  director_->step(dt);
}

// A finger is in overlayFingers_ or gameFingers_, and that decides where its later phases go.
// Example: finger 0 goes down on the game and is put in gameFingers_; a full-screen advert
// appears; its next move goes to the overlay, puts it in overlayFingers_ and queues a Cancelled
// for the game. Moves after that reach the overlay alone, until the end clears the entry.
void GameApp::touch(bv::TouchPhase phase, bv::Vec2 design, int finger) {
  const bool ends = phase == bv::TouchPhase::Ended || phase == bv::TouchPhase::Cancelled;
  if (ends) lastPoint_.erase(finger);
  else lastPoint_[finger] = design;
  if (simulated_) {
    if (phase == bv::TouchPhase::Began) {
      // A new start is judged afresh, even if the end of the finger's last touch on the overlay
      // never came.
      overlayFingers_.erase(finger);
      if (simulated_->touch(phase, design)) {
        overlayFingers_.insert(finger);
        // a new start of a finger the game still holds (its end never came): the end of this
        // one goes to the overlay, so the game's touch is over now, as a host cancels it
        if (auto held = gameFingers_.find(finger); held != gameFingers_.end()) {
          director_->queueTouch(bv::TouchPhase::Cancelled, finger, held->second);
          gameFingers_.erase(held);
        }
        return;
      }
    } else if (overlayFingers_.count(finger)) {
      simulated_->touch(phase, design);
      if (ends) overlayFingers_.erase(finger);
      return;
    } else if (simulated_->fullAdShowing() || simulated_->rewardAdShowing()) {
      // the advert came up over a finger the game holds: the game loses it, as a host
      // cancels the touches of a view that another one covers
      simulated_->touch(phase, design);
      overlayFingers_.insert(finger);
      if (ends) overlayFingers_.erase(finger);
      director_->queueTouch(bv::TouchPhase::Cancelled, finger, design);
      gameFingers_.erase(finger);
      return;
    }
  }
  director_->queueTouch(phase, finger, design);
  if (ends) gameFingers_.erase(finger);
  else gameFingers_[finger] = design;
}

void GameApp::cancel(int finger) {
  // a host's cancel comes with the finger's last point
  auto at = lastPoint_.find(finger);
  // The point is copied into the argument before touch erases the finger's entry. A finger with no
  // known point is cancelled at a default one.
  touch(bv::TouchPhase::Cancelled, at != lastPoint_.end() ? at->second : bv::Vec2{}, finger);
}

void GameApp::back() { director_->queueKey(bv::KeyCode::Back); }

void GameApp::background() {
  director_->makeCurrent();
  if (auto* a = game::application()) a->applicationDidEnterBackground();
}

void GameApp::foreground() {
  director_->makeCurrent();
  if (auto* a = game::application()) a->applicationWillEnterForeground();
}

bool GameApp::hostCallback(const std::string& name, const std::string& arg) {
  director_->makeCurrent();
  return dispatchHostCallback(name, arg);
}

bool GameApp::setAnswer(const std::string& method, const std::string& word) {
  if (!recording_) {
    log_.printf("answer: only the recording host takes answers (--host record)");
    return false;
  }
  return recording_->answer(method, word);
}

void GameApp::draw(bv::Framebuffer& out) {
  cpu_.setTarget(&out);
  render(cpu_);
  // The target is the caller's buffer, so the pointer is not kept beyond this call.
  cpu_.setTarget(nullptr);
}

// The scale comes from the width alone, so the asked size should have the frame's proportions: a
// 640 x 1136 frame asked for at 320 x 568 gives k = 0.5. If either size is zero or less, the
// frame's own size is used.
bv::FrameReport GameApp::render(bv::Renderer& renderer, int width, int height) {
  director_->makeCurrent();
  bv::Size frame = director_->getFrameSize();
  int w = int(frame.width), h = int(frame.height);
  float k = 1;
  if (width > 0 && height > 0 && w > 0) {
    k = float(width) / float(w);
    w = width;
    h = height;
  }
  drawList_.clear();
  const float s = director_->getViewScale() * k;
  director_->drawFrame(drawList_, s);
  if (simulated_) {
    simulated_->drawOverlay(drawList_, director_->getVisibleSize());
    // The overlay's items were added after the game's, so the list has to be put in order again.
    drawList_.sort();
  }
  // Design y grows upwards and pixel y downwards, hence the negative scale and the shift by h.
  // With s = 1 and h = 1136, design y 0 lands on pixel row 1136, the bottom edge, and y 1136 on
  // row 0.
  bv::AffineTransform view{s, 0, 0, -s, 0, float(h)};
  bv::FrameReport report = renderer.drawFrame(drawList_, view, w, h);
  // while a fade still shows the old scene, the next one's pictures are got ready meanwhile
  if (director_->isTransitioning()) {
    director_->drawIncomingFrame(upcoming_, s);
    if (!upcoming_.items.empty()) renderer.prepare(upcoming_, view, w, h);
  }
  return report;
}

bool GameApp::writeScreenshot(const std::string& path) {
  bv::Framebuffer fb;
  bv::Size frame = director_->getFrameSize();
  if (gpuScreenshots_ && !gpu_) {
    gpu_ = std::make_unique<GpuShots>(int(frame.width), int(frame.height));
    if (!gpu_->context.ok()) {
      log_.printf("RENDER: [gl] no offscreen OpenGL ES context (%s); screenshots drawn on the CPU",
                  gpu_->context.why().c_str());
      // Turned off for good, so later screenshots go straight to the CPU without another attempt
      // or log line.
      gpuScreenshots_ = false;
    }
  }
  if (gpuScreenshots_) {
    gpu_->context.makeCurrent();
    // The context was made at the first screenshot's size, so it is fitted to the present frame
    // each time.
    gpu_->context.resize(int(frame.width), int(frame.height));
    render(gpu_->renderer);
    if (!gpu_->context.read(fb)) return false;
  } else {
    draw(fb);
  }
  return bv::writePng(path, fb.pixels.data(), fb.width, fb.height, fb.width);
}

// Only the simulated host can ask to quit; with another host the answer is false.
bool GameApp::quitRequested() const { return simulated_ && simulated_->quitRequested(); }

namespace {

// The lambda is compiled for each type a stored value can hold, so a new type must be convertible
// to bv::Json.
bv::Json storedJson(const bv::StoredValue& v) {
  return std::visit([](const auto& x) { return bv::Json(x); }, v);
}

}  // namespace

bv::Json GameApp::state() {
  director_->makeCurrent();
  bv::Json j = bv::Json::object();
  j.set("time", director_->time());
  bv::Scene* running = director_->getRunningScene();
  std::string sceneName;
  if (running && running->mainLayer()) sceneName = className(*running->mainLayer());
  j.set("scene", sceneName);
  j.set("transitioning", director_->isTransitioning());
  j.set("inputEnabled", director_->isInputEnabled());
  j.set("globals", game::globalsJson());
  // looking must not create the singleton: that would write its defaults into the store
  if (NativeAdNetwork* ads = NativeAdNetwork::existingInstance()) j.set("ads", ads->toJson());
  else j.set("ads", bv::Json::object());

  bv::Json audio = bv::Json::object();
  audio.set("musicVolume", audio_->getMusicVolume());
  audio.set("effectsVolume", audio_->getEffectsVolume());
  // The recorder exists only under virtual time without realAudio; otherwise the dump has the two
  // volumes and no music or effects entries.
  if (audioRecorder_) {
    audio.set("music", audioRecorder_->musicFile());
    audio.set("musicLoop", audioRecorder_->musicLoop());
    audio.set("musicPlaying", audioRecorder_->isMusicPlaying());
    bv::Json effects = bv::Json::array();
    for (auto& e : audioRecorder_->effects()) {
      bv::Json r = bv::Json::object();
      r.set("id", e.id).set("time", e.time).set("file", e.file).set("loop", e.loop);
      r.set("stopped", e.stopped);
      r.set("stoppedAt", e.stoppedAt);
      r.set("playing", audioRecorder_->isEffectPlaying(e.id));
      effects.push(std::move(r));
    }
    audio.set("effects", std::move(effects));
  }
  j.set("audio", std::move(audio));

  // An external host keeps no calls that can be read here, so it gives an empty array and the key
  // is present in each case.
  if (recording_) j.set("host", hostCallsJson(recording_->calls()));
  else if (simulated_) j.set("host", hostCallsJson(simulated_->calls()));
  else j.set("host", bv::Json::array());

  bv::Json links = bv::Json::array();
  if (linkRecorder_)
    for (auto& l : linkRecorder_->links()) links.push(l);
  j.set("links", std::move(links));

  bv::Json logLines = bv::Json::array();
  for (auto& l : log_.lines()) logLines.push(l);
  j.set("log", std::move(logLines));

  bv::Json store = bv::Json::object();
  for (auto& [k, v] : store_->all()) store.set(k, storedJson(v));
  j.set("store", std::move(store));

  bv::Json touches = bv::Json::array();
  for (auto& held : director_->heldTouches()) {
    bv::Json t = bv::Json::object();
    t.set("finger", held.id).set("x", held.point.x).set("y", held.point.y);
    touches.push(std::move(t));
  }
  j.set("touches", std::move(touches));

  j.set("tree", running ? nodeJson(*running) : bv::Json());
  return j;
}

}  // namespace app
