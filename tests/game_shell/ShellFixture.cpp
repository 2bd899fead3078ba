#include "tests/game_shell/ShellFixture.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/core/Scene.h"
#include "shell/Globals.h"

namespace shelltest {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "bv-shell-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

bv::Ptr<bv::Scene> plainScene() {
  auto scene = bv::Scene::create();
  scene->addChild(bv::Layer::create());
  return scene;
}

ShellTest::ShellTest(bv::Size window) {
  game::resetGlobals();
  savedFactory_ = game::firstSceneFactory;
  game::firstSceneFactory = &plainScene;
  store_ = std::make_unique<bv::SqliteStore>(dir_.file("settings.db"), nullptr);
  makeHarness(window);
}

ShellTest::~ShellTest() {
  game::stopApplication();
  harness_.reset();
  game::resetGlobals();
  game::firstSceneFactory = savedFactory_;
}

void ShellTest::makeHarness(bv::Size window) {
  bvtest::SceneHarness::Options o;
  o.frame = window;
  o.audio = &audio_;
  o.store = store_.get();
  o.host = &host_;
  harness_ = std::make_unique<bvtest::SceneHarness>(o);
}

AppDelegate& ShellTest::launch() { return game::launch(h().director()); }

void ShellTest::reopenStore() {
  harness_->setStore(nullptr);
  store_.reset();
  store_ = std::make_unique<bv::SqliteStore>(dir_.file("settings.db"), nullptr);
  harness_->setStore(store_.get());
}

void ShellTest::restart(bv::Size window) {
  game::stopApplication();
  harness_.reset();
  game::resetGlobals();
  store_.reset();
  store_ = std::make_unique<bv::SqliteStore>(dir_.file("settings.db"), nullptr);
  audio_.clear();
  host_.clear();
  makeHarness(window);
}

}  // namespace shelltest
