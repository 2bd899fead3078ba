#include "dressup/ItemPanelScene.h"

#include <algorithm>
#include <cstdio>

#include "ads/NativeAdNetwork.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/media/Menu.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/ScrollView.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "kit/GameHelper.h"
#include "kit/NativeBridge.h"
#include "kit/ScreenKit.h"
#include "kit/SettingPanel.h"
#include "kit/Stage.h"
#include "state/Globals.h"

using bv::Vec2;

namespace {

constexpr const char* kRemoveButton = "btn_Colse.png";
constexpr const char* kLockBadge = "video_Btn.png";
constexpr const char* kItemMoveKey = "item_move";
constexpr const char* kRewardPollKey = "checkIsAdLoad";
constexpr const char* kDoneLeaveKey = "first_effect";

// every picture of the character and the popups is centred on the design centre
constexpr Vec2 kFigureCentre{320, 568};
constexpr bv::Size kDesign{640, 1136};

constexpr float kSidePanelY = 656;
constexpr Vec2 kListPosition{10, 20};
constexpr float kButtonX = 60;
constexpr float kButtonGap = 40;
constexpr float kElementY = 80;
constexpr float kElementGap = 40;
constexpr float kStripContentHeight = 175;
constexpr double kRevealScroll = 2.0;

std::string format1(const char* pattern, int a) {
  char buf[160];
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}

std::string format2(const char* pattern, int a, int b) {
  char buf[160];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

// a design point spread over the visible area; the item-panel scenes spread by the design
// size itself, so that pinned pieces stay on screen in a landscape window too
Vec2 visibleAt(float x, float y) {
  return {x * ViewResolutionSize.width / kDesign.width,
          y * ViewResolutionSize.height / kDesign.height};
}

// scale down and back: the press of a button or an item
bv::ActionPtr pulse(double half, float low = 0.9f) {
  return bv::sequence({bv::scaleTo(half, low), bv::scaleTo(half, 1.0f)});
}

// a container the size of the design whose position is its bottom-left corner and that
// scales about the design centre
bv::Ptr<bv::Node> designContainer(Vec2 at) {
  auto node = bv::Node::create();
  node->setContentSize(kDesign);
  node->setIgnoreAnchorPointForPosition(true);
  node->setPosition(at);
  return node;
}

}  // namespace

ItemPanelScene::ItemPanelScene(const Def& def) : def_(def) {}

bool ItemPanelScene::isOpen(const bv::Node* popup) { return popup && popup->getScale() > 0.9f; }

std::string ItemPanelScene::buttonPicture(int c, bool selected) const {
  return format1(selected ? def_.buttonSelectedPattern : def_.buttonPattern, c);
}

std::string ItemPanelScene::elementPicture(int c, int k) const {
  return k == 0 ? kRemoveButton : format2(def_.stripItemPattern, c, k);
}

std::string ItemPanelScene::wornPicture(int family, int value) const {
  return format2(def_.wornPattern, family, value);
}

// the remove button counts as key number 1, so element k has key k + 1
std::string ItemPanelScene::lockKey(int c, int k) const {
  return format2(def_.lockKeyPattern, c, k + 1);
}

bool ItemPanelScene::isLocked(int c, int k) const {
  return !NativeBridge::GetPrefsBool(lockKey(c, k));
}

Vec2 ItemPanelScene::toNode(const bv::Node& node, Vec2 scenePoint) const {
  return kit::scenePointTo(node, scenePoint);
}

Vec2 ItemPanelScene::farPoint() {
  float x = float(9000 + kit::random32() % 1000);
  float y = float(9000 + kit::random32() % 1000);
  return {x, y};
}

// --- building ---

bool ItemPanelScene::init() {
  // the frame's container sits above the character: it is the panel container
  if (!beginLevel({.level = def_.level, .family = LevelFamily::ItemPanel, .doneX = 575,
                   .containerDepth = 1}))
    return false;

  auto bg = bv::Sprite::create(def_.background);
  bg->setPosition(visibleAt(kFigureCentre.x, kFigureCentre.y));
  kit::widenBackground(*bg);
  addChild(bg, 0);
  background = bg.get();

  buildCharacter();
  buildPanels();
  buildEffects();
  // the scene's own touch handling waits while the background runs this delay
  background->runAction(bv::delay(kInputGuard));
  Create_Popup();
  Create_Popup_Item();
  endLevel();
  // the Done button and the bottom cover are pinned to the visible area as above
  doneButton()->setPosition(visibleAt(575, 1070) - Vec2(0, LongdeviceScaleYDiff));
  bottomStrip()->setPosition(visibleAt(320, 7));
  return true;
}

void ItemPanelScene::buildCharacter() {
  auto holder = designContainer(kit::centringOffset() + Vec2(0, def_.figureRaise));
  holder->setScale(def_.figureScale);
  addChild(holder, 0);
  characterContainer = holder.get();

  for (const auto& part : def_.figure) {
    std::string picture;
    if (part.picture) {
      picture = part.picture;
    } else if (part.global) {
      picture = wornPicture(part.family, *part.global);
    } else {
      picture = wornPicture(part.family, *def_.categories[size_t(part.family - 1)].global);
    }
    auto sprite = bv::Sprite::create(picture);
    sprite->setPosition(kFigureCentre);
    characterContainer->addChild(sprite, part.z);
    if (!part.picture && !part.global) wornPictures[size_t(part.family)] = sprite.get();
  }
}

void ItemPanelScene::buildPanels() {
  panelContainer = container();

  bool fromRight = def_.sideEntry == itempanel::SideEntry::FromRight;
  auto side = bv::Sprite::create(def_.sidePanel);
  side->setPosition(fromRight ? 900 : -300, kSidePanelY);
  panelContainer->addChild(side, fromRight ? 100 : 10);
  side->runAction(bv::sequence(
      {bv::delay(0.8),
       bv::easeBackIn(bv::moveTo(0.6, {fromRight ? 550.0f : 78.0f, kSidePanelY}))}));
  sidePanel = side.get();

  auto strips = bv::Sprite::create(def_.stripPanel);
  strips->setPosition(visibleAt(320, def_.stripPanelY));
  // the panel is wider than the design: on a wider screen its items run on to its shown ends
  const float widen = std::clamp(kit::centringOffset().x, 0.0f, kStripShown.x - 20);
  stripView_ = {kStripView.width + 2 * widen, kStripView.height};
  stripShown_ = {kStripShown.x - widen, kStripShown.y};
  addChild(strips, 90);
  stripPanel = strips.get();

  for (int c = 1; c <= categoryCount(); ++c) {
    lastElement[size_t(c)] = kElements - 1;
    sparkleTargetA[size_t(c)] = def_.categories[size_t(c - 1)].sparkleA;
    sparkleTargetB[size_t(c)] = def_.categories[size_t(c - 1)].sparkleB;
  }

  auto list = bv::ScrollView::create({.viewSize = kListView,
                                      .contentSize = kListView,
                                      .direction = bv::ScrollView::Direction::Vertical});
  list->setPosition(kListPosition);
  sidePanel->addChild(list);
  categoryList = list.get();

  float listHeight = 0;
  for (int c = 1; c <= categoryCount(); ++c) buildCategory(c, listHeight);

  currentCategory = 0;
  revealCategory(1);
  categoryButtons[1]->setPicture(buttonPicture(1, true));

  // the list's width follows the second button, as every button has the same width
  float width = categoryButtons[size_t(categoryCount() >= 2 ? 2 : 1)]->getContentSize().width;
  float height = listHeight - def_.listHeightTrim;
  categoryList->setContentSizeOfContainer({width, height});
  // from the top of the list down to category 1 at its bottom
  categoryList->setContentOffset({0, -(height - kListView.height)});
  categoryList->setContentOffsetInDuration({0, 0}, kRevealScroll);
}

void ItemPanelScene::buildCategory(int c, float& listHeight) {
  auto button = bv::Sprite::create(buttonPicture(c, false));
  float h = button->getContentSize().height;
  button->setPosition(kButtonX, listHeight + h / 2);
  categoryList->addToContent(button);
  categoryButtons[size_t(c)] = button.get();
  listHeight += h + kButtonGap;

  auto strip = bv::ScrollView::create({.viewSize = stripView_,
                                       .contentSize = stripView_,
                                       .direction = bv::ScrollView::Direction::Horizontal});
  float x = def_.firstElementX;
  for (int k = 0; k <= lastElement[size_t(c)]; ++k) {
    auto element = bv::Sprite::create(elementPicture(c, k));
    bv::Size size = element->getContentSize();
    element->setPosition(x + size.width / 2, kElementY);
    x += size.width + kElementGap;

    auto badge = bv::Sprite::create(kLockBadge);
    badge->setPosition(size.width / 2, size.height / 2);
    badge->setVisible(isLocked(c, k));
    element->addChild(badge);

    stripElements[size_t(c)][size_t(k)] = element.get();
    lockBadges[size_t(c)][size_t(k)] = badge.get();
    strip->addToContent(element);
  }
  strip->setContentSizeOfContainer({x, kStripContentHeight});
  strip->setPosition(kStripParked);
  stripPanel->addChild(strip);
  itemStrips[size_t(c)] = strip.get();
}

void ItemPanelScene::buildEffects() {
  bv::Node* sparkleHome =
      def_.sparkleHolder == itempanel::Holder::Character ? characterContainer : panelContainer;
  auto makeSparkle = [&](Vec2 at) {
    auto p = bv::ParticleSystem::create("ToolCompletion.plist");
    p->setPosition(at);
    p->setScale(0.5f);
    p->stop();
    p->setGlobalZOrder(2000);
    sparkleHome->addChild(p);
    return p.get();
  };
  sparkleA = makeSparkle(def_.sparkleStartA);
  if (def_.secondSparkle) sparkleB = makeSparkle(def_.sparkleStartB);

  if (def_.flyIn == itempanel::FlyIn::Particle) {
    auto fly = bv::ParticleSystem::create("MoveParticle.plist");
    fly->setGlobalZOrder(2000);
    fly->setPosition(farPoint());
    (def_.flyHolder == itempanel::Holder::Character ? characterContainer : panelContainer)
        ->addChild(fly);
    flyParticle = fly.get();
  }

  // centred on the design like the figure, and kept inside the play column
  auto finishStage = kit::StageLayer::create();
  finishStage->setPosition(kit::centringOffset());
  addChild(finishStage, 500);
  auto finish = bv::ParticleSystem::create("PhaseCompleteParticle.plist");
  finish->setPosition(kFigureCentre);
  finish->stop();
  finishStage->addChild(finish);
  finishParticle = finish.get();
}

void ItemPanelScene::Create_Popup() {
  auto popup = designContainer(kit::centringOffset());
  popup->setGlobalZOrder(3000);
  popup->setScale(0);
  auto add = [&](const char* picture, Vec2 at) {
    auto s = bv::Sprite::create(picture);
    s->setPosition(at);
    s->setGlobalZOrder(3000);
    popup->addChild(s);
    return s.get();
  };
  noNetworkShade = add("Bg_Transparent.png", kFigureCentre);
  kit::spanVisibleWidth(*noNetworkShade);
  noNetworkShade->setOpacity(0);
  add("Common_Popup.png", kFigureCentre);
  okButton = add("Common_Okay.png", {320, 478});
  addChild(popup);
  noNetworkPopup = popup.get();
}

void ItemPanelScene::Create_Popup_Item() {
  auto popup = designContainer(kit::centringOffset());
  popup->setGlobalZOrder(3001);
  popup->setScale(0);
  auto add = [&](const char* picture, Vec2 at) {
    auto s = bv::Sprite::create(picture);
    s->setPosition(at);
    s->setGlobalZOrder(3001);
    popup->addChild(s);
    return s.get();
  };
  unlockShade = add("Bg_Transparent.png", kFigureCentre);
  kit::spanVisibleWidth(*unlockShade);
  add("CM_Popup.png", kFigureCentre);
  yesButton = add("CM_Yes.png", {220, 488});
  noButton = add("CM_No.png", {420, 488});
  addChild(popup);
  unlockPopup = popup.get();
}

// --- touches ---

bool ItemPanelScene::inputGuarded() const {
  return background->getNumberOfRunningActions() > 0;
}

bool ItemPanelScene::popupButtonHit(const bv::Node* popup, const bv::Sprite* button,
                                    Vec2 point) const {
  return button->getBoundingBox().containsPoint(toNode(*popup, point));
}

void ItemPanelScene::onTouchesBegan(const std::vector<bv::Touch>& touches) {
  if (touches.empty() || inputGuarded()) return;
  Vec2 point = layerPoint(touches.front());
  touchStartPoint = point;

  if (isOpen(noNetworkPopup)) {
    if (popupButtonHit(noNetworkPopup, okButton, point)) {
      GameHelper::Tap_sound();
      okButton->runAction(pulse(0.15));
      closeNoNetworkPopup();
    }
    return;
  }
  if (isOpen(unlockPopup)) {
    if (popupButtonHit(unlockPopup, yesButton, point)) {
      GameHelper::Tap_sound();
      yesButton->runAction(pulse(0.15));
      closeUnlockPopup(true);
    } else if (popupButtonHit(unlockPopup, noButton, point)) {
      GameHelper::Tap_sound();
      noButton->runAction(pulse(0.15));
      closeUnlockPopup(false);
    }
    return;
  }
  if (doneButtonHit(point)) pressDone();
}

void ItemPanelScene::onTouchesEnded(const std::vector<bv::Touch>& touches) {
  // nothing under an open popup answers, whatever the busy flag says
  if (touches.empty() || inputGuarded() || popupBusy || popupOpen()) return;
  Vec2 point = layerPoint(touches.front());
  // a finger that travelled was scrolling a strip or the list
  if (touchStartPoint.distance(point) >= kTapSlop) return;

  int c = currentCategory + 1;
  bv::ScrollView* strip = itemStrips[size_t(c)];
  bv::Rect stripRect{strip->getPosition(), stripView_};
  if (stripRect.containsPoint(toNode(*stripPanel, point))) {
    // a touch inside the strip never reaches the category list, even when it hits nothing
    Vec2 onContent = toNode(*strip->getContainer(), point);
    for (int k = 0; k <= lastElement[size_t(c)]; ++k) {
      if (k == selectedElement) continue;
      if (!stripElements[size_t(c)][size_t(k)]->getBoundingBox().containsPoint(onContent)) continue;
      if (!lockBadges[size_t(c)][size_t(k)]->isVisible()) {
        chooseElement(k, point);
      } else if (NativeAdNetwork::getInstance()->Is_Network_Connected()) {
        openUnlockPopup(k);
      } else {
        openNoNetworkPopup();
      }
      return;
    }
    return;
  }

  bv::Rect listRect{categoryList->getPosition(), kListView};
  if (!listRect.containsPoint(toNode(*sidePanel, point))) return;
  Vec2 onList = toNode(*categoryList->getContainer(), point);
  for (int i = 1; i <= categoryCount(); ++i) {
    if (i == c) continue;
    if (categoryButtons[size_t(i)]->getBoundingBox().containsPoint(onList)) {
      switchCategory(i);
      return;
    }
  }
}

// --- choosing ---

void ItemPanelScene::chooseElement(int k, Vec2 touch) {
  int c = currentCategory + 1;
  stripElements[size_t(c)][size_t(k)]->runAction(pulse(0.2));
  selectedElement = k;
  // written at the tap: the item picked last is the one later scenes show
  *def_.categories[size_t(c - 1)].global = k;
  GameHelper::Tap_sound();
  // the worn picture shows half a second on: asked for now, it decodes on a worker meanwhile
  // rather than on the frame that first shows it
  if (bv::Director* d = kit::director()) bv::TextureCache::of(*d).preload({wornPicture(c, k)});
  if (k >= 1) flyToCharacter(c, k, touch);
  unschedule(kItemMoveKey);
  scheduleOnce([this] { item_move(); }, 0.5, kItemMoveKey);
  touchPause(0.5);
}

void ItemPanelScene::flyToCharacter(int c, int k, Vec2 touch) {
  Vec2 from = toNode(*characterContainer, touch);
  if (flyParticle) {
    flyParticle->stopAllActions();
    flyParticle->setPosition(from);
    flyParticle->restart();
    flyParticle->runAction(bv::sequence(
        {bv::spawn({bv::moveTo(0.5, sparkleTargetA[size_t(c)]), bv::scaleTo(0.5, 0.5f)}),
         bv::call([this] { flyParticle->setPosition(farPoint()); })}));
    return;
  }
  // each choice flies its own copy of the picture; it is parked afterwards, never reused
  auto copy = bv::Sprite::create(wornPicture(c, k));
  copy->setPosition(from);
  copy->setScale(0);
  characterContainer->addChild(copy, 10);
  copy->runAction(bv::sequence(
      {bv::spawn({bv::moveTo(0.5, kFigureCentre), bv::scaleTo(0.5, 0.5f)}),
       bv::callN([this](bv::Node* n) { n->setPosition(farPoint()); })}));
}

void ItemPanelScene::item_move() {
  int c = currentCategory + 1;
  int n = selectedElement;
  visited[size_t(c)] = true;
  if (n >= 1) {
    kit::playEffectf("Sparkle_%d.mp3", kit::randomInt(1, 4));
    sparkleA->setPosition(sparkleTargetA[size_t(c)]);
    sparkleA->stopAllActions();
    sparkleA->restart();
    if (sparkleB) {
      sparkleB->stopAllActions();
      sparkleB->restart();
      sparkleB->setPosition(sparkleTargetB[size_t(c)]);
    }
    rendum_Sound();
  }
  wornPictures[size_t(c)]->setPicture(wornPicture(c, n));

  bool all = true;
  for (int i = 1; i <= categoryCount(); ++i) all = all && visited[size_t(i)];
  if (all && !doneButton()->isVisible()) {
    recordCompletion();
    kit::playEffect("Sparkle_8.mp3");
    doneButton()->setVisible(true);
    finishParticle->restart();
  }
}

// --- categories ---

void ItemPanelScene::revealCategory(int c) {
  bv::ScrollView* strip = itemStrips[size_t(c)];
  strip->setPosition(stripShown_);
  // from the strip's right end back to its first elements
  float width = strip->getContentSizeOfContainer().width;
  strip->setContentOffset({-(width - stripView_.width), 0});
  strip->setContentOffsetInDuration({0, 0}, kRevealScroll);

  // the last item flips in first, the remove button last (at 1.9 s)
  int last = lastElement[size_t(c)];
  for (int k = last; k >= 0; --k) {
    bv::Sprite* element = stripElements[size_t(c)][size_t(k)];
    element->stopAllActions();
    element->setScaleX(-1);
    element->runAction(
        bv::sequence({bv::delay(0.1 + 0.12 * (last - k)), bv::scaleTo(0.15, 1.0f, 1.0f)}));
  }
}

void ItemPanelScene::switchCategory(int i) {
  GameHelper::Tap_sound();
  int c = currentCategory + 1;
  categoryButtons[size_t(c)]->stopAllActions();
  for (int j = 1; j <= categoryCount(); ++j)
    categoryButtons[size_t(j)]->setPicture(buttonPicture(j, false));
  categoryButtons[size_t(i)]->setPicture(buttonPicture(i, true));
  categoryButtons[size_t(i)]->runAction(pulse(0.3));

  itemStrips[size_t(c)]->setPosition(kStripParked);
  selectedElement = 0;
  currentCategory = i - 1;
  revealCategory(i);
  touchPause(2.0);
}

// --- popups ---

void ItemPanelScene::setBrowsing(bool on) {
  for (int c = 1; c <= categoryCount(); ++c) itemStrips[size_t(c)]->setTouchEnabled(on);
  categoryList->setTouchEnabled(on);
  // the in-level panel sits under the popups too; the back key still leaves
  if (panel() && panel()->menu()) panel()->menu()->setEnabled(on);
}

void ItemPanelScene::openUnlockPopup(int k) {
  GameHelper::Tap_sound();
  rewardElement = k;
  rewardCategory = currentCategory + 1;
  unlockPopup->setScale(1);
  popupBusy = true;
  setBrowsing(false);
}

void ItemPanelScene::openNoNetworkPopup() {
  GameHelper::Tap_sound();
  noNetworkPopup->runAction(bv::scaleTo(0.35, 1.0f));
  noNetworkShade->runAction(bv::sequence({bv::delay(0.25), bv::fadeIn(0.25)}));
  touchPause(0.5);
  popupBusy = true;
  setBrowsing(false);
}

void ItemPanelScene::closeNoNetworkPopup() {
  noNetworkPopup->stopAllActions();
  noNetworkPopup->runAction(bv::sequence(
      {bv::delay(0.3), bv::scaleTo(0.3, 0.0f), bv::call([this] { noNetworkShade->setOpacity(0); })}));
  touchPause(0.6);
  popupBusy = false;
  setBrowsing(true);
}

void ItemPanelScene::closeUnlockPopup(bool askReward) {
  unlockPopup->stopAllActions();
  std::vector<bv::ActionPtr> steps{bv::delay(0.3), bv::scaleTo(0, 0.0f)};
  if (askReward) {
    int element = rewardElement;
    steps.push_back(bv::call([this, element] { showRewardAd(element); }));
  }
  unlockPopup->runAction(bv::sequence(std::move(steps)));
  touchPause(0.3);
  popupBusy = false;
  setBrowsing(true);
}

// --- the rewarded unlock ---

void ItemPanelScene::showRewardAd(int element) {
  askedCategory = rewardCategory;
  NativeAdNetwork::getInstance()->RewardAdShow();
  schedule([this](float dt) { checkIsAdLoad(dt); }, 0, kRewardPollKey);
}

void ItemPanelScene::checkIsAdLoad(float dt) {
  NativeAdNetwork* ads = NativeAdNetwork::getInstance();
  // the category shown now is the one unlocked, even if the player switched meanwhile; once
  // the scene has been left nothing is shown, and the category asked for is freed
  bv::Director* d = getDirector();
  const bool left = d && getParent() && d->getDepartingScene() == getParent();
  int c = left && askedCategory >= 1 ? askedCategory : currentCategory + 1;
  if (ads->rewardState == 1) {
    unlockCategory(c);
    // a popup reopened meanwhile offers a video for an item that is free now: it goes
    if (isOpen(unlockPopup) && rewardCategory == c) {
      unlockPopup->stopAllActions();
      unlockPopup->setScale(0);
    }
    finishReward();
    ads->rewardState = 0;
  }
  if (ads->rewardState == 2) {
    finishReward();
    ads->rewardState = 0;
  }
}

void ItemPanelScene::finishReward() {
  unschedule(kRewardPollKey);
  // a popup that is still open keeps what is under it asleep
  if (popupOpen()) return;
  popupBusy = false;
  setBrowsing(true);
}

void ItemPanelScene::unlockCategory(int c) {
  for (int k = 0; k <= lastElement[size_t(c)]; ++k) {
    NativeBridge::SetPrefsBool(lockKey(c, k), true);
    lockBadges[size_t(c)][size_t(k)]->setVisible(false);
  }
}

bool ItemPanelScene::popupOpen() const { return isOpen(unlockPopup) || isOpen(noNetworkPopup); }

void ItemPanelScene::onExit() {
  if (isScheduled(kRewardPollKey) && askedCategory >= 1) {
    NativeAdNetwork* ads = NativeAdNetwork::getInstance();
    if (ads->rewardState == 1) {
      unlockCategory(askedCategory);
      ads->rewardState = 0;
    } else if (ads->rewardState == 0) {
      ads->unlockOnReward.clear();
      for (int k = 0; k <= lastElement[size_t(askedCategory)]; ++k)
        ads->unlockOnReward.push_back(lockKey(askedCategory, k));
    }
    unschedule(kRewardPollKey);
  }
  LevelFrame::onExit();
}

// --- leaving ---

void ItemPanelScene::pressDone() {
  if (!departAfter(1.0, 0.5, kDoneLeaveKey)) return;
  NativeBridge::SetPrefsBool(format1("Level_Lock_%d", def_.doneLockNumber), true);
  // input stays off (a pending switch-on is dropped too): the scene is left
  set_touch_off();
  GameHelper::Tap_sound();
  doneButton()->stopAllActions();
  doneButton()->runAction(pulse(0.2));
}

void ItemPanelScene::touchPause(double seconds) { set_touch_off(float(seconds)); }
