/*
 * Builds the stage scene and turns taps on the six panel buttons into new layer pictures. init
 * stacks the seaside, the helper, the layers, the panel and two stopped bursts, then puts a delay
 * on the sand that both touch handlers check first. A button tap goes to changeLayer, which
 * advances the variant in the global Count_Item_Mandap, swaps the pictures, fires the bursts and
 * lets completeIfDone decide whether the visit is finished. The static builders work only on the
 * parent they are given, so another scene can reuse them with its own z-orders and delay.
 */
#include "home/Stage_Decoration.h"

#include <cstdio>

#include "engine/core/Action.h"
#include "engine/media/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/services/Log.h"
#include "kit/GameHelper.h"
#include "kit/ScreenKit.h"
#include "kit/Stage.h"
#include "state/Globals.h"
#include "state/LevelTable.h"

namespace {

constexpr bv::Vec2 kCentre{320, 568};
// the water's four frames, 0.35 s each, for as long as the scene lives in practice
constexpr double kWaterFrameSeconds = 0.35;
// One round takes 4 x 0.35 = 1.4 s, so the repeats last about 139,999 s, close to 39 hours.
constexpr unsigned kWaterRepeats = 99999;

// z-orders of layers 1..6: the backdrop and canopy over the carpet and platform
constexpr std::array<int, Stage_Decoration::kLayers> kLayerZ{6, 2, 6, 1, 6, 5};
// Above the highest layer z, 6, so no decoration covers the buttons.
constexpr int kPanelZ = 10;
constexpr int kButtonZ = 4;  // inside the panel
constexpr float kBurstGlobalZ = 2000;
constexpr float kBurstScale = 0.5f;
// Only a resting place: changeLayer moves both bursts before it restarts them.
constexpr bv::Vec2 kBurstParked{384, 512};

// buttons 1..6 in the panel's own space
constexpr bv::Vec2 kButtonAt[Stage_Decoration::kLayers] = {
    {61, 49}, {162, 49}, {263, 49}, {364, 49}, {465, 49}, {566, 49}};

// where the two bursts go for each layer, visible-area points
struct BurstPoints {
  bv::Vec2 first, second;
};
constexpr BurstPoints kBurstAt[Stage_Decoration::kLayers] = {
    {{83, 955}, {563, 955}},  {{313, 378}, {316, 180}}, {{40, 366}, {594, 366}},
    {{271, 399}, {381, 399}}, {{180, 283}, {473, 283}}, {{177, 614}, {470, 614}},
};

std::string buttonPicture(int k, bool selected) {
  char name[48];
  std::snprintf(name, sizeof name, selected ? "SD_Panel_Btn_%d_1.png" : "SD_Panel_Btn_%d.png", k);
  return name;
}

}  // namespace

bv::Ptr<bv::Scene> Stage_Decoration::createScene() { return kit::sceneWith<Stage_Decoration>(); }

// Two ints of the greatest length, 11 characters each, make a name of 40 characters, so the 48
// bytes hold every result uncut.
std::string Stage_Decoration::layerPicture(int k, int variant) {
  char name[48];
  std::snprintf(name, sizeof name, "SD_Main_Item_%d_%d.png", k, variant);
  return name;
}

// The three pictures share z 0, so the order of the addChild calls alone puts the sand in front of
// the water and the water in front of the sky. The returned pointer does not own the sand; it is
// good only while the parent keeps it.
bv::Sprite* Stage_Decoration::addSeaside(bv::Node& parent) {
  const bv::Vec2 at = kit::visiblePoint(kCentre.x, kCentre.y);
  auto sky = bv::Sprite::create("SD_BG_Sky.png");
  sky->setPosition(at);
  kit::widenBackground(*sky, false);
  parent.addChild(sky, 0);

  auto water = bv::Sprite::create("SD_Water_Ani_1.png");
  water->setPosition(at);
  kit::widenBackground(*water, false);
  parent.addChild(water, 0);
  std::vector<std::string> frames;
  for (int i = 1; i <= 4; ++i) frames.push_back("SD_Water_Ani_" + std::to_string(i) + ".png");
  water->runAction(bv::repeat(bv::animate(std::move(frames), kWaterFrameSeconds), kWaterRepeats));

  auto sandSprite = bv::Sprite::create("SD_BG_Sand.png");
  sandSprite->setPosition(at);
  kit::widenBackground(*sandSprite);
  bv::Sprite* raw = sandSprite.get();
  parent.addChild(sandSprite, 0);
  return raw;
}

