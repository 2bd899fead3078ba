// A clipped window onto a larger content node, dragged with deceleration and no bounce.
// It follows touches but never claims them, so the scene's own listeners still see them.
#pragma once

#include "engine/core/Node.h"

namespace bv {

class ScrollView : public Node {
 public:
  enum class Direction { Horizontal, Vertical, Both };
  struct Def {
    Size viewSize{640, 1136};
    Size contentSize{640, 1136};
    Direction direction = Direction::Vertical;
    bool touchEnabled = true;
    bool clipping = true;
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
  // the container's position; clamped so that content covers the view
  void setContentOffset(Vec2 offset, bool animated = false);
  void setContentOffsetInDuration(Vec2 offset, double seconds);
  Vec2 getContentOffset() const;
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;
  void setTouchEnabled(bool e);
  bool isTouchEnabled() const { return def_.touchEnabled; }
  bool isDragging() const { return dragging_; }

  void update(float dt) override;
  void visit(DrawContext& ctx) override;
  const char* kindName() const override { return "ScrollView"; }

 private:
  void clampAndSet(Vec2 offset);
  Def def_;
  Node* container_ = nullptr;
  bool dragging_ = false;
  Vec2 velocity_;
  Vec2 lastTouch_;
  int touchId_ = -1;
};

}  // namespace bv
