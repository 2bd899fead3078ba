/*
 * Builds the actions that animate a node over time. An action is a reusable description; start
 * gives a run that holds the progress on one node. Each step call takes what it needs from
 * `remaining` and returns true once finished, leaving unused time for whatever follows, so
 * sequences and repeats lose no time between parts. Timed actions read the node's state when they
 * begin, not when they are built. Several runs refer back to their action, so an action must
 * outlive its runs.
 */
#include "engine/core/Action.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/TimedAction.h"
#include "engine/services/Log.h"

namespace bv {

namespace {

// integer channels (opacity, colour) move in whole steps and land exactly on the target
// (truncated like a byte channel: a fade-in reaches 255 only when it ends)
int lerpInt(int a, int b, float t) {
  // Halfway from 0 to 255 gives 127. Truncation makes a fade from 255 to 0 show 0 slightly before
  // it ends.
  if (t == 1) return b;
  return static_cast<int>(static_cast<float>(a) + static_cast<float>(b - a) * t);
}

// --- the run of a timed action ---

class IntervalRun final : public ActionRun {
 public:
  IntervalRun(double duration, std::unique_ptr<IntervalAction::Progress> p)
      : duration_(duration), progress_(std::move(p)) {}

  // With a duration of 0.5, 0.4 elapsed and 0.25 remaining, 0.1 is left to run: the action
  // finishes and hands back 0.15.
  bool step(Node& target, double& remaining) override {
    double left = duration_ - elapsed_;
    // The tolerance ends the run when rounding leaves the time a hair short. In that case
    // remaining - left is slightly negative, hence the clamp to zero.
    if (remaining + kTimeEpsilon >= left) {
      remaining = std::max(0.0, remaining - left);
      elapsed_ = duration_;
      progress_->update(target, 1.0f);
      return true;
    }
    elapsed_ += remaining;
    remaining = 0;
    // A zero duration finishes in the branch above, so this division is reached only while there
    // is time left to run.
    progress_->update(target, static_cast<float>(elapsed_ / duration_));
    return false;
  }

 private:
  double duration_;
  double elapsed_ = 0;
  std::unique_ptr<IntervalAction::Progress> progress_;
};

// --- instant actions ---

class Instant final : public Action {
 public:
  explicit Instant(std::function<void(Node&)> fn) : fn_(std::move(fn)) {}
  double duration() const override { return 0; }
  std::unique_ptr<ActionRun> start(Node&) const override { return std::make_unique<Run>(*this); }

 private:
  struct Run final : ActionRun {
    explicit Run(const Instant& a) : action(a) {}
    // `remaining` is left untouched, so the next step of a sequence gets the whole of it in the
    // same frame.
    bool step(Node& target, double&) override {
      action.fn_(target);
      return true;
    }
    const Instant& action;
  };
  std::function<void(Node&)> fn_;
};

ActionPtr instant(std::function<void(Node&)> fn) { return std::make_shared<Instant>(std::move(fn)); }

// --- easing ---

class Eased final : public IntervalAction {
 public:
  // The base class is initialised before the members, so the duration is read before `inner` is
  // moved away. `inner` must not be null; the ease functions below return early for that.
  Eased(IntervalPtr inner, std::function<float(float)> curve)
      : IntervalAction(inner->duration()), inner_(std::move(inner)), curve_(std::move(curve)) {}

  std::unique_ptr<Progress> begin(Node& target) const override {
    // The inner progress captures its starting state here. The curve is read through `this`, so
    // the eased action must stay alive while the progress is in use.
    return progress([p = inner_->begin(target), this](Node& n, float t) {
      // the ends are exact whatever the curve's arithmetic gives
      p->update(n, t <= 0 ? 0.0f : t >= 1 ? 1.0f : curve_(t));
    });
  }

 private:
  IntervalPtr inner_;
  std::function<float(float)> curve_;
};

// In the back curves this swings the value about a tenth of the distance beyond the start or the
// end.
constexpr float kBackOvershoot = 1.70158f;

// --- composition ---

class Sequence final : public Action {
 public:
  explicit Sequence(std::vector<ActionPtr> steps) : steps_(std::move(steps)) {
    // Nulls must go before the loop below, which dereferences each step.
    if (std::erase(steps_, nullptr) > 0) logf("ACTION: sequence with a null step; skipped");
    for (auto& s : steps_) total_ += s->duration();
  }
  double duration() const override { return total_; }
  std::unique_ptr<ActionRun> start(Node&) const override { return std::make_unique<Run>(*this); }

