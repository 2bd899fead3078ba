// A clipped window onto a larger content node, dragged with deceleration and no bounce.
// It follows touches but never claims them, so the scene's own listeners still see them.
//
// The view's position names its bottom-left corner; its content size is the view size. The
// content offset is the container's position inside the view: (0, 0) shows the content's
// bottom-left corner, and the offset ranges from viewSize - contentSize up to 0 on each axis
// (just 0 on an axis where the content is no larger than the view).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Node.h"

namespace bv {

class TouchOneByOneListener;
struct Touch;

class ScrollView : public Node {
 public:
  enum class Direction { Horizontal, Vertical, Both };
  struct Def {
    Size viewSize{640, 1136};     // design units
    Size contentSize{640, 1136};  // of the container, design units
    Direction direction = Direction::Vertical;  // the axes a drag and a fling move
    bool touchEnabled = true;
    bool clipping = true;  // children drawn only inside the view rectangle
  };
  static Ptr<ScrollView> create(Def def);
  ScrollView();

  Node* getContainer() const { return container_; }
  void addToContent(Ptr<Node> child, int localZ = 0);
  void setViewSize(Size s);
  Size getViewSize() const { return def_.viewSize; }
  void setContentSizeOfContainer(Size s);
  Size getContentSizeOfContainer() const { return def_.contentSize; }
  void setDirection(Direction d) { def_.direction = d; }
  Direction getDirection() const { return def_.direction; }
  void setClippingEnabled(bool c) { def_.clipping = c; }
  bool isClippingEnabled() const { return def_.clipping; }

  // the container's position; clamped so that content covers the view. Stops a running
  // animated move and any deceleration. `animated` slides there in kAnimatedOffsetSeconds.
  void setContentOffset(Vec2 offset, bool animated = false);
  // a linear slide to the (clamped) offset, ending exactly there after `seconds`
  void setContentOffsetInDuration(Vec2 offset, double seconds);
  Vec2 getContentOffset() const;
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;
  bool isAnimatingOffset() const { return animating_; }
  bool isDecelerating() const { return velocity_.x != 0 || velocity_.y != 0; }

  // off: touches pass by untouched and a held drag ends where it is
  void setTouchEnabled(bool e);
  bool isTouchEnabled() const { return def_.touchEnabled; }
  // a finger is down on the view
  bool isDragging() const { return dragging_; }

  void update(float dt) override;
  void visit(DrawContext& ctx) override;
  void onEnter() override;
  const char* kindName() const override { return "ScrollView"; }

  static constexpr double kAnimatedOffsetSeconds = 0.15;
  // velocity kept per 1/60 s after release, and the speed (units/s) below which it stops
  static constexpr float kDecelerationPerFrame = 0.95f;
  static constexpr float kStopSpeed = 5.0f;

 private:
  struct MoveSample {
    double from, to;  // director times of the previous phase and this move
    Vec2 delta;       // offset change
  };
  bool onTouchBegan(const Touch& t);
  void onTouchMoved(const Touch& t);
  void onTouchEnded(const Touch& t);
  void endDrag(bool fling);
  double now() const;
  Vec2 axes(Vec2 v) const;  // v with the locked axis zeroed
  Vec2 clamped(Vec2 offset) const;
  // how far the container is drawn from where it stands, so that it lands on whole pixels
  // (`world`: this node's world transform; `pixelScale`: target pixels per world unit, 0 unknown)
  Vec2 toWholePixels(const AffineTransform& world, float pixelScale) const;
  void clampAndSet(Vec2 offset);

  Def def_;
  Node* container_ = nullptr;
  std::shared_ptr<TouchOneByOneListener> listener_;
  bool dragging_ = false;
  Vec2 velocity_;  // units per second, while decelerating
  Vec2 lastTouch_;  // in this node's space
  double lastTouchTime_ = 0;
  int touchId_ = -1;
  std::vector<MoveSample> samples_;

  bool animating_ = false;
  Vec2 animFrom_, animTo_;
  double animElapsed_ = 0, animSeconds_ = 0;
};

}  // namespace bv
