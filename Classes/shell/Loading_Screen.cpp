/*
 * Plays a fixed timeline that init() queues in full: countdown steps, the advert request and the
 * change to the level map. Nothing later alters that plan, so the map follows whatever the advert
 * call does. The timers reach the labels and the overlay through plain pointers, which rely on the
 * node tree keeping those children alive.
 */
#include "shell/Loading_Screen.h"

#include <string>

#include "ads/NativeAdNetwork.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/media/Label.h"
#include "engine/render/ProgressBar.h"
#include "engine/render/Sprite.h"
#include "kit/ScreenKit.h"
#include "kit/Stage.h"
#include "shell/Level_Screen.h"

bv::Ptr<bv::Scene> Loading_Screen::createScene() { return kit::sceneWith<Loading_Screen>(); }

Loading_Screen::Loading_Screen() = default;

bool Loading_Screen::init() {
  scheduleOnce([this] { enableKeypad(); }, 1.0, "enableKeypad");
  // an ad break answers neither touches nor the back key
  touch_ = bv::TouchAllAtOnceListener::create();
  addListener(touch_);
  keys_ = bv::KeyboardListener::create();
  addListener(keys_);

  const float fx = kit::designFactorX(), fy = kit::designFactorY();

  auto background = bv::Sprite::create("Sp_Bg.png");
  background->setPosition(kit::visiblePoint(320, 568));
  background->setScale(fx, fy);
  kit::widenBackground(*background);
  addChild(background);

  auto eye = bv::Sprite::create("Sp_Eye.png");
  eye->setPosition(kit::visiblePoint(320, 470));
  auto rays = bv::Sprite::create("Sp_Rayes.png");
  // Child positions are measured in the parent's space, so half the eye's size is its centre.
  rays->setPosition(eye->getContentSize().width * 0.5f, eye->getContentSize().height * 0.5f);
  rays->runAction(bv::repeatForever(bv::rotateBy(5.0, -360)));
  eye->addChild(rays, -1);
  addChild(eye);

  auto frame = bv::Sprite::create("Sp_Progress_Back.png");
  frame->setPosition(kit::visiblePoint(320, 170));
  frame->setScale(fx, fy);
  addChild(frame);

  auto bar = bv::ProgressBar::create("Sp_Progress_Front.png", bv::ProgressBar::Direction::FromLeft);
  bar->setPosition(kit::visiblePoint(320, 170));
  bar->setScale(fx, fy);
  bar->setPercentage(0);
  // Uses the same kBreakSeconds as the gotoMap() timer, so the bar is full just as the map is
  // called for.
  bar->runAction(bv::progressFromTo(kBreakSeconds, 0, 100));
  bar_ = bar.get();
  addChild(bar);

  auto overlay = bv::Layer::create();
  // The offset is applied once here, which lets the overlay's children use plain design
  // coordinates such as 320, 568 without visiblePoint().
  overlay->setPosition(kit::centringOffset());
  overlay_ = overlay.get();
  addChild(overlay, 1);

  auto dimming = bv::Sprite::create("Bg_Transparent.png");
  dimming->setPosition(320, 568);
  kit::spanVisibleWidth(*dimming);
  overlay->addChild(dimming);

  const bv::LabelStyle noticeStyle{.font = "arlrdbd.ttf", .size = 50,
                                   .outlineColor = {0, 0, 0}, .outlineWidth = 2};
  auto notice = bv::Label::create("Ad Break \n Ad Will Be Shown In", noticeStyle);
  notice->setPosition(320, 568);
  notice_ = notice.get();
  overlay->addChild(notice);

  bv::LabelStyle countStyle = noticeStyle;
  countStyle.size = 60;
  auto countdown = bv::Label::create(std::to_string(kCountFrom), countStyle);
  // One notice height below the notice's centre, so the notice must be built first.
  countdown->setPosition(320, 568 - notice->getContentSize().height);
  countdown_ = countdown.get();
  overlay->addChild(countdown);

  auto strip = bv::Sprite::create("DDBlack_Part.png");
  strip->setAnchorPoint({0.5f, 1.0f});
  strip->setPosition(kit::visiblePoint(320, 8));
  addChild(strip, 1000);

  // a digit a second down to the advert, which shows 0
  for (int n = kCountFrom - 1; n >= 1; --n)
    scheduleOnce([this, n] { countTo(n); }, kCountFrom - n, "count" + std::to_string(n));
  scheduleOnce([this] { showAd(); }, kAdAt, "showAd");
  scheduleOnce([this] { gotoMap(); }, kBreakSeconds, "gotoMap");
  return true;
}

void Loading_Screen::enableKeypad() {}

// The timers pass 2 at 1 s and 1 at 2 s, and showAd() passes 0 at 3 s; the opening 3 is the
// label's initial text.
void Loading_Screen::countTo(int n) { countdown_->setString(std::to_string(n)); }

void Loading_Screen::showAd() {
  countTo(0);
  NativeAdNetwork::getInstance()->FullAdShow();
  // Dimming, notice and countdown are all children of the overlay, so this one call hides them
  // together while the bar stays in view.
  overlay_->setVisible(false);
}

void Loading_Screen::gotoMap() {
  if (bv::Director* d = kit::director()) d->replaceScene(Level_Screen::createScene(), kMapFade);
}
