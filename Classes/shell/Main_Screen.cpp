/*
 * Builds the home screen in init(), then answers touches and the back key. A touch goes to the
 * popup while one is open and to the buttons otherwise; either side converts the scene point into
 * the space of the nodes it tests and compares bounding boxes. Input is paused by disabling a
 * listener and scheduling its return. The entrance times, the start of the idle effects and the
 * touch pause depend on one another, so change them together.
 */
#include "shell/Main_Screen.h"

#include <cstdio>
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/media/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "kit/GameHelper.h"
#include "kit/NativeBridge.h"
#include "kit/ScreenKit.h"
#include "kit/Stage.h"
#include "shell/AppDelegate.h"
#include "shell/Loading_Screen.h"
#include "state/BuildConfig.h"
#include "state/Globals.h"

namespace {

constexpr const char* kSoundOnPicture = "MS_Sound_On.png";
constexpr const char* kSoundOffPicture = "MS_Sound_off.png";

std::string morePicture(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "MS_More_%d.png", index);
  return name;
}

// a container position: design units times the design fit
bv::Vec2 dp(float x, float y) { return {x * kit::designFactorX(), y * kit::designFactorY()}; }

// The wait is part of the action, so the sprite rests at its starting position until `after` has
// passed; the move ends at after + seconds.
bv::ActionPtr flyIn(double after, double seconds, bv::Vec2 to) {
  return bv::sequence({bv::delay(after), bv::easeBackInOut(bv::moveTo(seconds, to))});
}

// shown for a random moment, hidden for another, over and over; both drawn once
bv::ActionPtr blink(float waitFrom, float waitTo, float openFrom, float openTo) {
  // The cycle opens with the hidden wait, so the caller has to make the sprite invisible before
  // running it.
  const double wait = kit::randomReal(waitFrom, waitTo);
  const double open = kit::randomReal(openFrom, openTo);
  return bv::repeat(bv::sequence({bv::delay(wait), bv::show(), bv::delay(open), bv::hide()}),
                    100000);
}

// One cycle lasts two halves and the rest: pulse(0.25, 1.75) repeats every 2.25 s. It returns to
// scale 1.0, not to the node's earlier scale, so it suits nodes that rest at 1.
bv::ActionPtr pulse(double half, double rest) {
  return bv::repeat(
      bv::sequence({bv::scaleTo(half, 0.9f), bv::scaleTo(half, 1.0f), bv::delay(rest)}), 1000);
}

// Without a director or a link service the tap has no effect beyond its sound.
void openLink(const std::string& url) {
  bv::Director* d = kit::director();
  if (d && d->services().links) d->services().links->open(url);
}

// The bounding box is in the parent's coordinates, so the point must be converted to that space
// first. A null node counts as a miss.
bool hits(const bv::Node* node, bv::Vec2 pointInParent) {
  return node && node->getBoundingBox().containsPoint(pointInParent);
}

}  // namespace

bv::Ptr<bv::Scene> Main_Screen::createScene() { return kit::sceneWith<Main_Screen>(); }

Main_Screen::Main_Screen() = default;

