// Two small levels on the frame, one of each family, that count what reaches them.
#pragma once

#include "kit/LevelFrame.h"
#include "kit/ScreenKit.h"

namespace screens_test {

class CountingLevel : public LevelFrame {
 public:
  explicit CountingLevel(LevelFrameDef def) : def_(def) {}
  bool init() override {
    if (!beginLevel(def_)) return false;
    endLevel();
    return true;
  }
  void onTouchesBegan(const std::vector<bv::Touch>&) override { ++downs; }
  void onTouchesEnded(const std::vector<bv::Touch>&) override { ++ups; }
  const char* kindName() const override { return "CountingLevel"; }

  int downs = 0;
  int ups = 0;

 private:
  LevelFrameDef def_;
};

// level 3 stands for the activity family, level 4 for the item-panel family
inline bv::Ptr<bv::Scene> activityLevel() {
  auto scene = bv::Scene::create();
  auto layer = bv::make<CountingLevel>(LevelFrameDef{.level = 3, .family = LevelFamily::Activity});
  if (layer->init()) scene->addChild(layer);
  return scene;
}

inline bv::Ptr<bv::Scene> homeActivityLevel() {
  auto scene = bv::Scene::create();
  auto layer = bv::make<CountingLevel>(
      LevelFrameDef{.level = 10, .family = LevelFamily::Activity, .doneX = 582});
  if (layer->init()) scene->addChild(layer);
  return scene;
}

inline bv::Ptr<bv::Scene> itemPanelLevel() {
  auto scene = bv::Scene::create();
  auto layer = bv::make<CountingLevel>(LevelFrameDef{.level = 4, .family = LevelFamily::ItemPanel});
  if (layer->init()) scene->addChild(layer);
  return scene;
}

}  // namespace screens_test
