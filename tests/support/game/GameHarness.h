// A game process in miniature for the game's scene tests: the scene harness with a real SQLite
// store in a temp folder, the audio recorder and a recording host, and the game's globals fresh.
// Nothing is launched until asked; restart() is the next process on the same store file.
//
//   class StageTest : public bvtest::GameTest {};
//   TEST_F(StageTest, DoneLeavesForTheLoadingScreen) {
//     restart({1080, 2340});
//     launch(&Stage_Decoration::createScene);
//     ASSERT_NE(layer<Stage_Decoration>(), nullptr);
//     h().step(1);
//     EXPECT_EQ(playCount("Tap_Sound.mp3"), 1);
//   }
//
// The destructor stops the application, drops the harness before the globals are reset (so a
// scene leaving on the way out cannot leak state into the next case) and puts the first scene
// back as it found it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/host/RecordingHost.h"
#include "engine/core/Scene.h"
#include "engine/services/AudioRecorder.h"
#include "engine/services/SqliteStore.h"
#include "shell/AppDelegate.h"
#include "state/Globals.h"
#include "tests/support/SceneHarness.h"

namespace bvtest {

// a fresh folder under $TMPDIR (else /tmp), removed with all it holds when the object goes
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "bv-game");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

class GameHarness {
 public:
  static constexpr bv::Size kWindow{640, 1136};  // device pixels, the design's own shape
  static constexpr double kFrame = SceneHarness::kFrame;
  using EffectRecord = bv::AudioRecorder::EffectRecord;

  // globals fresh, the store opened, a harness of `window` made; nothing launched yet. The
  // store is on `storeFile` when one is given (a file a case prepared), else on a file in the
  // harness's temp folder.
  explicit GameHarness(bv::Size window = kWindow, std::string storeFile = {});
  virtual ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // --- processes ---
  // the native start-up and launch on the current harness, as the runner does it; the first
  // scene is game::firstSceneFactory
  AppDelegate& launch();
  // the same with `first` as the first scene (it stays set for later launches)
  AppDelegate& launch(game::SceneFactory first);
  // the next process: the application stopped, the globals fresh, a new store object on the
  // same file, the audio and the recording host cleared, a new harness of `window`
  void restart(bv::Size window = kWindow);
  // a new store object on the same file in place of the current one, as the next process
  // would see it; the harness keeps running
  void reopenStore();
  // a host of the fixture's own for this and every later harness, in place of the recording
  // host; held here so that it outlives every director made with it
  template <class H>
  H& adoptHost(std::unique_ptr<H> host) {
    H& kept = *host;
    useHost(std::move(host));
    return kept;
  }

  // no host at all for this and every later harness, as a build without the native side
  void dropHost();

  // --- what runs ---
  SceneHarness& h() const { return *harness_; }
  // the virtual time of the current harness; 0 while there is none (inside restart)
  double now() const { return harness_ ? harness_->time() : 0.0; }
  bv::SqliteStore& store() { return *store_; }
  const TempFolder& folder() const { return folder_; }
  // the director's host unless one was adopted; records each call at its virtual time
  app::RecordingHost& recorder() { return recorder_; }
  const app::RecordingHost& recorder() const { return recorder_; }
  // the running scene's main layer as L, or null
  template <class L>
  L* layer() const {
    bv::Scene* s = harness_ ? harness_->scene() : nullptr;
    return s ? dynamic_cast<L*>(s->mainLayer()) : nullptr;
  }
  // the scene made anew during the same run, as the level map opens it again; one frame
  // later it runs
  template <class L>
  L* reopen(game::SceneFactory factory) {
    h().director().replaceScene(factory());
    h().frames(1);
    return layer<L>();
  }

  // --- sounds ---
  // effects started with this file, in order
  std::vector<const EffectRecord*> played(const std::string& file) const;
  // effects whose file starts with `prefix`, in order
  std::vector<const EffectRecord*> playedLike(const std::string& prefix) const;
  int playCount(const std::string& file) const { return int(played(file).size()); }
  int playCountLike(const std::string& prefix) const { return int(playedLike(prefix).size()); }

  bv::AudioRecorder audio;

 private:
  void useHost(std::unique_ptr<bv::Host> host);
  bv::Host* host();
  void openStore();
  void makeHarness(bv::Size window);

  game::SceneFactory savedFactory_;
  TempFolder folder_;
  std::string storeFile_;
  app::RecordingHost recorder_;
  std::unique_ptr<bv::Host> ownHost_;
  bool noHost_ = false;
  std::unique_ptr<bv::SqliteStore> store_;
  std::unique_ptr<SceneHarness> harness_;
};

// the harness as a gtest fixture
class GameTest : public ::testing::Test, public GameHarness {
 protected:
  using GameHarness::GameHarness;
};

}  // namespace bvtest
