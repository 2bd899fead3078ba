/*
 * Builds the scrolling level map and turns a tap on a level's token into a move to that level. The
 * touch listener notes where a finger goes down and, when it lifts close by, looks for the token
 * under it; the choice goes into Which_Level, and a short delay later Navigate builds the scene
 * from that global. The home button and the back key both lead to the main screen instead.
 * Completed levels and the last choice are read from the globals while the map is built, so later
 * changes to them show only on a newly built map.
 */
#include "shell/Level_Screen.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/media/Menu.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/ScrollView.h"
#include "engine/render/Sprite.h"
#include "kit/GameHelper.h"
#include "kit/ScreenKit.h"
#include "kit/Stage.h"
#include "shell/Levels.h"
#include "shell/Main_Screen.h"
#include "state/Globals.h"

namespace {

constexpr float kEffectsGlobalZ = 2000;
constexpr double kScrollInSeconds = 1.25;

// The buffer holds 47 characters and the terminator; a longer name would be cut short without
// notice.
std::string numbered(const char* pattern, int n) {
  char name[48];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

}  // namespace

bv::Ptr<bv::Scene> Level_Screen::createScene() { return kit::sceneWith<Level_Screen>(); }

Level_Screen::Level_Screen() = default;

bool Level_Screen::init() {
  // 1. listeners: the back key waits 1.5 s
  scheduleOnce([this] { enableKeypad(); }, kBackKeyGuard, kEnableKeypadKey);
  keys_ = kit::makeBackKeyListener([this] { onBack(); });
  // Off until enableKeypad runs, so a back press right after the screen is built does nothing.
  keys_->setEnabled(false);
  addListener(keys_);
  touch_ = bv::TouchAllAtOnceListener::create();
  // one finger at a time: a second finger never presses a second button
  touch_->followsOneFinger = true;
  touch_->onTouchesBegan = [this](const std::vector<bv::Touch>& t) {
    if (!t.empty()) onTouchDown(t.front());
  };
  touch_->onTouchesEnded = [this](const std::vector<bv::Touch>& t) {
    if (!t.empty()) onTouchUp(t.front());
  };
  addListener(touch_);

  // 2. the container and its helper (its hints stay hidden here)
  bv::Director* director = kit::director();
  visibleSize_ = director ? director->getVisibleSize() : ViewResolutionSize;
  auto container = kit::StageLayer::create();
  container->setPosition(kit::centringOffset());
  container_ = container.get();
  // The members keep plain pointers throughout; the node tree owns the nodes, so they are valid
  // only while they stay attached.
  addChild(container, 1);
  auto helper = GameHelper::create();
  helper_ = helper.get();
  container_->addChild(helper, 10001);
  helper_->Hint_main();

  // 3. the map
  auto scroll = bv::ScrollView::create({.viewSize = visibleSize_,
                                        .contentSize = {visibleSize_.width, kMapHeight},
                                        .direction = bv::ScrollView::Direction::Vertical,
                                        .touchEnabled = true});
  scroll->setPosition(0, 0);
  scroll_ = scroll.get();
  addChild(scroll);

  // 4. two pictures, the second on top of the first
  const float mapX = 320 * kit::visibleFactorX();
  auto lower = bv::Sprite::create("level_screen_bg_1.png");
  const float lowerHeight = lower->getContentSize().height;
  lower->setPosition(mapX, lowerHeight * 0.5f);
  auto upper = bv::Sprite::create("level_screen_bg_2.png");
  // Places the second picture's bottom edge on the first one's top edge, provided both are equally
  // tall: at a height of 1000 the centres are at 500 and 1500.
  upper->setPosition(mapX, lowerHeight * 1.5f);
  // The margins become children of the pictures, so they scroll along with the map.
  kit::widenBackground(*lower);
  kit::widenBackground(*upper);
  scroll_->addToContent(lower);
  scroll_->addToContent(upper);

  // 5. the badge's five frames
  std::vector<std::string> badgeFrames;
  for (int f = 1; f <= 5; ++f) badgeFrames.push_back(numbered("Level_Coplated_Btn_%d.png", f));
  auto badgeLoop = bv::repeatForever(bv::animate(badgeFrames, 0.35));

  // 6. the tokens; the map pictures are centred on the visible area, so the tokens follow
  // them by the same horizontal offset (0 on phones)
  const float tokenShift = kit::centringOffset().x;
  for (int n = levels::kFirst; n <= levels::kLast; ++n) {
    const LevelRow& place = levels::row(n);
    auto token = bv::Sprite::create(numbered("level_case_%d.png", n));
    token->setTag(kTokenTagBase + n);
    token->setPosition(place.tokenAt.x + tokenShift, place.tokenAt.y);
    const bv::Size size = token->getContentSize();
    const bv::Vec2 middle{size.width * 0.5f, size.height * 0.5f};

    auto badge = bv::Sprite::create("Level_Coplated_Btn_1.png");
    badge->setVisible(false);
    // badgeAt is a fraction of the token's size, not a distance: 0.8 on a token 200 wide gives
    // 160.
    badge->setPosition(size.width * place.badgeAt.x, size.height * place.badgeAt.y);
    badge->runAction(badgeLoop);
    badges_[n - levels::kFirst] = badge.get();
    token->addChild(badge);

    auto selected = bv::ParticleSystem::create("Level_Particle.plist");
    selected->setPosition(middle);
    selected->setGlobalZOrder(kEffectsGlobalZ);
    selected_[n - levels::kFirst] = selected.get();
    token->addChild(selected);
    // Silent until its level is the chosen one, either below or in chooseLevel.
    selected->stop();

    auto sparkle = bv::ParticleSystem::create("nail_one_partical.plist");
    sparkle->setPosition(middle);
    sparkle->setGlobalZOrder(kEffectsGlobalZ);
    sparkles_[n - levels::kFirst] = sparkle.get();
    token->addChild(sparkle);

    tokens_[n - levels::kFirst] = token.get();
    scroll_->addToContent(token);
  }

  // 7. the top of the map at once, then down to the bottom
  scroll_->setContentOffset({0, scroll_->getViewSize().height - kMapHeight});
  scroll_->setContentOffsetInDuration({0, 0}, kScrollInSeconds);

  // 8, 9. the level chosen last, and the badges of this run
  if (levels::isLevel(Which_Level)) selected_[Which_Level - levels::kFirst]->start();
  for (int n = levels::kFirst; n <= levels::kLast; ++n)
    if (Is_Level_Complated[n] == 1) badges_[n - levels::kFirst]->setVisible(true);

  // 10. the home button
  auto home = bv::MenuItem::create("PA_Btn_Home.png", "PA_Btn_Home.png",
                                   [this](bv::MenuItem* sender) { onClickButton(sender); });
  home->setTag(kHomeTag);
  const bv::Vec2 homeAt = kit::visiblePoint(55, 1081);
  // The shift is non-zero only on long portrait screens, where it lowers the button by 38 units.
  // The button belongs to the screen and not to the scrolled content, so it stays put.
  home->setPosition(homeAt.x, homeAt.y - LongdeviceScaleYDiff);
  home_ = home.get();
  auto menu = bv::Menu::create({home});
  menu->setPosition(0, 0);
  addChild(menu);

  // 11. the bottom strip
  auto strip = bv::Sprite::create("DDBlack_Part.png");
  // Anchored by its top edge, the strip hangs down from the point instead of being centred on it.
  strip->setAnchorPoint({0.5f, 1.0f});
  strip->setScale(1);
  strip->setPosition(kit::visiblePoint(320, 7));
  addChild(strip, 1000);
  return true;
}

// This and the two lookups below give null for a number that is not a level.
bv::Sprite* Level_Screen::token(int n) const {
  return levels::isLevel(n) ? tokens_[n - levels::kFirst] : nullptr;
}

bv::Sprite* Level_Screen::badge(int n) const {
  return levels::isLevel(n) ? badges_[n - levels::kFirst] : nullptr;
}

bv::ParticleSystem* Level_Screen::selectedEffect(int n) const {
  return levels::isLevel(n) ? selected_[n - levels::kFirst] : nullptr;
}

// Reads Which_Level when it runs, so the choice must be stored before it is scheduled. If no scene
// can be made, the map stays on screen.
void Level_Screen::Navigate() {
  auto scene = levels::createScene(Which_Level);
  if (!scene) return;
  if (bv::Director* d = kit::director()) d->replaceScene(scene, 0.25);
}

void Level_Screen::enableKeypad() { keys_->setEnabled(true); }

void Level_Screen::set_touch_on() { touch_->setEnabled(true); }

// Stops token taps only; the home button and the map's scrolling have switches of their own.
void Level_Screen::set_touch_off(float delay) {
  touch_->setEnabled(false);
  scheduleOnce([this] { set_touch_on(); }, delay, kTouchOnKey);
}

void Level_Screen::onTouchDown(const bv::Touch& touch) {
  // Kept in the scroll view's space, not the map's, so onTouchUp measures how far the finger moved
  // and not how far the map did.
  downAt_ = kit::scenePointTo(*scroll_, touch.getLocation());
}

void Level_Screen::onTouchUp(const bv::Touch& touch) {
  const bv::Vec2 at = kit::scenePointTo(*scroll_, touch.getLocation());
  if (at.distance(downAt_) >= kTapSlop) return;  // a drag that scrolled the map
  const bv::Size view = scroll_->getViewSize();
  if (!bv::Rect(0, 0, view.width, view.height).containsPoint(at)) return;
  // From the view's space to the map's: with the offset at -1136, a touch at height 200 is at 1336
  // on the map. The offset is read as the finger lifts, so a tap while the map is still gliding is
  // matched against its position at that moment.
  const bv::Vec2 onMap = at - scroll_->getContentOffset();
  for (int n = levels::kFirst; n <= levels::kLast; ++n) {
    // The whole bounding box counts, clear corners included, and where two boxes overlap the lower
    // level number wins.
    if (tokens_[n - levels::kFirst]->getBoundingBox().containsPoint(onMap)) {
      chooseLevel(n);
      return;
    }
  }
}

void Level_Screen::chooseLevel(int n) {
  set_touch_off(0.3f);
  // a finger still on the home button must not take the player home as well
  home_->setEnabled(false);
  GameHelper::Tap_sound();
  GameHelper::Scale_in_out_once(tokens_[n - levels::kFirst]);
  Which_Level = n;
  selected_[n - levels::kFirst]->start();
  // The wait leaves time for the token's bounce to be seen before the scene changes.
  scheduleOnce([this] { Navigate(); }, 0.3, "Navigate");
}

void Level_Screen::onClickButton(bv::MenuItem* sender) {
  GameHelper::Tap_sound();
  GameHelper::Scale_in_out_once(home_);
  // The button, the scrolling and the token taps are each switched off, because the scene changes
  // only half a second later and another tap in between could start something else.
  home_->setEnabled(false);
  scroll_->setTouchEnabled(false);
  set_touch_off(0.5f);
  scheduleOnce(
      [] {
        if (bv::Director* d = kit::director()) d->replaceScene(Main_Screen::createScene(), 0.25);
      },
      0.5, "gotoHome");
}

// Leaves at once, without the home button's wait. The key is then turned off so that a second
// press during the transition does not replace the scene again.
void Level_Screen::onBack() {
  if (bv::Director* d = kit::director()) d->replaceScene(Main_Screen::createScene(), 0.25);
  keys_->setEnabled(false);
}
