#include "app/headless/Monkey.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <vector>

#include "ads/HostCallbacks.h"
#include "app/GameApp.h"
#include "app/headless/StoreJournal.h"
#include "app/headless/TreeDump.h"
#include "app/headless/autoplay/Autoplay.h"
#include "app/host/RecordingHost.h"
#include "app/host/SimulatedHost.h"
#include "engine/services/AudioRecorder.h"
#include "kit/LevelFrame.h"
#include "kit/HostInterface.h"
#include "shell/Levels.h"
#include "state/Globals.h"

namespace app {

namespace {

constexpr double kFrame = 1.0 / 60.0;
// after this long in one scene the monkey looks for the way out
constexpr double kEscapeAfter = 60;

struct Weighted {
  int weight;
  int kind;
};

// how often each kind of event comes, out of the sum of the weights
constexpr Weighted kMix[] = {
    {16, 0},   // Tap
    {30, 1},   // TapNode
    {12, 2},   // Drag
    {4, 3},    // Hold
    {5, 4},    // Fingers
    {2, 5},    // TouchSoup
    {4, 6},    // Edge
    {1, 7},    // Wild
    {4, 8},    // Back
    {2, 9},    // Lifecycle
    {9, 10},   // Callback
    {2, 11},   // Answer
    {8, 12},   // Wait
    {1, 13},   // Jump
    {1, 14},   // Draw
    {1, 15},   // Dump
    {6, 16},   // TwoHands
};

constexpr HostInterface::Method kMethods[] = {
    HostInterface::kExitGame,          HostInterface::kInitAdmob,
    HostInterface::kInternetConnected, HostInterface::kShowBannerAdShow,
    HostInterface::kDisplayAppLovinBennerAd, HostInterface::kShowInterstitial,
    HostInterface::kDisplayAppLovinFullAd,   HostInterface::kShowRewardAd,
    HostInterface::kDisplayAppLovinRewardAd,
};

std::string sceneClass(const bv::Scene* s) {
  if (!s || !s->mainLayer()) return "(none)";
  return className(*s->mainLayer());
}

}  // namespace

const char* Monkey::kindName(Kind k) {
  static const char* const names[] = {"tap",  "tap-node", "drag",     "hold",     "fingers",
                                      "touch-soup", "edge", "wild",  "back",     "lifecycle",
                                      "callback", "answer", "wait", "jump", "draw", "dump",
                                      "two-hands"};
  return names[static_cast<int>(k)];
}

std::string MonkeyReport::describe() const {
  std::ostringstream out;
  char buf[160];
  std::snprintf(buf, sizeof buf, "monkey: %llu events in %.1f s of play (%llu frames)\n",
                static_cast<unsigned long long>(events), seconds,
                static_cast<unsigned long long>(frames));
  out << buf << "monkey: events by kind:";
  for (auto& [kind, n] : eventsByKind) out << " " << kind << " " << n;
  out << "\nmonkey: " << sceneVisits.size() << " scenes reached:";
  for (auto& [scene, n] : sceneVisits) out << " " << scene << " x" << n;
  out << "\nmonkey: levels finished: " << levelsFinished << " of " << levels::kCount << "\n";
  out << "monkey: " << (ok() ? "the game held up" : "FAILED: " + failure) << "\n";
  return out.str();
}

Monkey::Monkey(GameApp& game, MonkeyOptions options)
    : game_(game), options_(std::move(options)), rng_(options_.seed) {
  if (!options_.journal.empty()) {
    bv::Services& s = game_.director().services();
    if (s.store) {
      innerStore_ = s.store;
      journal_ = std::make_unique<JournalStore>(*s.store, options_.journal, &game_.log());
      s.store = journal_.get();
    }
  }
}

Monkey::~Monkey() {
  // the game may outlive the monkey: hand it its own store back
  if (journal_) {
    bv::Services& s = game_.director().services();
    if (s.store == journal_.get()) s.store = innerStore_;
  }
}

int Monkey::uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
double Monkey::uniform(double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(rng_);
}
bool Monkey::chance(double p) { return uniform(0.0, 1.0) < p; }

MonkeyReport Monkey::run() {
  report_ = MonkeyReport{};
  lastScene_ = nullptr;
  observe();
  for (uint64_t i = 0; i < options_.events && report_.ok(); ++i) {
    bv::Director& d = game_.director();
    bool stalled = d.time() - lastSceneChange_ > kEscapeAfter && touchesSinceChange_ > 0;
    if (stalled) escape();
    else event();
    ++report_.events;
  }
  if (backgrounded_) {
    game_.foreground();
    backgrounded_ = false;
    frames(1);
  }
  report_.seconds = game_.director().time();
  for (int n = levels::kFirst; n <= levels::kLast; ++n)
    report_.levelsFinished += Is_Level_Complated[n] == 1 ? 1 : 0;
  return report_;
}

void Monkey::fail(const std::string& why) {
  if (report_.failure.empty()) {
    char at[64];
    std::snprintf(at, sizeof at, " (at %.2f s, event %llu)", game_.director().time(),
                  static_cast<unsigned long long>(report_.events));
    report_.failure = why + at;
  }
}

void Monkey::frames(int n) {
  for (int i = 0; i < n && report_.ok(); ++i) frame();
}

void Monkey::frame() {
  game_.step(kFrame);
  ++report_.frames;
  observe();
}

void Monkey::observe() {
  if (backgrounded_) return;  // the frame loop is stopped: no time passes for the game
  bv::Director& d = game_.director();
  double now = d.time();
  const bv::Scene* scene = d.getRunningScene();
  if (scene != lastScene_) {
    lastScene_ = scene;
    lastSceneChange_ = now;
    touchesSinceChange_ = 0;
    ++report_.sceneVisits[sceneClass(scene)];
  }
  bool off = !d.isInputEnabled() || d.isTransitioning();
  if (!off) {
    inputOffSince_ = -1;
  } else if (inputOffSince_ < 0) {
    inputOffSince_ = now;
  } else if (now - inputOffSince_ > options_.inputOffLimit) {
    fail("input stayed off for more than " + std::to_string(int(options_.inputOffLimit)) +
         " s in " + sceneClass(scene));
  }
  // the banner squeeze is the only thing that scales a whole scene: a scene scaled to nothing,
  // mirrored or to NaN has left the player with no game to see or touch
  if (scene && !(scene->getScaleX() > 0 && scene->getScaleY() > 0 &&
                 std::isfinite(scene->getScaleX()) && std::isfinite(scene->getScaleY()))) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "the running scene is scaled to %g x %g", scene->getScaleX(),
                  scene->getScaleY());
    fail(buf);
  }
  if (touchesSinceChange_ > 0 && now - lastSceneChange_ > options_.sceneStallLimit)
    fail("no scene change for more than " + std::to_string(int(options_.sceneStallLimit)) +
         " s while touches arrived, in " + sceneClass(scene));
  watchLoops();
  watchHeld();
}

