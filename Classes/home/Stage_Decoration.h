// Level 8, the wedding stage by the sea: sky, running water and sand under six decoration
// layers. Each of the six buttons in the bottom panel switches its layer to the next of ten
// variants (10 wraps to 1). Once every layer has been changed in this visit the level is done.
//
// The variants live in Count_Item_Mandap for the whole run, so a second visit and the ceremony
// (Wedding_View, which draws the same stage through the static builders below) show them.
// Every picture sits on the scene's own layer at visible-area points; the frame's content
// container stays empty.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kit/LevelFrame.h"

namespace bv {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace bv

class Stage_Decoration : public LevelFrame {
 public:
  static constexpr int kLayers = 6;
  static constexpr int kVariants = 10;
  // every touch phase is ignored while the sand's opening delay runs (s)
  static constexpr double kStartGate = 0.6;
  // touch pause after a handled button tap, and before the Done button leaves (s)
  static constexpr float kButtonPause = 0.31f;
  static constexpr float kDonePause = 0.75f;

  static bv::Ptr<bv::Scene> createScene();
  bool init() override;

  void onTouchesBegan(const std::vector<bv::Touch>& touches) override;
  // a diagnostic line with the point in the panel's space
  void onTouchesEnded(const std::vector<bv::Touch>& touches) override;

  const char* kindName() const override { return "Stage_Decoration"; }

  // --- the stage, shared with the ceremony ---
  // "SD_Main_Item_<k>_<variant>.png"
  static std::string layerPicture(int k, int variant);
  // sky, water (its four frames running for the life of the scene) and sand at the centre, in
  // that order at z 0; returns the sand, which carries the opening delay
  static bv::Sprite* addSeaside(bv::Node& parent);
  // layers 1..6 in the variants of Count_Item_Mandap at the centre, added in order and then
  // given their z-orders (zOrders[k - 1] for layer k); entry 0 of the result stays null
  static std::array<bv::Sprite*, kLayers + 1> addDecorLayers(bv::Node& parent,
                                                             const std::array<int, kLayers>& zOrders);
  // a plain delay on `node` (the sand, which runs nothing else) that gates every touch phase
  // of the scene while it lasts
  static void runStartGate(bv::Node& node, double seconds);
  static bool startGated(const bv::Node& node);

  // --- state, read by tests and the autoplay ---
  std::array<bv::Sprite*, kLayers + 1> decorLayer{};   // by layer 1..6
  std::array<bv::Sprite*, kLayers + 1> panelButton{};  // by layer 1..6
  std::array<bv::ParticleSystem*, 2> decorBurst{};
  std::array<bool, kLayers + 1> layerChanged{};        // by layer 1..6, this visit only
  GameHelper* mainHelper = nullptr;
  bv::Sprite* panelSprite = nullptr;
  bv::Sprite* sand = nullptr;

 private:
  void changeLayer(int k);
  void completeIfDone();
  void leaveByDone();
};
