/*
 * Builds the in-level panel: a settings button that slides two more buttons, level map and sound,
 * out from under itself and back. Taps on all three arrive in settingAction, which locks the
 * buttons, acts by tag and leaves it to timers to unlock them. open_ tells whether the next
 * settings tap opens or closes. The map button and the back key both leave through
 * kit::leaveLevel.
 */
#include "kit/SettingPanel.h"

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/media/Menu.h"
#include "kit/AudioSwitches.h"
#include "kit/Leaving.h"
#include "kit/ScreenKit.h"
#include "state/Globals.h"

namespace {

constexpr const char* kSettingsPicture = "setting_Penal_1.png";
constexpr const char* kLevelMapPicture = "setting_Penal_2.png";
constexpr const char* kSoundOnPicture = "setting_Penal_3.png";
constexpr const char* kSoundOffPicture = "setting_Penal_3_off_Btn.png";

constexpr const char* kEnableAllKey = "enableAll";
constexpr const char* kEnablePanelKey = "enablePanel";
constexpr const char* kNavigationKey = "navigationLevel";
constexpr const char* kEnableKeypadKey = "enableKeypad";

// Used for the back key only; the map button leaves without a fade.
constexpr double kBackFade = 0.5;

// Both states get the same picture, otherwise a pressed button would still show the former switch
// position.
void setButtonPicture(bv::MenuItem* button, const char* picture) {
  button->setNormalPicture(picture);
  button->setSelectedPicture(picture);
}

}  // namespace

bv::Ptr<bv::Scene> SettingPanel::createScene() { return kit::sceneWith<SettingPanel>(); }

bv::Ptr<SettingPanel> SettingPanel::create() {
  auto panel = bv::make<SettingPanel>();
  panel->init();
  return panel;
}

SettingPanel::SettingPanel() = default;

bool SettingPanel::init() {
  scheduleOnce([this] { enableKeypad(); }, 1.0, kEnableKeypadKey);
  // the listener is never switched off: every level leaves by the back key through here
  keys_ = kit::makeBackKeyListener([] { kit::leaveLevel(kBackFade); });
  addListener(keys_);

  open_ = 0;
  slideMode_ = 2;

  const float scale = (kit::designFactorX() + kit::designFactorY()) * 0.5f;
  // All three buttons share this spot, so the closed panel looks like a single button. openPanel
  // moves the other two away from it and closePanel brings them back.
  const bv::Vec2 spot = kit::visiblePoint(384, 512);
  auto makeButton = [&](const char* picture, int tag) {
    auto item = bv::MenuItem::create(picture, picture,
                                     [this](bv::MenuItem* sender) { settingAction(sender); });
    item->setTag(tag);
    item->setScale(scale);
    item->setPosition(spot);
    return item;
  };
  auto settings = makeButton(kSettingsPicture, kSettingsTag);
  auto levelMap = makeButton(kLevelMapPicture, kLevelMapTag);
  // The picture is chosen from the switch as it stands now, so a new level's panel shows what was
  // set in an earlier one.
  auto sound = makeButton(isMusicOn ? kSoundOnPicture : kSoundOffPicture, kSoundTag);
  settings_ = settings.get();
  levelMap_ = levelMap.get();
  sound_ = sound.get();
  for (bv::MenuItem* extra : {levelMap_, sound_}) {
    extra->setVisible(false);
    extra->setEnabled(false);
  }

  auto menu = bv::Menu::create({settings, levelMap, sound});
  // With the menu at the panel's origin, button positions can be read as panel coordinates.
  menu->setPosition(0, 0);
  menu_ = menu.get();
  addChild(menu);
  return true;
}

bv::MenuItem* SettingPanel::button(int tag) const {
  switch (tag) {
    case kSettingsTag: return settings_;
    case kLevelMapTag: return levelMap_;
    case kSoundTag: return sound_;
    default: return nullptr;
  }
}

