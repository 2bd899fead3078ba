#include "engine/core/Director.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "engine/core/Action.h"

namespace bv {

namespace {
thread_local Director* tCurrent = nullptr;
constexpr size_t kNotActive = static_cast<size_t>(-1);
// a replaced scene's pictures are let go once its last frame has been drawn over
constexpr int kTrimAgainAfterFrames = 3;

// logf on a thread goes to the log of the director current there
Log* currentLog() { return tCurrent ? tCurrent->services().log : nullptr; }
}  // namespace

Director::Director(Services services) : services_(services) {
  setLogRoute(&currentLog);
  setAudio(services_.audio);
  mainThread_ = std::this_thread::get_id();
  makeCurrent();
}

void Director::setAudio(Audio* player) {
  sceneAudio_.reset();
  services_.audio = player;
  if (!player) return;
  sceneAudio_ = std::make_unique<SceneAudio>(*player, services_.log);
  services_.audio = sceneAudio_.get();
  creditRunningScene();
}

Director::~Director() {
  Director* previous = tCurrent;
  tCurrent = this;  // nodes torn down below may still log or reach their caches
  pending_ = nullptr;
  if (incoming_) leaveScene(std::move(incoming_));
  if (running_) leaveScene(std::move(running_));
  pending_ = nullptr;  // an exit handler may have asked for one more
  departing_ = nullptr;
  trackers_.clear();
  followers_.clear();
  released_.clear();
  for (Node* n : active_)
    if (n) n->activeIndex_ = kNotActive;
  active_.clear();
  tCurrent = previous == this ? nullptr : previous;
}

Director* Director::current() { return tCurrent; }

void Director::makeCurrent() { tCurrent = this; }

void Director::clearCurrent() { tCurrent = nullptr; }

void Director::note(const char* fmt, ...) {
  char buf[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  if (services_.log)
    services_.log->write(buf);
  else
    std::fprintf(stderr, "%s\n", buf);
}

// --- view ---

void Director::setFrameSize(Size windowPixels) {
  if (!(windowPixels.width > 0 && windowPixels.height > 0)) {
    note("DIRECTOR: frame size %gx%g refused", windowPixels.width, windowPixels.height);
    return;
  }
  frameSize_ = windowPixels;
  updateView();
}

void Director::setDesignResolution(Size design, ResolutionPolicy policy) {
  if (!(design.width > 0 && design.height > 0)) {
    note("DIRECTOR: design resolution %gx%g refused", design.width, design.height);
    return;
  }
  designSize_ = design;
  policy_ = policy;
  updateView();
}

void Director::updateView() {
  if (policy_ == ResolutionPolicy::FixedWidth) {
    viewScale_ = frameSize_.width / designSize_.width;
    winSize_ = {designSize_.width, frameSize_.height / viewScale_};
  } else {
    viewScale_ = frameSize_.height / designSize_.height;
    winSize_ = {frameSize_.width / viewScale_, designSize_.height};
  }
}

Vec2 Director::windowToDesign(Vec2 px) const {
  return {px.x / viewScale_, winSize_.height - px.y / viewScale_};
}

Vec2 Director::designToWindow(Vec2 p) const {
  return {p.x * viewScale_, (winSize_.height - p.y) * viewScale_};
}

// --- the frame ---

namespace {
const Node* sceneOf(const Node& n) {
  const Node* root = &n;
  while (root->getParent()) root = root->getParent();
  return root;
}
}  // namespace

template <class F>
void Director::walkActive(F&& f) {
  // nodes registered during the walk wait for the next frame; departed ones leave a null slot
  size_t end = active_.size();
  for (size_t i = 0; i < end; ++i) {
    Node* n = active_[i];
    if (!n) continue;
    Ptr<Node> hold(n);  // a callback may drop the last reference to the node it runs on
    // two scenes step only while one departs; then each node speaks for its own scene
    if (departing_ && sceneAudio_) sceneAudio_->setSource(sceneOf(*n));
    f(*n);
  }
  creditRunningScene();
}

void Director::creditRunningScene() {
  if (sceneAudio_) sceneAudio_->setSource(running_.get());
}

void Director::step(double dt) {
  makeCurrent();
  auto runPosted = [this] {
    std::deque<std::function<void()>> posted;
    {
      std::lock_guard lock(queueMutex_);
      posted.swap(queue_);
    }
    for (auto& fn : posted) fn();
  };
  if (!animating_) {
    // the queue stays open while the loop is stopped: the call that starts it again may be
    // waiting in it (a host's foreground sent from its own thread)
    runPosted();
    return;
  }
  if (!(dt >= 0)) dt = 0;
  dt = std::min(dt, maxFrameTime_);
  // the clocks move first, so whatever happens in this frame is stamped with the time it
  // brings the world to: a call scheduled at 1.25 s reads 1.25, not the frame before
  time_ += dt;
  ++frames_;
  if (services_.audio) services_.audio->advance(dt);

  stage_ = Stage::Posted;
  runPosted();

  stage_ = Stage::Input;
  dispatchInput();
  stage_ = Stage::Schedules;
  walkActive([dt](Node& n) { n.stepSchedules(dt); });
  stage_ = Stage::Actions;
  walkActive([dt](Node& n) { n.stepActions(dt); });
  stage_ = Stage::Updates;
  walkActive([dt](Node& n) {
    if (n.isUpdateScheduled() && n.isRunning()) n.update(static_cast<float>(dt));
  });
  stage_ = Stage::Closing;
  advanceFade(dt);
  flushReplacement();
  compactActive();
  if (!released_.empty()) {
    released_.clear();
    for (auto& [key, part] : parts_) part->onScenesReleased();
    trimCountdown_ = kTrimAgainAfterFrames;
  } else if (trimCountdown_ > 0 && --trimCountdown_ == 0) {
    for (auto& [key, part] : parts_) part->onScenesReleased();
  }
  stage_ = Stage::Between;
  if (afterStep) afterStep(*this);
}

bool Director::hasWork() {
  if (fading_ || pending_ || !input_.empty()) return true;
  for (Node* n : active_)
    if (n && n->hasWork()) return true;
  std::lock_guard lock(queueMutex_);
  return !queue_.empty();
}

DirectorPart* Director::part(const void* key) const {
  for (auto& [k, p] : parts_)
    if (k == key) return p.get();
  return nullptr;
}

DirectorPart& Director::addPart(const void* key, std::unique_ptr<DirectorPart> part) {
  assert(!this->part(key));
  parts_.emplace_back(key, std::move(part));
  return *parts_.back().second;
}

void Director::registerActive(Node* n) {
  if (!n || n->activeIndex_ != kNotActive) return;
  n->activeIndex_ = active_.size();
  active_.push_back(n);
}

void Director::unregisterActive(Node* n) {
  if (!n || n->activeIndex_ == kNotActive) return;
  if (n->activeIndex_ < active_.size() && active_[n->activeIndex_] == n) {
    active_[n->activeIndex_] = nullptr;
    activeDirty_ = true;
  }
  n->activeIndex_ = kNotActive;
}

void Director::compactActive() {
  size_t j = 0;
  for (Node* n : active_) {
    if (!n) continue;
    if (!n->hasWork()) {  // idle nodes come back when they get work again
      n->activeIndex_ = kNotActive;
      continue;
    }
    n->activeIndex_ = j;
    active_[j++] = n;
  }
  active_.resize(j);
  activeDirty_ = false;
}

void Director::drawFrame(DrawList& out, float pixelScale) {
  makeCurrent();
  out.clear();
  DrawContext ctx{out, AffineTransform::identity(), 255, false, {}, this, false,
                  pixelScale > 0 ? pixelScale : viewScale_};
  double p = fadeProgress();
  if (Scene* shown = getShownScene()) shown->visit(ctx);
  if (fading_) {
    double black = p < 0.5 ? p * 2 : 2 - p * 2;
    DrawItem shade;
    shade.quad = {0, 0, winSize_.width, winSize_.height};
    shade.color = {0, 0, 0, static_cast<uint8_t>(std::clamp(black, 0.0, 1.0) * 255 + 0.5)};
    shade.globalZ = std::numeric_limits<float>::max();
    out.add(std::move(shade));
  }
  out.sort();
}

void Director::drawIncomingFrame(DrawList& out, float pixelScale) {
  makeCurrent();
  out.clear();
  if (!fading_ || !incoming_ || getShownScene() == incoming_.get()) return;
  DrawContext ctx{out, AffineTransform::identity(), 255, false, {}, this, true,
                  pixelScale > 0 ? pixelScale : viewScale_};
  incoming_->visit(ctx);
  out.sort();
}

// --- scenes ---

void Director::runWithScene(Ptr<Scene> scene) {
  if (running_) {
    note("DIRECTOR: runWithScene while a scene runs; treated as a replacement");
    replaceScene(std::move(scene));
    return;
  }
  replaceScene(std::move(scene), 0);
}

void Director::replaceScene(Ptr<Scene> scene) { replaceScene(std::move(scene), 0); }

void Director::replaceScene(Ptr<Scene> scene, double fadeSeconds) {
  if (!scene) {
    note("DIRECTOR: replaceScene without a scene ignored");
    return;
  }
  if (!running_) {
    running_ = std::move(scene);
    enterScene(running_);
    return;
  }
  if (pending_ || fading_) {
    note("DIRECTOR: scene replacement ignored: another one is under way");
    return;
  }
  if (scene.get() == running_.get()) {
    note("DIRECTOR: replaceScene with the running scene ignored");
    return;
  }
  pending_ = std::move(scene);
  pendingFade_ = fadeSeconds > 0 ? fadeSeconds : 0;
  // the moment a scene is left: nothing of it sounds on the next screen
  departing_ = running_;
  if (sceneAudio_) sceneAudio_->silence(running_.get());
}

Scene* Director::getShownScene() const {
  // from the middle of a fade on, the incoming scene shows under the black
  if (fading_ && fadeElapsed_ + kTimeEpsilon >= fadeLength_ * 0.5) return incoming_.get();
  return running_.get();
}

double Director::fadeProgress() const {
  if (!fading_ || fadeLength_ <= 0) return 0;
  return std::min(1.0, fadeElapsed_ / fadeLength_);
}

void Director::enterScene(Ptr<Scene> scene) {
  // a scene that switched input off and left must not leave the next one deaf
  inputEnabled_ = true;
  trackers_.clear();
  if (sceneAudio_) sceneAudio_->setSource(scene.get());
  if (onSceneEntered) onSceneEntered(*scene);
  scene->enterTree(this);
  creditRunningScene();
}

void Director::leaveScene(Ptr<Scene> scene) {
  if (sceneAudio_) sceneAudio_->setSource(scene.get());
  scene->exitTree();
  // a scene gone follows no finger
  std::erase_if(followers_, [](const Tracker& f) {
    if (f.node->isRunning()) return false;
    static_cast<TouchAllAtOnceListener*>(f.listener.get())->followed_ = -1;
    return true;
  });
  if (sceneAudio_) sceneAudio_->forget(scene.get());
  if (departing_ == scene) departing_ = nullptr;
  creditRunningScene();
  // kept until the frame is over: its own handlers may still be on the stack
  released_.push_back(std::move(scene));
}

void Director::flushReplacement() {
  if (!pending_) return;
  Ptr<Scene> next = std::move(pending_);
  pending_ = nullptr;
  double fade = pendingFade_;
  pendingFade_ = 0;
  if (fade > 0) {
    incoming_ = next;
    fading_ = true;
    fadeLength_ = fade;
    fadeElapsed_ = 0;
    enterScene(next);
    return;
  }
  Ptr<Scene> old = std::move(running_);
  running_ = next;
  if (old) leaveScene(std::move(old));
  enterScene(next);
}

void Director::advanceFade(double dt) {
  if (!fading_) return;
  fadeElapsed_ += dt;
  if (fadeElapsed_ + kTimeEpsilon < fadeLength_) return;
  fading_ = false;
  Ptr<Scene> out = std::move(running_);
  running_ = std::move(incoming_);
  incoming_ = nullptr;
  // the outgoing scene's listeners may still hold touches
  trackers_.clear();
  if (out) leaveScene(std::move(out));
}

// --- input ---

void Director::queueTouch(TouchPhase phase, int id, Vec2 designPoint) {
  QueuedInput in;
  in.phase = phase;
  in.id = id;
  in.point = designPoint;
  input_.push_back(in);
}

void Director::queueKey(KeyCode key, std::optional<bool> pressed) {
  QueuedInput in;
  in.isKey = true;
  in.key = key;
  if (!pressed || *pressed) {
    in.pressed = true;
    input_.push_back(in);
  }
  if (!pressed || !*pressed) {
    in.pressed = false;
    input_.push_back(in);
  }
}

void Director::dispatchInput() {
  if (input_.empty()) return;
  std::vector<QueuedInput> batch;
  batch.swap(input_);  // what handlers queue now belongs to the next frame
  for (auto& in : batch) {
    if (in.isKey) {
      const bool deliver = inputEnabled_ && !fading_ && running_;
      // the scene being faded in already answers its keys (the home screen's back key reacts
      // from its first moment); the outgoing one has been left
      if (deliver) {
        dispatchKey(in, running_.get());
      } else if (inputEnabled_ && fading_ && incoming_) {
        if (sceneAudio_) sceneAudio_->setSource(incoming_.get());
        dispatchKey(in, incoming_.get());
        creditRunningScene();
      }
      continue;
    }
    handleTouch(in);
  }
}

void Director::handleTouch(const QueuedInput& in) {
  if (inputEnabled_ && !fading_ && running_) {
    dispatchTouch(in);
    return;
  }
  // dropped, not held for later
  if (in.phase == TouchPhase::Ended || in.phase == TouchPhase::Cancelled) {
    dropTouch(in);
  } else {
    for (auto& s : touches_)
      if (s.id == in.id) s.last = in.point;
  }
}

void Director::dropTouch(const QueuedInput& in) {
  // a touch that ends unseen cancels its one-by-one trackers and its follower
  std::vector<Tracker> mine;
  for (auto& t : trackers_)
    if (t.touchId == in.id) mine.push_back(t);
  std::erase_if(trackers_, [&](const Tracker& t) { return t.touchId == in.id; });
  std::erase_if(touches_, [&](const TouchState& s) { return s.id == in.id; });
  Touch touch;
  touch.id = in.id;
  touch.location = touch.previousLocation = touch.startLocation =
      running_ ? running_->convertToNodeSpace(in.point) : in.point;
  for (auto& t : mine) {
    auto* l = static_cast<TouchOneByOneListener*>(t.listener.get());
    if (t.node->isRunning() && l->onTouchCancelled) l->onTouchCancelled(touch);
  }
  releaseFollowers(touch, false);
}

void Director::releaseFollowers(const Touch& touch, bool ended) {
  std::vector<Tracker> mine;
  for (auto& f : followers_)
    if (f.touchId == touch.id) mine.push_back(f);
  std::erase_if(followers_, [&](const Tracker& f) { return f.touchId == touch.id; });
  const std::vector<Touch> touches{touch};
  for (auto& f : mine) {
    auto* l = static_cast<TouchAllAtOnceListener*>(f.listener.get());
    // a finger the listener let go of is no longer its business
    if (l->followed_ != touch.id) continue;
    l->followed_ = -1;
    if (!f.node->isRunning()) continue;
    // a listener switched off meanwhile still learns that its finger has gone
    bool hears = ended && l->isEnabled();
    auto& fn = hears ? l->onTouchesEnded : l->onTouchesCancelled;
    if (fn) fn(touches);
  }
}

void Director::cancelTouches() {
  std::vector<TouchState> held = touches_;
  for (auto& s : held) {
    QueuedInput in;
    in.phase = TouchPhase::Cancelled;
    in.id = s.id;
    in.point = s.last;
    handleTouch(in);
  }
}

std::vector<Director::HeldTouch> Director::heldTouches() const {
  std::vector<HeldTouch> out;
  for (auto& s : touches_) out.push_back({s.id, s.last});
  return out;
}

std::vector<Director::ListenerEntry> Director::collectListeners(EventListener::Kind kind,
                                                               Scene* scene) const {
  std::vector<Node*> nodes;
  // draw order: children with negative z, the node, the other children; invisible subtrees out
  auto gather = [&](auto& self, Node* n) -> void {
    if (!n->isVisible()) return;
    auto kids = n->sortedChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) self(self, kids[i]);
    for (auto& l : n->getListeners())
      if (l->kind() == kind) {
        nodes.push_back(n);
        break;
      }
    for (; i < kids.size(); ++i) self(self, kids[i]);
  };
  if (!scene) scene = running_.get();
  if (scene) gather(gather, scene);
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](Node* a, Node* b) { return a->getGlobalZOrder() < b->getGlobalZOrder(); });
  std::vector<ListenerEntry> out;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    for (auto& l : (*it)->getListeners())
      if (l->kind() == kind) out.push_back({Ptr<Node>(*it), l});
  return out;
}

