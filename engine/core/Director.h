// The director runs one scene at a time and owns the frame step.
//
// step(dt) reads top to bottom: drain the main-thread queue, dispatch queued input, schedules,
// actions, per-frame updates (particles), then flush removals and scene replacement. Drawing is
// separate (drawFrame), so headless runs draw only when pixels are asked for.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/DirectorPart.h"
#include "engine/core/DrawList.h"
#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneAudio.h"
#include "engine/services/Services.h"

namespace bv {

enum class ResolutionPolicy {
  FixedWidth,   // the design width fills the window width; the visible height follows its aspect
  FixedHeight,  // the design height fills the window height; the visible width follows
};

class Director {
 public:
  explicit Director(Services services);
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // the director whose scene is being built or stepped on this thread (the last one made
  // or stepped); what Sprite::create and friends use to find their caches
  static Director* current();
  void makeCurrent();
  // no director is current on this thread (a host thread whose game may be torn down elsewhere)
  static void clearCurrent();

  Services& services() { return services_; }
  Log& log() { return *services_.log; }
  Random& random() { return *services_.random; }
  // the player as scenes reach it: effects are credited to the scene that started them, and a
  // scene that is left is silenced (SceneAudio)
  Audio& audio() { return *services_.audio; }
  // a player plugged in after construction; it is wrapped like the one the director was given
  void setAudio(Audio* player);
  // the part kept under `key` (an address the part's own layer owns), or null
  DirectorPart* part(const void* key) const;
  // one part per key
  DirectorPart& addPart(const void* key, std::unique_ptr<DirectorPart> part);

  // --- view ---
  void setFrameSize(Size windowPixels);
  Size getFrameSize() const { return frameSize_; }
  void setDesignResolution(Size design, ResolutionPolicy policy);
  Size getWinSize() const { return winSize_; }  // the design resolution as adjusted by the policy
  Size getVisibleSize() const { return winSize_; }
  Vec2 getVisibleOrigin() const { return {0, 0}; }
  float getViewScale() const { return viewScale_; }  // device pixels per design unit
  void setContentScaleFactor(float f) { contentScale_ = f; }
  float getContentScaleFactor() const { return contentScale_; }
  // window pixels (origin top-left) to design units (origin bottom-left), and back
  Vec2 windowToDesign(Vec2 px) const;
  Vec2 designToWindow(Vec2 p) const;

  // --- frame loop ---
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  // one frame; while the loop is stopped it only runs what was posted to the main thread.
  // A frame advances the world by at most getMaxFrameTime(): after a host stalls (a call, a
  // slow frame) the game goes on from where it was instead of catching up in one frame.
  void step(double dt);
  // seconds; 0.1 unless set (six frames at 60 Hz); tests that step long spells at once and
  // mean it exactly set it higher
  void setMaxFrameTime(double seconds) { maxFrameTime_ = seconds > 0 ? seconds : kMaxFrameTime; }
  double getMaxFrameTime() const { return maxFrameTime_; }
  static constexpr double kMaxFrameTime = 0.1;
  // virtual seconds stepped so far; inside a step, the time that step brings the world to
  double time() const { return time_; }
  uint64_t frameCount() const { return frames_; }
  // something will go on in the frames to come without any input: actions, schedules or
  // updates running, a fade or a scene change under way, input or calls waiting to be run. When
  // not, and the last frame drew nothing new, a host may stop asking for frames until input or
  // a callback of its own comes.
  bool hasWork();
  // `pixelScale`: target pixels per design unit, when the target is not the frame's size (0:
  // the view's own scale)
  void drawFrame(DrawList& out, float pixelScale = 0);
  // while a fade has not yet reached its middle, the incoming scene's draw list alone (what the
  // compositor can get ready before it shows); empty otherwise
  void drawIncomingFrame(DrawList& out, float pixelScale = 0);

  // --- scenes ---
  void runWithScene(Ptr<Scene> scene);
  // takes effect at the end of the frame (at once when no scene is running); a request while
  // another is pending or fading is ignored. From an accepted request on, the outgoing scene is
  // silent: its effects stop, and none it asks for starts while it fades out.
  void replaceScene(Ptr<Scene> scene);
  void replaceScene(Ptr<Scene> scene, double fadeSeconds);  // through black
  Scene* getRunningScene() const { return running_.get(); }
  Scene* getIncomingScene() const { return incoming_.get(); }
  // the scene drawFrame shows: the running one, or the incoming one from the middle of a fade
  Scene* getShownScene() const;
  bool isTransitioning() const { return fading_; }
  bool isReplacementPending() const { return static_cast<bool>(pending_); }
  // the scene that has been left and is on its way out (still running until its fade ends)
  Scene* getDepartingScene() const { return departing_.get(); }
  // how far a running fade has gone, 0..1
  double fadeProgress() const;

