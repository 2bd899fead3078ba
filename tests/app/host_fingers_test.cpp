// Fingers between the game and the simulated host's overlay (the banner, a full-screen advert):
// whichever way a finger goes, the game is never left holding one whose end went elsewhere.
// A screen that follows one finger would otherwise wait for that finger for good.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/headless/TreeDump.h"
#include "app/headless/autoplay/Autoplay.h"
#include "app/host/SimulatedHost.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace {

class HostFingers : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("bloomveil-host-fingers-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    app::GameConfig cfg;
    cfg.contentDir = BV_CONTENT_DIR;
    cfg.storeFile = (dir_ / "store.db").string();
    cfg.storeFresh = true;
    cfg.seed = 1;
    cfg.logToStderr = false;
    cfg.host = app::GameConfig::HostKind::Simulated;
    cfg.autoDismissAdverts = true;
    game_ = std::make_unique<app::GameApp>(cfg);
    game_->launch();
    // the home screen, its entrance over, under the banner
    for (int i = 0; i < 60 * 12 && scene() != "Main_Screen"; ++i) step();
    steps(240);
  }
  void TearDown() override {
    game_.reset();
    std::filesystem::remove_all(dir_);
  }

  void step() { game_->step(1.0 / 60); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  std::string scene() {
    bv::Scene* s = game_->director().getRunningScene();
    return s && s->mainLayer() ? app::className(*s->mainLayer()) : "";
  }
  bv::Vec2 onBanner() {
    bv::Size v = game_->director().getVisibleSize();
    return {v.width / 2, 2};
  }
  bv::Vec2 playButton() {
    std::vector<bv::Node*> nodes{game_->director().getRunningScene()};
    while (!nodes.empty()) {
      bv::Node* n = nodes.back();
      nodes.pop_back();
      if (n->pictureName() == "MS_play.png") return autoplay::Driver::center(*n);
      for (auto& c : n->getChildren()) nodes.push_back(c.get());
    }
    ADD_FAILURE() << "no play button";
    return {};
  }

  std::filesystem::path dir_;
  std::unique_ptr<app::GameApp> game_;
};

TEST_F(HostFingers, AFingerStartedAgainOnTheBannerLeavesTheGameFree) {
  ASSERT_EQ(scene(), "Main_Screen");
  ASSERT_TRUE(game_->simulatedHost()->bannerShown());
  struct Row {
    const char* name;
    bool stepBetween;  // the game took the first start in before the second came
  };
  for (Row row : {Row{"queued", false}, Row{"taken in", true}}) {
    SCOPED_TRACE(row.name);
    // finger 6 goes down on the screen; its next start, with no end between, lands on the
    // banner, and the banner takes its end
    game_->touch(bv::TouchPhase::Began, {100, 500}, 6);
    if (row.stepBetween) step();
    game_->touch(bv::TouchPhase::Began, onBanner(), 6);
    game_->touch(bv::TouchPhase::Ended, onBanner(), 6);
    steps(2);
    EXPECT_TRUE(game_->director().heldTouches().empty());
  }
  // and the play button answers another finger
  game_->touch(bv::TouchPhase::Began, playButton(), 0);
  step();
  game_->touch(bv::TouchPhase::Ended, playButton(), 0);
  for (int i = 0; i < 120 && scene() != "Loading_Screen"; ++i) step();
  EXPECT_EQ(scene(), "Loading_Screen");
}

}  // namespace