void Monkey::watchLoops() {
  bv::AudioRecorder* audio = game_.audioRecorder();
  if (!audio) return;
  bv::Director& d = game_.director();
  const std::string running = sceneClass(d.getRunningScene());
  const auto& effects = audio->effects();
  for (; effectsSeen_ < effects.size(); ++effectsSeen_) {
    const auto& e = effects[effectsSeen_];
    if (e.loop) loops_.push_back({e.id, e.time, e.file, running});
  }
  std::erase_if(loops_, [&](const Loop& l) { return !audio->isEffectPlaying(l.id); });
  if (d.isTransitioning() && fadeStartedAt_ < 0) fadeStartedAt_ = d.time();
  if (d.getRunningScene() != lastLoopScene_) {
    // a loop started before the change (before its fade began) belonged to the scene gone;
    // one started in the step of the change may be the new scene's own
    double cutoff = fadeStartedAt_ >= 0 ? fadeStartedAt_ : d.time();
    for (const Loop& l : loops_)
      if (l.started < cutoff) {
        fail("the looping sound " + l.file + " started in " + l.scene + " still plays in " +
             running);
        break;
      }
    lastLoopScene_ = d.getRunningScene();
  }
  if (!d.isTransitioning()) fadeStartedAt_ = -1;
}

void Monkey::watchHeld() {
  bv::Director& d = game_.director();
  if (d.isTransitioning() || !d.heldTouches().empty()) return;
  const bv::Scene* scene = d.getRunningScene();
  const auto* level = scene ? dynamic_cast<const LevelFrame*>(scene->mainLayer()) : nullptr;
  if (level && level->holdsItem())
    fail(sceneClass(scene) + " holds a tool or an item with no finger down");
}

