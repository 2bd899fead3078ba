// Random play over the whole game, in this process: the monkey's stream at several window
// shapes and with both hosts, the same seed giving the same run, and the monkey's watch on a
// stuck game catching scenes that are stuck on purpose.
#include <gtest/gtest.h>

#include "app/headless/Monkey.h"
#include "engine/services/AudioRecorder.h"
#include "engine/core/Director.h"
#include "kit/LevelFrame.h"
#include "kit/ScreenKit.h"
#include "shell/AppDelegate.h"
#include "tests/reliability/Reliability.h"

namespace {

using app::GameConfig;
using reltest::GameRun;

// the game's own player, under the director's scene bookkeeping
bv::Audio* gPlayer = nullptr;

app::MonkeyReport play(GameConfig config, app::MonkeyOptions options) {
  GameRun run(config);
  gPlayer = run.game().audioRecorder();  // null with real audio
  app::Monkey monkey(run.game(), options);
  run.game().launch();
  return monkey.run();
}

struct Shape {
  const char* name;
  int width, height;
  GameConfig::HostKind host;
  uint32_t seed;
};
void PrintTo(const Shape& s, std::ostream* out) { *out << s.name; }

class RandomPlay : public ::testing::TestWithParam<Shape> {};

TEST_P(RandomPlay, TheGameHoldsUpAndGetsAround) {
  const Shape& s = GetParam();
  reltest::TempDir dir;
  GameConfig c = GameRun::config(dir.file("settings.db"), s.seed);
  c.width = s.width;
  c.height = s.height;
  c.host = s.host;
  c.autoDismissAdverts = true;
  app::MonkeyOptions o;
  o.seed = s.seed;
  o.events = 3000 * uint64_t(reltest::scale());

  app::MonkeyReport r = play(c, o);
  ASSERT_TRUE(r.ok()) << r.describe();
  EXPECT_EQ(r.events, o.events);
  for (const char* screen : {"Main_Screen", "Loading_Screen", "Level_Screen"})
    EXPECT_TRUE(r.sceneVisits.count(screen)) << screen << " never reached\n" << r.describe();
  EXPECT_GE(r.sceneVisits.size(), 6u) << r.describe();
  RecordProperty("report", r.describe());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RandomPlay,
    ::testing::Values(Shape{"design", 640, 1136, GameConfig::HostKind::Record, 1},
                      Shape{"phone", 1080, 2340, GameConfig::HostKind::Record, 2},
                      Shape{"tablet", 1536, 2048, GameConfig::HostKind::Simulated, 3},
                      Shape{"landscape", 2340, 1080, GameConfig::HostKind::Record, 4},
                      Shape{"designSimulated", 640, 1136, GameConfig::HostKind::Simulated, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomPlayReplay, TheSameSeedPlaysTheSameRun) {
  reltest::TempDir dir;
  app::MonkeyOptions o;
  o.seed = 7;
  o.events = 600;
  std::string first = play(GameRun::config(dir.file("a.db"), 7), o).describe();
  std::string second = play(GameRun::config(dir.file("b.db"), 7), o).describe();
  EXPECT_EQ(first, second);
  o.seed = 8;
  EXPECT_NE(first, play(GameRun::config(dir.file("c.db"), 7), o).describe());
}

// --- scenes stuck on purpose ---

bv::Ptr<bv::Scene> withLayer(bv::Ptr<bv::Layer> layer) {
  auto scene = bv::Scene::create();
  scene->addChild(layer);
  return scene;
}

// switches all input off the moment it starts and never on again
class DeafScreen : public bv::Layer {
 public:
  static bv::Ptr<bv::Scene> createScene() { return withLayer(bv::make<DeafScreen>()); }
  void onEnter() override {
    bv::Layer::onEnter();
    getDirector()->setInputEnabled(false);
  }
};

// listens to nothing: touches and the back key come to nothing
class DeadEndScreen : public bv::Layer {
 public:
  static bv::Ptr<bv::Scene> createScene() { return withLayer(bv::make<DeadEndScreen>()); }
};

// leaves by the back key only, for a fresh screen of its own kind
class BackOnlyScreen : public bv::Layer {
 public:
  static bv::Ptr<bv::Scene> createScene() { return withLayer(bv::make<BackOnlyScreen>()); }
  BackOnlyScreen() {
    auto keys = bv::KeyboardListener::create();
    keys->onKeyReleased = [](bv::KeyCode k) {
      if (k == bv::KeyCode::Back) bv::Director::current()->replaceScene(createScene());
    };
    addListener(keys);
  }
};

// starts a looping sound past the director's scene bookkeeping, so leaving does not stop it, and
// leaves it playing when the back key takes the player on
class LoopLeftPlaying : public bv::Layer {
 public:
  static bv::Ptr<bv::Scene> createScene() { return withLayer(bv::make<LoopLeftPlaying>()); }
  LoopLeftPlaying() {
    auto keys = bv::KeyboardListener::create();
    keys->onKeyReleased = [](bv::KeyCode k) {
      if (k == bv::KeyCode::Back) bv::Director::current()->replaceScene(BackOnlyScreen::createScene());
    };
    addListener(keys);
  }
  void onEnter() override {
    bv::Layer::onEnter();
    if (gPlayer) gPlayer->playEffect("Shower.mp3", true);
  }
};

// picks something up on a touch and never puts it down
class NeverPutsDown : public LevelFrame {
 public:
  static bv::Ptr<bv::Scene> createScene() { return kit::sceneWith<NeverPutsDown>(); }
  bool init() override { return beginLevel({.level = 3}); }
  void onTouchesBegan(const std::vector<bv::Touch>&) override { held_ = true; }
  bool holdsItem() const override { return held_; }

 private:
  bool held_ = false;
};

struct Stuck {
  const char* name;
  game::SceneFactory first;
  const char* failure;  // part of the monkey's verdict; empty: it must hold up
};
void PrintTo(const Stuck& s, std::ostream* out) { *out << s.name; }

class StuckGame : public ::testing::TestWithParam<Stuck> {
 protected:
  StuckGame() : saved_(game::firstSceneFactory) {}
  ~StuckGame() override { game::firstSceneFactory = saved_; }
  game::SceneFactory saved_;
};

TEST_P(StuckGame, IsCaughtByTheMonkey) {
  const Stuck& s = GetParam();
  game::firstSceneFactory = s.first;
  reltest::TempDir dir;
  app::MonkeyOptions o;
  o.events = 1500;
  o.levelJumps = false;  // a jump would free a stuck scene
  app::MonkeyReport r = play(GameRun::config(dir.file("settings.db")), o);
  if (std::string(s.failure).empty()) {
    EXPECT_TRUE(r.ok()) << r.describe();
    uint64_t visits = 0;
    for (auto& [scene, n] : r.sceneVisits)
      if (scene.find("BackOnlyScreen") != std::string::npos) visits += n;
    EXPECT_GT(visits, 1u) << r.describe();
  } else {
    EXPECT_NE(r.failure.find(s.failure), std::string::npos) << r.describe();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, StuckGame,
    ::testing::Values(Stuck{"inputOff", &DeafScreen::createScene, "input stayed off for more than 5 s"},
                      Stuck{"deadEnd", &DeadEndScreen::createScene,
                            "no scene change for more than 120 s while touches arrived"},
                      Stuck{"backOnly", &BackOnlyScreen::createScene, ""},
                      Stuck{"loopLeftPlaying", &LoopLeftPlaying::createScene,
                            "Shower.mp3 started in"},
                      Stuck{"neverPutsDown", &NeverPutsDown::createScene,
                            "NeverPutsDown holds a tool or an item with no finger down"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
