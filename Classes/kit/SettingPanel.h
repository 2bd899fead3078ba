// The fold-out menu in a level's top-left corner: a settings button that slides two more
// buttons out to its right, one back to the level map and one that switches music and sound.
// It also answers the back key in every level, from the moment it is built.
//
// A level adds it to its own layer at depth 100 (LevelFrame does this).
#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace bv {
class Menu;
class MenuItem;
}  // namespace bv

class SettingPanel : public bv::Layer {
 public:
  // button tags
  static constexpr int kSettingsTag = 101;
  static constexpr int kLevelMapTag = 102;
  static constexpr int kSoundTag = 103;
  // no button of the panel reacts for this long after any tap (s)
  static constexpr double kLockSeconds = 0.9;

  // a scene holding one panel (the levels create the panel directly)
  static bv::Ptr<bv::Scene> createScene();
  static bv::Ptr<SettingPanel> create();
  SettingPanel();
  bool init();

  // the handler of all three buttons
  void settingAction(bv::MenuItem* sender);
  // the level-map and sound buttons become tappable
  void enablePanel();
  // all three buttons become tappable
  void enableAll();
  // the loading screen at once, no fade; the level is left unfinished
  void navigationLevel();
  // kept for the schedule 1 s after building; the back key is live from the start anyway
  void enableKeypad();

  // 0 closed, 1 open
  int openFlag() const { return open_; }
  // 2: the extra buttons slide out to the right
  int slideMode() const { return slideMode_; }
  bv::MenuItem* button(int tag) const;
  bv::Menu* menu() const { return menu_; }
  const std::shared_ptr<bv::KeyboardListener>& keyboardListener() const { return keys_; }

  const char* kindName() const override { return "SettingPanel"; }

 private:
  void jellyPress(bv::Node* button);
  void closePanel();
  void openPanel();
  void toggleSound(bv::MenuItem* button);
  void schedulePanelEnable(double delay);

  bv::Menu* menu_ = nullptr;
  bv::MenuItem* settings_ = nullptr;
  bv::MenuItem* levelMap_ = nullptr;
  bv::MenuItem* sound_ = nullptr;
  int open_ = 0;
  int slideMode_ = 0;
  std::shared_ptr<bv::KeyboardListener> keys_;
};
