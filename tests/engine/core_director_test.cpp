// Director: screen fitting, scene replacement with and without fades, the frame loop, threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "engine/core/Event.h"
#include "engine/services/AudioRecorder.h"
#include "tests/engine/core_util.h"

using namespace bv;
using coretest::Probe;
using coretest::sceneWith;
using Lines = std::vector<std::string>;

namespace {

// One screen and what it should give: frame is in window pixels, winSize in design units, and
// viewScale is the number of pixels per design unit.
struct FitCase {
  Size frame;
  ResolutionPolicy policy;
  float viewScale;
  Size winSize;
};

// The policy names the side that keeps its design length, 640 wide or 1136 high; the other side
// follows from the scale. For 1080x2340 at fixed width the scale is 1080 / 640 = 1.6875 and the
// height 2340 / 1.6875 = 1386.67. For 1536x2048 at fixed height it is 2048 / 1136 = 1.8028, and
// the width 1536 / 1.8028 = 852.
const FitCase kFits[] = {
    {{640, 1136}, ResolutionPolicy::FixedWidth, 1, {640, 1136}},
    {{1080, 2340}, ResolutionPolicy::FixedWidth, 1.6875f, {640, 1386.6667f}},
    {{320, 480}, ResolutionPolicy::FixedWidth, 0.5f, {640, 960}},
    {{1536, 2048}, ResolutionPolicy::FixedHeight, 1.8028169f, {852, 1136}},
    {{2340, 1080}, ResolutionPolicy::FixedHeight, 0.9507042f, {2461.3333f, 1136}},
};

TEST(ScreenFit, PoliciesGiveTheViewScaleAndVisibleSize) {
  for (const FitCase& c : kFits) {
    bvtest::SceneHarness::Options o = coretest::noContent();
    o.frame = c.frame;
    o.policy = c.policy;
    bvtest::SceneHarness h(o);
    Director& d = h.director();
    SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
    EXPECT_NEAR(d.getViewScale(), c.viewScale, 1e-5);
    EXPECT_NEAR(d.getWinSize().width, c.winSize.width, 1e-2);
    EXPECT_NEAR(d.getWinSize().height, c.winSize.height, 1e-2);
    EXPECT_EQ(d.getVisibleSize(), d.getWinSize());
    // window pixels have their origin top-left, design units bottom-left
    Vec2 bottomLeft = d.windowToDesign({0, c.frame.height});
    EXPECT_NEAR(bottomLeft.x, 0, 1e-3);
    EXPECT_NEAR(bottomLeft.y, 0, 1e-2);
    Vec2 topRight = d.windowToDesign({c.frame.width, 0});
    EXPECT_NEAR(topRight.x, d.getWinSize().width, 1e-2);
    EXPECT_NEAR(topRight.y, d.getWinSize().height, 1e-2);
    // Going there and back must return the same pixel, which fails if only one of the two
    // conversions flips the y axis or applies the scale.
    Vec2 back = d.designToWindow(d.windowToDesign({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-2);
    EXPECT_NEAR(back.y, 456, 1e-2);
  }
}

TEST(ScreenFit, LayersAndScenesTakeTheVisibleSize) {
  bvtest::SceneHarness::Options o = coretest::noContent();
  o.frame = {1080, 2340};
  bvtest::SceneHarness h(o);
  // Neither create call is handed a size, so the harness must exist first: its director supplies
  // one.
  EXPECT_EQ(Layer::create()->getContentSize(), h.director().getVisibleSize());
  EXPECT_EQ(Scene::create()->getContentSize(), h.director().getVisibleSize());
}

TEST(ScreenFit, BadSizesAreRefusedAndLogged) {
  bvtest::SceneHarness h(coretest::noContent());
  h.director().setFrameSize({0, 100});
  h.director().setDesignResolution({640, -1}, ResolutionPolicy::FixedHeight);
  // A refused size leaves the earlier fit in force. Had the height of -1 been taken, the scale
  // would have come out negative.
  EXPECT_EQ(h.director().getViewScale(), 1.0f);
  EXPECT_TRUE(h.logContains("refused"));
}

struct Flow {
  Lines log;  // outlives the harness: layers write into it as they are destroyed
  bvtest::SceneHarness h{coretest::noContent()};
  // The scene holds the only lasting reference to its Probe, so "destroyed" in the log tells when
  // the scene itself was let go.
  Ptr<Scene> scene(const std::string& name) { return sceneWith(make<Probe>(name, &log)); }
};

TEST(Replace, AtTheEndOfTheFrameOldExitsThenNewEnters) {
  Flow f;
  f.h.run(f.scene("A"));
  EXPECT_EQ(f.log, (Lines{"A enter"}));  // the first scene enters at once
  // Input is switched off on purpose, so that the check after the swap can show that the
  // replacement turned it back on.
  f.h.director().setInputEnabled(false);
  f.h.director().replaceScene(f.scene("B"));
  EXPECT_TRUE(f.h.director().isReplacementPending());
  // The request alone neither exits A nor enters B; both wait for the end of the frame.
  EXPECT_EQ(f.log.size(), 1u);
  f.h.frames(1);
  // A is destroyed last because the director holds on to it until B has entered.
  EXPECT_EQ(f.log, (Lines{"A enter", "A exit", "B enter", "A destroyed"}));
  EXPECT_TRUE(f.h.director().isInputEnabled());  // a new scene is never deaf
  EXPECT_EQ(static_cast<Probe*>(f.h.scene()->mainLayer())->name(), "B");
}

TEST(Replace, ASecondRequestWhilePendingOrFadingIsIgnored) {
  Flow f;
  f.h.run(f.scene("A"));
  f.h.director().replaceScene(f.scene("B"));
  f.h.director().replaceScene(f.scene("C"));  // two back-key handlers answering one press
  f.h.frames(1);
  f.h.director().replaceScene(f.scene("D"), 0.5);
  f.h.frames(10);
  f.h.director().replaceScene(f.scene("E"));  // during the fade
  f.h.step(1);
  auto* main = static_cast<Probe*>(f.h.scene()->mainLayer());
  EXPECT_EQ(main->name(), "D");
  // C and E die as soon as they are refused, since nothing else holds them, and so never log an
  // enter. D enters when its fade starts, while B exits only when the fade ends, hence "D enter"
  // before "B exit".
  EXPECT_EQ(f.log, (Lines{"A enter", "C destroyed", "A exit", "B enter", "A destroyed", "D enter",
                        "E destroyed", "B exit", "B destroyed"}));
  EXPECT_TRUE(f.h.logContains("ignored"));
}

// a layer whose touch handler replaces its own scene and then goes on using itself
class SelfReplacing : public Probe {
 public:
  // Takes a function rather than a finished scene, so the replacement is created inside the touch
  // handler, at the moment it is asked for.
  SelfReplacing(std::string name, Lines* log, std::function<Ptr<Scene>()> next)
      : Probe(std::move(name), log), next_(std::move(next)) {
    auto l = TouchAllAtOnceListener::create();
    l->onTouchesBegan = [this](const std::vector<Touch>&) {
      getDirector()->replaceScene(next_());
      setTag(42);  // touches members after asking to be replaced
      runAction(fadeOut(1));
      scheduleOnce([] {}, 1, "later");
      removeAllChildren();
      touched = true;
    };
    addListener(l);
    addChild(Node::create());
  }
  // Set by the handler's last statement, so true means the handler ran through to its end after
  // asking for the replacement.
  bool touched = false;

 private:
  std::function<Ptr<Scene>()> next_;
};

TEST(Replace, AHandlerThatReplacesItsOwnSceneKeepsRunningSafely) {
  Flow f;
  // A copy outside the layer: by the time the test checks it, the layer has been destroyed.
  bool touched = false;
  {
    // The inner scope drops the test's own reference to the layer. Without it the layer would
    // outlive the frame, and "A destroyed" would be missing from the log.
    auto layer = make<SelfReplacing>("A", &f.log, [&] { return f.scene("B"); });
    f.h.run(sceneWith(layer));
    // behind the layer's own listener: sees what the handler left behind
    auto l = TouchAllAtOnceListener::create();
    // A raw pointer, because capturing the Ptr in a listener on the layer's own scene would keep
    // the layer alive. It is read only during the touch, before the scene is released.
    SelfReplacing* raw = layer.get();
    l->onTouchesBegan = [&touched, raw](const std::vector<Touch>&) { touched = raw->touched; };
    f.h.scene()->addListener(l);
  }
  f.h.director().queueTouch(TouchPhase::Began, 0, {1, 1});
  f.h.frames(1);
  EXPECT_TRUE(touched);
  // the old scene is released after the frame, once the new one has entered
  EXPECT_EQ(f.log, (Lines{"A enter", "A exit", "B enter", "A destroyed"}));
}

TEST(Fade, IncomingTimelineStartsWithTheFadeAndInputWaitsForItsEnd) {
  Flow f;
  auto a = make<Probe>("A", &f.log);
  auto b = make<Probe>("B", &f.log);
  Lines events;
  auto touch = TouchAllAtOnceListener::create();
  touch->onTouchesBegan = [&](const std::vector<Touch>&) { events.push_back("B touched"); };
  b->addListener(touch);
  int outgoingTicks = 0;
  // An interval of 0 fires once a frame, so the count equals the number of frames A has run.
  a->schedule([&](float) { ++outgoingTicks; }, 0, "tick");
  // B is in no running scene yet, so neither this timer nor the action below starts counting until
  // B enters with the fade.
  b->scheduleOnce([&] { events.push_back("B at " + std::to_string(f.h.director().frameCount())); }, 1.0, "k");
  b->runAction(sequence({delay(0.25), call([&] { events.push_back("B action at " + std::to_string(f.h.director().frameCount())); })}));

  f.h.run(sceneWith(a));
  f.h.frames(10);
  f.h.director().setInputEnabled(false);
  f.h.director().replaceScene(sceneWith(b), 0.5);
  f.h.frames(1);  // frame 11: the fade starts at its end, and B enters
  Director& d = f.h.director();
  EXPECT_TRUE(d.isTransitioning());
  EXPECT_TRUE(d.isInputEnabled());
  // During the fade the incoming scene is reached through its own getter; the running scene is
  // still A until the fade ends.
  EXPECT_EQ(d.getIncomingScene()->mainLayer(), b.get());
  EXPECT_EQ(f.log, (Lines{"A enter", "B enter"}));

  f.h.tap({1, 1});  // frames 12 and 13: inside the fade, so not delivered (nor later)
  f.h.frames(27);   // frame 40: 29 of the fade's 30 frames
  EXPECT_TRUE(d.isTransitioning());
  EXPECT_EQ(f.h.scene()->mainLayer(), a.get());
  EXPECT_EQ(outgoingTicks, 40);  // the outgoing scene runs during the fade
  f.h.frames(1);  // frame 41 ends the fade
  EXPECT_FALSE(d.isTransitioning());
  EXPECT_EQ(f.h.scene()->mainLayer(), b.get());
  EXPECT_EQ(f.log, (Lines{"A enter", "B enter", "A exit"}));
  f.h.frames(1);
  // A ticked in frame 41, the one that ended the fade, and not in frame 42.
  EXPECT_EQ(outgoingTicks, 41);  // stopped when the fade ended
  // The action was due 0.25 s, or 15 frames, after B entered in frame 11: 11 + 15 = 26. The tap
  // made during the fade is absent, so it was dropped and not held back.
  EXPECT_EQ(events, (Lines{"B action at 26"}));

  f.h.tap({1, 1});
  // One second is 60 frames, so the timer fires in frame 11 + 60 = 71.
  f.h.step(1);
  // B's one-second schedule counts from the start of the fade (after frame 11)
  EXPECT_EQ(events, (Lines{"B action at 26", "B touched", "B at 71"}));
}

// The shade's alpha climbs to 255 over the first half of the fade and falls back over the second.
// With 1 s, or 60 frames, 15 frames in is a quarter of the way and gives 2 * 0.25 * 255 = 127.5,
// which the test accepts as 128 give or take 1.
TEST(Fade, DrawsTheOutgoingSceneThenTheIncomingUnderBlack) {
  Flow f;
  auto red = ColorLayer::create({255, 0, 0, 255});
  auto blue = ColorLayer::create({0, 0, 255, 255});
  f.h.run(sceneWith(red));
  f.h.director().replaceScene(sceneWith(blue), 1.0);
  f.h.frames(1);
  struct Seen {
    uint8_t sceneRed;
    uint8_t black;
  };
  // Draws without stepping, so a look does not move the fade on. It expects exactly two items: one
  // scene's colour layer, then an untextured quad over the whole design area. The scene's red
  // value tells which scene was drawn: 255 for the outgoing, 0 for the incoming.
  auto look = [&] {
    DrawList list;
    f.h.director().drawFrame(list);
    EXPECT_EQ(list.items.size(), 2u);
    const DrawItem& scene = list.items.front();
    const DrawItem& shade = list.items.back();
    EXPECT_EQ(shade.texture.get(), nullptr);
    EXPECT_EQ(shade.quad, Rect(0, 0, 640, 1136));
    return Seen{scene.color.r, shade.color.a};
  };
  Seen s0 = look();
  EXPECT_EQ(s0.sceneRed, 255);
  EXPECT_EQ(s0.black, 0);
  f.h.frames(15);  // a quarter
  Seen s1 = look();
  EXPECT_EQ(s1.sceneRed, 255);
  EXPECT_NEAR(s1.black, 128, 1);
  f.h.frames(15);  // half: fully black, the incoming scene below
  Seen s2 = look();
  // The switch has already happened at the exact midpoint, where full black hides it.
  EXPECT_EQ(s2.sceneRed, 0);
  EXPECT_EQ(s2.black, 255);
  f.h.frames(15);
  EXPECT_NEAR(look().black, 128, 1);
  f.h.frames(15);
  DrawList list;
  f.h.director().drawFrame(list);
  ASSERT_EQ(list.items.size(), 1u);  // fade over: no shade
  EXPECT_EQ(list.items[0].color.b, 255);
}

TEST(Replace, EveryEnteredSceneIsShownToTheHookBeforeItsNodesEnter) {
  Flow f;
  // The cast relies on every scene in this test having a Probe as its main layer.
  f.h.director().onSceneEntered = [&](Scene& s) {
    f.log.push_back(static_cast<Probe*>(s.mainLayer())->name() + " seen");
  };
  f.h.run(f.scene("A"));                          // the first scene
  f.h.director().replaceScene(f.scene("B"));      // a plain replacement
  f.h.frames(1);
  f.h.director().replaceScene(f.scene("C"), 0.5);  // a fade: seen as it starts
  f.h.frames(1);
  // There is no "B exit": only the first frame of the last fade has run, so B is still the running
  // scene.
  EXPECT_EQ(f.log, (Lines{"A seen", "A enter", "A exit", "B seen", "B enter", "A destroyed",
                          "C seen", "C enter"}));
  f.h.director().onSceneEntered = nullptr;
}

// With no scene to fade out from, the 0.5 s is ignored and A enters inside the call, before any
// frame.
TEST(Fade, ReplacementBeforeAnySceneRunsTakesEffectAtOnce) {
  Flow f;
  f.h.director().replaceScene(f.scene("A"), 0.5);
  EXPECT_EQ(f.log, (Lines{"A enter"}));
  EXPECT_FALSE(f.h.director().isTransitioning());
}

TEST(FrameLoop, StoppedLoopStepsNothing) {
  Flow f;
  int ticks = 0;
  auto a = make<Probe>("A", &f.log);
  a->schedule([&](float) { ++ticks; }, 0, "tick");
  f.h.run(sceneWith(a));
  f.h.frames(3);
  f.h.director().stopAnimation();
  f.h.frames(10);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(f.h.director().frameCount(), 3u);
  EXPECT_DOUBLE_EQ(f.h.director().time(), 3 / 60.0);
  f.h.director().startAnimation();
  f.h.frames(2);
  // 3 + 2: the ten frames passed while the loop was stopped are not made up afterwards.
  EXPECT_EQ(ticks, 5);
}

// A host that stalls (a phone call, a slow frame) passes a long frame time: the world moves on
// by a bounded step, with no burst of missed firings; what is not a time moves nothing.
TEST(FrameLoop, AFrameAdvancesTheWorldByABoundedTime) {
  // A schedule fires once for each interval that fits into the step: 0.1 / 0.02 = 5, while 1/60 s
  // is shorter than one interval and gives 0. The 5 s stall would be 250 firings if it were not
  // cut to the maximum first.
  struct Case {
    const char* name;
    double dt;
    double advanced;  // seconds
    int ticks;        // of a schedule every 0.02 s
  } cases[] = {
      {"one frame", 1.0 / 60, 1.0 / 60, 0},
      {"six frames", 0.1, 0.1, 5},
      {"a stall", 5.0, Director::kMaxFrameTime, 5},
      {"forever", INFINITY, Director::kMaxFrameTime, 5},
      {"backwards", -1.0, 0, 0},
      {"not a number", NAN, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flow f;
    int ticks = 0;
    auto a = make<Probe>("A", &f.log);
    a->schedule([&](float) { ++ticks; }, 0.02f, "tick");
    f.h.run(sceneWith(a));
    f.h.director().step(c.dt);
    EXPECT_NEAR(f.h.director().time(), c.advanced, 1e-9);
    EXPECT_EQ(ticks, c.ticks);
  }
  // a longer bound for a caller that means a long step
  Flow f;
  f.h.run(f.scene("A"));
  // The bound is now above the 2.5 s step, so the step passes through whole.
  f.h.director().setMaxFrameTime(3);
  f.h.director().step(2.5);
  EXPECT_DOUBLE_EQ(f.h.director().time(), 2.5);
  f.h.director().setMaxFrameTime(0);  // no bound is not a bound: back to the default
  EXPECT_EQ(f.h.director().getMaxFrameTime(), Director::kMaxFrameTime);
}

// Adds up the seconds it is told to advance; the other calls do nothing or give a fixed answer.
struct CountingAudio final : Audio {
  double advanced = 0;
  void playMusic(const std::string&, bool) override {}
  void stopMusic() override {}
  void setMusicVolume(float) override {}
  float getMusicVolume() const override { return 1; }
  int playEffect(const std::string&, bool, float, float, float) override { return 1; }
  void stopEffect(int) override {}
  void stopAllEffects() override {}
  void setEffectsVolume(float) override {}
  float getEffectsVolume() const override { return 1; }
  bool isEffectPlaying(int) const override { return false; }
  void advance(double s) override { advanced += s; }
};

TEST(FrameLoop, EachStepAdvancesTheAudioAndCallsTheObserver) {
  Flow f;
  CountingAudio audio;
  f.h.setAudio(&audio);
  int observed = 0;
  // Keeps the frame count from the latest call. It ends at 30 because 0.5 s is 30 frames and the
  // count already includes the frame just stepped.
  f.h.director().afterStep = [&](Director& d) { observed = int(d.frameCount()); };
  f.h.run(f.scene("A"));
  f.h.step(0.5);
  EXPECT_NEAR(audio.advanced, 0.5, 1e-9);
  EXPECT_EQ(observed, 30);
}

TEST(Threads, PostedWorkRunsAtTheStartOfTheNextFrame) {
  Flow f;
  Director& d = f.h.director();
  std::atomic<int> posted{0};
  Lines order;
  auto a = make<Probe>("A", &f.log);
  a->schedule([&](float) { order.push_back("schedule"); }, 0, "tick");
  f.h.run(sceneWith(a));
  bool workerOnMain = true;
  // The worker only queues closures, and they run on the main thread, so order needs no lock.
  // Joining before the checks also makes workerOnMain readable here.
  std::thread worker([&] {
    workerOnMain = d.onMainThread();
    for (int i = 0; i < 100; ++i) d.postToMainThread([&] { ++posted; });
    d.postToMainThread([&] { order.push_back("posted"); }, true);  // not the main thread: queued
  });
  worker.join();
  EXPECT_FALSE(workerOnMain);
  EXPECT_TRUE(d.onMainThread());
  // The worker has finished, yet nothing has run: queued work waits for a frame.
  EXPECT_EQ(posted, 0);
  f.h.frames(1);
  EXPECT_EQ(posted, 100);
  EXPECT_EQ(order, (Lines{"posted", "schedule"}));
  bool now = false;
  // With true, a call from the main thread runs the work before returning, so no frame is needed.
  d.postToMainThread([&] { now = true; }, true);
  EXPECT_TRUE(now);
}

TEST(Threads, CurrentDirectorFollowsConstructionStepsAndDestruction) {
  auto a = std::make_unique<bvtest::SceneHarness>(coretest::noContent());
  EXPECT_EQ(Director::current(), &a->director());
  {
    bvtest::SceneHarness b(coretest::noContent());
    EXPECT_EQ(Director::current(), &b.director());
    // Stepping a director makes it current, which takes the place back from b.
    a->frames(1);
    EXPECT_EQ(Director::current(), &a->director());
    // Makes b current again so that its destruction has something to clear; a is not put back in
    // its place.
    b.director().makeCurrent();
  }
  EXPECT_EQ(Director::current(), nullptr);  // b was current when it went
  a->director().makeCurrent();
  Director* other = nullptr;
  std::thread([&] { other = Director::current(); }).join();
  EXPECT_EQ(other, nullptr);  // one per thread
  a.reset();
  EXPECT_EQ(Director::current(), nullptr);
}

TEST(Teardown, TheRunningSceneExitsWhenTheDirectorGoes) {
  Lines log;
  {
    bvtest::SceneHarness h(coretest::noContent());
    auto a = make<Probe>("A", &log);
    // An action that never finishes must not keep its layer alive past the director.
    a->runAction(repeatForever(rotateBy(1, 360)));
    h.run(sceneWith(a));
    h.frames(2);
  }
  EXPECT_EQ(log, (Lines{"A enter", "A exit", "A destroyed"}));
}

}  // namespace

// --- a scene that is left is silent ---

struct Sounding {
  // Members are destroyed in reverse order, so the harness goes first, while the log and the
  // recorder that its scenes use still exist.
  Lines log;
  AudioRecorder audio;
  bvtest::SceneHarness h{coretest::noContent()};
  Sounding() { h.setAudio(&audio); }
  // Hands the layer back as a raw pointer, valid only as long as something holds the scene.
  Ptr<Scene> scene(const std::string& name, Probe** layer) {
    auto p = make<Probe>(name, &log);
    *layer = p.get();
    return sceneWith(p);
  }
  // Returns the first record for the file. If there is none it fails the test and returns an empty
  // record, so the caller's next check still has something to read.
  const AudioRecorder::EffectRecord& played(const std::string& file) {
    for (auto& e : audio.effects())
      if (e.file == file) return e;
    static AudioRecorder::EffectRecord none;
    ADD_FAILURE() << file << " never started";
    return none;
  }
  // The quiet counterpart of played, for checks that a sound did not start.
  bool started(const std::string& file) const {
    for (auto& e : audio.effects())
      if (e.file == file) return true;
    return false;
  }
};

// The lines start at 0.1 s and the scene is left at 0.2 s. The burst due at 0.4 s falls inside the
// 0.5 s fade, and the last step runs to 0.8 s, past its end.
TEST(LeftScene, StopsWhatItStartedAndStartsNothingWhileItFades) {
  Sounding s;
  Probe *a, *b;
  s.h.run(s.scene("A", &a));
  s.audio.playMusic("music.mp3", true);
  a->scheduleOnce([] { Director::current()->audio().playEffect("line.mp3"); }, 0.1, "line");
  a->scheduleOnce([] { Director::current()->audio().playEffect("loop.mp3", true); }, 0.1, "loop");
  // a burst the outgoing scene had pending, due inside the fade
  a->scheduleOnce([] { Director::current()->audio().playEffect("sparkle.mp3"); }, 0.4, "burst");
  auto next = s.scene("B", &b);
  b->scheduleOnce([] { Director::current()->audio().playEffect("welcome.mp3"); }, 0.1, "hello");
  s.h.step(0.2);
  s.h.director().replaceScene(next, 0.5);
  // Taken right after the request with no frame in between, so the checks below show that the
  // sounds stop within the replaceScene call itself.
  const double left = s.h.time();

  EXPECT_TRUE(s.played("line.mp3").stopped);
  EXPECT_NEAR(s.played("line.mp3").stoppedAt, left, 1e-9);
  EXPECT_TRUE(s.played("loop.mp3").stopped);
  s.h.step(0.6);
  EXPECT_EQ(s.h.scene()->mainLayer(), b);
  EXPECT_FALSE(s.started("sparkle.mp3")) << "the outgoing scene's schedule still ran, silently";
  // This log line proves that the schedule did fire and the sound was turned down, rather than the
  // schedule having been stopped.
  EXPECT_TRUE(s.h.log().contains("AUDIO: [sparkle.mp3] not started: its scene has been left"));
  EXPECT_FALSE(s.played("welcome.mp3").stopped) << "the incoming scene speaks during the fade";
  EXPECT_TRUE(s.audio.isMusicPlaying()) << "the music belongs to no scene";
}

TEST(LeftScene, WithoutAFadeTheRestOfItsFrameIsSilentToo) {
  Sounding s;
  Probe *a, *b;
  s.h.run(s.scene("A", &a));
  auto next = s.scene("B", &b);
  // both fire in one frame: the first asks for the next scene, the second comes after it
  a->scheduleOnce([&] { Director::current()->replaceScene(next); }, 0.1, "leave");
  auto child = Node::create();
  a->addChild(child);
  // Same delay as the parent's, so it fires in the same frame, when A has been asked to leave but
  // has not yet exited.
  child->scheduleOnce([] { Director::current()->audio().playEffect("late.mp3"); }, 0.1, "late");
  s.h.step(0.2);
  EXPECT_EQ(s.h.scene()->mainLayer(), b);
  EXPECT_FALSE(s.started("late.mp3"));
  // the scene that came in is heard
  b->scheduleOnce([] { Director::current()->audio().playEffect("b.mp3"); }, 0, "b");
  s.h.frames(2);
  EXPECT_TRUE(s.started("b.mp3"));
}

// Keys differ from touches here: a tap during a fade reaches nobody, while a released key goes to
// the incoming scene.
TEST(FadeKeys, TheIncomingSceneAnswersTheOutgoingDoesNot) {
  Sounding s;
  Probe *a, *b;
  Lines keys;
  s.h.run(s.scene("A", &a));
  auto next = s.scene("B", &b);
  for (Probe* p : {a, b}) {
    auto l = KeyboardListener::create();
    l->onKeyReleased = [&keys, p](KeyCode) { keys.push_back(p->name()); };
    p->addListener(l);
  }
  s.h.director().replaceScene(next, 0.5);
  s.h.frames(2);
  // Past this point the result would say nothing about fades if the fade were not running, so the
  // test stops here instead.
  ASSERT_TRUE(s.h.director().isTransitioning());
  s.h.back();
  s.h.frames(1);
  EXPECT_EQ(keys, (Lines{"B"}));
  // The replacement turns input on, so it has to be switched off again after the fade has begun.
  // The list staying at one entry shows that the second press was not delivered.
  s.h.director().setInputEnabled(false);
  s.h.back();
  s.h.frames(1);
  EXPECT_EQ(keys, (Lines{"B"})) << "the global switch still holds during a fade";
}
