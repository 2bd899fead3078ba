// The small effects every screen repeats: the tap sound, press pulses, idle breathing and jelly
// wobbles (static, on any node), and the blinking hint hand, the sparkle bursts and the praise
// voice (on a helper layer that a scene keeps in its content container, because they own
// pictures and particle systems that must live in the scene).
//
// Typical use: auto helper = GameHelper::create(); container->addChild(helper, 10001);
// helper->Hint_main(); ... helper->Blink_Hint(0, x, y, 0); helper->parti_main(p, 0);
#pragma once

#include "engine/core/Scene.h"
#include "engine/core/Types.h"

namespace bv {
class Sprite;
class ParticleSystem;
}  // namespace bv

class GameHelper : public bv::Layer {
 public:
  // depth of the hint pictures and bursts inside the helper
  static constexpr int kEffectDepth = 1000000;
  // schedule keys of the pending burst starts
  static constexpr const char* kResetPartiKey = "reset_parti";
  static constexpr const char* kResetPartiFullKey = "reset_parti_full";

  static bv::Ptr<GameHelper> create();
  GameHelper();
  bool init();

  // --- static effects ---
  // "Tap_Sound.mp3" once
  static void Tap_sound();
  // stops the node's actions; 0.9 in 0.15 s, back to 1.0 in 0.15 s
  static void Scale_in_out_once(bv::Node* node);
  // stops the node's actions; forever 0.9 in 0.25 s, back to 1.0 in 0.25 s
  static void Scale_in_out(bv::Node* node);
  // stops the node's actions; forever (0.9, 1.0), (1.0, 0.9), 1.0, each step its own random
  // length in [0.1, 0.3) s drawn once when the wobble starts
  static void Jelly_Effects(bv::Node* node);

  // --- hints ---
  // makes the hint pictures, hidden; call once after the helper is in its container
  void Hint_main();
  // the hand's top-left corner at (x, y) in design units, turned by `rotation` degrees:
  // hidden for `delay` s, then pulsing transparent to opaque once a second until hidden
  void Blink_Hint(float delay, float x, float y, float rotation);
  // stops and hides every hint picture; the hand goes back to transparent
  void hide_hint();

  // --- bursts ---
  // a stopped "ToolCompleteParticle.plist" at `position` (helper space, scale 0.5) that starts
  // with a sparkle sound after `delay` s; a newer call within the delay replaces the pending
  // start, so only the newest burst plays
  void parti_main(bv::Vec2 position, float delay);
  // the sparkle sound ("Sparkle_1..4.mp3") and the start of the last step burst
  void reset_parti();
  // the full-screen "PhaseCompleteParticle.plist" at the visible centre, starting with
  // "Sparkle_8.mp3" after `delay` s; one pending start at a time, as parti_main
  void parti_full_main(float delay);
  void reset_parti_full();

  // --- praise ---
  // cuts the previous praise off and plays "appritation_1..10.mp3"
  void Appri_Sound();

  // --- what the scene and tests look at ---
  bv::Sprite* hintHand() const { return hand_; }
  bv::ParticleSystem* stepParticle() const { return stepParticle_; }
  bv::ParticleSystem* phaseParticle() const { return phaseParticle_; }
  int lastPraiseId() const { return praiseId_; }

  const char* kindName() const override { return "GameHelper"; }

 private:
  bv::Sprite* hand_ = nullptr;
  // made by Hint_main like the hand; no effect shows them
  bv::Sprite* spareHand_ = nullptr;
  bv::Sprite* round_ = nullptr;
  bv::ParticleSystem* stepParticle_ = nullptr;
  bv::ParticleSystem* phaseParticle_ = nullptr;
  int praiseId_ = 0;
};