bool Main_Screen::init() {
  // 1. listeners: the back key works from the start
  scheduleOnce([this] { enableKeypad(); }, 1.0, kEnableKeypadKey);
  keys_ = kit::makeBackKeyListener([this] { onBack(); });
  addListener(keys_);
  touch_ = bv::TouchAllAtOnceListener::create();
  // one finger at a time: a second finger never presses a second button
  touch_->followsOneFinger = true;
  // Only the first touch of an event is used, and the empty check guards front().
  touch_->onTouchesBegan = [this](const std::vector<bv::Touch>& t) {
    if (!t.empty()) onTouchDown(t.front().getLocation());
  };
  addListener(touch_);

  // 2. background and the two blinks
  const bv::Vec2 centre = kit::visiblePoint(320, 568);
  auto background = bv::Sprite::create("MS_Bg.png");
  background->setPosition(centre);
  kit::widenBackground(*background);
  background_ = background.get();
  addChild(background);
  auto boyBlink = bv::Sprite::create("MS_EB_Boy.png");
  boyBlink->setPosition(centre);
  boyBlink->setVisible(false);
  boyBlink->runAction(blink(1.75f, 2.0f, 0.25f, 0.45f));
  addChild(boyBlink);
  auto girlBlink = bv::Sprite::create("MS_EB_Girl.png");
  girlBlink->setPosition(centre);
  girlBlink->setVisible(false);
  girlBlink->runAction(blink(2.0f, 2.25f, 0.25f, 0.35f));
  addChild(girlBlink);

  // 3. the container and its effects helper
  auto container = kit::StageLayer::create();
  container->setPosition(kit::centringOffset());
  container_ = container.get();
  addChild(container, 1);
  auto helper = GameHelper::create();
  helper_ = helper.get();
  container_->addChild(helper, 10001);
  helper_->Hint_main();

  // 4. title, play and sound with their entrances
  auto title = bv::Sprite::create("MS_Title.png");
  // The title hangs on this layer, not on the container like the buttons, which is why
  // buttonsTouch() converts its point separately.
  title->setPosition(kit::visiblePoint(325, 1400));
  title->runAction(flyIn(0.5, 1.0, kit::visiblePoint(325, 919)));
  title_ = title.get();
  addChild(title);

  auto play = bv::Sprite::create("MS_play.png");
  play->setPosition(dp(329, 300));
  play->setScale(0);
  play->runAction(bv::sequence({bv::delay(1.0), bv::easeBackInOut(bv::scaleTo(0.75, 1.0f))}));
  play_ = play.get();
  container_->addChild(play);

  auto sound = bv::Sprite::create(kSoundOnPicture);
  sound->setPosition(dp(-350, 104));
  sound->runAction(flyIn(1.5, 0.75, dp(78, 104)));
  sound_ = sound.get();
  container_->addChild(sound, 2);

  // 5. the music follows the stored switch
  if (isMusicOn) {
    if (bv::Audio* audio = kit::audio()) audio->playMusic("MS_Sound.mp3", true);
    AppDelegate::setMusicStatus(1);
    AppDelegate::setSoundStatus(1);
  } else {
    sound_->setPicture(kSoundOffPicture);
    AppDelegate::setMusicStatus(0);
    AppDelegate::setSoundStatus(0);
  }

  // 6. more games, its icon cycle and the spark running round its edge
  auto more = bv::Sprite::create(morePicture(0));
  more->setPosition(dp(950, 105));
  more->runAction(flyIn(2.0, 0.75, dp(552, 105)));
  more_ = more.get();
  container_->addChild(more, 2);
  schedule([this](float) { Change_Icon(); }, 4.0, 10000, 2.0, "Change_Icon");
  auto spark = bv::ParticleSystem::create("MoveParticle.plist");
  spark->setPosition(3, 109);
  // The four corners end where the spark starts, so a lap of 2 s joins the next without a jump. As
  // a child of the button it shares the button's flight and pulse.
  spark->runAction(bv::repeat(bv::sequence({bv::moveTo(0.5, {111, 109}), bv::moveTo(0.5, {111, 3}),
                                            bv::moveTo(0.5, {3, 3}), bv::moveTo(0.5, {3, 109})}),
                              90000));
  more_->addChild(spark);

  // 7. rate and privacy
  auto rate = bv::Sprite::create("MS_Rate_Us.png");
  rate->setPosition(dp(328, -350));
  rate->runAction(flyIn(2.0, 0.75, dp(328, 104)));
  rate_ = rate.get();
  container_->addChild(rate);
  auto privacy = bv::Sprite::create("MS_Privacy_Policy.png");
  privacy->setPosition(dp(-300, 237));
  privacy->runAction(flyIn(2.0, 0.75, dp(109, 237)));
  privacy_ = privacy.get();
  container_->addChild(privacy);

  // 8. idle effects and the spoken title
  scheduleOnce([this] { Entery_Efftes(); }, 3.0, "Entery_Efftes");
  scheduleOnce([] { kit::playEffect("Title.mp3"); }, 1.0, "Title");

  // 9. no touches while the entrance plays
  set_touch_off(kEntranceGuard);

  // 10. the bottom strip
  auto strip = bv::Sprite::create("DDBlack_Part.png");
  strip->setAnchorPoint({0.5f, 1.0f});
  strip->setPosition(kit::visiblePoint(320, 7));
  addChild(strip, 1000);
  return true;
}