// --- points ---

bv::Vec2 Monkey::anyPoint() {
  bv::Size v = game_.director().getVisibleSize();
  return {float(uniform(0.0, double(v.width))), float(uniform(0.0, double(v.height)))};
}

bv::Vec2 Monkey::edgePoint() {
  bv::Size v = game_.director().getVisibleSize();
  const float xs[] = {0.0f, 0.5f, v.width - 0.5f, v.width, -1.0f, v.width + 1.0f,
                      -v.width, 2 * v.width};
  const float ys[] = {0.0f, 0.5f, v.height - 0.5f, v.height, -1.0f, v.height + 1.0f,
                      -v.height, 2 * v.height};
  bv::Vec2 p = anyPoint();
  int side = uniform(0, 2);
  if (side != 1) p.x = xs[uniform(0, int(std::size(xs)) - 1)];
  if (side != 0) p.y = ys[uniform(0, int(std::size(ys)) - 1)];
  return p;
}

bv::Vec2 Monkey::wildPoint() {
  const float wild[] = {std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::max(),
                        -std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::denorm_min(),
                        1e9f,
                        -1e9f};
  bv::Vec2 p = anyPoint();
  if (chance(0.7)) p.x = wild[uniform(0, int(std::size(wild)) - 1)];
  if (chance(0.7)) p.y = wild[uniform(0, int(std::size(wild)) - 1)];
  return p;
}

bv::Vec2 Monkey::nodePoint() {
  bv::Scene* scene = game_.director().getRunningScene();
  if (!scene) return anyPoint();
  bv::Size v = game_.director().getVisibleSize();
  bv::Rect screen{0, 0, v.width, v.height};
  std::vector<bv::Rect> boxes;
  std::vector<bv::Node*> stack{scene};
  while (!stack.empty()) {
    bv::Node* n = stack.back();
    stack.pop_back();
    if (!n->isVisible()) continue;
    for (auto& c : n->getChildren()) stack.push_back(c.get());
    bool target = !n->pictureName().empty() || std::string(n->kindName()) == "MenuItem";
    if (!target) continue;
    bv::Rect r = autoplay::Driver::worldBox(*n);
    // whole-screen backgrounds are hit by plain taps often enough
    if (r.size.width <= 0 || r.size.height <= 0 || r.size.width * r.size.height > 0.8f * v.width * v.height)
      continue;
    if (!r.intersectsRect(screen)) continue;
    boxes.push_back(r);
  }
  if (boxes.empty()) return anyPoint();
  const bv::Rect& r = boxes[size_t(uniform(0, int(boxes.size()) - 1))];
  // mostly near the middle, sometimes anywhere inside
  double fx = chance(0.6) ? uniform(0.35, 0.65) : uniform(0.0, 1.0);
  double fy = chance(0.6) ? uniform(0.35, 0.65) : uniform(0.0, 1.0);
  return {r.origin.x + float(fx) * r.size.width, r.origin.y + float(fy) * r.size.height};
}

float Monkey::bannerHeight() {
  float screen = CurscreenSize.height;
  const float extremes[] = {0.0f,
                            -0.0f,
                            -1.0f,
                            -150.0f,
                            screen,
                            screen * 2,
                            screen - 1,
                            1e30f,
                            -1e30f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max()};
  if (chance(0.5)) return float(uniform(0.0, 300.0));
  return extremes[uniform(0, int(std::size(extremes)) - 1)];
}