// The result is indexed by layer number and zOrders from 0, so layer 4 takes zOrders[3].
// Count_Item_Mandap is read here once; a later change to it shows only when someone sets the
// picture again, as changeLayer does.
std::array<bv::Sprite*, Stage_Decoration::kLayers + 1> Stage_Decoration::addDecorLayers(
    bv::Node& parent, const std::array<int, kLayers>& zOrders) {
  std::array<bv::Sprite*, kLayers + 1> layers{};
  const bv::Vec2 at = kit::visiblePoint(kCentre.x, kCentre.y);
  for (int k = 1; k <= kLayers; ++k) {
    auto layer = bv::Sprite::create(layerPicture(k, Count_Item_Mandap[k]));
    layer->setPosition(at);
    layers[size_t(k)] = layer.get();
    parent.addChild(layer);
  }
  // Runs 1 to 6 like the loop above, so layers with an equal z, such as 1, 3 and 5 in this scene,
  // are reordered in the sequence they were added.
  for (int k = 1; k <= kLayers; ++k) layers[size_t(k)]->setLocalZOrder(zOrders[size_t(k - 1)]);
  return layers;
}

void Stage_Decoration::runStartGate(bv::Node& node, double seconds) {
  node.runAction(bv::delay(seconds));
}

// Any running action counts, not just the delay. An endless animation on the same node would keep
// touches off for good.
bool Stage_Decoration::startGated(const bv::Node& node) {
  return node.getNumberOfRunningActions() > 0;
}

// The touch handlers use sand and panelSprite without a null check, so they rely on this having
// returned true. The gate is started last, once everything a tap can reach exists.
bool Stage_Decoration::init() {
  if (!beginLevel({.level = levels::numberOf("Stage_Decoration"),
                   .family = LevelFamily::Activity,
                   .doneX = 582}))
    return false;

  sand = addSeaside(*this);

  auto helper = GameHelper::create();
  mainHelper = helper.get();
  addChild(helper, kHelperDepth);
  mainHelper->Hint_main();

  decorLayer = addDecorLayers(*this, kLayerZ);

  auto panelNode = bv::Sprite::create("SD_Panel_Main.png");
  panelNode->setPosition(kit::visiblePoint(320, 70));
  panelSprite = panelNode.get();
  addChild(panelNode, kPanelZ);
  for (int k = 1; k <= kLayers; ++k) {
    auto button = bv::Sprite::create(buttonPicture(k, false));
    button->setPosition(kButtonAt[k - 1]);
    panelButton[size_t(k)] = button.get();
    // As children of the panel the buttons have their boxes in its space, which is why
    // onTouchesBegan converts the touch with pointIn before comparing.
    panelSprite->addChild(button, kButtonZ);
  }

  for (auto& slot : decorBurst) {
    auto burst = bv::ParticleSystem::create("ToolCompletion.plist");
    burst->setPosition(kBurstParked);
    burst->setScale(kBurstScale);
    burst->setGlobalZOrder(kBurstGlobalZ);
    burst->stop();
    slot = burst.get();
    addChild(burst);
  }

  endLevel();
  runStartGate(*sand, kStartGate);
  return true;
}