void Main_Screen::enableKeypad() { keys_->setEnabled(true); }

void Main_Screen::set_touch_on() { touch_->setEnabled(true); }

// Callers choose a delay that covers their own animation: the entrance, the closing popup or the
// wait before the scene change.
void Main_Screen::set_touch_off(float delay) {
  touch_->setEnabled(false);
  scheduleOnce([this] { set_touch_on(); }, delay, kTouchOnKey);
}

void Main_Screen::Change_Icon() {
  // with no links at all the icon stays on picture 0
  ++iconIndex_;
  // The list size is read at every change, so links filled in later count at once. With ten links
  // 9 is followed by 0; with none, 1 >= 0 resets the index straight away.
  if (iconIndex_ >= static_cast<int>(More_Link.size())) iconIndex_ = 0;
  more_->setPicture(morePicture(iconIndex_));
}

// Runs at 3.0 s, when the last flight has landed at 2.0 + 0.75 = 2.75 s and the play button has
// finished growing at 1.75 s, so the pulse does not compete with another scaling.
void Main_Screen::Entery_Efftes() {
  play_->runAction(pulse(0.25, 1.75));
  sound_->runAction(pulse(0.35, 1.35));
  rate_->runAction(pulse(0.35, 1.65));
  more_->runAction(pulse(0.35, 1.75));
  title_->runAction(pulse(0.35, 2.0));
  // The sway takes 4 * 0.45 + 1.5 = 3.3 s against 2.7 s for the title's pulse, so the two drift in
  // and out of step.
  title_->runAction(bv::repeat(
      bv::sequence({bv::rotateTo(0.45, -10), bv::rotateTo(0.45, 0), bv::rotateTo(0.45, 10),
                    bv::rotateTo(0.45, 0), bv::delay(1.5)}),
      1000));
}

// Looking the popup up by tag leaves no pointer to go stale after removal. A popup in its closing
// delay still counts as open.
bv::Node* Main_Screen::popup() const { return getChildByTag(kPopupTag); }

void Main_Screen::Create_Popup() {
  if (popup()) return;
  auto layer = bv::Layer::create();
  layer->setPosition(kit::centringOffset());
  auto dimming = bv::Sprite::create("Bg_Transparent.png");
  dimming->setPosition(320, 568);
  kit::spanVisibleWidth(*dimming);
  layer->addChild(dimming);
  auto board = bv::Sprite::create("MS_More_Popup.png");
  board->setPosition(320, 568);
  layer->addChild(board);
  auto close = bv::Sprite::create("MS_More_Popup_Close.png");
  close->setPosition(571, 989);
  layer->addChild(close, 0, kPopupCloseTag);
  // Two tiles share a row, odd n on the left and even n on the right. Tile 7 gets x = 184 and
  // index (7 - 1) / 2 = 3, so y = 415. A larger kTileCount needs more rows here.
  static constexpr float kRows[] = {914, 747, 580, 415, 247};
  for (int n = 1; n <= kTileCount; ++n) {
    char name[40];
    std::snprintf(name, sizeof name, "MS_More_Popup_Game_%d.png", n);
    auto tile = bv::Sprite::create(name);
    tile->setPosition(n % 2 == 1 ? 184.0f : 447.0f, kRows[(n - 1) / 2]);
    // popupTouch() finds tiles by this number, so it must stay clear of kPopupCloseTag.
    tile->setTag(n);
    layer->addChild(tile);
  }
  addChild(layer, kPopupDepth, kPopupTag);
}

// Removes the popup at once for the back key, without the 0.3 s delay of the close button.
void Main_Screen::closePopupNow() {
  if (bv::Node* p = popup()) p->removeFromParent();
}

