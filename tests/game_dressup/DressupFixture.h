// One makeup or dress-up level, launched as the game's first scene on the game harness (the
// real store gives the first-launch item locks), with a host that records its calls and answers
// the network check from a switch.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/NativeAdNetwork.h"
#include "dressup/ItemPanelScene.h"
#include "engine/media/ScrollView.h"
#include "engine/render/Sprite.h"
#include "tests/support/game/GameHarness.h"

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

using Factory = game::SceneFactory;

class DressupTest : public bvtest::GameTest {
 protected:
  // launches the game into a window with `factory`'s scene first; each call is the next start
  // of the game on the same store (the host keeps its record across starts)
  ItemPanelScene* launch(Factory factory, bv::Size window = kWindow) {
    restart(window);
    GameTest::launch(factory);
    return scene();
  }
  // the scene made anew during the same run (as the level map opens it again)
  ItemPanelScene* reopen(Factory factory) { return GameTest::reopen<ItemPanelScene>(factory); }

  ItemPanelScene* scene() const { return layer<ItemPanelScene>(); }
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

  // these cases count plays
  int played(const std::string& file) const { return playCount(file); }
  int playedLike(const std::string& prefix) const { return playCountLike(prefix); }

  Host& host = adoptHost(std::make_unique<Host>());
};

}  // namespace dressup_test
