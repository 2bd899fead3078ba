// A game process in miniature for the shell tests: a scene harness with a real SQLite store in a
// temp folder, the audio recorder and the recording host, fresh globals, and a plain first scene
// in place of the splash.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/host/RecordingHost.h"
#include "engine/services/AudioRecorder.h"
#include "engine/services/SqliteStore.h"
#include "shell/AppDelegate.h"
#include "tests/support/SceneHarness.h"

namespace shelltest {

// a temp folder removed with the object
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// a scene with one plain layer, as the first scene of a launch
bv::Ptr<bv::Scene> plainScene();

class ShellTest : public ::testing::Test {
 protected:
  explicit ShellTest(bv::Size window = {640, 1136});
  ~ShellTest() override;

  // the native start-up and launch, as the runner does it
  AppDelegate& launch();
  // a new store object on the same file (what the next process would see)
  void reopenStore();
  // a new harness of `window` on the same store, globals fresh: the next process
  void restart(bv::Size window = {640, 1136});

  bvtest::SceneHarness& h() { return *harness_; }
  bv::SqliteStore& store() { return *store_; }

  TempDir dir_;
  bv::AudioRecorder audio_;
  app::RecordingHost host_;
  std::unique_ptr<bv::SqliteStore> store_;
  std::unique_ptr<bvtest::SceneHarness> harness_;

 private:
  void makeHarness(bv::Size window);
  game::SceneFactory savedFactory_ = nullptr;
};

}  // namespace shelltest