 private:
  struct Run final : ActionRun {
    explicit Run(const Sequence& s) : seq(s) {}
    // Runs as many steps as the time allows. For steps of 0.2, an instant call and 0.5, a frame of
    // 0.3 finishes the first, makes the call and gives 0.1 to the third. An empty sequence
    // finishes at once and takes no time.
    bool step(Node& target, double& remaining) override {
      while (index < seq.steps_.size()) {
        // each step starts when it is reached, so it captures the state left by the one before
        if (!current) current = seq.steps_[index]->start(target);
        // An unfinished step keeps its run in `current`, and the next frame carries on from there.
        if (!current->step(target, remaining)) return false;
        current.reset();
        ++index;
        // a step stopped this action or took the node off the tree: go no further
        if (target.stepInterrupted() && index < seq.steps_.size()) {
          // `index` already points at the following step, which starts if this run is stepped
          // again. An interruption by the last step skips this branch, and the sequence reports
          // that it is done.
          remaining = 0;
          return false;
        }
      }
      return true;
    }
    const Sequence& seq;
    size_t index = 0;
    std::unique_ptr<ActionRun> current;
  };
  std::vector<ActionPtr> steps_;
  double total_ = 0;
};

class Spawn final : public Action {
 public:
  explicit Spawn(std::vector<ActionPtr> parts) : parts_(std::move(parts)) {
    if (std::erase(parts_, nullptr) > 0) logf("ACTION: spawn with a null part; skipped");
    for (auto& p : parts_) longest_ = std::max(longest_, p->duration());
  }
  double duration() const override { return longest_; }
  // All parts start before any is stepped, so they capture the same state of the node, whereas the
  // steps of a sequence see what the earlier ones left.
  std::unique_ptr<ActionRun> start(Node& target) const override {
    auto run = std::make_unique<Run>();
    for (auto& p : parts_) run->parts.push_back(p->start(target));
    return run;
  }

 private:
  struct Run final : ActionRun {
    // Each part gets its own copy of the frame's time. If parts needing 0.2 and 0.3 both finish in
    // a frame of 0.5, the longest use is 0.3 and 0.2 is handed on. While one part is unfinished,
    // the whole frame counts as used.
    bool step(Node& target, double& remaining) override {
      double longestUse = 0;
      bool allDone = true;
      for (auto& p : parts) {
        // An empty slot is a part that finished earlier; it must not run again.
        if (!p) continue;
        if (target.stepInterrupted()) {
          // The parts not reached keep their runs, so the spawn must not report that it is done.
          allDone = false;
          break;
        }
        double mine = remaining;
        if (p->step(target, mine))
          p.reset();
        else
          allDone = false;
        longestUse = std::max(longestUse, remaining - mine);
      }
      if (!allDone) {
        remaining = 0;
        return false;
      }
      remaining = std::max(0.0, remaining - longestUse);
      return true;
    }
    std::vector<std::unique_ptr<ActionRun>> parts;
  };
  std::vector<ActionPtr> parts_;
  double longest_ = 0;
};

class Repeat final : public Action {
 public:
  Repeat(ActionPtr inner, unsigned times, bool forever)
      : inner_(std::move(inner)), times_(times), forever_(forever) {}
  double duration() const override {
    // The infinity carries into the total of a sequence or spawn that contains this action.
    if (forever_) return std::numeric_limits<double>::infinity();
    return inner_->duration() * times_;
  }
  std::unique_ptr<ActionRun> start(Node&) const override { return std::make_unique<Run>(*this); }

