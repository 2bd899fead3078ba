// The level map: a two-screen picture that scrolls vertically with the eleven level tokens on a
// zig-zag path. A tap (not a drag) on a token opens its level through a 0.25 s fade; finished
// levels carry a badge; the level chosen last is marked. The home button and the back key (after
// 1.5 s) return to the home screen.
#pragma once

#include <array>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "state/LevelTable.h"

namespace bv {
class MenuItem;
class ParticleSystem;
class ScrollView;
class Sprite;
}  // namespace bv
class GameHelper;

class Level_Screen : public bv::Layer {
 public:
  static constexpr int kLevels = levels::kCount;
  static constexpr float kMapHeight = 2272;
  static constexpr int kTokenTagBase = 100;  // token of level n has tag 100 + n
  static constexpr int kHomeTag = 999;
  // a touch that moved this far (map units) between down and up is a drag, not a tap
  static constexpr float kTapSlop = 10;
  static constexpr double kBackKeyGuard = 1.5;
  static constexpr const char* kTouchOnKey = "set_touch_on";
  static constexpr const char* kEnableKeypadKey = "enableKeypad";

  static bv::Ptr<bv::Scene> createScene();
  Level_Screen();
  bool init();

  // the level scene of Which_Level through a 0.25 s fade; other values do nothing
  void Navigate();
  void enableKeypad();
  void set_touch_on();
  void set_touch_off(float delay);
  // the home button's handler
  void onClickButton(bv::MenuItem* sender);

  // --- what tests and tools look at ---
  bv::ScrollView* scrollView() const { return scroll_; }
  // level n = levels::kFirst..kLast
  bv::Sprite* token(int n) const;
  bv::Sprite* badge(int n) const;
  bv::ParticleSystem* selectedEffect(int n) const;
  bv::MenuItem* homeButton() const { return home_; }
  const std::shared_ptr<bv::TouchAllAtOnceListener>& touchListener() const { return touch_; }
  const std::shared_ptr<bv::KeyboardListener>& keyboardListener() const { return keys_; }

  const char* kindName() const override { return "Level_Screen"; }

 private:
  void onTouchDown(const bv::Touch& touch);
  void onTouchUp(const bv::Touch& touch);
  void chooseLevel(int n);
  void onBack();

  bv::Size visibleSize_;
  bv::Node* container_ = nullptr;
  GameHelper* helper_ = nullptr;
  bv::ScrollView* scroll_ = nullptr;
  std::array<bv::Sprite*, kLevels> tokens_{};
  std::array<bv::Sprite*, kLevels> badges_{};
  std::array<bv::ParticleSystem*, kLevels> selected_{};
  std::array<bv::ParticleSystem*, kLevels> sparkles_{};
  bv::MenuItem* home_ = nullptr;
  bv::Vec2 downAt_;
  std::shared_ptr<bv::TouchAllAtOnceListener> touch_;
  std::shared_ptr<bv::KeyboardListener> keys_;
};
