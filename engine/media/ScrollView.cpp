/*
 * Moves a container node behind a fixed window in three ways: following a finger, sliding to a set
 * offset, or coasting after release. All three go through clampAndSet(), and the container's
 * position is itself the only store of the offset. Touch callbacks collect timed moves in
 * samples_, endDrag() turns the recent ones into velocity_, and update() spends that velocity
 * frame by frame. A running slide takes precedence over coasting.
 */
#include "engine/media/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/DrawList.h"
#include "engine/core/Event.h"

namespace bv {

namespace {

// the moves of this last stretch before release give the fling its speed
constexpr double kVelocityWindow = 0.1;
// Summed frame times carry rounding errors; with this slack a time that falls exactly on a limit
// still counts as reaching it.
constexpr double kTimeSlack = 1e-9;

bool visibleUpToRoot(const Node* n) {
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

// Rectangles that do not meet give a zero size, never a negative one: x spans 0 to 10 and 20 to 30
// give 10 - 20, raised to 0.
Rect intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
  float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

Ptr<ScrollView> ScrollView::create(Def def) {
  auto view = make<ScrollView>();
  view->def_.direction = def.direction;
  view->def_.touchEnabled = def.touchEnabled;
  view->def_.clipping = def.clipping;
  view->setViewSize(def.viewSize);
  view->setContentSizeOfContainer(def.contentSize);
  return view;
}

ScrollView::ScrollView() {
  setAnchorPoint({0, 0});
  setContentSize(def_.viewSize);
  auto container = Node::create();
  container->setAnchorPoint({0, 0});
  container->setContentSize(def_.contentSize);
  // A plain pointer that relies on addChild() keeping the node alive, so the container must stay a
  // child of this view.
  container_ = container.get();
  addChild(container);

  listener_ = TouchOneByOneListener::create();
  listener_->swallowTouches = false;  // follows touches, never claims them
  listener_->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t); };
  listener_->onTouchMoved = [this](const Touch& t) { onTouchMoved(t); };
  listener_->onTouchEnded = [this](const Touch& t) { onTouchEnded(t); };
  listener_->onTouchCancelled = [this](const Touch& t) {
    if (t.id == touchId_) endDrag(false);
  };
  addListener(listener_);
}

void ScrollView::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ScrollView::addToContent(Ptr<Node> child, int localZ) {
  container_->addChild(std::move(child), localZ);
}

// New limits apply to the goal of a slide too, or a running one would aim outside the range.
void ScrollView::setViewSize(Size s) {
  def_.viewSize = s;
  setContentSize(s);
  clampAndSet(getContentOffset());
  animTo_ = clamped(animTo_);
}

void ScrollView::setContentSizeOfContainer(Size s) {
  def_.contentSize = s;
  container_->setContentSize(s);
  clampAndSet(getContentOffset());
  animTo_ = clamped(animTo_);
}

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

// A 640 wide view over content 1000 wide gives -360. At container scale 0.5 the content is only
// 500 wide and the result is 0, which pins that axis. Never exceeding 0 also keeps the bounds in
// the order std::clamp requires.
Vec2 ScrollView::minContainerOffset() const {
  const float w = def_.contentSize.width * container_->getScaleX();
  const float h = def_.contentSize.height * container_->getScaleY();
  return {std::min(0.0f, def_.viewSize.width - w), std::min(0.0f, def_.viewSize.height - h)};
}

Vec2 ScrollView::maxContainerOffset() const { return {0, 0}; }

Vec2 ScrollView::clamped(Vec2 offset) const {
  const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
  return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

void ScrollView::clampAndSet(Vec2 offset) { container_->setPosition(clamped(offset)); }

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
  if (animated) {
    setContentOffsetInDuration(offset, kAnimatedOffsetSeconds);
    return;
  }
  animating_ = false;
  velocity_ = {};
  clampAndSet(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, double seconds) {
  // Written this way round so that NaN jumps as well; update() divides by the duration and needs
  // it above zero.
  if (!(seconds > 0)) {
    setContentOffset(offset);
    return;
  }
  velocity_ = {};
  animFrom_ = getContentOffset();
  animTo_ = clamped(offset);
  animElapsed_ = 0;
  animSeconds_ = seconds;
  animating_ = true;
}

// Only a held drag is ended; a slide or a fling already under way carries on.
void ScrollView::setTouchEnabled(bool e) {
  def_.touchEnabled = e;
  if (!e && dragging_) endDrag(false);
}

// Without a director each time is 0, and endDrag() then falls back to a span of 1/60 s.
double ScrollView::now() const { return getDirector() ? getDirector()->time() : 0.0; }

Vec2 ScrollView::axes(Vec2 v) const {
  if (def_.direction == Direction::Vertical) v.x = 0;
  if (def_.direction == Direction::Horizontal) v.y = 0;
  return v;
}

bool ScrollView::onTouchBegan(const Touch& t) {
  if (!def_.touchEnabled || dragging_ || !visibleUpToRoot(this)) return false;
  const Vec2 local = convertTouchToNodeSpace(t);
  if (!Rect({0, 0}, def_.viewSize).containsPoint(local)) return false;
  dragging_ = true;
  touchId_ = t.id;
  lastTouch_ = local;
  lastTouchTime_ = now();
  velocity_ = {};  // a finger on the content stops a fling
  samples_.clear();
  return true;
}

void ScrollView::onTouchMoved(const Touch& t) {
  if (!dragging_ || t.id != touchId_) return;
  const Vec2 local = convertTouchToNodeSpace(t);
  // The locked axis is dropped before the test, so a sideways move on a vertical view neither
  // stops a slide nor leaves a sample.
  const Vec2 delta = axes(local - lastTouch_);
  const double at = now();
  if (delta.x != 0 || delta.y != 0) {
    animating_ = false;  // the finger takes over from a running slide
    clampAndSet(getContentOffset() + delta);
    // This is the finger's own move, before clamping. Speed gathered against an end is cancelled
    // in update()'s first step.
    samples_.push_back({lastTouchTime_, at, delta});
    // only the last stretch counts; older samples can go
    std::erase_if(samples_, [at](const MoveSample& s) { return s.to < at - 1.0; });
  }
  // Updated even when nothing moved, so that the next sample's time covers only its own move.
  lastTouch_ = local;
  lastTouchTime_ = at;
}

void ScrollView::onTouchEnded(const Touch& t) {
  if (t.id != touchId_) return;
  onTouchMoved(t);  // the release point may lie beyond the last move
  endDrag(true);
}

void ScrollView::endDrag(bool fling) {
  dragging_ = false;
  touchId_ = -1;
  velocity_ = {};
  if (fling) {
    const double at = now();
    Vec2 sum;
    // Both start at the release, so a rest before lifting lowers the speed: 30 units covered
    // between 0.08 and 0.03 s before release give 30 / 0.08 = 375 units per second. A rest longer
    // than the window leaves no fling.
    double from = at, to = at;
    for (const auto& s : samples_) {
      if (s.to + kTimeSlack < at - kVelocityWindow) continue;
      sum += s.delta;
      from = std::min(from, s.from);
      to = std::max(to, s.to);
    }
    double span = to - from;
    // Touch and release within one frame share one time; a frame's length replaces the zero span.
    if (span <= kTimeSlack && (sum.x != 0 || sum.y != 0))
      span = getDirector() ? getDirector()->getAnimationInterval() : 1.0 / 60.0;
    if (span > kTimeSlack) velocity_ = axes(sum * float(1.0 / span));
    if (velocity_.length() < kStopSpeed) velocity_ = {};
  }
  samples_.clear();
}

void ScrollView::update(float dt) {
  if (animating_) {
    animElapsed_ += dt;
    if (animElapsed_ + kTimeSlack >= animSeconds_) {
      animating_ = false;
      clampAndSet(animTo_);  // exactly there at the end
    } else {
      const float t = float(animElapsed_ / animSeconds_);
      clampAndSet(animFrom_ + (animTo_ - animFrom_) * t);
    }
    return;
  }
  if (dragging_ || !isDecelerating()) return;
  const Vec2 wanted = getContentOffset() + velocity_ * dt;
  clampAndSet(wanted);
  const Vec2 got = getContentOffset();
  // no bounce: an axis that hit its end stops there
  if (got.x != wanted.x) velocity_.x = 0;
  if (got.y != wanted.y) velocity_.y = 0;
  // The exponent fits the decay to the frame's length: 1/30 s gives 0.95 squared, about 0.9, so
  // the speed falls alike at any frame rate.
  velocity_ = velocity_ * std::pow(kDecelerationPerFrame, dt * 60.0f);
  // The decay alone would not reach zero for a very long time; this cut ends the fling.
  if (velocity_.length() < kStopSpeed) velocity_ = {};
}

// With the container's origin at 10.3 world units and 2 pixels per unit, it lands on pixel 20.6;
// rounding to 21 asks for a nudge of 0.4 / 2 = 0.2 units.
Vec2 ScrollView::toWholePixels(const AffineTransform& world, float s) const {
  if (!(s > 0)) return {};
  const Vec2 at = (world * container_->nodeToParentTransform()).apply({0, 0});
  const double px = double(at.x) * s, py = double(at.y) * s;
  if (!std::isfinite(px) || !std::isfinite(py)) return {};
  // the nudge in world units, then in this node's own (the container's parent's)
  const double wx = (std::round(px) - px) / s, wy = (std::round(py) - py) / s;
  const double det = double(world.a) * world.d - double(world.b) * world.c;
  if (!std::isfinite(det) || std::abs(det) < 1e-12) return {};
  // Inverts the linear part of `world` by its determinant, which is why a nearly flat transform
  // returned early above.
  return {float((world.d * wx - world.c * wy) / det), float((world.a * wy - world.b * wx) / det)};
}

void ScrollView::visit(DrawContext& ctx) {
  if (!isVisible()) return;
  // the content is drawn at whole target pixels, wherever a drag or a fling leaves it: a frame
  // then moves what it showed by whole pixels instead of resampling all of it. Where it stands
  // (touches, the offset) is left as it is; it draws less than half a pixel from there.
  const AffineTransform world = ctx.transform * nodeToParentTransform();
  const Vec2 placed = container_->getPosition();
  container_->setPosition(placed + toWholePixels(world, ctx.pixelScale));
  if (!def_.clipping) {
    Node::visit(ctx);
  } else {
    // A copy, so that the caller's clip is unchanged for whatever it draws next.
    DrawContext clipped = ctx;
    Rect view = world.applyToRect(Rect({0, 0}, def_.viewSize));
    clipped.clip = ctx.clipped ? intersect(ctx.clip, view) : view;
    clipped.clipped = true;
    Node::visit(clipped);
  }
  // Has to follow both branches: a nudge left in place would shift the offset that touches and
  // update() work from.
  container_->setPosition(placed);
}

}  // namespace bv