 private:
  struct Run final : ActionRun {
    explicit Run(const Repeat& r) : rep(r) {}
    // Each iteration starts the inner action afresh, so a repeated moveBy continues from where the
    // last one ended. Time left over flows on: with an inner duration of 0.2, a frame of 0.5
    // completes two iterations and gives 0.1 to the third. A count of zero finishes at once.
    bool step(Node& target, double& remaining) override {
      while (rep.forever_ || count < rep.times_) {
        double before = remaining;
        // Only an iteration begun in this call can be judged to have taken no time; one carried
        // over may have used its time in earlier frames.
        bool fresh = !current;
        if (!current) current = rep.inner_->start(target);
        if (!current->step(target, remaining)) return false;
        current.reset();
        ++count;
        if (target.stepInterrupted()) {
          remaining = 0;
          // An interruption during the final counted iteration still ends the repeat; an endless
          // one goes on reporting unfinished.
          return !rep.forever_ && count >= rep.times_;
        }
        // an iteration that took no time would loop for ever: the next one waits a frame
        if (rep.forever_ && fresh && remaining >= before) {
          remaining = 0;
          return false;
        }
      }
      return true;
    }
    const Repeat& rep;
    unsigned count = 0;
    std::unique_ptr<ActionRun> current;
  };
  ActionPtr inner_;
  unsigned times_;
  bool forever_;
};

}  // namespace

std::unique_ptr<ActionRun> IntervalAction::start(Node& target) const {
  // begin captures the node's state now, which lets one action be started again later or on
  // another node.
  return std::make_unique<IntervalRun>(duration(), begin(target));
}

// --- timed ---

IntervalPtr delay(double seconds) {
  return timed(seconds, [](Node&) { return progress([](Node&, float) {}); });
}

IntervalPtr moveTo(double seconds, Vec2 to) {
  return timed(seconds, [to](Node& n) {
    return progress([from = n.getPosition(), to](Node& m, float t) { m.setPosition(lerp(from, to, t)); });
  });
}

IntervalPtr moveBy(double seconds, Vec2 by) {
  return timed(seconds, [by](Node& n) {
    // The destination is fixed once, at the start, so position changes made by others during the
    // move are overwritten by the next update.
    Vec2 from = n.getPosition();
    return progress([from, to = from + by](Node& m, float t) { m.setPosition(lerp(from, to, t)); });
  });
}

namespace {
// Serves both jumps: `to`, when set, is the landing point; otherwise `by` is added to the starting
// position.
IntervalPtr jump(double seconds, std::optional<Vec2> to, Vec2 by, float height, int jumps) {
  return timed(seconds, [=](Node& n) {
    Vec2 from = n.getPosition();
    Vec2 end = to ? *to : from + by;
    return progress([=](Node& m, float t) {
      if (t == 1) {
        m.setPosition(end);
        return;
      }
      // Each jump is a parabola over its share of the time. With two jumps, t = 0.25 gives frac
      // 0.5 and a lift of the full height, and t = 0.5 is back on the line. A negative count is
      // taken as none, which leaves a straight move.
      float frac = std::fmod(t * static_cast<float>(std::max(jumps, 0)), 1.0f);
      float lift = height * 4 * frac * (1 - frac);
      Vec2 p = lerp(from, end, t);
      m.setPosition(p.x, p.y + lift);
    });
  });
}
}  // namespace

IntervalPtr jumpTo(double seconds, Vec2 to, float height, int jumps) {
  return jump(seconds, to, {}, height, jumps);
}

IntervalPtr jumpBy(double seconds, Vec2 by, float height, int jumps) {
  return jump(seconds, std::nullopt, by, height, jumps);
}

IntervalPtr scaleTo(double seconds, float scale) { return scaleTo(seconds, scale, scale); }

IntervalPtr scaleTo(double seconds, float sx, float sy) {
  return timed(seconds, [sx, sy](Node& n) {
    return progress([fx = n.getScaleX(), fy = n.getScaleY(), sx, sy](Node& m, float t) {
      m.setScale(lerp(fx, sx, t), lerp(fy, sy, t));
    });
  });
}

IntervalPtr scaleBy(double seconds, float factor) {
  return timed(seconds, [factor](Node& n) {
    // The factor applies to the scale at the start: from 2, a factor of 1.5 ends at 3.
    float fx = n.getScaleX(), fy = n.getScaleY();
    return progress([=](Node& m, float t) {
      m.setScale(lerp(fx, fx * factor, t), lerp(fy, fy * factor, t));
    });
  });
}

IntervalPtr rotateTo(double seconds, float degrees) {
  return timed(seconds, [degrees](Node& n) {
    float from = n.getRotation();
    // the short way round; the end is the asked-for angle itself
    float diff = std::remainder(degrees - from, 360.0f);
    // From 350 to 10 the difference is 20, so the angle passes 360 on its way towards 370 and is
    // then set to 10, the same direction.
    return progress([=](Node& m, float t) { m.setRotation(t == 1 ? degrees : from + diff * t); });
  });
}

IntervalPtr rotateBy(double seconds, float degrees) {
  return timed(seconds, [degrees](Node& n) {
    float from = n.getRotation();
    // The turn is not shortened as in rotateTo, so 720 degrees makes two full turns.
    return progress([=](Node& m, float t) { m.setRotation(lerp(from, from + degrees, t)); });
  });
}

IntervalPtr fadeTo(double seconds, int opacity) {
  int to = std::clamp(opacity, 0, 255);
  return timed(seconds, [to](Node& n) {
    return progress([from = n.getOpacity(), to](Node& m, float t) { m.setOpacity(lerpInt(from, to, t)); });
  });
}

IntervalPtr fadeIn(double seconds) { return fadeTo(seconds, 255); }
IntervalPtr fadeOut(double seconds) { return fadeTo(seconds, 0); }

IntervalPtr tintTo(double seconds, Color3B color) {
  return timed(seconds, [color](Node& n) {
    return progress([from = n.getColor(), color](Node& m, float t) {
      // eased progress may overshoot: keep each channel a byte
      auto channel = [t](uint8_t a, uint8_t b) {
        // The clamp must come before the cast: from 200 to 255 at t = 1.1 the value is 260, which
        // would wrap to 4 as a byte.
        return static_cast<uint8_t>(std::clamp(lerpInt(a, b, t), 0, 255));
      };
      m.setColor({channel(from.r, color.r), channel(from.g, color.g), channel(from.b, color.b)});
    });
  });
}

// --- easing ---

float backInCurve(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float s = kBackOvershoot;
  // Backs away before going forward: t = 0.5 gives about -0.088.
  return t * t * ((s + 1) * t - s);
}

float backOutCurve(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float s = kBackOvershoot;
  t -= 1;
  // The mirror image of backInCurve: t = 0.5 gives about 1.088, and the value then settles back to
  // 1.
  return t * t * ((s + 1) * t + s) + 1;
}

float backInOutCurve(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // Each half below is drawn at half size, which would halve the swing too; the larger factor
  // keeps it at about a tenth.
  const float s = kBackOvershoot * 1.525f;
  t *= 2;
  if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
  // Shifts the second half to run from -1 to 0, as backOutCurve does.
  t -= 2;
  return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

IntervalPtr easeBackIn(IntervalPtr inner) {
  // A null goes straight through, and a sequence or spawn that receives it logs and skips it.
  if (!inner) return nullptr;
  return std::make_shared<Eased>(std::move(inner), backInCurve);
}

IntervalPtr easeBackInOut(IntervalPtr inner) {
  if (!inner) return nullptr;
  return std::make_shared<Eased>(std::move(inner), backInOutCurve);
}

IntervalPtr easeBackOut(IntervalPtr inner) {
  if (!inner) return nullptr;
  return std::make_shared<Eased>(std::move(inner), backOutCurve);
}

IntervalPtr easeInOut(IntervalPtr inner, float rate) {
  if (!inner) return nullptr;
  // Two mirrored halves meet at 0.5. With a rate of 2, t = 0.25 gives 0.125 and t = 0.75 gives
  // 0.875; a rate of 1 is linear.
  return std::make_shared<Eased>(std::move(inner), [rate](float t) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2 - t, rate);
  });
}

