// Small pieces every screen repeats: the fitting factors that place content on the visible
// area, the scene factory, playing effects, and the back-key listener.
//
// All points are design units, origin bottom-left. Before launch has filled the fitting
// globals (screenSize is 0 x 0) the factors fall back to the plain design fit, 1 everywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"

namespace bv {
class Audio;
class Director;
}  // namespace bv

namespace kit {

// screenSize, or the portrait design size while it is still unset
bv::Size fittedScreenSize();
bool isPortrait();

// visible area over the design size, per axis (above 1 on the axis with extra room)
float visibleFactorX();
float visibleFactorY();
// the mean of the two, the scale of buttons pinned to the screen
float visibleFactorMean();
// a design point spread over the visible area: (x, y) times the visible factors
bv::Vec2 visiblePoint(float x, float y);

// screen size over the design size, with the axes swapped for a landscape screen (1 for every
// window the launch fitting produces; kept so that layouts read as written)
float designFactorX();
float designFactorY();

// where a scene's content container goes: the centring offsets on the fitted screen
bv::Vec2 centringOffset();

// a node's position in the running scene's space turned into `node`'s space (touches arrive
// in scene coordinates; the scene itself may be scaled by the banner squeeze)
bv::Vec2 scenePointTo(const bv::Node& node, bv::Vec2 scenePoint);

// the running director, or null outside a run
bv::Director* director();
// the audio service, or null when the run has none
bv::Audio* audio();
// the shared random generator: both ends included; lo when the run has none
int randomInt(int lo, int hi);
// a 32-bit random value (0 when the run has none)
uint32_t random32();
// [lo, hi)
float randomReal(float lo, float hi);

// plays an effect once (pitch 1, pan 0, gain 1); returns the play id, 0 when nothing played
int playEffect(const std::string& file);
int playEffectf(const char* pattern, int number);

// a keyboard listener that answers the back key on its release
std::shared_ptr<bv::KeyboardListener> makeBackKeyListener(std::function<void()> onBack);

// a fresh scene holding one fresh layer of class L, its init() run first; a layer that fails
// to initialise is left out and the scene holds none
template <class L>
bv::Ptr<bv::Scene> sceneWith() {
  auto scene = bv::Scene::create();
  auto layer = bv::make<L>();
  if (layer->init()) scene->addChild(layer);
  return scene;
}

}  // namespace kit