void Director::dispatchTouch(const QueuedInput& in) {
  // points are kept in the view's space and handed out in the scene's
  AffineTransform toScene = running_->worldToNodeTransform();
  Vec2 start = in.point, previous = in.point;
  auto state = std::find_if(touches_.begin(), touches_.end(),
                            [&](const TouchState& s) { return s.id == in.id; });
  if (in.phase == TouchPhase::Began) {
    // a new start of a known finger: its old end never came
    std::erase_if(trackers_, [&](const Tracker& t) { return t.touchId == in.id; });
    if (state != touches_.end()) {
      Touch old;
      old.id = in.id;
      old.location = old.previousLocation = toScene.apply(state->last);
      old.startLocation = toScene.apply(state->start);
      touches_.erase(state);
      releaseFollowers(old, false);
    }
    touches_.push_back({in.id, in.point, in.point, true});
  } else if (state != touches_.end()) {
    previous = state->last;
    start = state->start;
    state->last = in.point;
  }
  Touch touch;
  touch.id = in.id;
  touch.location = toScene.apply(in.point);
  touch.previousLocation = toScene.apply(previous);
  touch.startLocation = toScene.apply(start);

  bool claimed = false;
  if (in.phase == TouchPhase::Began) {
    for (auto& e : collectListeners(EventListener::Kind::TouchOneByOne)) {
      auto* l = static_cast<TouchOneByOneListener*>(e.listener.get());
      if (!l->isEnabled() || !e.node->isRunning() || !l->onTouchBegan) continue;
      if (!l->onTouchBegan(touch)) continue;
      trackers_.push_back({in.id, e.listener, e.node});
      if (l->swallowTouches) {
        claimed = true;
        break;
      }
    }
  } else {
    std::vector<Tracker> mine;
    for (auto& t : trackers_)
      if (t.touchId == in.id) mine.push_back(t);
    for (auto& t : mine) {
      auto* l = static_cast<TouchOneByOneListener*>(t.listener.get());
      if (!l->isEnabled() || !t.node->isRunning()) continue;
      auto& fn = in.phase == TouchPhase::Moved   ? l->onTouchMoved
                 : in.phase == TouchPhase::Ended ? l->onTouchEnded
                                                 : l->onTouchCancelled;
      if (fn) fn(touch);
      if (l->swallowTouches) claimed = true;
    }
    if (in.phase == TouchPhase::Ended || in.phase == TouchPhase::Cancelled) {
      std::erase_if(trackers_, [&](const Tracker& t) { return t.touchId == in.id; });
      std::erase_if(touches_, [&](const TouchState& s) { return s.id == in.id; });
    }
  }
  const bool ends = in.phase == TouchPhase::Ended || in.phase == TouchPhase::Cancelled;
  if (claimed) {
    if (ends) releaseFollowers(touch, false);
    return;
  }
  if (ends) releaseFollowers(touch, in.phase == TouchPhase::Ended);

  std::vector<Touch> touches{touch};
  for (auto& e : collectListeners(EventListener::Kind::TouchAllAtOnce)) {
    auto* l = static_cast<TouchAllAtOnceListener*>(e.listener.get());
    if (!l->isEnabled() || !e.node->isRunning()) continue;
    if (l->followsOneFinger) {
      // ends went to the follower above; of the rest, only its own finger's moves and a
      // first finger's start
      if (in.phase == TouchPhase::Moved && l->followed_ == in.id && l->onTouchesMoved)
        l->onTouchesMoved(touches);
      if (in.phase == TouchPhase::Began && l->followed_ != -1 && l->followed_ != in.id &&
          l->yieldsFinger && l->yieldsFinger())
        l->followed_ = -1;
      if (in.phase == TouchPhase::Began && l->followed_ == -1) {
        l->followed_ = in.id;
        followers_.push_back({in.id, e.listener, e.node});
        if (l->onTouchesBegan) l->onTouchesBegan(touches);
      }
      continue;
    }
    auto& fn = in.phase == TouchPhase::Began   ? l->onTouchesBegan
               : in.phase == TouchPhase::Moved ? l->onTouchesMoved
               : in.phase == TouchPhase::Ended ? l->onTouchesEnded
                                               : l->onTouchesCancelled;
    if (fn) fn(touches);
  }
}

void Director::dispatchKey(const QueuedInput& in, Scene* scene) {
  for (auto& e : collectListeners(EventListener::Kind::Keyboard, scene)) {
    auto* l = static_cast<KeyboardListener*>(e.listener.get());
    if (!l->isEnabled() || !e.node->isRunning()) continue;
    auto& fn = in.pressed ? l->onKeyPressed : l->onKeyReleased;
    if (fn) fn(in.key);
  }
}

// --- threads ---

void Director::postToMainThread(std::function<void()> fn, bool runNowIfMain) {
  if (!fn) return;
  if (runNowIfMain && onMainThread()) {
    fn();
    return;
  }
  std::lock_guard lock(queueMutex_);
  queue_.push_back(std::move(fn));
}

bool Director::onMainThread() const { return std::this_thread::get_id() == mainThread_.load(); }

void Director::adoptCurrentThread() { mainThread_ = std::this_thread::get_id(); }

}  // namespace bv
