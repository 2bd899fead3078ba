/*
 * Provides small animations and sounds, some static on a node passed in, others using sprites and
 * particle systems that are children of the helper. The hint pictures are made once, hidden, and
 * reused. Each burst is a new particle system, added stopped and started later by a scheduled
 * reset method, and only the newest of each kind is remembered.
 */
#include "kit/GameHelper.h"

#include "engine/core/Action.h"
#include "engine/media/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/services/Services.h"
#include "kit/ScreenKit.h"
#include "state/Globals.h"

namespace {

// both hint loops run, in practice, until stopped
constexpr unsigned kHintRepeats = 99999;

}  // namespace

bv::Ptr<GameHelper> GameHelper::create() {
  auto helper = bv::make<GameHelper>();
  helper->init();
  return helper;
}

GameHelper::GameHelper() = default;

bool GameHelper::init() { return true; }

void GameHelper::Tap_sound() { kit::playEffect("Tap_Sound.mp3"); }

// The node always ends at scale 1.0, whatever it had before, so this does not suit one that rests
// at another size. An endless pulse from Scale_in_out is stopped and does not resume.
void GameHelper::Scale_in_out_once(bv::Node* node) {
  if (!node) return;
  node->stopAllActions();
  node->runAction(bv::sequence({bv::scaleTo(0.15, 0.9f), bv::scaleTo(0.15, 1.0f)}));
}

void GameHelper::Scale_in_out(bv::Node* node) {
  if (!node) return;
  node->stopAllActions();
  node->runAction(
      bv::repeatForever(bv::sequence({bv::scaleTo(0.25, 0.9f), bv::scaleTo(0.25, 1.0f)})));
}

void GameHelper::Jelly_Effects(bv::Node* node) {
  if (!node) return;
  node->stopAllActions();
  // One wobble lasts a + b + c, between 0.3 and 0.9 s; 0.1, 0.2 and 0.25 give 0.55 s. Nodes
  // started together therefore drift apart.
  double a = kit::randomReal(0.1f, 0.3f);
  double b = kit::randomReal(0.1f, 0.3f);
  double c = kit::randomReal(0.1f, 0.3f);
  node->runAction(bv::repeatForever(bv::sequence(
      {bv::scaleTo(a, 0.9f, 1.0f), bv::scaleTo(b, 1.0f, 0.9f), bv::scaleTo(c, 1.0f)})));
}

void GameHelper::Hint_main() {
  if (hand_) return;  // prepared already: a second call would orphan the live hand
  auto makeHint = [this](const char* picture) {
    auto sprite = bv::Sprite::create(picture);
    sprite->setVisible(false);
    bv::Sprite* raw = sprite.get();
    addChild(sprite, kEffectDepth);
    return raw;
  };
  hand_ = makeHint("hand_indigation.png");
  // the fingertip is the picture's top-left corner
  hand_->setAnchorPoint({0, 1});
  hand_->setOpacity(0);
  spareHand_ = makeHint("hand_indigation.png");
  round_ = makeHint("Round_indication.png");
}

// Two actions run side by side: one makes the hand visible after the delay, the other pulses its
// opacity from the start. With a delay of 2 s two pulses pass unseen and the hand appears
// transparent; with 0.5 s it appears at full opacity. Earlier actions are stopped first so that
// two pulses do not compete.
void GameHelper::Blink_Hint(float delay, float x, float y, float rotation) {
  if (!hand_) Hint_main();
  hand_->stopAllActions();
  hand_->setRotation(rotation);
  hand_->setOpacity(0);
  hand_->setVisible(false);
  hand_->setPosition(x * kit::designFactorX(), y * kit::designFactorY());
  if (delay > 0) {
    hand_->runAction(bv::repeat(bv::sequence({bv::delay(delay), bv::show()}), kHintRepeats));
  } else {
    // a zero wait shows it at once; nothing in the game hides it except hide_hint
    hand_->setVisible(true);
  }
  hand_->runAction(bv::repeat(bv::sequence({bv::fadeIn(0.5), bv::fadeOut(0.5)}), kHintRepeats));
}

// Works before Hint_main too, since pictures not yet made are skipped.
void GameHelper::hide_hint() {
  for (bv::Sprite* hint : {hand_, spareHand_, round_}) {
    if (!hint) continue;
    hint->stopAllActions();
    hint->setVisible(false);
  }
  if (hand_) hand_->setOpacity(0);
}

void GameHelper::parti_main(bv::Vec2 position, float delay) {
  auto burst = bv::ParticleSystem::create("ToolCompleteParticle.plist");
  burst->setPosition(position);
  burst->setScale(0.5f);
  addChild(burst, kEffectDepth);
  burst->stop();
  // the one it replaces is no longer referenced: let it go once its particles are done
  if (stepParticle_) stepParticle_->setAutoRemoveOnFinish(true);
  stepParticle_ = burst.get();
  // The callback reads stepParticle_ when it fires, not now, so it starts whichever burst is
  // newest by then.
  scheduleOnce([this] { reset_parti(); }, delay, kResetPartiKey);
}

// Called before any parti_main, it plays the sound alone.
void GameHelper::reset_parti() {
  kit::playEffectf("Sparkle_%d.mp3", kit::randomInt(1, 4));
  if (stepParticle_) stepParticle_->start();
}

void GameHelper::parti_full_main(float delay) {
  auto burst = bv::ParticleSystem::create("PhaseCompleteParticle.plist");
  // the middle of the visible area, wherever the helper's container stands
  burst->setPosition(kit::scenePointTo(
      *this, {ViewResolutionSize.width * 0.5f, ViewResolutionSize.height * 0.5f}));
  // Each axis has its own factor, so the burst stretches with the screen, unlike the fixed 0.5 of
  // parti_main.
  burst->setScale(kit::designFactorX(), kit::designFactorY());
  addChild(burst, kEffectDepth);
  burst->stop();
  if (phaseParticle_) phaseParticle_->setAutoRemoveOnFinish(true);
  phaseParticle_ = burst.get();
  scheduleOnce([this] { reset_parti_full(); }, delay, kResetPartiFullKey);
}

void GameHelper::reset_parti_full() {
  kit::playEffect("Sparkle_8.mp3");
  if (phaseParticle_) phaseParticle_->start();
}

// An id of 0 means no praise has been played yet, so the first call has nothing to stop. The new
// id is kept for the next call to cut off.
void GameHelper::Appri_Sound() {
  bv::Audio* audio = kit::audio();
  if (audio && praiseId_ != 0 && audio->isEffectPlaying(praiseId_)) audio->stopEffect(praiseId_);
  praiseId_ = kit::playEffectf("appritation_%d.mp3", kit::randomInt(1, 10));
}
