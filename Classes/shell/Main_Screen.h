// The title screen: title, bride and groom, the music, and five buttons (play, sound switch,
// more games, rate, privacy policy). The entrance flies the buttons in while touches are held
// off for 3.2 s; the back key asks the host to quit, or closes the more-games popup.
#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace bv {
class Sprite;
}  // namespace bv
class GameHelper;

class Main_Screen : public bv::Layer {
 public:
  static constexpr int kPopupTag = 6470;
  static constexpr int kPopupDepth = 1010;
  static constexpr int kTileCount = 10;
  // inside the popup: tile n has tag n, the close button this one
  static constexpr int kPopupCloseTag = 100;
  // touches are ignored while the entrance plays (s)
  static constexpr double kEntranceGuard = 3.2;
  static constexpr const char* kTouchOnKey = "set_touch_on";
  static constexpr const char* kEnableKeypadKey = "enableKeypad";

  static bv::Ptr<bv::Scene> createScene();
  Main_Screen();
  bool init();

  void enableKeypad();
  void set_touch_on();
  void set_touch_off(float delay);
  // the next more-games icon, cycling over as many pictures as there are store links
  void Change_Icon();
  // the idle pulses and the title's sway
  void Entery_Efftes();
  // builds and shows the more-games popup
  void Create_Popup();

  // --- what tests and tools look at ---
  bv::Sprite* playButton() const { return play_; }
  bv::Sprite* soundButton() const { return sound_; }
  bv::Sprite* moreButton() const { return more_; }
  bv::Sprite* rateButton() const { return rate_; }
  bv::Sprite* privacyButton() const { return privacy_; }
  bv::Sprite* title() const { return title_; }
  bv::Sprite* background() const { return background_; }
  // the popup while it is open, else null
  bv::Node* popup() const;
  int moreIconIndex() const { return iconIndex_; }
  bv::Node* container() const { return container_; }
  const std::shared_ptr<bv::TouchAllAtOnceListener>& touchListener() const { return touch_; }
  const std::shared_ptr<bv::KeyboardListener>& keyboardListener() const { return keys_; }

  const char* kindName() const override { return "Main_Screen"; }

 private:
  void onTouchDown(bv::Vec2 scenePoint);
  void popupTouch(bv::Vec2 scenePoint);
  void buttonsTouch(bv::Vec2 scenePoint);
  void onBack();
  void closePopupNow();

  bv::Node* container_ = nullptr;
  GameHelper* helper_ = nullptr;
  bv::Sprite* background_ = nullptr;
  bv::Sprite* title_ = nullptr;
  bv::Sprite* play_ = nullptr;
  bv::Sprite* sound_ = nullptr;
  bv::Sprite* more_ = nullptr;
  bv::Sprite* rate_ = nullptr;
  bv::Sprite* privacy_ = nullptr;
  int iconIndex_ = 0;
  std::shared_ptr<bv::TouchAllAtOnceListener> touch_;
  std::shared_ptr<bv::KeyboardListener> keys_;
};
