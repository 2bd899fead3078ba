#include "shell/SplashScreen.h"

#include "ads/NativeAdNetwork.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "kit/ScreenKit.h"
#include "kit/Stage.h"
#include "shell/Main_Screen.h"
#include "state/BuildConfig.h"
#include "state/Globals.h"

bv::Ptr<bv::Scene> SplashScreen::createScene() { return kit::sceneWith<SplashScreen>(); }

SplashScreen::SplashScreen() = default;

bool SplashScreen::init() {
  // nothing here answers a touch or the back key; the listeners only keep them from anything else
  touch_ = bv::TouchAllAtOnceListener::create();
  addListener(touch_);
  keys_ = bv::KeyboardListener::create();
  addListener(keys_);

  auto background = bv::Sprite::create("SP_New_White_Bg.png");
  background->setPosition(kit::visiblePoint(320, 568));
  kit::widenBackground(*background);
  addChild(background);

  auto container = kit::StageLayer::create();
  container->setPosition(kit::centringOffset());
  addChild(container, 2);

  auto texture = bv::Sprite::create("SP_New_Texture.png");
  texture->setPosition(341, 584);
  container->addChild(texture);
  auto text = bv::Sprite::create("SP_New_Text.png");
  text->setPosition(312, 563);
  container->addChild(text);

  auto letter = bv::Sprite::create("SP_New_O.png");
  letter->setPosition(439, 1450);
  auto cap = bv::Sprite::create("SP_New_O_Cap.png");
  cap->setPosition(44, 153);
  letter->addChild(cap);
  const bv::Vec2 rest{439, 586};
  letter->runAction(bv::sequence({bv::moveTo(0.75, rest), bv::jumpTo(0.6, rest, 100, 1),
                                  bv::jumpTo(0.6, rest, 70, 1), bv::jumpTo(0.6, rest, 35, 1)}));
  letter_ = letter.get();
  container->addChild(letter);

  scheduleOnce([this] { fillStoreLinks(); }, kLinksAt, "fillStoreLinks");
  scheduleOnce([this] { setPackageName(); }, kLoadAdsAt, "setPackageName");
  scheduleOnce([this] { gotoHome(); }, kHomeAt, "gotoHome");
  return true;
}

void SplashScreen::fillStoreLinks() {
  // the list is set rather than appended to, so a second native start in the same process
  // cannot double it (the icon would then cycle into pictures that do not exist)
  More_Link.assign(game::config::kStoreLinks.begin(), game::config::kStoreLinks.end());
}

void SplashScreen::setPackageName() { NativeAdNetwork::getInstance()->AllLoadAd(); }

void SplashScreen::gotoHome() {
  NativeAdNetwork::getInstance()->AllShowBannerAd();
  if (bv::Director* d = kit::director()) d->replaceScene(Main_Screen::createScene(), kHomeFade);
}

void SplashScreen::set_touch_on() { touch_->setEnabled(true); }

void SplashScreen::set_touch_off(float seconds) {
  touch_->setEnabled(false);
  scheduleOnce([this] { set_touch_on(); }, seconds, "set_touch_on");
}
