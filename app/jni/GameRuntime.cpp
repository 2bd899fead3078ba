#include "app/jni/GameRuntime.h"

#include <mutex>
#include <random>

#include "ads/NativeAdNetwork.h"
#include "app/jni/JniHost.h"
#include "engine/core/Director.h"
#include "engine/services/Content.h"
#include "engine/services/LinkOpener.h"
#include "engine/services/SdlAudio.h"
#include "engine/services/SqliteStore.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"

namespace app::jni {

namespace {

JavaVM* gVm = nullptr;

struct Runtime {
  explicit Runtime(const StartOptions& o)
      : log(true),
        random(std::random_device{}()),
        content(o.contentDir, &log),
        audio(content, &log),
        store(o.storePath.empty() ? bv::SqliteStore::defaultPath() : o.storePath, &log),
        host(gVm),
        links(&log) {
    bv::Services s;
    s.log = &log;
    s.random = &random;
    s.clock = &clock;
    s.audio = &audio;
    s.store = &store;
    s.host = &host;
    s.links = &links;
    s.content = &content;
    director = std::make_unique<bv::Director>(s);
  }
  ~Runtime() {
    if (director) director->makeCurrent();
    // the application goes first: it shuts the audio down while the director still exists
    game::stopApplication();
    director.reset();
  }

  bv::Log log;
  bv::Random random;
  bv::SystemClock clock;
  bv::Content content;
  bv::SdlAudio audio;
  bv::SqliteStore store;
  JniHost host;
  bv::SystemLinkOpener links;
  std::unique_ptr<bv::Director> director;
};

// start and stop may come from a host thread other than the one that steps; the rest of the
// game runs on the main thread only
std::mutex gRuntimeMutex;
std::unique_ptr<Runtime> gRuntime;

}  // namespace

void GameRuntime::setVm(JavaVM* vm) { gVm = vm; }
JavaVM* GameRuntime::vm() { return gVm; }

bool GameRuntime::start(const StartOptions& options) {
  if (options.width <= 0 || options.height <= 0) {
    bv::logf("native start: window %d x %d is empty; not started", options.width, options.height);
    return false;
  }
  std::lock_guard lock(gRuntimeMutex);
  gRuntime.reset();
  gRuntime = std::make_unique<Runtime>(options);
  bv::Director& d = *gRuntime->director;
  d.makeCurrent();
  d.setFrameSize({static_cast<float>(options.width), static_cast<float>(options.height)});
  game::launch(d);
  return true;
}

void GameRuntime::stop() {
  std::lock_guard lock(gRuntimeMutex);
  gRuntime.reset();
}

bool GameRuntime::running() {
  // callbacks ask from any thread while the host may be stopping the game on another
  std::lock_guard lock(gRuntimeMutex);
  return gRuntime != nullptr;
}

bool GameRuntime::onMainThread() {
  std::lock_guard lock(gRuntimeMutex);
  return gRuntime && gRuntime->director->onMainThread();
}

bv::Director* GameRuntime::director() { return gRuntime ? gRuntime->director.get() : nullptr; }

bool GameRuntime::onGameThread(std::function<void()> fn) {
  std::unique_lock lock(gRuntimeMutex);
  bv::Director* d = director();
  if (!d) {
    lock.unlock();
    bv::logf("native call before the game started; ignored");
    return false;
  }
  if (d->onMainThread()) {
    // run outside the lock: game code may stop or restart the game
    lock.unlock();
    fn();
    return true;
  }
  d->postToMainThread(std::move(fn));
  return true;
}

void GameRuntime::step(double seconds) {
  bv::Director* d = director();
  if (!d) return;
  if (!d->onMainThread()) {
    // a frame is the main thread's own business: stepping from elsewhere would race it
    bv::logf("native step from a thread other than the one that started the game; ignored");
    return;
  }
  d->makeCurrent();
  d->step(seconds);
}

void GameRuntime::touch(bv::TouchPhase phase, int id, float x, float y) {
  onGameThread([phase, id, x, y] {
    bv::Director* d = director();
    d->queueTouch(phase, id, d->windowToDesign({x, y}));
  });
}

void GameRuntime::back() {
  onGameThread([] { director()->queueKey(bv::KeyCode::Back); });
}

void GameRuntime::background() {
  onGameThread([] {
    if (AppDelegate* app = game::application()) app->applicationDidEnterBackground();
  });
}

void GameRuntime::foreground() {
  onGameThread([] {
    if (AppDelegate* app = game::application()) app->applicationWillEnterForeground();
  });
}

bv::Json GameRuntime::state() {
  bv::Json j = bv::Json::object();
  bv::Director* d = director();
  if (!d) {
    j.set("running", false);
    return j;
  }
  j.set("running", true);
  j.set("time", d->time());
  bv::Scene* scene = d->getRunningScene();
  bv::Node* layer = scene ? scene->mainLayer() : nullptr;
  j.set("scene", layer ? layer->kindName() : "");
  j.set("sceneScaleX", scene ? scene->getScaleX() : 1.0f);
  j.set("sceneScaleY", scene ? scene->getScaleY() : 1.0f);
  j.set("animating", d->isAnimating());
  j.set("globals", game::globalsJson());
  NativeAdNetwork* ads = NativeAdNetwork::existingInstance();
  j.set("ads", ads ? ads->toJson() : bv::Json());
  bv::Json audio = bv::Json::object();
  audio.set("musicVolume", gRuntime->audio.getMusicVolume());
  audio.set("effectsVolume", gRuntime->audio.getEffectsVolume());
  j.set("audio", std::move(audio));
  bv::Json store = bv::Json::object();
  for (auto& [key, value] : gRuntime->store.all())
    std::visit([&](auto& v) { store.set(key, bv::Json(v)); }, value);
  j.set("store", std::move(store));
  bv::Json::Array log;
  auto lines = gRuntime->log.lines();
  size_t from = lines.size() > 300 ? lines.size() - 300 : 0;
  for (size_t i = from; i < lines.size(); ++i) log.emplace_back(lines[i]);
  j.set("log", bv::Json(std::move(log)));
  return j;
}

}  // namespace app::jni
