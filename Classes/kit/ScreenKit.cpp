/*
 * Turns design coordinates into places on the screen and gives guarded access to the director's
 * services. The visible factors come from ViewResolutionSize, the design factors from the fitted
 * screen size. The service helpers ask for the current director on each call and fall back to a
 * neutral result without one.
 */
#include "kit/ScreenKit.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "state/Globals.h"

namespace kit {

// One unset axis is enough to fall back, so the factors never mix a real width with a missing
// height.
bv::Size fittedScreenSize() {
  if (screenSize.width <= 0 || screenSize.height <= 0) return game::kDesignSize;
  return screenSize;
}

bool isPortrait() {
  bv::Size s = fittedScreenSize();
  return s.width < s.height;
}

// over the design size, not the screen size: the two agree in portrait, and in a landscape
// window the screen size's swapped axes would push top and right items off the visible area
float visibleFactorX() { return ViewResolutionSize.width / game::kDesignSize.width; }
float visibleFactorY() { return ViewResolutionSize.height / game::kDesignSize.height; }
float visibleFactorMean() { return (visibleFactorX() + visibleFactorY()) * 0.5f; }

bv::Vec2 visiblePoint(float x, float y) { return {x * visibleFactorX(), y * visibleFactorY()}; }

// For a design of w x h, a landscape screen of 2h x 2w gives 2h / h = 2 here and 2w / w = 2 in
// designFactorY.
float designFactorX() {
  bv::Size s = fittedScreenSize();
  return s.width / (isPortrait() ? game::kDesignSize.width : game::kDesignSize.height);
}

float designFactorY() {
  bv::Size s = fittedScreenSize();
  return s.height / (isPortrait() ? game::kDesignSize.height : game::kDesignSize.width);
}

bv::Vec2 centringOffset() {
  return {GameLayerPositionX * designFactorX(), GameLayerPositionY * designFactorY()};
}

bv::Vec2 scenePointTo(const bv::Node& node, bv::Vec2 scenePoint) {
  const bv::Node* root = &node;
  while (root->getParent()) root = root->getParent();
  // The topmost ancestor's transform takes the point to world space, and the node's inverse brings
  // it into its own. The node must already be attached to the scene for that ancestor to be the
  // scene.
  return node.convertToNodeSpace(root->convertToWorldSpace(scenePoint));
}

bv::Director* director() { return bv::Director::current(); }

bv::Audio* audio() {
  bv::Director* d = director();
  return d ? d->services().audio : nullptr;
}

int randomInt(int lo, int hi) {
  bv::Director* d = director();
  return d && d->services().random ? d->random().uniformInt(lo, hi) : lo;
}

uint32_t random32() {
  bv::Director* d = director();
  // With the fallback 0, rendum_Sound in LevelFrame picks 0 % 9 + 1 = 1, a valid file number.
  return d && d->services().random ? d->random().next32() : 0;
}

float randomReal(float lo, float hi) {
  bv::Director* d = director();
  return d && d->services().random ? d->random().uniformReal(lo, hi) : lo;
}

int playEffect(const std::string& file) {
  bv::Audio* a = audio();
  return a ? a->playEffect(file, false, 1.0f, 0.0f, 1.0f) : 0;
}

int playEffectf(const char* pattern, int number) {
  char name[128];
  // The pattern must take exactly one int. Names longer than 127 characters are cut.
  std::snprintf(name, sizeof name, pattern, number);
  return playEffect(name);
}

std::shared_ptr<bv::KeyboardListener> makeBackKeyListener(std::function<void()> onBack) {
  auto listener = bv::KeyboardListener::create();
  listener->onKeyReleased = [onBack = std::move(onBack)](bv::KeyCode key) {
    if (key == bv::KeyCode::Back) onBack();
  };
  return listener;
}

}  // namespace kit
