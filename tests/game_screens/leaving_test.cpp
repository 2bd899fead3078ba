// Leaving a level is silent and final, in all eleven levels: each level's play-through script
// is played up to a moment (at once, during a spoken line, while a burst is pending, while a
// tool's loop sounds), the level is left by the back key or the panel's level-map button, and
// the dump's audio section must show nothing started after the leaving moment and nothing of
// the level still playing on the loading screen; the music goes on. Done is the third way: the
// whole script, then Done.
//
// Every recorded effect lasts 10 s here, longer than any line, so "still playing" means "not
// stopped" for everything the level started in its last ten seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/headless/Script.h"
#include "engine/core/Json.h"
#include "engine/media/Menu.h"
#include "engine/render/Sprite.h"
#include "engine/services/AudioRecorder.h"
#include "kit/LevelFrame.h"
#include "kit/SettingPanel.h"
#include "shell/Levels.h"
#include "state/Globals.h"
#include "tests/game_screens/ScreensFixture.h"
#include "tests/support/game/GameHarness.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kEffectLength = 10.0;
constexpr int kSideFinger = 1;  // the test's own taps, apart from the script's finger

struct LevelScript {
  int level;
  const char* file;
};

const LevelScript kScripts[] = {
    {1, "makeup_planner.txt"}, {2, "dressup_planner.txt"}, {3, "spa_bride.txt"},
    {4, "makeup_bride.txt"},   {5, "dressup_bride.txt"},   {6, "spa_groom.txt"},
    {7, "dressup_groom.txt"},  {8, "stage.txt"},           {9, "wedding.txt"},
    {10, "cleaning.txt"},      {11, "dinner.txt"},
};

enum class Way { BackKey, MapButton, Done };

const char* wayName(Way w) {
  switch (w) {
    case Way::BackKey: return "back key";
    case Way::MapButton: return "level-map button";
    case Way::Done: return "Done";
  }
  return "?";
}

struct Effect {
  double time;
  std::string file;
  bool loop;
  bool stopped;
  double stoppedAt;
  bool playing;
};

struct Outcome {
  bool left = false;
  double leftAt = -1;      // time of the frame in which the level asked for the loading screen
  std::string nextScene;   // running once the fade is over
  std::vector<Effect> effects;
  bool musicPlaying = false;
  double levelStart = -1;  // when the target level's scene began
};

// a level's script run through the game as the driver runs it, with the test's own taps and
// key queued between frames so that the script keeps its timing
class LevelRun {
 public:
  LevelRun(const LevelScript& s, Way way, double leaveAfter)
      : script_(s), way_(way), leaveAfter_(leaveAfter) {
    game::resetGlobals();
    app::GameConfig cfg;
    cfg.contentDir = BV_CONTENT_DIR;
    cfg.storeFile = folder_.file("store.db");
    cfg.storeFresh = true;
    cfg.seed = 7;
    cfg.logToStderr = false;
    game_.emplace(cfg);
    game_->audioRecorder()->setLengthOf([](const std::string&) { return kEffectLength; });
  }
  ~LevelRun() {
    game_.reset();
    game::resetGlobals();
  }

  Outcome play() {
    std::ifstream in(std::string(BV_SOURCE_DIR) + "/tests/scripts/" + script_.file);
    std::stringstream text;
    text << in.rdbuf();
    app::ScriptError err;
    auto commands = app::parseScript(text.str(), err);
    EXPECT_TRUE(commands) << err.describe(script_.file);
    if (!commands) return {};
    game_->launch();
    game_->director().audio().playMusic("MS_Sound.mp3", true);

    using K = app::ScriptCommand::Kind;
    for (const auto& c : *commands) {
      if (finished_) break;
      const auto& n = c.numbers;
      auto at = [&](size_t i) { return bv::Vec2{float(n[i]), float(n[i + 1])}; };
      switch (c.kind) {
        case K::Wait: frames(int(std::llround(n[0] / kFrame))); break;
        case K::Down: touch(bv::TouchPhase::Began, at(0)); break;
        case K::Move: touch(bv::TouchPhase::Moved, at(0)); break;
        case K::Up: touch(bv::TouchPhase::Ended, at(0)); break;
        case K::Tap:
          touch(bv::TouchPhase::Began, at(0));
          touch(bv::TouchPhase::Ended, at(0));
          break;
        case K::Drag: {
          int moves = n.size() > 4 ? int(n[4]) : 20;
          touch(bv::TouchPhase::Began, at(0));
          for (int i = 1; i <= moves; ++i)
            touch(bv::TouchPhase::Moved, at(0) + (at(2) - at(0)) * (float(i) / float(moves)));
          touch(bv::TouchPhase::Ended, at(2));
          break;
        }
        case K::Back: game_->back(); frames(1); break;
        case K::Host: game_->hostCallback(c.word, c.arg); break;
        case K::Answer: game_->setAnswer(c.word, c.arg); break;
        case K::Level:
          // a later level of the same script is not this case's business
          if (out_.levelStart >= 0 && int(n[0]) != script_.level) finished_ = true;
          if (finished_) break;
          Which_Level = int(n[0]);
          game_->director().replaceScene(levels::createScene(int(n[0])), 0.25);
          break;
        default: break;  // screenshots and dumps are not needed here
      }
    }
    // Done: the level's own end, once the script has finished it
    if (way_ == Way::Done && !out_.left) {
      if (LevelFrame* level = target(); level && level->doneButton()->isVisible()) {
        sideTap(worldCentre(*level->doneButton()));
        frames(int(3.0 / kFrame));
      }
    }
    while (out_.left && !finished_) frames(1);
    return collect();
  }

