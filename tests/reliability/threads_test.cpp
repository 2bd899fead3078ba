// Host callbacks from four threads at once while the game runs: through the director's queue
// (what any host layer uses) and through the JNI glue's exported callbacks. Every callback runs
// on the main thread, each exactly once, in the order the queue took them; under
// ThreadSanitizer (scripts/reliability) any race fails the run.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "ads/HostCallbacks.h"
#include "app/jni/Exports.h"
#include "app/jni/GameRuntime.h"
#include "bv_build_settings.h"
#include "engine/core/Director.h"
#include "state/Globals.h"
#include "tests/reliability/Reliability.h"


namespace {

constexpr double kFrame = 1.0 / 60;

// lines of the log with `fragment` in them
int countLines(const bv::Log& log, const std::string& fragment) {
  int n = 0;
  for (auto& l : log.lines()) n += l.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

// four threads, each sending `perThread` callbacks at random moments through `send`
void fromFourThreads(int perThread, const std::function<void(std::mt19937&)>& send,
                     const std::function<void()>& mainLoop) {
  std::atomic<int> running{4};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 rng(uint32_t(100 + t));
      for (int i = 0; i < perThread; ++i) {
        send(rng);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 400));
      }
      --running;
    });
  }
  while (running > 0) mainLoop();
  for (auto& th : threads) th.join();
}

TEST(CallbacksFromThreads, RunOnTheMainThreadOnceEachInQueueOrder) {
  reltest::TempDir dir;
  reltest::GameRun run(reltest::GameRun::config(dir.file("settings.db")));
  app::GameApp& game = run.game();
  bv::Director& d = game.director();
  game.launch();

  const auto& names = callbacks::names();
  std::mutex sentMutex;
  std::map<std::string, int> sent;
  int ranOffMain = 0;                // written on the main thread only
  std::vector<std::string> ranOrder;  // likewise
  fromFourThreads(
      150 * reltest::scale(),
      [&](std::mt19937& rng) {
        std::string name = names[rng() % names.size()];
        {
          std::lock_guard lock(sentMutex);
          ++sent[name];
        }
        // the message carries its data, never a pointer into the game
        d.postToMainThread([&d, &ranOffMain, &ranOrder, name, h = float(rng() % 300)] {
          if (!d.onMainThread()) ++ranOffMain;
          ranOrder.push_back(name);
          dispatchHostCallback(name, name == "bannerAdScaleGet" ? std::to_string(h) : "");
        });
      },
      [&] { game.step(kFrame); });
  game.step(kFrame);  // what came in during the last frame

  EXPECT_EQ(ranOffMain, 0);
  std::map<std::string, int> ran;
  for (auto& n : ranOrder) ++ran[n];
  EXPECT_EQ(ran, sent);
  EXPECT_EQ(countLines(game.log(), "rewardAdWatchComplate"), sent["rewardAdShowDone"]);
  EXPECT_EQ(countLines(game.log(), "Admob Reward Not Completed"), sent["rewardAdShowFailed"]);
  // the outcome left is the one of the last rewarded callback the queue ran
  for (auto it = ranOrder.rbegin(); it != ranOrder.rend(); ++it) {
    if (*it == "rewardAdShowDone" || *it == "rewardAdShowFailed") {
      EXPECT_EQ(game.state().dump().find("\"rewardState\":0"), std::string::npos);
      break;
    }
  }
  // and the volumes are those of the last sound callback
  for (auto it = ranOrder.rbegin(); it != ranOrder.rend(); ++it) {
    if (*it == "soundOff") {
      EXPECT_EQ(game.director().audio().getMusicVolume(), 0.0f);
      break;
    }
    if (*it == "soundOn") {
      EXPECT_EQ(game.director().audio().getMusicVolume(), isMusicOn ? 0.25f : 0.0f);
      break;
    }
  }
}

// --- the JNI glue ---

