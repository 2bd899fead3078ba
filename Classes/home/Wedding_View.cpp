/*
 * Plays the ceremony as a chain of timed speech steps in front of the stage drawn by
 * Stage_Decoration's static builders. init builds the stage, the couple and a transparent bubble,
 * then schedules the first Sentences_Part; after that each tap on Next calls it again. speechCount
 * is the cursor that picks between starting a step, ending the ceremony and ignoring the call.
 * Next appears only after a step's wait, so taps cannot run ahead of the speech.
 */
#include "home/Wedding_View.h"

#include <cstdio>

#include "engine/core/Action.h"
#include "engine/render/Sprite.h"
#include "engine/services/Log.h"
#include "kit/GameHelper.h"
#include "kit/ScreenKit.h"
#include "state/Globals.h"
#include "state/LevelTable.h"

namespace {

constexpr bv::Vec2 kCentre{320, 568};
// layers 3 and 5 (vases and lanterns) stand in front of the people, at 7; the rest behind
constexpr std::array<int, Stage_Decoration::kLayers> kLayerZ{6, 2, 7, 1, 7, 5};
// Layer 1 has z 6 as well. It stays behind the people because init calls buildCouple after
// addDecorLayers, so that order matters.
constexpr int kPeopleZ = 6;
constexpr int kPopupZ = 10;
constexpr bv::Vec2 kPopupAt{316, 530};
constexpr bv::Vec2 kNextAt{382, 44};  // in the bubble's own space

// One entry per step. A shorter list would still compile and leave 0 s for the last steps, so
// change it together with kSteps.
constexpr std::array<float, Wedding_View::kSteps> kSpeechDurations{
    5.15f, 1.35f, 5.5f, 1.38f, 6.46f, 1.35f, 7.5f, 1.38f, 8.76f, 1.35f, 9.05f};

// The pattern must hold exactly one %d, since n is the only argument passed.
std::string numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

}  // namespace

bv::Ptr<bv::Scene> Wedding_View::createScene() { return kit::sceneWith<Wedding_View>(); }

// 15 gives "WD_Girl_Dress_15.png" and 7 gives "WD_Girl_Dress_16.png"; a negative or unexpected
// count also ends at 16.
std::string Wedding_View::bridePicture(int dressCount) {
  const bool ownPicture = dressCount == 0 || dressCount == 6 || dressCount == 15;
  return numbered("WD_Girl_Dress_%d.png", ownPicture ? dressCount : 16);
}

bool Wedding_View::init() {
  if (!beginLevel({.level = levels::numberOf("Wedding_View"),
                   .family = LevelFamily::Activity,
                   .doneX = 582}))
    return false;

  sand = Stage_Decoration::addSeaside(*this);

  auto helper = GameHelper::create();
  mainHelper = helper.get();
  addChild(helper, kHelperDepth);
  mainHelper->Hint_main();

  stageLayer = Stage_Decoration::addDecorLayers(*this, kLayerZ);

  speechDurations = kSpeechDurations;
  speechCount = 0;

  buildCouple();

  auto popup = bv::Sprite::create("WD_Popup_1.png");
  popup->setPosition(kit::visiblePoint(kPopupAt.x, kPopupAt.y));
  popup->setOpacity(0);
  popupSprite = popup.get();
  addChild(popup, kPopupZ);
  auto next = bv::Sprite::create("WD_Next.png");
  next->setPosition(kNextAt);
  next->setVisible(false);
  nextButton = next.get();
  popupSprite->addChild(next);
  // The pulse starts while the button is still hidden and repeats forever, so showing Next later
  // takes only setVisible.
  GameHelper::Scale_in_out(nextButton);

  // The only automatic start: Next is hidden until the first step reveals it. The durations and
  // the counter are already set by now.
  scheduleOnce([this] { Sentences_Part(); }, kFirstStepDelay, "Sentences_Part");

  endLevel();
  Stage_Decoration::runStartGate(*sand, kStartGate);
  return true;
}

