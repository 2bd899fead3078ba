/*
 * Builds a minimal level from one row of the level table. createSceneFor finds the row, init lays
 * out the content between beginLevel and endLevel, and touches drive the rest. A tap on the ring
 * records the completion and reveals the Done button, whose tap then schedules the departure.
 */
#include "kit/PlaceholderLevel.h"

#include <string>

#include "engine/core/Action.h"
#include "engine/core/Scene.h"
#include "engine/media/Label.h"
#include "engine/render/Sprite.h"
#include "kit/GameHelper.h"
#include "kit/ScreenKit.h"
#include "shell/Globals.h"
#include "shell/Levels.h"

PlaceholderLevel::PlaceholderLevel(int level, const char* sceneClass, LevelFamily family)
    : level_(level), sceneClass_(sceneClass), family_(family) {}

bv::Ptr<bv::Scene> PlaceholderLevel::createSceneFor(int level) {
  auto scene = bv::Scene::create();
  const LevelEntry* row = levels::find(level);
  // An unknown number gives an empty scene, not null, and so does a layer whose init fails.
  if (!row) return scene;
  auto layer = bv::make<PlaceholderLevel>(row->number, row->sceneClass, row->family);
  if (layer->init()) scene->addChild(layer);
  return scene;
}

bool PlaceholderLevel::init() {
  // the four home and ceremony scenes put their Done button a little further right
  const bool homeScene = level_ >= 8;
  if (!beginLevel({.level = level_, .family = family_, .doneX = homeScene ? 582.0f : 575.0f}))
    return false;

  auto backdrop = bv::ColorLayer::create({255, 238, 244, 255});
  // Depth -1 keeps the backdrop behind the container, which beginLevel adds at depth 0 here.
  addChild(backdrop, -1);

  std::string name = std::string(sceneClass_) + "\nLevel " + std::to_string(level_);
  auto title = bv::Label::create(name, {.font = "arlrdbd.ttf", .size = 50, .color = {214, 72, 128},
                                        .outlineColor = {255, 255, 255}, .outlineWidth = 2});
  title->setPosition(320, 820);
  title_ = title.get();
  container()->addChild(title, 1);

  auto target = bv::Sprite::create("Round_indication.png");
  target->setPosition(kTargetPoint);
  target_ = target.get();
  container()->addChild(target, 2);
  GameHelper::Scale_in_out(target_);

  helper_ = addHelper();
  helper_->Blink_Hint(0.5f, kTargetPoint.x, kTargetPoint.y, 0);

  endLevel();
  return true;
}

void PlaceholderLevel::onTouchesBegan(const std::vector<bv::Touch>& touches) {
  // front() needs a non-empty set; the frame's listener drops empty ones before calling this.
  const bv::Touch& touch = touches.front();
  // Done is a child of the layer and the ring a child of the container, so each is tested with the
  // touch in its own parent's space.
  if (doneButtonHit(layerPoint(touch))) {
    GameHelper::Tap_sound();
    GameHelper::Scale_in_out_once(doneButton());
    if (family() == LevelFamily::ItemPanel) set_touch_off();  // stays off: the scene is left
    else set_touch_off(1.0f);
    scheduleOnce([this] { next_View(); }, 1.0, "next_View");
    return;
  }
  // The first hit hides the ring, so this visibility test also keeps a later tap from recording
  // the completion again.
  if (!target_->isVisible() || !target_->getBoundingBox().containsPoint(containerPoint(touch)))
    return;

  GameHelper::Tap_sound();
  helper_->hide_hint();
  helper_->parti_main(target_->getPosition(), 0);
  target_->stopAllActions();
  target_->setVisible(false);
  recordCompletion();
  rendum_Sound();
  doneButton()->setVisible(true);
}
