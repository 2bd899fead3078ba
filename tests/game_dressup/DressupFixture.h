// One makeup or dress-up level, launched as the game's first scene on the scene harness: a real
// SQLite store in a temp folder (so the first-launch item locks are in place), the audio
// recorder, and a host that records its calls and answers the network check from a switch.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/NativeAdNetwork.h"
#include "dressup/ItemPanelScene.h"
#include "engine/core/Director.h"
#include "engine/media/ScrollView.h"
#include "engine/render/Sprite.h"
#include "engine/services/AudioRecorder.h"
#include "engine/services/SqliteStore.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/SplashScreen.h"
#include "tests/support/SceneHarness.h"

namespace dressup_test {

class Host final : public bv::Host {
 public:
  // what "internetConnected" answers; nullopt: the host has no such method
  std::optional<bool> network = true;
  std::vector<std::string> calls;

  bool callStaticVoid(const std::string&, const std::string& name, const std::string&) override {
    calls.push_back(name);
    return true;
  }
  std::optional<bool> callStaticBool(const std::string&, const std::string& name,
                                     const std::string&) override {
    calls.push_back(name);
    return name == "internetConnected" ? network : std::optional<bool>(false);
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c == name;
    return n;
  }
};

class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/bv-dressup-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

using Factory = bv::Ptr<bv::Scene> (*)();

class DressupTest : public ::testing::Test {
 protected:
  DressupTest() {
    game::resetGlobals();
    NativeAdNetwork::destroyInstance();
    store_ = std::make_unique<bv::SqliteStore>(folder_.file("settings.db"), nullptr);
  }
  ~DressupTest() override {
    game::stopApplication();
    game::firstSceneFactory = &SplashScreen::createScene;
    NativeAdNetwork::destroyInstance();
    game::resetGlobals();
  }

  // launches the game into a window with `factory`'s scene first; the harness is made anew,
  // so a second call is the next start of the game on the same store
  ItemPanelScene* launch(Factory factory, bv::Size window = {640, 1136}) {
    game::stopApplication();
    harness_.reset();
    // a new start of the process: the globals and the ad singleton start afresh
    game::resetGlobals();
    NativeAdNetwork::destroyInstance();
    audio.clear();
    bvtest::SceneHarness::Options options;
    options.frame = window;
    options.audio = &audio;
    options.store = store_.get();
    options.host = &host;
    harness_ = std::make_unique<bvtest::SceneHarness>(options);
    game::firstSceneFactory = factory;
    game::launch(harness_->director());
    return scene();
  }
  // the scene made anew during the same run (as the level map opens it again)
  ItemPanelScene* reopen(Factory factory) {
    h().director().replaceScene(factory());
    h().frames(1);
    return scene();
  }

  bvtest::SceneHarness& h() { return *harness_; }
  bv::SqliteStore& store() { return *store_; }
  ItemPanelScene* scene() const {
    bv::Scene* s = harness_->scene();
    return s ? dynamic_cast<ItemPanelScene*>(s->mainLayer()) : nullptr;
  }
  bool inputOn() { return h().director().isInputEnabled(); }

  // past the opening guard
  void settle() { h().step(ItemPanelScene::kInputGuard + 0.1); }

  // scrolls the current strip so element k sits in the middle of it; its centre in the view
  bv::Vec2 elementPoint(int k) {
    ItemPanelScene* s = scene();
    int c = s->currentCategory + 1;
    bv::ScrollView* strip = s->itemStrips[size_t(c)];
    float x = s->stripElements[size_t(c)][size_t(k)]->getPositionX();
    strip->setContentOffset({ItemPanelScene::kStripView.width / 2 - x, 0});
    return h().worldPosition(s->stripElements[size_t(c)][size_t(k)]);
  }
  // scrolls the category list so button i sits in the middle of it; its centre in the view
  bv::Vec2 buttonPoint(int i) {
    ItemPanelScene* s = scene();
    float y = s->categoryButtons[size_t(i)]->getPositionY();
    s->categoryList->setContentOffset({0, ItemPanelScene::kListView.height / 2 - y});
    return h().worldPosition(s->categoryButtons[size_t(i)]);
  }
  // taps element k of the current category and lets the choice be applied
  void choose(int k) {
    h().tap(elementPoint(k));
    h().step(0.6);
  }
  // opens category i and waits out its reveal
  void openCategory(int i) {
    h().tap(buttonPoint(i));
    h().step(2.1);
  }
  // the first element of the current category from `from` on with its badge as asked
  int element(bool locked, int from = 1) {
    ItemPanelScene* s = scene();
    int c = s->currentCategory + 1;
    for (int k = from; k < ItemPanelScene::kElements; ++k)
      if (s->lockBadges[size_t(c)][size_t(k)]->isVisible() == locked) return k;
    return -1;
  }

  int played(const std::string& file) const {
    int n = 0;
    for (const auto& e : audio.effects()) n += e.file == file;
    return n;
  }
  int playedLike(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : audio.effects()) n += e.file.rfind(prefix, 0) == 0;
    return n;
  }

  bv::AudioRecorder audio;
  Host host;

 private:
  TempFolder folder_;
  std::unique_ptr<bv::SqliteStore> store_;
  std::unique_ptr<bvtest::SceneHarness> harness_;
};

}  // namespace dressup_test