// Only the first touch counts, and the list must not be empty. Done is tested first, so a tap that
// hits it does not reach the panel buttons.
void Stage_Decoration::onTouchesBegan(const std::vector<bv::Touch>& touches) {
  if (startGated(*sand)) return;
  const bv::Touch& touch = touches.front();
  if (doneButtonHit(layerPoint(touch))) {
    leaveByDone();
    return;
  }
  const bv::Vec2 p = pointIn(*panelSprite, touch);
  for (int k = 1; k <= kLayers; ++k) {
    if (panelButton[size_t(k)]->getBoundingBox().containsPoint(p)) {
      changeLayer(k);
      return;  // the buttons do not overlap
    }
  }
}

void Stage_Decoration::onTouchesEnded(const std::vector<bv::Touch>& touches) {
  if (startGated(*sand)) return;
  const bv::Vec2 p = pointIn(*panelSprite, touches.front());
  bv::logf("Vec2(POSX*%3.0f,POSY*%3.0f)", p.x, p.y);
}

void Stage_Decoration::changeLayer(int k) {
  GameHelper::Scale_in_out_once(panelButton[size_t(k)]);

  // a value outside 1..10 can only come from a stray write; it restarts the cycle too
  int v = Count_Item_Mandap[k];
  // A stored 3 becomes 4; a stored 10 becomes 0 here and 1 on the next line. Whatever was stored,
  // the result lies in 1..10.
  if (v >= kVariants || v < 0) v = 0;
  Count_Item_Mandap[k] = v + 1;

  // Clearing all six before marking the tapped one leaves exactly one selected, with no need to
  // remember the previous choice.
  for (int i = 1; i <= kLayers; ++i) panelButton[size_t(i)]->setPicture(buttonPicture(i, false));
  panelButton[size_t(k)]->setPicture(buttonPicture(k, true));
  decorLayer[size_t(k)]->setPicture(layerPicture(k, Count_Item_Mandap[k]));

  kit::playEffect("Sparkle_4.mp3");
  const BurstPoints& at = kBurstAt[k - 1];
  // on the layers, which stand centred on the visible area unstretched
  const bv::Vec2 layers = kit::visiblePoint(kCentre.x, kCentre.y) - kCentre;
  // The table holds points for a layer centred at (320, 568), so the centre's shift is added. If
  // the visible centre were (320, 600), the shift would be (0, 32) and layer 1's first burst would
  // go from (83, 955) to (83, 987).
  decorBurst[0]->setPosition(at.first + layers);
  decorBurst[1]->setPosition(at.second + layers);
  for (bv::ParticleSystem* burst : decorBurst) burst->restart();

  if (kit::randomInt(1, 2) == 1) rendum_Sound();

  // Must be set before completeIfDone, or the tap that changes the last remaining layer would not
  // finish the level.
  layerChanged[size_t(k)] = true;
  completeIfDone();
  // The button's pulse takes 0.15 + 0.15 = 0.30 s, so the 0.31 s pause ends just after it.
  set_touch_off(kButtonPause);
}

// The flags start false on each visit, so variants kept from an earlier one do not count. The
// visible Done button doubles as the mark that completion has run: later changes still find all
// six flags set but stop there, and the celebration plays once.
void Stage_Decoration::completeIfDone() {
  for (int k = 1; k <= kLayers; ++k)
    if (!layerChanged[size_t(k)]) return;
  if (doneButton()->isVisible()) return;  // finished earlier in this visit
  recordCompletion();
  kit::playEffect("Sparkle_10.mp3");
  doneButton()->setVisible(true);
  mainHelper->parti_full_main(0);
}

// When departAfter refuses, the tap has no effect at all. stopAllActions ends the scene's own
// actions; the pulse runs on the Done button and is not among them.
void Stage_Decoration::leaveByDone() {
  if (!departAfter(kDonePause, 0.25)) return;
  GameHelper::Tap_sound();
  GameHelper::Scale_in_out_once(doneButton());
  set_touch_off(kDonePause);
  stopAllActions();
}
