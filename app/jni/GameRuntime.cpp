#include "app/jni/GameRuntime.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "ads/NativeAdNetwork.h"
#include "app/GameApp.h"
#include "app/GlSurface.h"
#include "app/jni/JniHost.h"
#include "engine/core/Director.h"
#include "shell/AppDelegate.h"
#include "state/BuildConfig.h"

namespace app::jni {

namespace {

std::atomic<JavaVM*> gVm{nullptr};

GameConfig configFor(const StartOptions& o, bv::Host& host, bv::LinkOpener& links) {
  GameConfig c;
  c.width = o.width;
  c.height = o.height;
  c.contentDir = o.contentDir;
  c.storeFile = o.storePath;
  c.seed = o.seed;
  c.virtualTime = false;  // the device's clocks, audio and links
  c.host = GameConfig::HostKind::External;
  c.externalHost = &host;
  c.externalLinks = &links;
  return c;
}

// one native start: the game, the host it calls and the frame it hands over
struct Runtime {
  explicit Runtime(const StartOptions& o)
      : host(gVm.load()),
        links(host, game::config::kHostClassPath, nullptr),
        game(configFor(o, host, links)) {
    links.setLog(&game.log());
  }

  JniHost host;
  JniLinkOpener links;
  GameApp game;
  std::atomic<bool> launched{false};
  bv::Framebuffer frame;
  // the host's buffers lately filled, most recent first, each with what changed since it was
  // (a host may keep two or three buffers in turn): one of them again only needs that part
  struct Handed {
    HostPixels pixels;
    FrameBox pending;
  };
  std::vector<Handed> handed;
};

constexpr size_t kBuffersRemembered = 3;

bool sameBuffer(const HostPixels& a, const HostPixels& b) {
  return a.address == b.address && a.stride == b.stride && a.width == b.width &&
         a.height == b.height && a.capacity == b.capacity;
}

FrameBox unite(const FrameBox& a, const FrameBox& b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// what to copy into `out` after a compose that changed `composed`; remembers `out`
FrameBox handOver(Runtime& g, const HostPixels& out, const FrameBox& composed) {
  for (auto& h : g.handed) h.pending = unite(h.pending, composed);
  auto it = std::find_if(g.handed.begin(), g.handed.end(),
                         [&](const Runtime::Handed& h) { return sameBuffer(h.pixels, out); });
  FrameBox box{0, 0, out.width, out.height};
  if (it != g.handed.end()) {
    box = it->pending;
    g.handed.erase(it);
  }
  // never past the frame, whatever was united into it
  int x0 = std::max(box.x, 0), y0 = std::max(box.y, 0);
  int x1 = std::min(box.x + box.width, out.width), y1 = std::min(box.y + box.height, out.height);
  box = x1 > x0 && y1 > y0 ? FrameBox{x0, y0, x1 - x0, y1 - y0} : FrameBox{};
  g.handed.insert(g.handed.begin(), {out, {}});
  if (g.handed.size() > kBuffersRemembered) g.handed.resize(kBuffersRemembered);
  return box;
}

// this thread, as no other thread ever is: a thread id is given again once its thread has ended,
// and a host's next thread (its UI thread, a new render thread) must not pass for the old one
uint64_t threadSerial() {
  static std::atomic<uint64_t> made{0};
  thread_local const uint64_t serial = ++made;
  return serial;
}

struct Slot {
  std::mutex frame;  // see the header: held through a frame, a start's making, a stop's teardown
  std::mutex state;  // guards the rest
  Runtime* game = nullptr;
  bool stopAsked = false;                  // the game ends when the frame ends
  std::optional<StartOptions> startAsked;  // and a fresh one is made then
  std::optional<std::pair<int, int>> resizeAsked;
  uint64_t gameThread = 0;     // the thread that stepped last (threadSerial)
  bool making = false;         // settle() is making a game that is not in `game` yet
  bool exiting = false;
  bool toldIdle = false;  // "no game runs" said once per stop, not once a frame
  // the host's GL surface, under the frame lock; it outlives the games drawn into it
  GlSurface gl;
};

// never destroyed (see the header)
Slot& slot() {
  static Slot* s = new Slot;
  return *s;
}

// how deep the calling thread is in frames it holds the frame lock for
thread_local int tInFrame = 0;

// the game calls may reach: running and not on its way out. With the state lock held.
Runtime* liveGame(Slot& s) { return s.stopAsked || s.startAsked ? nullptr : s.game; }

void vnote(const char* fmt, va_list args) {
  char line[512];
  std::vsnprintf(line, sizeof line, fmt, args);
  Slot& s = slot();
  std::lock_guard lock(s.state);
  // the game's log is safe from any thread, and the state lock keeps the game alive meanwhile
  if (s.game) s.game->game.log().write(line);
  else std::fprintf(stderr, "%s\n", line);
}

void noteIdle(const char* what) {
  Slot& s = slot();
  bool first;
  {
    std::lock_guard lock(s.state);
    first = !std::exchange(s.toldIdle, true);
  }
  if (first) GameRuntime::note("%s: no game runs (nativeStart first); nothing done", what);
}

// With the frame lock held by this thread: carries out the stops and starts asked for
// meanwhile, then lets the frame go. Whatever they ask for while it works is seen on the next
// round, so the last request wins and none is lost.
void settle() {
  Slot& s = slot();
  for (;;) {
    std::unique_lock st(s.state);
    if (!s.stopAsked && !s.startAsked) {
      s.frame.unlock();
      return;
    }
    Runtime* old = std::exchange(s.game, nullptr);
    std::optional<StartOptions> next = std::exchange(s.startAsked, std::nullopt);
    s.stopAsked = false;
    s.making = next.has_value();
    if (!next) s.toldIdle = false;
    st.unlock();
    ++tInFrame;  // the game's last steps (scene exits) may call the host, which may call back
    if (old) {
      old->game.director().makeCurrent();
      delete old;
    }
    Runtime* fresh = next ? new Runtime(*next) : nullptr;
    bv::Director::clearCurrent();
    --tInFrame;
    st.lock();
    s.making = false;
    s.game = fresh;
    st.unlock();
  }
}

// the frame lock for a frame call; false when the process is ending
bool enterFrame() {
  Slot& s = slot();
  s.frame.lock();
  {
    std::lock_guard lock(s.state);
    if (s.exiting) {
      // the exit keeps the lock once it has it, so that no frame runs while statics go
      s.frame.unlock();
      return false;
    }
  }
  ++tInFrame;
  return true;
}

void leaveFrame() {
  bv::Director::clearCurrent();  // this thread must not reach a director torn down elsewhere
  --tInFrame;
  settle();
}

// at the start of a frame call, with the frame lock: the game, made current, launched, with a
// pending new window size applied; null when none runs
Runtime* frameGame(bool stepping) {
  Slot& s = slot();
  Runtime* g;
  std::optional<std::pair<int, int>> size;
  {
    std::lock_guard lock(s.state);
    g = liveGame(s);
    if (!g) return nullptr;
    if (stepping) s.gameThread = threadSerial();
    size = std::exchange(s.resizeAsked, std::nullopt);
  }
  bv::Director& d = g->game.director();
  if (stepping) d.adoptCurrentThread();
  d.makeCurrent();
  if (!g->launched) {
    if (size) d.setFrameSize({float(size->first), float(size->second)});
    g->launched = true;
    g->game.launch();
  } else if (size) {
    if (AppDelegate* a = game::application()) a->applicationScreenSizeChanged(size->first, size->second);
  }
  return g;
}

// the process is ending (exit() from any thread, System.exit in a host method included): no
// frame may start or go on meanwhile, and nothing is torn down
void atProcessExit() {
  Slot& s = slot();
  {
    std::lock_guard lock(s.state);
    s.exiting = true;
  }
  // a frame on this thread is never returned to, nor one whose thread is in a host method
  // (stopped by the ending JVM); one still drawing elsewhere is waited for a moment, and the
  // lock then stays taken, so the statics exit destroys are no frame's business
  if (tInFrame > 0) return;
  for (int i = 0; i < 50; ++i) {
    if (s.frame.try_lock()) return;
    if (JniHost::callsInFlight() > 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void watchForExit() {
  static std::once_flag once;
  std::call_once(once, [] { std::atexit(atProcessExit); });
}

}  // namespace

namespace {

// RGBA bytes from premultiplied ARGB32 words: red and blue change places
inline uint32_t rgbaOf(uint32_t argb) {
  return (argb & 0xff00ff00u) | ((argb >> 16) & 0xffu) | ((argb & 0xffu) << 16);
}

}  // namespace

void copyFrameBox(const bv::Framebuffer& from, const HostPixels& to, const FrameBox& box) {
  auto* base = static_cast<uint8_t*>(to.address);
  for (int y = box.y; y < box.y + box.height; ++y) {
    const uint32_t* __restrict src =
        from.pixels.data() + size_t(y) * size_t(from.width) + size_t(box.x);
    uint32_t* __restrict dst = reinterpret_cast<uint32_t*>(base + int64_t(y) * to.stride) + box.x;
    int x = 0;
    // runs of eight of a known length, which the compiler turns into vector code
    for (; x + 8 <= box.width; x += 8)
      for (int k = 0; k < 8; ++k) dst[x + k] = rgbaOf(src[x + k]);
    for (; x < box.width; ++x) dst[x] = rgbaOf(src[x]);
  }
}

void GameRuntime::setVm(JavaVM* vm) {
  gVm = vm;
  if (vm) watchForExit();
}

JavaVM* GameRuntime::vm() { return gVm; }

void GameRuntime::note(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vnote(fmt, args);
  va_end(args);
}

bool GameRuntime::start(const StartOptions& options) {
  if (options.width <= 0 || options.height <= 0) {
    note("nativeStart: window %d x %d is empty; not started", options.width, options.height);
    return false;
  }
  watchForExit();
  Slot& s = slot();
  {
    std::lock_guard lock(s.state);
    s.startAsked = options;
    s.resizeAsked.reset();
    // inside a frame, or while one runs elsewhere: its end makes the game
    if (tInFrame > 0 || !s.frame.try_lock()) return true;
  }
  settle();
  return true;
}

void GameRuntime::stop(bool wait) {
  Slot& s = slot();
  {
    std::lock_guard lock(s.state);
    s.startAsked.reset();
    // a game being made counts: the stop must not be lost while it is not in place yet
    if (!s.game && !s.making) return;
    s.stopAsked = true;
    if (tInFrame > 0) return;  // from inside a frame: at its end
    if (!s.frame.try_lock()) {
      if (!wait) return;  // the frame running elsewhere ends it
    } else {
      wait = false;
    }
  }
  if (wait) s.frame.lock();
  settle();
}

bool GameRuntime::running() {
  Slot& s = slot();
  std::lock_guard lock(s.state);
  return liveGame(s) != nullptr;
}

bool GameRuntime::step(double seconds) {
  if (tInFrame > 0) {
    note("nativeStep from inside a frame (a host method the game called); ignored");
    return false;
  }
  if (!enterFrame()) return false;
  Runtime* g = frameGame(true);
  if (g) g->game.step(seconds);
  leaveFrame();
  if (!g) noteIdle("nativeStep");
  return g != nullptr;
}

bool GameRuntime::drawFrame(const HostPixels& out, FrameBox& changed) {
  changed = {};
  if (tInFrame > 0) {
    note("nativeDrawFrame from inside a frame (a host method the game called); ignored");
    return false;
  }
  if (!out.address || out.width <= 0 || out.height <= 0 || out.stride < out.width * 4 ||
      out.stride % 4 != 0 || reinterpret_cast<uintptr_t>(out.address) % 4 != 0 ||
      out.capacity < int64_t(out.stride) * (out.height - 1) + int64_t(out.width) * 4) {
    note("nativeDrawFrame: a buffer of %lld bytes, stride %d, cannot hold %d x %d RGBA pixels "
         "(whole pixels, 4-byte aligned rows); nothing drawn",
         static_cast<long long>(out.capacity), out.stride, out.width, out.height);
    return false;
  }
  if (!enterFrame()) return false;
  Runtime* g = frameGame(false);
  bool drawn = false;
  if (g) {
    bv::Size size = g->game.director().getFrameSize();
    if (int(size.width) != out.width || int(size.height) != out.height) {
      note("nativeDrawFrame: the buffer is %d x %d, the window %d x %d (nativeResize first); "
           "nothing drawn",
           out.width, out.height, int(size.width), int(size.height));
    } else {
      // a frame of another size: what the buffers were given before says nothing now
      if (g->frame.width != out.width || g->frame.height != out.height) g->handed.clear();
      g->game.draw(g->frame);
      const bv::PixelRect& c = g->frame.changed;
      changed = handOver(*g, out, {c.x, c.y, c.width, c.height});
      if (changed.width <= 0 || changed.height <= 0) changed = {};
      copyFrameBox(g->frame, out, changed);
      drawn = true;
    }
  }
  leaveFrame();
  if (!g) noteIdle("nativeDrawFrame");
  return drawn;
}

void GameRuntime::glSurfaceCreated(bool keepsPixels) {
  if (tInFrame > 0) {
    note("nativeGlSurfaceCreated from inside a frame (a host method the game called); ignored");
    return;
  }
  if (!enterFrame()) return;
  slot().gl.created(keepsPixels);
  leaveFrame();
}

bool GameRuntime::glSurfaceChanged(int width, int height) {
  if (width <= 0 || height <= 0) {
    note("nativeGlSurfaceChanged: surface %d x %d is empty; the size stays", width, height);
    return false;
  }
  if (tInFrame > 0 || !enterFrame()) return false;
  slot().gl.changed(width, height);
  leaveFrame();
  // the window follows the surface at the next frame call, as a resize from any thread would
  return resize(width, height);
}

int GameRuntime::glDrawFrame() {
  if (tInFrame > 0) {
    note("nativeGlDrawFrame from inside a frame (a host method the game called); ignored");
    return -1;
  }
  if (!enterFrame()) return -1;
  Slot& s = slot();
  int next = -1;
  Runtime* g = frameGame(false);
  if (g && !s.gl.hasSurface()) {
    note("nativeGlDrawFrame: no surface (nativeGlSurfaceCreated first); nothing drawn");
  } else if (g) {
    next = int(s.gl.draw(g->game));
  }
  leaveFrame();
  if (!g) noteIdle("nativeGlDrawFrame");
  return next;
}

void GameRuntime::glSurfaceDestroyed() {
  if (tInFrame > 0 || !enterFrame()) return;
  slot().gl.destroyed();
  leaveFrame();
}

void GameRuntime::glContextLost() {
  if (tInFrame > 0 || !enterFrame()) return;
  slot().gl.contextLost();
  leaveFrame();
}

bool GameRuntime::resize(int width, int height) {
  if (width <= 0 || height <= 0) {
    note("nativeResize: window %d x %d is empty; the size stays", width, height);
    return false;
  }
  Slot& s = slot();
  {
    std::lock_guard lock(s.state);
    if (liveGame(s)) {
      s.resizeAsked = std::pair{width, height};
      return true;
    }
  }
  noteIdle("nativeResize");
  return false;
}

bool GameRuntime::onGameThread(std::function<void()> fn, const char* what) {
  Slot& s = slot();
  std::unique_lock st(s.state);
  Runtime* g = liveGame(s);
  if (!g) {
    st.unlock();
    note("%s: no game runs; dropped", what);
    return false;
  }
  if (tInFrame > 0) {
    // a host method the game called is calling back: the game is this thread's already
    st.unlock();
    g->game.director().makeCurrent();
    fn();
    return true;
  }
  // on the game thread between frames it runs at once, unless a frame runs on another thread
  if (g->launched && s.gameThread == threadSerial() && s.frame.try_lock()) {
    st.unlock();
    ++tInFrame;
    g->game.director().makeCurrent();
    fn();
    leaveFrame();
    return true;
  }
  g->game.director().postToMainThread(std::move(fn));
  return true;
}

namespace {

// askGame's work, given the game
bool withGame(const std::function<void(Runtime&)>& fn, const char* what) {
  if (tInFrame > 0) {
    Runtime* g;
    {
      Slot& s = slot();
      std::lock_guard lock(s.state);
      g = liveGame(s);
    }
    if (!g) {
      GameRuntime::note("%s: no game runs", what);
      return false;
    }
    g->game.director().makeCurrent();
    fn(*g);
    return true;
  }
  if (!enterFrame()) return false;
  Runtime* g = nullptr;
  {
    Slot& s = slot();
    std::lock_guard lock(s.state);
    g = liveGame(s);
  }
  if (g) {
    g->game.director().makeCurrent();
    fn(*g);
  }
  leaveFrame();
  if (!g) GameRuntime::note("%s: no game runs", what);
  return g != nullptr;
}

}  // namespace

bool GameRuntime::askGame(const std::function<void()>& fn, const char* what) {
  return withGame([&fn](Runtime&) { fn(); }, what);
}

bool GameRuntime::touch(bv::TouchPhase phase, int id, float x, float y) {
  return onGameThread(
      [phase, id, x, y] {
        bv::Director* d = bv::Director::current();
        d->queueTouch(phase, id, d->windowToDesign({x, y}));
      },
      "nativeTouch");
}

bool GameRuntime::back() {
  return onGameThread([] { bv::Director::current()->queueKey(bv::KeyCode::Back); }, "nativeBack");
}

bool GameRuntime::background() {
  return onGameThread(
      [] {
        if (AppDelegate* app = game::application()) app->applicationDidEnterBackground();
      },
      "nativeBackground");
}

bool GameRuntime::foreground() {
  return onGameThread(
      [] {
        if (AppDelegate* app = game::application()) app->applicationWillEnterForeground();
      },
      "nativeForeground");
}

bv::Json GameRuntime::state() {
  bv::Json j;
  bool ran = withGame(
      [&j](Runtime& g) {
        bv::Director& d = g.game.director();
        j = g.game.state();
        j.set("running", true);
        j.set("launched", g.launched.load());
        bv::Scene* scene = d.getRunningScene();
        j.set("sceneScaleX", scene ? scene->getScaleX() : 1.0f);
        j.set("sceneScaleY", scene ? scene->getScaleY() : 1.0f);
        j.set("animating", d.isAnimating());
        bv::Size size = d.getFrameSize();
        bv::Json window = bv::Json::object();
        window.set("width", size.width);
        window.set("height", size.height);
        j.set("window", std::move(window));
      },
      "nativeState");
  if (!ran) {
    j = bv::Json::object();
    j.set("running", false);
  }
  return j;
}

bv::Director* GameRuntime::director() {
  Slot& s = slot();
  std::lock_guard lock(s.state);
  Runtime* g = liveGame(s);
  return g ? &g->game.director() : nullptr;
}

}  // namespace app::jni
