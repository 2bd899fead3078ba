// A plain level on the frame for a row whose own scene has not landed yet: it names the level,
// blinks a hint at a ring in the middle, and a tap on the ring finishes the level (record, burst,
// the Done button). The Done button leaves through the loading screen as every level does.
#pragma once

#include "kit/LevelFrame.h"

namespace bv {
class Label;
class Sprite;
}  // namespace bv

class PlaceholderLevel : public LevelFrame {
 public:
  // the design point of the ring that finishes the level
  static constexpr bv::Vec2 kTargetPoint{320, 568};

  PlaceholderLevel(int level, const char* sceneClass, LevelFamily family);
  template <int N>
  static bv::Ptr<bv::Scene> createScene();
  static bv::Ptr<bv::Scene> createSceneFor(int level);

  bool init() override;
  void onTouchesBegan(const std::vector<bv::Touch>& touches) override;

  bv::Sprite* target() const { return target_; }
  bv::Label* title() const { return title_; }
  const char* sceneClass() const { return sceneClass_; }

  const char* kindName() const override { return "PlaceholderLevel"; }

 private:
  int level_;
  const char* sceneClass_;
  LevelFamily family_;
  GameHelper* helper_ = nullptr;
  bv::Sprite* target_ = nullptr;
  bv::Label* title_ = nullptr;
};

template <int N>
bv::Ptr<bv::Scene> PlaceholderLevel::createScene() {
  return createSceneFor(N);
}