// --- input ---

void Monkey::touch(int phase, int id, bv::Vec2 p) {
  auto ph = static_cast<bv::TouchPhase>(phase);
  if (ph == bv::TouchPhase::Began) ++touchesSinceChange_;
  game_.touch(ph, p, id);
}

void Monkey::liftStrays() {
  for (auto& held : game_.director().heldTouches()) {
    if (chance(0.7)) touch(2, held.id, held.point);
    else game_.cancel(held.id);
  }
  frame();
}

void Monkey::twoHands() {
  // one finger takes something and drags it; a second comes down on the same spot or on
  // something else and moves too; they leave in either order, now and then by a cancel
  int first = uniform(0, 3), second = (first + uniform(1, 3)) % 4;
  const bv::Vec2 start = nodePoint();
  bv::Vec2 a = start;
  touch(0, first, a);
  frame();
  int moves = uniform(0, 10);
  for (int m = 0; m < moves && report_.ok(); ++m) {
    a.x += float(uniform(-25.0, 25.0));
    a.y += float(uniform(-25.0, 25.0));
    touch(1, first, a);
    frame();
  }
  // where the first one picked its tool, where that finger is now, or anything shown
  const int where = uniform(0, 5);
  bv::Vec2 b = where == 0 ? start : where == 1 ? a : nodePoint();
  touch(0, second, b);
  if (chance(0.7)) frame();
  moves = uniform(0, 15);
  for (int m = 0; m < moves && report_.ok(); ++m) {
    a.x += float(uniform(-25.0, 25.0));
    a.y += float(uniform(-25.0, 25.0));
    b.x += float(uniform(-25.0, 25.0));
    b.y += float(uniform(-25.0, 25.0));
    touch(1, first, a);
    touch(1, second, b);
    frame();
  }
  auto leave = [&](int id, bv::Vec2 at) {
    if (chance(0.2)) game_.cancel(id);
    else touch(2, id, at);
  };
  if (chance(0.5)) {
    leave(first, a);
    frame();
    // the second finger goes on alone for a while
    for (int m = uniform(0, 10); m > 0 && report_.ok(); --m) {
      b.x += float(uniform(-25.0, 25.0));
      b.y += float(uniform(-25.0, 25.0));
      touch(1, second, b);
      frame();
    }
    leave(second, b);
  } else {
    leave(second, b);
    if (chance(0.5)) frame();
    leave(first, a);
  }
  frame();
}

void Monkey::tap(bv::Vec2 p) {
  touch(0, 0, p);
  if (chance(0.7)) frame();  // a tap inside one frame must register too
  touch(2, 0, p);
  frame();
}

void Monkey::drag(bv::Vec2 from, bv::Vec2 to, int steps) {
  touch(0, 0, from);
  frame();
  for (int i = 1; i <= steps && report_.ok(); ++i) {
    float t = float(i) / float(steps);
    bv::Vec2 p = from + (to - from) * t;
    // a shaky finger
    p.x += float(uniform(-4.0, 4.0));
    p.y += float(uniform(-4.0, 4.0));
    touch(1, 0, p);
    frame();
  }
  touch(chance(0.9) ? 2 : 3, 0, to);
  frame();
}