void Main_Screen::onTouchDown(bv::Vec2 scenePoint) {
  // While the popup exists the buttons beneath it get no touches.
  if (popup()) popupTouch(scenePoint);
  else buttonsTouch(scenePoint);
}

void Main_Screen::popupTouch(bv::Vec2 scenePoint) {
  bv::Node* layer = popup();
  const bv::Vec2 p = kit::scenePointTo(*layer, scenePoint);
  bv::Node* close = layer->getChildByTag(kPopupCloseTag);
  if (hits(close, p)) {
    GameHelper::Tap_sound();
    GameHelper::Scale_in_out_once(close);
    layer->stopAllActions();
    layer->runAction(bv::sequence(
        {bv::delay(0.3), bv::callN([](bv::Node* n) { n->setScale(0); }), bv::removeSelf()}));
    // Touches return at 0.31 s, just after the removal at 0.3 s, so no tap lands on the vanishing
    // popup.
    set_touch_off(0.31f);
    return;
  }
  for (int n = 1; n <= kTileCount; ++n) {
    if (!hits(layer->getChildByTag(n), p)) continue;
    if (n > static_cast<int>(More_Link.size())) continue;  // a tile with no link does nothing
    GameHelper::Tap_sound();
    // Tiles count from 1 and links from 0: tile 3 opens More_Link[2]. The size check above keeps
    // the index valid.
    openLink(More_Link[n - 1]);
  }
}

void Main_Screen::buttonsTouch(bv::Vec2 scenePoint) {
  const bv::Vec2 p = kit::scenePointTo(*container_, scenePoint);
  // The first box hit wins, so a touch triggers one button at most even where boxes overlap.
  if (hits(sound_, p)) {
    if (isMusicOn) {
      sound_->setPicture(kSoundOffPicture);
      AppDelegate::setMusicStatus(0);
      AppDelegate::setSoundStatus(0);
    } else {
      sound_->setPicture(kSoundOnPicture);
      GameHelper::Tap_sound();
      AppDelegate::setMusicStatus(1);
      AppDelegate::setSoundStatus(1);
    }
  } else if (hits(play_, p)) {
    GameHelper::Tap_sound();
    GameHelper::Scale_in_out_once(play_);
    helper_->parti_main(play_->getPosition(), 0);
    // Covers the half second before the scene change, so a second tap cannot queue another one.
    set_touch_off(0.5f);
    stopAllActions();
    scheduleOnce(
        [] {
          if (bv::Director* d = kit::director()) d->replaceScene(Loading_Screen::createScene(), 0.25);
        },
        0.5, "gotoLoading");
  } else if (hits(title_, kit::scenePointTo(*this, scenePoint))) {
    // the title speaks at most once every 2 s: the background's wait is the throttle
    if (background_->getNumberOfRunningActions() == 0) {
      kit::playEffect("Title.mp3");
      // The delay changes nothing on screen; it only keeps the action count above zero. Any other
      // lasting action on the background would silence the title.
      background_->runAction(bv::delay(2.0));
    }
  } else if (hits(more_, p)) {
    GameHelper::Tap_sound();
    Create_Popup();
  } else if (hits(rate_, p)) {
    GameHelper::Tap_sound();
    openLink(game::config::kStorePageLink);
  } else if (hits(privacy_, p)) {
    GameHelper::Tap_sound();
    openLink(game::config::kPrivacyPolicyLink);
  }
}

void Main_Screen::onBack() {
  if (popup()) {
    closePopupNow();
    // The short pause keeps a quick second press from falling through to ExitGame() once the popup
    // is gone.
    keys_->setEnabled(false);
    scheduleOnce([this] { enableKeypad(); }, 0.1, kEnableKeypadKey);
    return;
  }
  NativeBridge::ExitGame();
  // The key comes back after 1 s, so the player can ask again if the game is still running.
  keys_->setEnabled(false);
  scheduleOnce([this] { enableKeypad(); }, 1.0, kEnableKeypadKey);
}
