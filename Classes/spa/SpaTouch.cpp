// The spa's touch down and touch up: the Done button, picking an item or a tool from the panel,
// and putting back whatever the finger held.
#include <vector>

#include "engine/core/Action.h"
#include "engine/media/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/services/Log.h"
#include "engine/services/Services.h"
#include "kit/GameHelper.h"
#include "kit/ScreenKit.h"
#include "spa/SpaScene.h"
#include "spa/SpaUtil.h"

using bv::Vec2;
using spa::format1;

namespace {

constexpr const char* kNextViewKey = "next_View";

}  // namespace

// --- touch down ---

void SpaScene::onTouchesBegan(const std::vector<bv::Touch>& touches) {
  if (inputGuarded()) return;
  const bv::Touch& touch = touches.front();
  Vec2 scenePoint = layerPoint(touch);
  if (clockShowing()) return;

  // The Done button is tested in layer coordinates and before the panel, so a press on it never
  // picks anything up.
  if (doneButtonHit(scenePoint)) {
    pressDone();
    return;
  }
  // Items are tried before tools, and a hit uses up the touch, so one touch down fills the hand at
  // most once.
  if (pickItem(containerPoint(touch), touch)) return;
  pickTool(containerPoint(touch), touch);
}

void SpaScene::pressDone() {
  // If the departure is refused, the press has no effect at all: no sound, no pause and no
  // animation.
  if (!departAfter(1.0, 0.5, kNextViewKey)) return;
  set_touch_off(kDonePause);
  kit::playEffect("Tap_Sound.mp3");
  // The button keeps its proportions by using one factor for both directions. With factors 1.2 and
  // 1.0 the mean is 1.1, so the press dips to 0.99 and returns to 1.1.
  float mean = (fx() + fy()) / 2;
  bv::Sprite* done = doneButton();
  // the press replaces the idle pulse; the scene is left a second later
  done->stopAllActions();
  done->runAction(bv::sequence({bv::scaleTo(0.2, 0.9f * mean), bv::scaleTo(0.2, mean)}));
}

bool SpaScene::pickItem(Vec2 point, const bv::Touch& touch) {
  for (int item = kSlice1; item <= kPadRight; ++item) {
    bv::Sprite* icon = itemIcon(item);
    if (!icon) continue;
    bool slice = item <= kSlice2;
    // The touch is converted to the page that holds the plate or the pad box, since the icon's box
    // is compared in that page's coordinates.
    bv::Node* page = panelPages[size_t(pageOf(slice ? def_.plateTool : def_.padBoxTool))];
    if (!icon->getBoundingBox().containsPoint(pointIn(*page, touch))) continue;
    if (icon->getOpacity() != kSelectable) continue;
    GameHelper::Tap_sound();
    currentTool = item;
    itemSprite(item)->setPosition(point);
    icon->setVisible(false);
    return true;
  }
  return false;
}

bool SpaScene::pickTool(Vec2 point, const bv::Touch& touch) {
  if (panelPage < 0 || panelPage >= pageCount()) return false;
  Vec2 onPage = pointIn(*panelPages[size_t(panelPage)], touch);
  // The loop covers every tool, not just those of the shown page. The opacity test is what rejects
  // icons that are dimmed or not open yet.
  for (int n = 1; n <= kTools; ++n) {
    bv::Sprite* icon = toolIcon[size_t(n)];
    if (!icon->getBoundingBox().containsPoint(onPage) || icon->getOpacity() != kSelectable)
      continue;
    const spa::ToolDef& tool = def_.tools[size_t(n - 1)];
    GameHelper::Tap_sound();
    currentTool = n;
    toolInHand[size_t(n)]->setPosition(point);
    toolTip->setPosition(point);
    // Clears what an earlier rub may have left, so the first move with this tool can sound at
    // once.
    rubSoundBusy = false;
    if (tool.pickedLook) {
      // Both ends of the stroke start at the finger. Otherwise the first move would paint a line
      // from where the previous stroke ended.
      brushPrev = brushCur = point;
      icon->setPicture(format1(def_.iconPickedPattern, n));
    }
    if (spa::isShower(tool.kind)) {
      if (bv::Audio* audio = kit::audio()) loopSoundId = audio->playEffect("Shower.mp3", true);
      showerFx->setPosition(point + scaled(tool.effectOnPick));
    }
    if (tool.hideIcon) icon->setVisible(false);
    if (tool.hints) {
      hintHelper[1]->Blink_Hint(0, browLeft->getPositionX(), browLeft->getPositionY(), 0);
      hintHelper[2]->Blink_Hint(0, browRight->getPositionX(), browRight->getPositionY(), 0);
    }
    return true;
  }
  return false;
}

// --- touch up ---

void SpaScene::onTouchesEnded(const std::vector<bv::Touch>& touches) {
  if (inputGuarded()) return;
  Vec2 p = layerPoint(touches.front());
  bv::logf("Vec2(POSX*%3.0f,POSY*%3.0f)", p.x, p.y);
  if (clockShowing()) return;

  if (currentTool >= kSlice1 && currentTool <= kPadRight) {
    releaseItem();
  } else if (currentTool >= 1 && currentTool <= kTools) {
    releaseTool();
  }
}

// The nudge is added after scaling and so stays the same on every screen size. For the second
// slice of Spa_View, with a factor of 1, 246 - 28 gives 218, the x where its icon sits.
Vec2 SpaScene::itemHome(int item) const {
  bool slice = item <= kSlice2;
  size_t i = size_t(slice ? item - kSlice1 : item - kPadLeft);
  Vec2 home = slice ? def_.sliceHomes[i] : def_.padHomes[i];
  float nudge = slice ? def_.sliceHomeNudge : def_.padHomeNudge;
  return {home.x * fx() + nudge, home.y * fy()};
}

void SpaScene::releaseItem() {
  int item = currentTool;
  bv::Sprite* sprite = itemSprite(item);
  sprite->stopAllActions();
  // The item slides home and only then jumps out of sight. The input pause lasts as long as the
  // slide, and the icon reappears through its own delayed action.
  sprite->runAction(bv::sequence({bv::moveTo(kReleasePause, itemHome(item)), bv::place(farPoint())}));
  set_touch_off(kReleasePause);
  currentTool = 0;
  bv::Sprite* icon = itemIcon(item);
  icon->stopAllActions();
  icon->runAction(bv::sequence({bv::delay(0.34), bv::show()}));
}

// Reached only when the tool is let go before its job is finished. progressCount and the layer
// opacities are left alone, so the player can pick the tool up again and carry on from the same
// point.
void SpaScene::releaseTool() {
  int n = currentTool;
  const spa::ToolDef& tool = def_.tools[size_t(n - 1)];
  for (GameHelper* h : hintHelper)
    if (h) h->hide_hint();
  rubSoundBusy = false;
  putAway(n);
  if (bv::Audio* audio = kit::audio()) audio->stopAllEffects();
  stopLoopSound();
  for (bv::ParticleSystem* fx : {moveFx, steamFx, sprayFx})
    if (fx) fx->setPosition(kParking);
  if (tool.pickedLook) toolIcon[size_t(n)]->setPicture(format1(def_.iconPattern, n));
  if (spa::isShower(tool.kind)) showerFx->setPosition(farPoint());
  if (tool.hideIcon) toolIcon[size_t(n)]->setVisible(true);
  currentTool = 0;
}