void Monkey::fingers() {
  // two to five fingers: down in some order, moved together, lifted in some order
  int n = uniform(2, 5);
  std::vector<int> ids(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ids[size_t(i)] = i;
  std::shuffle(ids.begin(), ids.end(), rng_);
  std::vector<bv::Vec2> at(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    at[size_t(i)] = chance(0.5) ? nodePoint() : anyPoint();
    touch(0, ids[size_t(i)], at[size_t(i)]);
    if (chance(0.5)) frame();
  }
  int moves = uniform(0, 20);
  for (int m = 0; m < moves && report_.ok(); ++m) {
    for (int i = 0; i < n; ++i) {
      at[size_t(i)].x += float(uniform(-20.0, 20.0));
      at[size_t(i)].y += float(uniform(-20.0, 20.0));
      touch(1, ids[size_t(i)], at[size_t(i)]);
    }
    frame();
  }
  std::shuffle(ids.begin(), ids.end(), rng_);
  for (int i = 0; i < n; ++i) {
    touch(chance(0.85) ? 2 : 3, ids[size_t(i)], at[size_t(i)]);
    if (chance(0.5)) frame();
  }
  frame();
}

void Monkey::touchSoup() {
  // phases in any order: ups without downs, downs twice, moves of fingers never put down
  int n = uniform(1, 12);
  for (int i = 0; i < n && report_.ok(); ++i) {
    touch(uniform(0, 3), uniform(0, 6), chance(0.8) ? anyPoint() : edgePoint());
    if (chance(0.6)) frame();
  }
  frame();
  liftStrays();
}

void Monkey::lifecycle() {
  if (chance(0.1)) {
    // a host that reports the foreground twice, or without a background first
    game_.foreground();
    frames(uniform(1, 30));
    return;
  }
  game_.background();
  backgrounded_ = true;
  // while away the host may still call in and the player may still touch; nothing moves
  int extra = uniform(0, 4);
  for (int i = 0; i < extra; ++i) {
    if (chance(0.5)) callback();
    else touch(uniform(0, 3), 0, anyPoint());
    frame();
  }
  frames(uniform(1, 120));
  if (chance(0.1)) game_.background();
  game_.foreground();
  backgrounded_ = false;
  frames(uniform(1, 30));
  liftStrays();
}

void Monkey::callback() {
  const auto& names = callbacks::names();
  int burst = chance(0.2) ? uniform(2, 5) : 1;
  for (int b = 0; b < burst; ++b) {
    const std::string& name = names[size_t(uniform(0, int(names.size()) - 1))];
    game_.director().makeCurrent();
    if (name == "bannerAdScaleGet") {
      // a float straight from the host, as the native callback receives it
      callbacks::bannerAdScaleGet(bannerHeight());
    } else if (name == "applovinIdSet") {
      // what the host does with the key is its own business
      (void)callbacks::applovinIdSet();
    } else {
      game_.hostCallback(name, {});
    }
  }
}

void Monkey::answer() {
  if (RecordingHost* rec = game_.recordingHost()) {
    const auto& m = kMethods[uniform(0, int(std::size(kMethods)) - 1)];
    static const RecordingHost::Answer answers[] = {RecordingHost::Answer::True,
                                                    RecordingHost::Answer::False,
                                                    RecordingHost::Answer::Missing};
    rec->answer(m.name, answers[uniform(0, 2)]);
  } else if (SimulatedHost* sim = game_.simulatedHost()) {
    sim->setNetwork(chance(0.6));
  }
}

void Monkey::jump() {
  int n = uniform(levels::kFirst, levels::kLast);
  Which_Level = n;
  if (auto scene = levels::createScene(n)) game_.director().replaceScene(scene, 0.25);
}

namespace {

// the first shown node whose picture `pred` accepts, or null
bv::Node* findShown(bv::Node* root, const std::function<bool(const std::string&)>& pred) {
  std::vector<bv::Node*> stack{root};
  while (!stack.empty()) {
    bv::Node* n = stack.back();
    stack.pop_back();
    if (!n->isVisible()) continue;
    std::string picture = n->pictureName();
    if (!picture.empty() && pred(picture) && autoplay::Driver::shown(*n) &&
        autoplay::Driver::worldBox(*n).size.width > 0)
      return n;
    for (auto& c : n->getChildren()) stack.push_back(c.get());
  }
  return nullptr;
}

bool isCloseButton(const std::string& picture) {
  std::string lower;
  for (char c : picture) lower += char(std::tolower(static_cast<unsigned char>(c)));
  // the game's own spelling of one of them included
  return lower.find("close") != std::string::npos || lower.find("colse") != std::string::npos;
}

}  // namespace

void Monkey::escape() {
  ++report_.eventsByKind["escape"];
  bv::Director& d = game_.director();
  bv::Scene* scene = d.getRunningScene();
  // by turns: shut whatever popup is open, take the screen's way on, press back
  int turn = int(escapes_++ % 3);
  if (scene && turn == 0) {
    if (bv::Node* close = findShown(scene, isCloseButton)) {
      tap(autoplay::Driver::center(*close));
      frames(90);
      return;
    }
  }
  if (scene && turn <= 1 && sceneClass(scene) == "Main_Screen") {
    // the home screen's way on is its play button; the back key there asks the host to quit
    if (bv::Node* play = findShown(scene, [](const std::string& p) { return p == "MS_play.png"; })) {
      // a banner over the lower part of the screen takes the touches it covers: the part of
      // the button above it is what a child would press
      bv::Rect box = autoplay::Driver::worldBox(*play);
      bv::Vec2 at = autoplay::Driver::center(*play);
      float bannerTop = 0;
      if (SimulatedHost* sim = game_.simulatedHost(); sim && sim->bannerShown())
        bannerTop = sim->bannerHeightPixels() * d.getVisibleSize().width / d.getFrameSize().width;
      if (at.y <= bannerTop) at.y = std::min(bannerTop + 4, box.origin.y + box.size.height - 1);
      if (at.y > bannerTop) {
        tap(at);
        frames(90);
        return;
      }
    }
    if (options_.levelJumps) {
      // a play button without its picture has nothing to touch: on to a level as the map would
      jump();
      frames(90);
      return;
    }
  }
  game_.back();
  frames(90);
}

void Monkey::event() {
  int total = 0;
  for (auto& w : kMix) total += w.weight;
  int pick = uniform(0, total - 1);
  Kind kind = Kind::Wait;
  for (auto& w : kMix) {
    if (pick < w.weight) {
      kind = static_cast<Kind>(w.kind);
      break;
    }
    pick -= w.weight;
  }
  if (kind == Kind::Jump && !options_.levelJumps) kind = Kind::TapNode;
  ++report_.eventsByKind[kindName(kind)];

  switch (kind) {
    case Kind::Tap: tap(anyPoint()); break;
    case Kind::TapNode: tap(nodePoint()); break;
    case Kind::Drag: {
      bv::Vec2 from = chance(0.7) ? nodePoint() : anyPoint();
      bv::Vec2 to = chance(0.5) ? nodePoint() : anyPoint();
      drag(from, to, uniform(1, 40));
      break;
    }
    case Kind::Hold: {
      bv::Vec2 p = nodePoint();
      touch(0, 0, p);
      frames(uniform(1, 240));
      touch(2, 0, p);
      frame();
      break;
    }
    case Kind::Fingers: fingers(); break;
    case Kind::TouchSoup: touchSoup(); break;
    case Kind::Edge:
      if (chance(0.5)) tap(edgePoint());
      else drag(anyPoint(), edgePoint(), uniform(2, 20));
      break;
    case Kind::Wild:
      // a host may hand over any float it likes
      game_.director().queueTouch(bv::TouchPhase::Began, uniform(0, 3), wildPoint());
      game_.director().queueTouch(bv::TouchPhase::Moved, uniform(0, 3), wildPoint());
      game_.director().queueTouch(bv::TouchPhase::Ended, uniform(0, 3), wildPoint());
      frame();
      liftStrays();
      break;
    case Kind::Back:
      game_.back();
      frames(chance(0.3) ? 0 : uniform(1, 20));
      if (chance(0.2)) game_.back();  // twice at once: two handlers must not both act
      frame();
      break;
    case Kind::Lifecycle: lifecycle(); break;
    case Kind::Callback:
      callback();
      frames(uniform(0, 10));
      break;
    case Kind::Answer: answer(); break;
    case Kind::Wait: frames(chance(0.1) ? uniform(300, 900) : uniform(3, 150)); break;
    case Kind::Jump:
      jump();
      frames(uniform(1, 60));
      break;
    case Kind::Draw: game_.draw(frame_); break;
    case Kind::Dump: (void)game_.state().dump(); break;
    case Kind::TwoHands: twoHands(); break;
  }
  frame();
}

}  // namespace app