  // --- input ---
  // queued and dispatched at the input stage of the next frame, in order. Points are design
  // units of the view (origin bottom-left; windowToDesign gives them); listeners get them in
  // the running scene's coordinates, which differ only while the scene itself is scaled.
  void queueTouch(TouchPhase phase, int id, Vec2 designPoint);
  // no phase: a whole stroke, press then release (the game reacts on release); true: the
  // press alone, false: the release alone (a window's key-down and key-up)
  void queueKey(KeyCode key, std::optional<bool> pressed = std::nullopt);
  // while a fade runs touches are dropped, and keys go to the incoming scene alone (a replacement
  // it asks for is refused like any other during a fade)
  void setInputEnabled(bool on) { inputEnabled_ = on; }
  bool isInputEnabled() const { return inputEnabled_; }
  // every finger held down now ends as cancelled, at once (the app going to the background:
  // the host will not report their ends). Main thread only.
  void cancelTouches();
  struct HeldTouch {
    int id;
    Vec2 point;  // design units of the view, as queued
  };
  // the fingers down now, in the order they went down
  std::vector<HeldTouch> heldTouches() const;

  // --- threads ---
  // safe from any thread; runs at the start of the next frame (at once on the main thread when
  // runNowIfMain is set)
  void postToMainThread(std::function<void()> fn, bool runNowIfMain = false);
  bool onMainThread() const;
  // the calling thread becomes the main thread (a host whose frames move to another thread);
  // only between frames, by the code that serialises them
  void adoptCurrentThread();

  // --- registry of nodes with schedules or actions (used by Node) ---
  void registerActive(Node* n);
  void unregisterActive(Node* n);
  // the frame whose schedule (or action) stage first steps work added now: this one while that
  // stage is still to come, else the next, whichever node the work is on and wherever that
  // node stands in the registry
  uint64_t firstScheduleFrame() const { return firstFrameOf(Stage::Schedules); }
  uint64_t firstActionFrame() const { return firstFrameOf(Stage::Actions); }
  // an observer called after each step (profilers, the driver)
  std::function<void(Director&)> afterStep;
  // called as each scene is entered (first run, replacement, the start of a fade), before its
  // nodes hear onEnter: the game shapes every scene the same way there (the banner squeeze)
  std::function<void(Scene&)> onSceneEntered;

 private:
  struct QueuedInput {
    bool isKey = false;
    TouchPhase phase = TouchPhase::Began;
    int id = 0;
    Vec2 point;
    KeyCode key = KeyCode::Back;
    bool pressed = false;
  };
  struct ListenerEntry {
    Ptr<Node> node;
    std::shared_ptr<EventListener> listener;
  };
  void dispatchInput();
  void handleTouch(const QueuedInput& in);
  void dispatchTouch(const QueuedInput& in);
  // the end of a touch no listener could hear: trackers and followers get it as cancelled
  void dropTouch(const QueuedInput& in);
  // hands a followed finger's end to its follower and lets it go
  void releaseFollowers(const Touch& touch, bool ended);
  void dispatchKey(const QueuedInput& in, Scene* scene);
  // listeners of the scene's visible nodes (the running scene's by default), front-most first
  std::vector<ListenerEntry> collectListeners(EventListener::Kind kind,
                                              Scene* scene = nullptr) const;
  void flushReplacement();
  void enterScene(Ptr<Scene> scene);
  void leaveScene(Ptr<Scene> scene);
  void advanceFade(double dt);
  template <class F>
  void walkActive(F&& f);
  void compactActive();
  // effects from here on are the running scene's
  void creditRunningScene();
  void updateView();
  void note(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  Services services_;
  std::unique_ptr<SceneAudio> sceneAudio_;  // wraps the audio the director was given
  std::vector<std::pair<const void*, std::unique_ptr<DirectorPart>>> parts_;

  Size frameSize_{640, 1136};
  Size designSize_{640, 1136};
  Size winSize_{640, 1136};
  ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;
  float viewScale_ = 1;
  float contentScale_ = 1;

  // where step() is: stages in frame order, Between outside a step
  enum class Stage { Between, Posted, Input, Schedules, Actions, Updates, Closing };
  uint64_t firstFrameOf(Stage s) const {
    return stage_ == Stage::Between || stage_ >= s ? frames_ + 1 : frames_;
  }
  Stage stage_ = Stage::Between;

  double interval_ = 1.0 / 60.0;
  double maxFrameTime_ = kMaxFrameTime;
  bool animating_ = true;
  double time_ = 0;
  uint64_t frames_ = 0;

  Ptr<Scene> running_;
  Ptr<Scene> incoming_;  // during a fade
  Ptr<Scene> pending_;
  Ptr<Scene> departing_;  // left but not yet gone: its code still runs, its effects may not
  double pendingFade_ = 0;
  bool fading_ = false;
  double fadeLength_ = 0, fadeElapsed_ = 0;
  std::vector<Ptr<Scene>> released_;  // outgoing scenes, dropped after the frame
  int trimCountdown_ = 0;             // frames until the texture cache is trimmed again

  std::vector<QueuedInput> input_;
  struct TouchState { int id; Vec2 start, last; bool active; };
  std::vector<TouchState> touches_;
  // one-by-one listeners that took a touch at its start, front-most first
  struct Tracker {
    int touchId;
    std::shared_ptr<EventListener> listener;
    Ptr<Node> node;
  };
  std::vector<Tracker> trackers_;
  // all-at-once listeners that follow one finger, with the finger each follows
  std::vector<Tracker> followers_;
  bool inputEnabled_ = true;

  // slots of departed nodes are nulled, and compacted at the end of the step
  std::vector<Node*> active_;
  bool activeDirty_ = false;

  std::mutex queueMutex_;
  std::deque<std::function<void()>> queue_;
  std::atomic<std::thread::id> mainThread_;
};

}  // namespace bv