class JniGlue : public ::testing::Test {
 protected:
  JniGlue() {
    game::resetGlobals();
    app::jni::StartOptions o;
    o.contentDir = reltest::contentDir();
    o.storePath = dir_.file("settings.db");
    started_ = app::jni::GameRuntime::start(o);
  }
  ~JniGlue() override {
    app::jni::GameRuntime::stop();
    game::resetGlobals();
  }
  bv::Director& director() { return *app::jni::GameRuntime::director(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app::jni::GameRuntime::step(kFrame);
  }

  reltest::TempDir dir_;
  bool started_ = false;
};

TEST_F(JniGlue, CallbacksFromFourThreadsLandOnTheMainThread) {
  ASSERT_TRUE(started_);
  frames(60);
  using Send = void (*)(std::mt19937&);
  static const Send sends[] = {
      [](std::mt19937&) { BV_JNI(soundOff)(nullptr, nullptr); },
      [](std::mt19937&) { BV_JNI(soundOn)(nullptr, nullptr); },
      [](std::mt19937&) { BV_JNI(shareComplate)(nullptr, nullptr); },
      [](std::mt19937& r) { BV_JNI(bannerAdScaleGet)(nullptr, nullptr, float(r() % 2000)); },
      [](std::mt19937&) { BV_JNI(bannerAdScaleFaild)(nullptr, nullptr); },
      [](std::mt19937&) { BV_JNI(bannerAdNotShow)(nullptr, nullptr); },
      [](std::mt19937&) { BV_JNI(rewardAdShowDone)(nullptr, nullptr); },
      [](std::mt19937&) { BV_JNI(rewardAdShowFailed)(nullptr, nullptr); },
      [](std::mt19937&) { BV_JNI(fulladCloseAnroid)(nullptr, nullptr); },
      [](std::mt19937&) { BV_JNI(nativeBack)(nullptr, nullptr); },
  };
  std::atomic<int> done{0}, failed{0};
  fromFourThreads(
      150 * reltest::scale(),
      [&](std::mt19937& rng) {
        size_t i = rng() % std::size(sends);
        sends[i](rng);
        if (i == 6) ++done;
        if (i == 7) ++failed;
      },
      [&] { frames(1); });
  frames(1);

  bv::Log& log = director().log();
  EXPECT_EQ(countLines(log, "rewardAdWatchComplate"), done.load());
  EXPECT_EQ(countLines(log, "Admob Reward Not Completed"), failed.load());
  EXPECT_EQ(countLines(log, "before the game started"), 0);
}

TEST_F(JniGlue, ForegroundFromAnotherThreadWakesAStoppedLoop) {
  ASSERT_TRUE(started_);
  frames(10);
  // the host's lifecycle comes from its own thread, not the one that steps the game
  std::thread([] { BV_JNI(nativeBackground)(nullptr, nullptr); }).join();
  frames(10);
  EXPECT_FALSE(director().isAnimating());
  double stoppedAt = director().time();
  frames(10);
  EXPECT_EQ(director().time(), stoppedAt);

  std::thread([] { BV_JNI(nativeForeground)(nullptr, nullptr); }).join();
  frames(10);
  EXPECT_TRUE(director().isAnimating());
  EXPECT_GT(director().time(), stoppedAt);
}

TEST_F(JniGlue, CallbacksWhileTheHostStopsAndStartsTheGameAgain) {
  ASSERT_TRUE(started_);
  std::atomic<bool> quit{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&quit] {
      while (!quit) {
        BV_JNI(rewardAdShowDone)(nullptr, nullptr);
        BV_JNI(soundOff)(nullptr, nullptr);
        BV_JNI(bannerAdScaleGet)(nullptr, nullptr, 100.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  app::jni::StartOptions o;
  o.contentDir = reltest::contentDir();
  o.storePath = dir_.file("settings.db");
  for (int round = 0; round < 3 * reltest::scale(); ++round) {
    frames(30);
    app::jni::GameRuntime::stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    game::resetGlobals();
    ASSERT_TRUE(app::jni::GameRuntime::start(o));
  }
  frames(30);
  quit = true;
  for (auto& th : threads) th.join();
  frames(1);
  EXPECT_TRUE(app::jni::GameRuntime::running());
}

}  // namespace

// --- the lifecycle from several threads ---

namespace {

app::jni::StartOptions startOptions(reltest::TempDir& dir) {
  app::jni::StartOptions o;
  o.contentDir = reltest::contentDir();
  o.storePath = dir.file("settings.db");
  o.width = 320;
  o.height = 568;
  return o;
}

struct Pixels {
  std::vector<uint32_t> words = std::vector<uint32_t>(320 * 568);
  app::jni::HostPixels host() { return {words.data(), int64_t(words.size() * 4), 320, 568, 320 * 4}; }
};

}  // namespace

TEST(JniLifecycle, StopAndStartFromOtherThreadsWhileARenderThreadStepsAndDraws) {
  reltest::TempDir dir;
  app::jni::StartOptions o = startOptions(dir);
  ASSERT_TRUE(app::jni::GameRuntime::start(o));
  std::atomic<bool> quit{false};
  std::atomic<int> stepped{0};
  std::thread render([&] {
    Pixels px;
    app::jni::FrameBox box;
    while (!quit) {
      stepped += app::jni::GameRuntime::step(kFrame) ? 1 : 0;
      app::jni::GameRuntime::drawFrame(px.host(), box);
      BV_JNI(soundOff)(nullptr, nullptr);
    }
  });
  for (int round = 0; round < 5 * reltest::scale(); ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::thread([] { app::jni::GameRuntime::stop(); }).join();
    // once stop has returned no frame of that game begins: the render thread steps nothing
    int before = stepped;
    EXPECT_FALSE(app::jni::GameRuntime::running());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_LE(stepped - before, 1);  // at most the frame that was running when stop came
    std::thread([&o] { app::jni::GameRuntime::start(o); }).join();
  }
  quit = true;
  render.join();
  EXPECT_TRUE(app::jni::GameRuntime::running());
  app::jni::GameRuntime::stop();
}

// A thread made after the render thread ended may get its id (the system reuses them): it is
// still another thread, and what it asks of the game waits for the next step rather than running
// on it at once.
TEST(JniLifecycle, AThreadMadeAfterTheRenderThreadEndedIsAnotherThread) {
  reltest::TempDir dir;
  app::jni::StartOptions o = startOptions(dir);
  ASSERT_TRUE(app::jni::GameRuntime::start(o));
  bool reused = false;
  for (int attempt = 0; attempt < 50 && !reused; ++attempt) {
    std::thread::id render;
    std::thread([&] {
      render = std::this_thread::get_id();
      app::jni::GameRuntime::step(kFrame);
    }).join();
    bool ranAtOnce = false;
    std::thread([&] {
      reused = std::this_thread::get_id() == render;
      bool ran = false;
      app::jni::GameRuntime::onGameThread([&ran] { ran = true; }, "test");
      ranAtOnce = ran;
    }).join();
    EXPECT_FALSE(ranAtOnce) << "ran at once on a thread that never stepped the game";
    app::jni::GameRuntime::step(kFrame);  // runs what was asked
  }
  EXPECT_TRUE(reused) << "no thread got an ended render thread's id, so the case went untried";
  app::jni::GameRuntime::stop();
}

TEST(JniLifecycle, StopAndStartAskedFromInsideAFrameWaitForItsEnd) {
  reltest::TempDir dir;
  app::jni::StartOptions o = startOptions(dir);
  ASSERT_TRUE(app::jni::GameRuntime::start(o));
  for (int i = 0; i < 30; ++i) app::jni::GameRuntime::step(kFrame);

  // what a host method does when the game calls it: here a queued call inside the next step
  bool ranToTheEnd = false;
  std::thread([&] {
    app::jni::GameRuntime::onGameThread(
        [&] {
          app::jni::GameRuntime::stop();
          ranToTheEnd = bv::Director::current() != nullptr;
        },
        "test");
  }).join();
  EXPECT_TRUE(app::jni::GameRuntime::step(kFrame));
  EXPECT_TRUE(ranToTheEnd);
  EXPECT_FALSE(app::jni::GameRuntime::running());

  ASSERT_TRUE(app::jni::GameRuntime::start(o));
  for (int i = 0; i < 30; ++i) app::jni::GameRuntime::step(kFrame);
  std::thread([&] {
    app::jni::GameRuntime::onGameThread([&] { app::jni::GameRuntime::start(o); }, "test");
  }).join();
  app::jni::GameRuntime::step(kFrame);
  ASSERT_TRUE(app::jni::GameRuntime::running());
  // the frame that asked ran on in the old game; the fresh one starts from time 0
  EXPECT_EQ(app::jni::GameRuntime::director()->time(), 0.0);
  app::jni::GameRuntime::stop();
}

TEST(JniLifecycle, StepsFromTwoThreadsAreServedOneAfterTheOther) {
  reltest::TempDir dir;
  ASSERT_TRUE(app::jni::GameRuntime::start(startOptions(dir)));
  auto steps = [] {
    for (int i = 0; i < 60 * reltest::scale(); ++i) app::jni::GameRuntime::step(kFrame);
  };
  std::thread a(steps), b(steps);
  a.join();
  b.join();
  EXPECT_NEAR(app::jni::GameRuntime::director()->time(), 2 * 60 * reltest::scale() * kFrame, 1e-6);
  app::jni::GameRuntime::stop();
}

TEST(JniLifecycle, UnloadingTheLibraryEndsTheGameAndItLoadsAgain) {
  reltest::TempDir dir;
  ASSERT_TRUE(app::jni::GameRuntime::start(startOptions(dir)));
  for (int i = 0; i < 30; ++i) app::jni::GameRuntime::step(kFrame);
  JNI_OnUnload(nullptr, nullptr);
  EXPECT_FALSE(app::jni::GameRuntime::running());
  EXPECT_FALSE(app::jni::GameRuntime::step(kFrame));
  EXPECT_EQ(JNI_OnLoad(nullptr, nullptr), JNI_VERSION_1_6);
  ASSERT_TRUE(app::jni::GameRuntime::start(startOptions(dir)));
  EXPECT_TRUE(app::jni::GameRuntime::step(kFrame));
  app::jni::GameRuntime::stop();
}

// the process ends with the game running: from another thread while a render thread is in its
// frames, and from inside a frame (a host's exitGame ending the process there)
TEST(JniLifecycleDeathTest, TheProcessEndsCleanlyWithTheGameRunning) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  reltest::TempDir dir;
  app::jni::StartOptions o = startOptions(dir);
  EXPECT_EXIT(
      {
        app::jni::GameRuntime::start(o);
        std::thread render([] {
          Pixels px;
          app::jni::FrameBox box;
          for (;;) {
            app::jni::GameRuntime::step(kFrame);
            app::jni::GameRuntime::drawFrame(px.host(), box);
          }
        });
        render.detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        app::jni::GameRuntime::start(o);
        for (int i = 0; i < 30; ++i) app::jni::GameRuntime::step(kFrame);
        // sent from another thread, so that it runs inside the next step
        std::thread([] { app::jni::GameRuntime::onGameThread([] { std::exit(0); }, "test"); }).join();
        app::jni::GameRuntime::step(kFrame);
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}