// --- instant ---

ActionPtr show() {
  return instant([](Node& n) { n.setVisible(true); });
}

ActionPtr hide() {
  return instant([](Node& n) { n.setVisible(false); });
}

ActionPtr removeSelf() {
  return instant([](Node& n) { n.removeFromParent(); });
}

ActionPtr call(std::function<void()> fn) {
  return instant([fn = std::move(fn)](Node&) {
    // An empty function is accepted and makes a step that does nothing.
    if (fn) fn();
  });
}

ActionPtr callN(std::function<void(Node*)> fn) {
  return instant([fn = std::move(fn)](Node& n) {
    if (fn) fn(&n);
  });
}

ActionPtr place(Vec2 at) {
  return instant([at](Node& n) { n.setPosition(at); });
}

// --- composition ---

ActionPtr sequence(std::vector<ActionPtr> steps) { return std::make_shared<Sequence>(std::move(steps)); }

ActionPtr spawn(std::vector<ActionPtr> parts) { return std::make_shared<Spawn>(std::move(parts)); }

ActionPtr repeat(ActionPtr inner, unsigned times) {
  if (!inner) return nullptr;
  return std::make_shared<Repeat>(std::move(inner), times, false);
}

ActionPtr repeatForever(ActionPtr inner) {
  if (!inner) return nullptr;
  // The count of 0 is not consulted when the forever flag is set. Steps placed after this in a
  // sequence are not reached.
  return std::make_shared<Repeat>(std::move(inner), 0, true);
}

}  // namespace bv