// All pictures share one position and one z, so the order of the add calls decides what lies over
// what, from the officiant up to the necklace.
void Wedding_View::buildCouple() {
  const bv::Vec2 at = kit::visiblePoint(kCentre.x, kCentre.y);
  auto add = [&](const std::string& picture) {
    auto sprite = bv::Sprite::create(picture);
    sprite->setPosition(at);
    bv::Sprite* raw = sprite.get();
    addChild(sprite, kPeopleZ);
    return raw;
  };
  add("WD_Pope.png");
  // dressed in dress 16 first and changed once everyone stands, as the other choices show it
  brideDress = add("WD_Girl_Dress_16.png");
  groomDress = add(numbered("WD_Boy_Dress_%d.png", Boy_Dress_Count));
  add(numbered("WD_Girl_Broeh_%d.png", Flowers_Count));
  add(numbered("WD_Boy_Beard_%d.png", Boy_Beared));
  add(numbered("WD_Girl_Crown_%d.png", Hair_Band));
  add(numbered("WD_Boy_Hair_%d.png", Boy_Hair));
  add(numbered("WD_Girl_Earing_%d.png", Earring_count));
  add(numbered("WD_Girl_Gloves_%d.png", Gloves_Count));
  add(numbered("WD_Girl_Necklash_%d.png", Necklace_Count));
  // Changing the picture of the existing sprite keeps the dress beneath the flowers, gloves and
  // necklace; a new sprite added here would cover them.
  brideDress->setPicture(bridePicture(Dress_Count));
}

// The first call sees n = 0 and starts step 0, the eleventh sees 10 and starts the last one, the
// twelfth sees 11 and ends the ceremony. From then on speechCount stays at 12 and calls are only
// logged.
void Wedding_View::Sentences_Part() {
  const int n = speechCount;
  if (n > kSteps) {
    bv::logf("Wedding_View: the ceremony is over; step %d ignored", n + 1);
    return;
  }
  speechCount = n + 1;
  if (n == kSteps) {
    finishCeremony();
  } else {
    startStep(n);
  }
}

// n counts from 0 and the files from 1, so n = 10 uses "WD_Popup_11.png" and a wait of 9.05 s. For
// n = 0, with 5.15 s, the bubble fades in from 0.25 to 0.75 s, the line starts at 0.8 s, touches
// return at 5.95 s and Next shows at 6.15 s.
void Wedding_View::startStep(int n) {
  popupSprite->stopAllActions();
  popupSprite->setPicture(numbered("WD_Popup_%d.png", n + 1));
  popupSprite->setOpacity(0);
  popupSprite->runAction(bv::sequence({bv::delay(kBubbleWait), bv::fadeIn(kBubbleFade)}));

  // scheduled, not an action of the layer: the layer's actions are stopped just below
  const int line = n + 1;
  scheduleOnce([line] { kit::playEffect(numbered("WD_Speech_%d.mp3", line)); }, kLineDelay,
               kLineKey);

  const double d = speechDurations[size_t(n)];
  set_touch_off(static_cast<float>(d + kTouchPauseExtra));
  // Drops a Next reveal still pending from an earlier step, which could otherwise show the button
  // too early when Sentences_Part is called directly.
  stopAllActions();
  runAction(bv::sequence({bv::delay(d + kNextExtra), bv::call([this] {
                            nextButton->setVisible(true);
                          })}));
}

void Wedding_View::finishCeremony() {
  recordCompletion();
  // A fade-in still running would raise the opacity again, so it is stopped before the bubble is
  // cleared.
  popupSprite->stopAllActions();
  popupSprite->setOpacity(0);
  mainHelper->parti_full_main(0.1f);
  kit::playEffect("Sparkle_8.mp3");
  doneButton()->setVisible(true);
  set_touch_off(kEndPause);
}

void Wedding_View::onTouchesBegan(const std::vector<bv::Touch>& touches) {
  if (Stage_Decoration::startGated(*sand)) return;
  const bv::Touch& touch = touches.front();
  if (doneButtonHit(layerPoint(touch))) {
    leaveByDone();
    return;
  }
  if (nextButton->isVisible() &&
      nextButton->getBoundingBox().containsPoint(pointIn(*popupSprite, touch))) {
    GameHelper::Tap_sound();
    Sentences_Part();
    // Hiding after the call does not undo the new step's reveal, which comes at least 1.35 + 1.0 =
    // 2.35 s later.
    nextButton->setVisible(false);
  }
}

void Wedding_View::onTouchesEnded(const std::vector<bv::Touch>& touches) {
  if (Stage_Decoration::startGated(*sand)) return;
  const bv::Vec2 p = layerPoint(touches.front());
  bv::logf("Vec2(POSX*%3.0f,POSY*%3.0f)", p.x, p.y);
}

// Stopping the scene's actions also cancels a Next reveal that is still waiting.
void Wedding_View::leaveByDone() {
  if (!departAfter(kDonePause, 0.25)) return;
  GameHelper::Tap_sound();
  GameHelper::Scale_in_out_once(doneButton());
  set_touch_off(kDonePause);
  stopAllActions();
}