 private:
  LevelFrame* target() {
    bv::Scene* s = game_->director().getRunningScene();
    auto* level = s ? dynamic_cast<LevelFrame*>(s->mainLayer()) : nullptr;
    return level && level->levelNumber() == script_.level ? level : nullptr;
  }

  static bv::Vec2 worldCentre(const bv::Node& n) {
    bv::Size s = n.getContentSize();
    return n.convertToWorldSpace({s.width / 2, s.height / 2});
  }

  void sideTap(bv::Vec2 p) {
    game_->director().queueTouch(bv::TouchPhase::Began, kSideFinger, p);
    pendingUp_ = p;
  }

  void touch(bv::TouchPhase phase, bv::Vec2 p) {
    game_->touch(phase, p);
    frames(1);
  }

  // what the test does on its own before a frame: open the panel, then leave when it is time
  void act() {
    bv::Director& d = game_->director();
    if (pendingUp_) {
      d.queueTouch(bv::TouchPhase::Ended, kSideFinger, *pendingUp_);
      pendingUp_.reset();
      return;
    }
    LevelFrame* level = target();
    if (!level || out_.left) return;
    if (out_.levelStart < 0) out_.levelStart = d.time();
    // item-panel scenes switch all input off for their pauses, the panel and back key included
    bool ready = d.isInputEnabled() && !d.isTransitioning();
    double since = d.time() - out_.levelStart;
    if (way_ == Way::MapButton && !panelOpened_ && ready && since >= 0.05) {
      sideTap(worldCentre(*level->panel()->button(SettingPanel::kSettingsTag)));
      panelOpened_ = true;
      return;
    }
    if (way_ == Way::Done || leaveAsked_ || !ready) return;
    if (way_ == Way::BackKey && since >= leaveAfter_) {
      d.queueKey(bv::KeyCode::Back);
      leaveAsked_ = true;
    } else if (panelOpened_ && since >= std::max(0.6, leaveAfter_ - 0.5)) {
      // the button leaves 0.5 s after its tap: tapped that much early, it leaves at the moment
      sideTap(worldCentre(*level->panel()->button(SettingPanel::kLevelMapTag)));
      leaveAsked_ = true;
    }
  }

  void frames(int count) {
    bv::Director& d = game_->director();
    for (int i = 0; i < count && !finished_; ++i) {
      act();
      bool wasLevel = target() != nullptr;
      game_->step(kFrame);
      // the level-map button replaces the scene at once, the other ways fade
      if (wasLevel && !out_.left &&
          (d.isReplacementPending() || d.isTransitioning() || target() == nullptr)) {
        out_.left = true;
        out_.leftAt = d.time();
      }
      // a frame past the fade, with the next screen running on its own
      if (out_.left && !d.isTransitioning() && !d.isReplacementPending() &&
          d.time() > out_.leftAt + 0.55)
        finished_ = true;
    }
  }

  Outcome collect() {
    Outcome o = out_;
    bv::Json state = game_->state();
    o.nextScene = state["scene"].asString();
    const bv::Json& audio = state["audio"];
    o.musicPlaying = audio["musicPlaying"].asBool();
    const bv::Json& effects = audio["effects"];
    for (size_t i = 0; i < effects.size(); ++i) {
      const bv::Json& e = effects[i];
      o.effects.push_back({e["time"].asNumber(), e["file"].asString(), e["loop"].asBool(),
                           e["stopped"].asBool(), e["stoppedAt"].asNumber(),
                           e["playing"].asBool()});
    }
    return o;
  }

  LevelScript script_;
  Way way_;
  double leaveAfter_;
  bvtest::TempFolder folder_{"bv-leaving"};
  std::optional<app::GameApp> game_;
  Outcome out_;
  std::optional<bv::Vec2> pendingUp_;
  bool panelOpened_ = false;
  bool leaveAsked_ = false;
  bool finished_ = false;
};

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

