// The spa tools while they are dragged: what each one does on every move event, how its
// progress is measured, and the steps that finish its job.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/media/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/services/Services.h"
#include "kit/GameHelper.h"
#include "kit/ScreenKit.h"
#include "spa/SpaScene.h"
#include "spa/SpaUtil.h"

using bv::Vec2;
using spa::ToolKind;
using spa::format1;

namespace {

constexpr const char* kSoundTrueKey = "Sound_True";
// the item floats this far above the finger (times the vertical factor)
constexpr float kItemLift = 75;
// half the side of the square around an eye spot that takes an item
constexpr float kSpotHalf = 20;
constexpr int kBrowStep = 5;
constexpr double kPluckFrame = 0.2;
// the pluck or puff comes at most this often; the face picture's delay marks it
constexpr double kCoolDown = 0.4;

// A null on either side counts as no contact, so callers can pass layers that a screen does not
// have. The two boxes are compared without any conversion, so both nodes have to live in the same
// coordinate space. Visibility plays no part; callers that care test it themselves.
bool meets(const bv::Node* a, const bv::Node* b) {
  return a && b && a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

}  // namespace

// The value of currentTool decides who gets the event: the item ids from kSlice1 to kPadRight go
// to moveItem(), 1 to kTools go to moveTool(), and 0, an empty hand, falls through both tests.
// Only the first touch counts.
void SpaScene::onTouchesMoved(const std::vector<bv::Touch>& touches) {
  if (inputGuarded() || clockShowing()) return;
  Vec2 p = containerPoint(touches.front());
  if (currentTool >= kSlice1 && currentTool <= kPadRight) {
    moveItem(p);
  } else if (currentTool >= 1 && currentTool <= kTools) {
    moveTool(currentTool, p);
  }
}

// Tool numbers start at 1 while def_.tools starts at 0, hence n - 1 here and in the other lookups.
// toolInHand, toolIcon and toolDone are indexed with n itself.
void SpaScene::moveTool(int n, Vec2 p) {
  switch (def_.tools[size_t(n - 1)].kind) {
    case ToolKind::Soap: soap(n, p); break;
    case ToolKind::FoamShower: foamShower(n, p); break;
    case ToolKind::Brush: brush(n, p); break;
    case ToolKind::MaskShower: maskShower(n, p); break;
    case ToolKind::DropShower: dropShower(n, p); break;
    case ToolKind::Towel: towel(n, p); break;
    case ToolKind::Pimples: pimples(n, p); break;
    case ToolKind::Tweezers: tweezers(n, p); break;
    case ToolKind::Cream: cream(n, p); break;
    case ToolKind::Steamer: steamer(n, p); break;
    case ToolKind::Spray: spray(n, p); break;
    case ToolKind::Display: break;  // never in the hand
  }
}

// --- finishing steps ---

void SpaScene::markDone(int n) {
  // The flag is set before Check_View() runs, so that call already finds this tool done.
  toolDone[size_t(n)] = true;
  Check_View();
}

// One toolTip serves every tool, and most hit tests use its box, so it is moved away together with
// the picture instead of staying on the face.
void SpaScene::putAway(int n) {
  toolInHand[size_t(n)]->setPosition(kParking);
  toolTip->setPosition(kParking);
}

void SpaScene::burst() { mainHelper->parti_main(scaled(def_.burstAt), 0); }

// pickTool() accepts an icon only at kSelectable, so this pair of changes is what keeps the tools
// in order: finishing tool 1 dims icon 1 and opens icon 2. The last tool has no successor, hence
// the bound.
void SpaScene::handOn(int n) {
  setIcon(n, kDimmed);
  if (n < kTools) setIcon(n + 1, kSelectable);
}

void SpaScene::praise() {
  if (kit::randomInt(1, 2) == 1) rendum_Sound();
}

// Moves the held picture and the tip, each by its own offset from the finger, and returns the
// definition so that the caller can place its effect. With a tip offset of {-130, 65}, contact is
// tested 130 to the left of and 65 above the finger, before scaling.
const spa::ToolDef& SpaScene::follow(int n, bv::Vec2 p) {
  const spa::ToolDef& tool = def_.tools[size_t(n - 1)];
  toolInHand[size_t(n)]->setPosition(p + scaled(tool.hand));
  toolTip->setPosition(p + scaled(tool.tip));
  return tool;
}

void SpaScene::praiseAndEmpty() {
  praise();
  // With the hand empty, the later touch up no longer reaches releaseTool(). A finishing step
  // therefore has to do that work itself: park the tool, stop its sound and restore its icon.
  currentTool = 0;
}

void SpaScene::pauseAndAdvance() {
  set_touch_off(kAdvancePause);
  advancePanel(kAdvanceDelay);
}

// Callers check rubSoundBusy first, so a stream of move events starts the sound once and not on
// each event. The flag is also cleared by picking a tool, by lifting it and by some finishing
// steps, which lets the next rub sound at once.
void SpaScene::startRubSound(const char* file, double busySeconds, bool keepId) {
  rubSoundBusy = true;
  bv::Audio* audio = kit::audio();
  if (keepId) {
    // the towel's rub shares the loop slot, so lifting the towel or finishing stops it
    stopLoopSound();
    if (audio) loopSoundId = audio->playEffect(file, false);
  } else {
    if (audio) audio->stopAllEffects();
    kit::playEffect(file);
  }
  scheduleOnce([this] { Sound_True(); }, busySeconds, kSoundTrueKey);
}

// --- items: slices and eye pads ---

void SpaScene::moveItem(Vec2 p) {
  int item = currentTool;
  bool slice = item <= kSlice2;
  bv::Sprite* sprite = itemSprite(item);
  sprite->setPosition(p.x, p.y + kItemLift * fy());

  struct Spot {
    Vec2 at;
    int flag;
  };
  std::vector<Spot> spots;
  if (slice) {
    // A slice may land on either eye, so both spots are offered and the first free one it touches
    // wins.
    spots = {{cucumberSpot[1], 1}, {cucumberSpot[2], 2}};
  } else {
    int side = item - kPadLeft + 1;  // a pad only goes to its own eye
    spots = {{padSpot[size_t(side)], side}};
  }
  for (const Spot& s : spots) {
    // Touching the square is enough; the item need not be centred. With both factors at 1, a spot
    // at (227, 623) gives a square from 207 to 247 across and from 603 to 643 up.
    bv::Rect square{s.at.x - kSpotHalf * fx(), s.at.y - kSpotHalf * fy(), 2 * kSpotHalf * fx(),
                    2 * kSpotHalf * fy()};
    if (!square.intersectsRect(sprite->getBoundingBox()) || sprite->getTag() == kPlacedTag ||
        eyeSpotFilled[size_t(s.flag)])
      continue;
    sprite->stopAllActions();
    sprite->setPosition(s.at);
    toolDoneFx->restart();
    toolDoneFx->setPosition(s.at);
    kit::playEffectf("Sparkle_%d.mp3", kit::randomInt(1, 4));
    sprite->setTag(kPlacedTag);
    // pickItem() takes only icons at kSelectable, so this opacity keeps a placed item from being
    // picked a second time.
    itemIcon(item)->setOpacity(kHeld);
    // Emptying the hand here makes the touch up skip releaseItem(), which would otherwise slide
    // the placed item back to the panel.
    currentTool = 0;
    praise();
    eyeSpotFilled[size_t(s.flag)] = true;
    break;
  }
  // Slices and pads share the two flags, and clockReason records which pair filled them. The clock
  // it opens then blocks further moves in onTouchesMoved().
  if (eyeSpotFilled[1] && eyeSpotFilled[2]) {
    clockReason = slice ? 1 : 2;
    Create_Clock();
  }
}

// --- foam ---

void SpaScene::soap(int n, Vec2 p) {
  // stepReady is the handover between putting a layer on and rinsing it off: soap() and brush()
  // set it, the showers work only while it is set and clear it when they finish. Once set, more
  // soap does nothing.
  if (stepReady) return;
  toolInHand[size_t(n)]->setPosition(p);
  toolTip->setPosition(p);
  if (!rubSoundBusy) startRubSound("soap rub.mp3", 1.0, false);
  for (bv::Sprite* b : bubble) {
    // Only hidden bubbles count, so rubbing the same place twice adds nothing to progressCount.
    if (meets(toolTip, b) && !b->isVisible()) {
      b->setVisible(true);
      ++progressCount;
    }
  }
  // The threshold may be lower than the number of bubbles, so the player need not hunt for the
  // last ones. In Spa_View 40 of 42 are enough, and the loop below shows the rest.
  if (progressCount < def_.bubblesNeeded) return;
  for (bv::Sprite* b : bubble) b->setVisible(true);
  markDone(n);
  rubSoundBusy = false;
  stepReady = true;
  if (bv::Audio* audio = kit::audio()) audio->stopAllEffects();
  putAway(n);
  burst();
  toolIcon[size_t(n)]->setPicture(format1(def_.iconPattern, n));
  handOn(n);
  praiseAndEmpty();
  // The counter is shared with the shower, the brush and the towel, so it has to be back at 0
  // before the next of them starts.
  progressCount = 0;
}

void SpaScene::foamShower(int n, Vec2 p) {
  const spa::ToolDef& tool = follow(n, p);
  showerFx->setPosition(p + scaled(tool.effect));
  for (bv::Sprite* b : bubble) {
    // The mirror of soap(): a bubble counts when it goes from visible to hidden, and only after
    // the foam was completed.
    if (meets(toolTip, b) && b->isVisible() && stepReady) {
      b->setVisible(false);
      ++progressCount;
    }
  }
  if (progressCount < def_.bubblesNeeded) return;
  for (bv::Sprite* b : bubble) b->setVisible(false);
  rubSoundBusy = false;
  markDone(n);
  stopLoopSound();
  stepReady = false;
  putAway(n);
  burst();
  showerFx->setPosition(farPoint());
  toolIcon[size_t(n)]->setVisible(true);
  currentTool = 0;
  progressCount = 0;
  handOn(n);
  praise();
  pauseAndAdvance();
}

// --- painting ---

Vec2 SpaScene::paintStroke(Vec2 offset, float distance) {
  // One stamp per whole unit of distance. A stroke of 12.7 gives 12 stamps at 0 to 11 units from
  // its start; the end point is covered by the next stroke, which begins there because brush()
  // moves brushPrev up to brushCur.
  int stamps = int(distance);
  Vec2 last = brushPrev + offset;
  if (stamps < 1) return last;
  // one stamp, moved along the stroke: the same pixels as a fresh one per step
  auto stamp = bv::Sprite::createWithTexture(brushDot->getTexture());
  stamp->setColor(brushDot->getColor());
  stamp->setScale(brushDot->getScaleX(), brushDot->getScaleY());
  stamp->setBlendFunc(eraseBlend);
  Vec2 along = brushCur - brushPrev;
  // The texture is opened once for the whole stroke, and every stamp has to be drawn before end().
  faceTexture->begin();
  for (int j = 0; j < stamps; ++j) {
    float t = float(j) / distance;
    last = brushPrev + along * t + offset;
    stamp->setPosition(last);
    faceTexture->drawNode(stamp.get());
  }
  faceTexture->end();
  return last;
}

void SpaScene::brush(int n, Vec2 p) {
  if (stepReady) return;
  const spa::ToolDef& tool = def_.tools[size_t(n - 1)];
  toolInHand[size_t(n)]->setPosition(p);
  // With tipAtStamps the tip goes to the last stamp instead, and so it stays where it was during
  // moves too short to paint.
  if (!tool.tipAtStamps) toolTip->setPosition(p);
  brushCur = p;
  float d = brushPrev.distance(brushCur);
  if (d > kMinStroke) {
    if (!rubSoundBusy) startRubSound("soap rub.mp3", 1.0, false);
    Vec2 last = paintStroke(scaled(tool.stamp), d);
    if (tool.tipAtStamps) toolTip->setPosition(last);
  }
  // short moves are dropped, not carried over into the next stroke
  brushPrev = brushCur;

  for (bv::Sprite* c : checkpoint) {
    // A checkpoint's opacity is its state: kSelectable means not reached yet, kHeld means already
    // counted. Passing over it again therefore adds nothing.
    if (meets(toolTip, c) && c->getOpacity() == kSelectable) {
      c->setOpacity(kHeld);
      ++progressCount;
    }
  }
  if (progressCount < def_.checkpointsNeeded) return;
  if (tool.quietFinish)
    if (bv::Audio* audio = kit::audio()) audio->stopAllEffects();
  markDone(n);
  stepReady = true;
  // The whole texture turns transparent at once, places the brush missed included, since only part
  // of the checkpoints is needed; in Spa_View it is 22 of 25.
  faceTexture->clear({0, 0, 0, 0});
  putAway(n);
  burst();
  toolIcon[size_t(n)]->setPicture(format1(def_.iconPattern, n));
  handOn(n);
  praiseAndEmpty();
  progressCount = 0;
}

// --- rinsing ---

void SpaScene::maskShower(int n, Vec2 p) {
  const spa::ToolDef& tool = follow(n, p);
  showerFx->setPosition(p + scaled(tool.effect));
  if (!toolTip->getBoundingBox().intersectsRect(scaledRect(def_.showerFace)) || !stepReady) return;
  // A dirt value of 0 means that this shower has no dirt layer to fade.
  bv::Sprite* dirt = tool.dirt ? dirtLayer[size_t(tool.dirt)] : nullptr;
  if (maskLayer->getOpacity() > 0) {
    // Progress is counted in move events, not in distance or time. A mask at 255 needs 255 events
    // with the tip inside the face area, and the next one runs the finishing steps below.
    maskLayer->setOpacity(maskLayer->getOpacity() - 1);
    if (dirt) dirt->setOpacity(dirt->getOpacity() - 1);
    return;
  }
  markDone(n);
  if (dirt) dirt->setOpacity(0);
  handOn(n);
  stepReady = false;
  // The shower loop was started in pickTool(), and releaseTool() will not run after the hand is
  // emptied, so it has to stop here.
  stopLoopSound();
  maskLayer->setOpacity(0);
  putAway(n);
  showerFx->setPosition(farPoint());
  toolIcon[size_t(n)]->setVisible(true);
  burst();
  praiseAndEmpty();
  pauseAndAdvance();
}

void SpaScene::dropShower(int n, Vec2 p) {
  const spa::ToolDef& tool = follow(n, p);
  showerFx->setPosition(p + scaled(tool.effect));
  if (!toolTip->getBoundingBox().intersectsRect(scaledRect(def_.showerFace)) || !stepReady) return;
  bv::Sprite* dirt = tool.dirt ? dirtLayer[size_t(tool.dirt)] : nullptr;
  if (maskLayer->getOpacity() > 0) {
    maskLayer->setOpacity(maskLayer->getOpacity() - 1);
    // the dirt stays just below the mask, so it is gone by the time the mask is
    if (dirt) dirt->setOpacity(std::max(0, maskLayer->getOpacity() - 1));
    // Drops appear along the path of the tip while the mask fades; the finishing steps show
    // whichever are still hidden, so the towel has the full set to wipe.
    for (bv::Sprite* d : waterDrop)
      if (meets(toolTip, d) && !d->isVisible()) d->setVisible(true);
    return;
  }
  markDone(n);
  if (dirt) dirt->setOpacity(0);
  for (bv::Sprite* d : waterDrop) d->setVisible(true);
  stepReady = false;
  // Lets towel() start counting. Until then the drops already showing cannot be wiped, which would
  // upset its total.
  dropsReady = true;
  stopLoopSound();
  maskLayer->setOpacity(0);
  putAway(n);
  showerFx->setPosition(farPoint());
  toolIcon[size_t(n)]->setVisible(true);
  burst();
  handOn(n);
  praiseAndEmpty();
}

void SpaScene::towel(int n, Vec2 p) {
  follow(n, p);
  bv::Sprite* hand = toolInHand[size_t(n)];
  if (!rubSoundBusy) startRubSound("towel_rub.mp3", 0.9, true);
  // the towel picture itself wipes, not the tip
  for (bv::Sprite* d : waterDrop) {
    if (meets(hand, d) && d->isVisible() && dropsReady) {
      d->stopAllActions();
      d->setVisible(false);
      ++progressCount;
    }
  }
  // Every drop has to go, unlike the bubbles with their lower threshold. Without the empty test, a
  // screen with no drops would finish on the first move, as 0 is not below 0.
  if (waterDrop.empty() || progressCount < int(waterDrop.size())) return;
  progressCount = 0;
  markDone(n);
  stopLoopSound();
  dropsReady = false;
  putAway(n);
  burst();
  toolIcon[size_t(n)]->setVisible(true);
  handOn(n);
  praiseAndEmpty();
  pauseAndAdvance();
}

// --- pimples and brows ---

void SpaScene::pimples(int n, Vec2 p) {
  follow(n, p);
  bool popped = false;
  for (bv::Sprite* pm : pimple) {
    if (!meets(toolTip, pm) || !pm->isVisible()) continue;
    if (popFx) {
      popFx->restart();
      popFx->setPosition(pm->getPosition());
    }
    kit::playEffect("pimple push.mp3");
    pm->setVisible(false);
    pm->setPosition(farPoint());
    popped = true;
  }
  // The finish is checked only on an event that popped something. One move can pop several pimples
  // when the tip touches them together.
  if (!popped) return;
  for (bv::Sprite* pm : pimple)
    if (pm->isVisible()) return;
  markDone(n);
  currentTool = 0;
  putAway(n);
  toolIcon[size_t(n)]->setVisible(true);
  handOn(n);
  praise();
  pauseAndAdvance();
}

void SpaScene::tweezers(int n, Vec2 p) {
  const spa::ToolDef& tool = follow(n, p);
  bv::Sprite* hand = toolInHand[size_t(n)];

  bv::Sprite* brow = nullptr;
  GameHelper* hint = nullptr;
  // One brow is worked per event; if the tip touches both, the left one goes first.
  if (meets(toolTip, browLeft)) {
    brow = browLeft;
    hint = hintHelper[1];
  } else if (meets(toolTip, browRight)) {
    brow = browRight;
    hint = hintHelper[2];
  } else {
    return;
  }
  if (hint) hint->hide_hint();
  if (facePicture->getNumberOfRunningActions() == 0 && brow->getOpacity() != 0) {
    hand->stopAllActions();
    hand->runAction(bv::animate({tool.frames[0], tool.frames[1]}, kPluckFrame));
    kit::playEffect("eyebrow pluking.mp3");
    facePicture->stopAllActions();
    facePicture->runAction(bv::delay(kCoolDown));
  }
  if (brow->getOpacity() != 0) {
    // This runs on every event, also during the cool-down, which limits only the animation and
    // sound. A brow at 255 reaches 0 after 51 steps of 5, and the next event removes it.
    brow->setOpacity(brow->getOpacity() - kBrowStep);
    return;
  }
  mainHelper->parti_main(brow->getPosition(), 0);
  brow->setOpacity(0);
  brow->setVisible(false);
  // meets() ignores visibility, so hiding is not enough: a finished left brow left in place would
  // still be matched before the right one.
  brow->setPosition(farPoint());
  if (browLeft->isVisible() || browRight->isVisible()) return;

  markDone(n);
  currentTool = 0;
  putAway(n);
  toolIcon[size_t(n)]->setVisible(true);
  // The next icon is the pad box, which is not a tool to hold. It gets kHeld, so pickTool() passes
  // over it, while the two pads themselves become selectable.
  if (tool.opensPads) {
    for (int i = 1; i <= 2; ++i)
      if (padIcon[size_t(i)]) padIcon[size_t(i)]->setOpacity(kSelectable);
    setIcon(n, kDimmed);
    setIcon(n + 1, kHeld);
  } else {
    handOn(n);
  }
  praise();
}

// --- cream and steam ---

void SpaScene::cream(int n, Vec2 p) {
  toolInHand[size_t(n)]->setPosition(p);
  toolTip->setPosition(p);
  if (moveFx) moveFx->setPosition(p);
  if (!meets(toolTip, creamLayer)) return;
  // Each event over the layer adds 1, so cream starting at 0 needs 255 events and finishes on the
  // one after. steamer() takes the same layer back down in the same way.
  if (creamLayer->getOpacity() < 255) {
    creamLayer->setOpacity(creamLayer->getOpacity() + 1);
    return;
  }
  markDone(n);
  burst();
  creamLayer->setOpacity(255);
  currentTool = 0;
  putAway(n);
  if (moveFx) moveFx->setPosition(kParking);
  toolIcon[size_t(n)]->setVisible(true);
  toolIcon[size_t(n)]->setPicture(format1(def_.iconPattern, n));
  handOn(n);
  praise();
}

void SpaScene::steamer(int n, Vec2 p) {
  toolInHand[size_t(n)]->setPosition(p);
  toolTip->setPosition(p);
  if (steamFx) steamFx->setPosition(p);
  if (!meets(toolTip, creamLayer)) return;
  if (creamLayer->getOpacity() > 0) {
    creamLayer->setOpacity(creamLayer->getOpacity() - 1);
    return;
  }
  markDone(n);
  burst();
  creamLayer->setOpacity(0);
  currentTool = 0;
  putAway(n);
  if (steamFx) steamFx->setPosition(kParking);
  toolIcon[size_t(n)]->setVisible(true);
  handOn(n);
  praise();
}

// --- spray ---

void SpaScene::spray(int n, Vec2 p) {
  const spa::ToolDef& tool = follow(n, p);
  bv::Sprite* hand = toolInHand[size_t(n)];
  if (sprayFx) sprayFx->setPosition(p + scaled(tool.effect));
  if (!toolTip->getBoundingBox().intersectsRect(scaledRect(def_.sprayFace))) return;
  // the cool-down limits the puff and its sound, never the progress
  if (facePicture->getNumberOfRunningActions() == 0 && sprayLevel->getOpacity() != 0) {
    if (sprayFx) sprayFx->restart();
    hand->stopAllActions();
    hand->runAction(bv::animate({tool.frames[0], tool.frames[1]}, kPluckFrame));
    kit::playEffect("Spray.mp3");
    facePicture->stopAllActions();
    facePicture->runAction(bv::delay(kCoolDown));
  }
  // The opacity of sprayLevel serves as the count of spray still needed, one off for each move
  // event inside the spray area.
  if (sprayLevel->getOpacity() != 0) {
    sprayLevel->setOpacity(sprayLevel->getOpacity() - 1);
    return;
  }
  markDone(n);
  burst();
  sprayLevel->setOpacity(0);
  currentTool = 0;
  putAway(n);
  if (sprayFx) sprayFx->setPosition(kParking);
  sprayLevel->setPosition(kParking);
  toolIcon[size_t(n)]->setVisible(true);
  // handOn() is not used here, so finishing the spray opens no further icon.
  setIcon(n, kDimmed);
  praise();
}
