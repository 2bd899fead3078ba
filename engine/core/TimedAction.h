// Building blocks of timed actions, shared by the actions of every node kind: core's own and
// those of the layers above that know their node kinds (a sprite's frames, a bar's percentage).
#pragma once

#include <memory>
#include <utility>

#include "engine/core/Action.h"
#include "engine/core/Types.h"
#include "engine/services/Log.h"

namespace bv {

// t == 1 lands exactly on b; eased progress may pass 1 (overshoot) and must not be cut there
inline float lerp(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

template <class Update>
class LambdaProgress final : public IntervalAction::Progress {
 public:
  explicit LambdaProgress(Update u) : update_(std::move(u)) {}
  void update(Node& target, float t) override { update_(target, t); }

 private:
  Update update_;
};

// the update of a timed action, t in 0..1
template <class Update>
std::unique_ptr<IntervalAction::Progress> progress(Update u) {
  return std::make_unique<LambdaProgress<Update>>(std::move(u));
}

// a timed recipe described by one function that captures the start and returns the update
template <class Begin>
class Timed final : public IntervalAction {
 public:
  Timed(double seconds, Begin begin) : IntervalAction(seconds), begin_(std::move(begin)) {}
  std::unique_ptr<Progress> begin(Node& target) const override { return begin_(target); }

 private:
  Begin begin_;
};

template <class Begin>
IntervalPtr timed(double seconds, Begin begin) {
  return std::make_shared<Timed<Begin>>(seconds, std::move(begin));
}

// the target as the kind of node an action needs; null, logged, when it is another kind
template <class T>
T* targetAs(Node& n, const char* action) {
  auto* t = dynamic_cast<T*>(&n);
  if (!t) logf("ACTION: %s needs a different kind of node than [%s]; ignored", action, n.kindName());
  return t;
}

}  // namespace bv