void SettingPanel::settingAction(bv::MenuItem* sender) {
  // a tap locks the whole panel for a moment, so a double tap cannot open and close it at once
  for (bv::MenuItem* b : {settings_, levelMap_, sound_}) b->setEnabled(false);
  scheduleOnce([this] { enableAll(); }, kLockSeconds, kEnableAllKey);
  // The lock and its timer are already set here, so a null sender still locks the panel and gets
  // it unlocked again.
  if (!sender) return;

  switch (sender->getTag()) {
    case kSettingsTag:
      kit::playEffect("Tap_Sound.mp3");
      jellyPress(sender);
      if (open_ == 1) closePanel();
      else openPanel();
      break;
    case kLevelMapTag:
      kit::playEffect("Tap_Sound.mp3");
      schedulePanelEnable(0.3);
      jellyPress(sender);
      // The press animation takes 3 x 0.1 = 0.3 s, so it finishes before the scene is replaced at
      // 0.5 s.
      scheduleOnce([this] { navigationLevel(); }, 0.5, kNavigationKey);
      break;
    case kSoundTag:
      // No tap sound is played here: toggleSound plays it itself, and only when switching on.
      jellyPress(sender);
      toggleSound(sender);
      schedulePanelEnable(0.3);
      break;
    default:
      break;
  }
}

// Squeezes the width, then the height, then settles. With both factors at 1 the scale runs (0.9,
// 1), (1, 0.9), (1, 1).
void SettingPanel::jellyPress(bv::Node* button) {
  const float fx = kit::designFactorX(), fy = kit::designFactorY();
  button->runAction(bv::sequence({bv::scaleTo(0.1, 0.9f * fx, 1.0f * fy),
                                  bv::scaleTo(0.1, 1.0f * fx, 0.9f * fy),
                                  bv::scaleTo(0.1, 1.0f * fx, 1.0f * fy)}));
}

void SettingPanel::closePanel() {
  open_ = 0;
  const bv::Vec2 home = settings_->getPosition();
  int k = 1;
  for (bv::MenuItem* extra : {levelMap_, sound_}) {
    extra->setEnabled(false);
    extra->stopAllActions();
    // The hide comes after the move in the sequence, so a button vanishes only once it is back
    // under the settings button. The map button takes 0.1 s and the sound button, twice as far
    // out, 0.2 s.
    extra->runAction(bv::sequence({bv::moveTo(0.1 * k, home), bv::hide()}));
    ++k;
  }
}

void SettingPanel::openPanel() {
  open_ = 1;
  for (bv::MenuItem* extra : {levelMap_, sound_}) extra->setEnabled(false);
  // The 0.5 s outlasts the longer of the two slides, which takes 0.2 s.
  schedulePanelEnable(0.5);
  int k = 1;
  for (bv::MenuItem* extra : {levelMap_, sound_}) {
    extra->stopAllActions();
    extra->setVisible(true);
    const bv::Vec2 from = extra->getPosition();
    // Measured from the button's current place, so both must be back on the shared spot when this
    // runs. With a width of 100 and a factor of 1, the map button goes 100 to the right and the
    // sound button 200, which leaves them side by side.
    const float step = k * extra->getContentSize().width * kit::designFactorX();
    extra->runAction(bv::moveTo(0.1 * k, {from.x + step, from.y}));
    ++k;
  }
}

void SettingPanel::toggleSound(bv::MenuItem* button) {
  if (isMusicOn) {
    setButtonPicture(button, kSoundOffPicture);
    // Music and sound are set as a pair, since NativeBridge::soundOn reads isMusicOn alone for
    // both volumes.
    kit::setMusicStatus(0);
    kit::setSoundStatus(0);
  } else {
    // the tap sound starts before the effects volume comes back
    kit::playEffect("Tap_Sound.mp3");
    setButtonPicture(button, kSoundOnPicture);
    kit::setMusicStatus(1);
    kit::setSoundStatus(1);
  }
}

// Touches only the two extra buttons; the settings button waits for enableAll.
void SettingPanel::schedulePanelEnable(double delay) {
  for (bv::MenuItem* extra : {levelMap_, sound_}) extra->setEnabled(false);
  scheduleOnce([this] { enablePanel(); }, delay, kEnablePanelKey);
}

void SettingPanel::enablePanel() {
  levelMap_->setEnabled(true);
  sound_->setEnabled(true);
}

void SettingPanel::enableAll() {
  settings_->setEnabled(true);
  levelMap_->setEnabled(true);
  sound_->setEnabled(true);
}

void SettingPanel::navigationLevel() {
  // The default argument is negative, so the scene changes at once.
  kit::leaveLevel();
}

void SettingPanel::enableKeypad() {}
