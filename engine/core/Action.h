// Actions: shared, immutable recipes that a node runs. Running state lives apart (ActionRun),
// so one recipe can run on many nodes at once.
//
// Time is carried over: step() takes the seconds left in this frame, uses what it needs and
// leaves the rest for whatever follows in a sequence, so chained durations add up exactly.
// Final values are set exactly when an action ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Types.h"

namespace bv {

// time slack when comparing accumulated frame times with durations
inline constexpr double kTimeEpsilon = 1e-6;

class ActionRun {
 public:
  virtual ~ActionRun() = default;
  // consume from `remaining` (seconds); true once the action is over
  virtual bool step(Node& target, double& remaining) = 0;
};

class Action {
 public:
  virtual ~Action() = default;
  // seconds; 0 for instant actions, infinity for repeat-forever
  virtual double duration() const = 0;
  virtual std::unique_ptr<ActionRun> start(Node& target) const = 0;
};

// A timed action maps progress 0..1 onto its target; easing wraps one.
class IntervalAction : public Action {
 public:
  explicit IntervalAction(double seconds) : seconds_(seconds < 0 ? 0 : seconds) {}
  double duration() const override { return seconds_; }
  std::unique_ptr<ActionRun> start(Node& target) const override;

  // state captured at start; update(t) with t in 0..1, t == 1 exactly at the end
  class Progress {
   public:
    virtual ~Progress() = default;
    virtual void update(Node& target, float t) = 0;
  };
  virtual std::unique_ptr<Progress> begin(Node& target) const = 0;

 private:
  double seconds_;
};

using IntervalPtr = std::shared_ptr<const IntervalAction>;

// --- timed ---
IntervalPtr delay(double seconds);
IntervalPtr moveTo(double seconds, Vec2 to);
IntervalPtr moveBy(double seconds, Vec2 by);
// jumps in place or towards `to`; `height` above the straight path, `jumps` arcs
IntervalPtr jumpTo(double seconds, Vec2 to, float height, int jumps);
IntervalPtr jumpBy(double seconds, Vec2 by, float height, int jumps);
IntervalPtr scaleTo(double seconds, float scale);
IntervalPtr scaleTo(double seconds, float sx, float sy);
IntervalPtr scaleBy(double seconds, float factor);
// the short way round; ends exactly on `degrees`
IntervalPtr rotateTo(double seconds, float degrees);
IntervalPtr rotateBy(double seconds, float degrees);
// whole steps truncated like a byte channel, so a fade-in shows 255 only when it ends
IntervalPtr fadeIn(double seconds);
IntervalPtr fadeOut(double seconds);
IntervalPtr fadeTo(double seconds, int opacity);
IntervalPtr tintTo(double seconds, Color3B color);
// actions on kinds of node above core live with them: animate() with the sprite,
// progressFromTo() with the progress bar

// --- easing (wrap a timed action) ---
IntervalPtr easeBackIn(IntervalPtr inner);
IntervalPtr easeBackInOut(IntervalPtr inner);
IntervalPtr easeBackOut(IntervalPtr inner);
IntervalPtr easeInOut(IntervalPtr inner, float rate);
// the curves themselves, t in 0..1
float backInCurve(float t);
float backInOutCurve(float t);
float backOutCurve(float t);

// --- instant ---
ActionPtr show();
ActionPtr hide();
ActionPtr removeSelf();
ActionPtr call(std::function<void()> fn);
// the target is handed to the function
ActionPtr callN(std::function<void(Node*)> fn);
ActionPtr place(Vec2 at);

// --- composition ---
ActionPtr sequence(std::vector<ActionPtr> steps);
ActionPtr spawn(std::vector<ActionPtr> parts);
ActionPtr repeat(ActionPtr inner, unsigned times);
ActionPtr repeatForever(ActionPtr inner);

}  // namespace bv
