#include "kit/LevelFrame.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/services/Log.h"
#include "kit/GameHelper.h"
#include "kit/Leaving.h"
#include "kit/NativeBridge.h"
#include "kit/ScreenKit.h"
#include "kit/SettingPanel.h"
#include "kit/Stage.h"
#include "state/Globals.h"
#include "state/LevelTable.h"
#include "state/StoredKeys.h"

LevelFrame::LevelFrame() = default;
LevelFrame::~LevelFrame() = default;

bool LevelFrame::beginLevel(LevelFrameDef def) {
  if (!levels::isLevel(def.level)) {
    bv::logf("LevelFrame: level %d is not one of %d..%d", def.level, levels::kFirst, levels::kLast);
    return false;
  }
  def_ = def;

  if (def_.family == LevelFamily::Activity) {
    scheduleOnce([this] { enableKeypad(); }, 1.0, kEnableKeypadKey);
    keys_ = kit::makeBackKeyListener([this] { onBackKey(); });
    keys_->setEnabled(false);
    addListener(keys_);
  }
  touch_ = bv::TouchAllAtOnceListener::create();
  // a level follows the finger that picked a tool or an item until it is lifted: a second
  // finger can neither pick the held tool again nor take another one, and the first one's end
  // always arrives. In an activity level a finger that holds nothing gives way to the next one,
  // so a hand resting on the screen does not keep the other one from playing; an item panel
  // chooses on the lift, so there the first finger is followed to its end.
  touch_->followsOneFinger = true;
  touch_->yieldsFinger = [this] { return def_.family == LevelFamily::Activity && !holdsItem(); };
  touch_->onTouchesBegan = [this](const std::vector<bv::Touch>& t) { if (!t.empty()) onTouchesBegan(t); };
  touch_->onTouchesMoved = [this](const std::vector<bv::Touch>& t) { if (!t.empty()) onTouchesMoved(t); };
  touch_->onTouchesEnded = [this](const std::vector<bv::Touch>& t) { if (!t.empty()) onTouchesEnded(t); };
  touch_->onTouchesCancelled = [this](const std::vector<bv::Touch>& t) {
    if (!t.empty()) onTouchesCancelled(t);
  };
  addListener(touch_);

  auto container = kit::StageLayer::create();
  container->setPosition(kit::centringOffset());
  container_ = container.get();
  addChild(container, def_.containerDepth);
  return true;
}

GameHelper* LevelFrame::addHelper(int depth) {
  auto helper = GameHelper::create();
  GameHelper* raw = helper.get();
  container_->addChild(helper, depth);
  raw->Hint_main();
  return raw;
}

void LevelFrame::endLevel() {
  auto panel = SettingPanel::create();
  panel->setPosition(-330 * kit::visibleFactorX(), 560 * kit::visibleFactorY() - LongdeviceScaleYDiff);
  panel_ = panel.get();
  addChild(panel, kPanelDepth);

  auto done = bv::Sprite::create("Setting_Done.png");
  bv::Vec2 at = kit::visiblePoint(def_.doneX, 1070);
  done->setPosition(at.x, at.y - LongdeviceScaleYDiff);
  done->setScale((kit::designFactorX() + kit::designFactorY()) * 0.5f);
  done->setGlobalZOrder(kDoneGlobalZ);
  done->setVisible(false);
  done_ = done.get();
  addChild(done);
  GameHelper::Scale_in_out(done_);

  auto strip = bv::Sprite::create("DDBlack_Part.png");
  strip->setAnchorPoint({0.5f, 1.0f});
  strip->setScale(1);
  strip->setPosition(kit::visiblePoint(320, 7));
  strip_ = strip.get();
  addChild(strip, kStripDepth);
}

void LevelFrame::set_touch_on() {
  if (def_.family == LevelFamily::ItemPanel) {
    if (bv::Director* d = kit::director()) d->setInputEnabled(true);
  } else if (touch_) {
    touch_->setEnabled(true);
  }
}

void LevelFrame::set_touch_off(float delay) {
  set_touch_off();
  scheduleOnce([this] { set_touch_on(); }, delay, kTouchOnKey);
}

void LevelFrame::set_touch_off() {
  // whatever was pending would end this pause early
  unschedule(kTouchOnKey);
  if (def_.family == LevelFamily::ItemPanel) {
    if (bv::Director* d = kit::director()) d->setInputEnabled(false);
  } else if (touch_) {
    touch_->setEnabled(false);
  }
}

void LevelFrame::enableKeypad() {
  if (keys_) keys_->setEnabled(true);
}

void LevelFrame::rendum_Sound() {
  if (praiseLock_) return;
  praiseLock_ = true;
  scheduleOnce([this] { sound_true(); }, kPraiseLockSeconds, kSoundTrueKey);
  kit::playEffectf("appritation_%d.mp3", static_cast<int>(kit::random32() % 9) + 1);
}

void LevelFrame::sound_true() { praiseLock_ = false; }

void LevelFrame::next_View() { leaveLevel(0.5); }

void LevelFrame::leaveLevel(double fadeSeconds) {
  // a second request in the same frame (the panel and the scene answering one back key) is
  // ignored by the director, so the loading screen is entered once
  kit::leaveLevel(fadeSeconds);
}

bool LevelFrame::departAfter(double delay, double fadeSeconds, const char* key) {
  if (departing_) return false;
  departing_ = true;
  // never re-keyed: a later tap cannot push the departure back
  scheduleOnce([this, fadeSeconds] { leaveLevel(fadeSeconds); }, delay, key);
  return true;
}

void LevelFrame::recordCompletion(bool store) {
  if (!levels::isLevel(def_.level)) return;  // beginLevel refused it already
  Is_Level_Complated[def_.level] = 1;
  if (!store) return;
  char key[32];
  std::snprintf(key, sizeof key, stored::kLevelCompletedPattern, def_.level);
  NativeBridge::SetPrefsInt(key, 1);
}

void LevelFrame::onBackKey() {
  if (bv::Audio* audio = kit::audio()) audio->stopAllEffects();
  leaveLevel(0.25);
  if (keys_) keys_->setEnabled(false);
}

bv::Vec2 LevelFrame::layerPoint(const bv::Touch& touch) const { return pointIn(*this, touch); }

bv::Vec2 LevelFrame::containerPoint(const bv::Touch& touch) const {
  return container_ ? pointIn(*container_, touch) : layerPoint(touch);
}

bv::Vec2 LevelFrame::pointIn(const bv::Node& node, const bv::Touch& touch) const {
  return kit::scenePointTo(node, touch.getLocation());
}

bool LevelFrame::doneButtonHit(bv::Vec2 point) const {
  return done_ && done_->isVisible() && done_->getBoundingBox().containsPoint(point);
}