struct Moment {
  const char* name;
  double after;  // seconds after the level began
};

// the moments worth leaving at, found in a whole play of the level: at once, during its first
// spoken line, just before its first step burst sounds, during its first looping sound
std::vector<Moment> momentsOf(const Outcome& whole) {
  std::vector<Moment> out{{"at once", 0.1}};
  auto first = [&](auto pred) -> const Effect* {
    for (const Effect& e : whole.effects)
      if (e.time > whole.levelStart && pred(e)) return &e;
    return nullptr;
  };
  auto since = [&](const Effect* e) { return e->time - whole.levelStart; };
  if (const Effect* e = first([](const Effect& e) {
        return startsWith(e.file, "appritation_") || startsWith(e.file, "WD_Speech_");
      }))
    out.push_back({"during a spoken line", since(e) + 0.2});
  if (const Effect* e = first([](const Effect& e) {
        return startsWith(e.file, "Sparkle_") && e.file.size() == std::string("Sparkle_1.mp3").size();
      }))
    out.push_back({"while a burst is pending", std::max(0.1, since(e) - 0.3)});
  if (const Effect* e = first([](const Effect& e) { return e.loop; }))
    out.push_back({"during a looping sound", since(e) + 0.3});
  return out;
}

// nothing started after the leaving moment; nothing started before it still sounds
void expectSilentAfterLeaving(const Outcome& o) {
  ASSERT_TRUE(o.left) << "the level was never left";
  EXPECT_EQ(o.nextScene, "Loading_Screen");
  EXPECT_TRUE(o.musicPlaying) << "the music is not the level's to stop";
  for (const Effect& e : o.effects) {
    EXPECT_LE(e.time, o.leftAt + 1e-9) << e.file << " started at " << e.time
                                       << " s, after the level was left at " << o.leftAt << " s";
    EXPECT_FALSE(e.playing) << e.file << " (started at " << e.time << " s) still plays after "
                            << "the level was left at " << o.leftAt << " s";
  }
}

class Leaving : public ::testing::TestWithParam<LevelScript> {};

TEST_P(Leaving, IsSilentByEveryWayAtEveryMoment) {
  const LevelScript& s = GetParam();
  Outcome whole = LevelRun(s, Way::Done, 0).play();
  {
    SCOPED_TRACE("left by Done at the end");
    expectSilentAfterLeaving(whole);
  }
  for (const Moment& m : momentsOf(whole)) {
    for (Way way : {Way::BackKey, Way::MapButton}) {
      SCOPED_TRACE(std::string("left by the ") + wayName(way) + " " + m.name + " (" +
                   std::to_string(m.after) + " s in)");
      expectSilentAfterLeaving(LevelRun(s, way, m.after).play());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, Leaving, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

}  // namespace

// --- Done acts once ---

struct DoneRow {
  int level;
  double leavesAfter;  // s from the first tap to the loading screen being asked for
};

const DoneRow kDoneRows[] = {
    {1, 1.0}, {2, 1.0},  {3, 1.0},   {4, 1.0},   {5, 1.0},   {6, 1.0},
    {7, 1.0}, {8, 0.75}, {9, 0.75}, {10, 0.75}, {11, 0.75},
};

// a child taps Done again and again, each tap just after the touch pause of the one before:
// the level is still left at the time the first tap set
TEST(DoneOnce, RepeatedTapsDoNotPostponeLeaving) {
  for (const DoneRow& row : kDoneRows) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    screens_test::LaunchedGame game(levels::find(row.level)->factory);
    game.h().step(2.5);  // past every level's opening guard
    auto* level = game.layer<LevelFrame>();
    ASSERT_NE(level, nullptr);
    // the ceremony's first line keeps touches off for a while
    for (int f = 0; f < 60 * 15 && !level->touchListener()->isEnabled(); ++f) game.h().frames(1);
    // shown as the level's own rule would once it is finished; the tap is what is tested
    level->doneButton()->setVisible(true);
    const bv::Vec2 done = game.h().worldPosition(level->doneButton());
    bv::Director& d = game.director();
    const double first = game.h().time() + kFrame;  // the down lands in the next frame
    double leftAt = -1;
    for (int tap = 0; tap < 5 && leftAt < 0; ++tap) {
      game.h().tap(done);
      for (int f = 0; f < 55 && leftAt < 0; ++f) {  // 0.95 s between taps, the tap included
        if (d.isReplacementPending() || d.isTransitioning()) leftAt = game.h().time();
        else game.h().frames(1);
      }
    }
    ASSERT_GT(leftAt, 0) << "still in the level after five taps";
    EXPECT_NEAR(leftAt, first + row.leavesAfter, 1.5 * kFrame);
    EXPECT_EQ(game.playCount("Tap_Sound.mp3"), 1) << "a tap on a Done already pressed is silent";
  }
}
