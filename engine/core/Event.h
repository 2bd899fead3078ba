// Input as plain data, and the listeners that nodes carry.
//
// Dispatch order follows the scene graph, front-most first. A one-by-one listener that returns
// true from onBegan claims the touch: later listeners, and every all-at-once listener, no longer
// see it. Each listener has its own switch; the director has one switch for all input.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Types.h"

namespace bv {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
  int id = 0;
  // in the running scene's coordinates (design units): the director converts the view's
  // points through the scene's own transform, so a squeezed scene still gets its own points;
  // Node::convertTouchToNodeSpace takes them on into any node
  Vec2 location;
  Vec2 previousLocation;  // the location of the previous phase of this touch
  Vec2 startLocation;     // where the touch went down
  Vec2 getLocation() const { return location; }
  Vec2 getPreviousLocation() const { return previousLocation; }
  Vec2 getStartLocation() const { return startLocation; }
};

enum class KeyCode { Back, Menu, Other };

class EventListener {
 public:
  enum class Kind { TouchAllAtOnce, TouchOneByOne, Keyboard };
  explicit EventListener(Kind k) : kind_(k) {}
  virtual ~EventListener() = default;
  Kind kind() const { return kind_; }
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }

 private:
  Kind kind_;
  bool enabled_ = true;
};

// all touches of a phase at once; the game uses the first
class TouchAllAtOnceListener : public EventListener {
 public:
  TouchAllAtOnceListener() : EventListener(Kind::TouchAllAtOnce) {}
  static std::shared_ptr<TouchAllAtOnceListener> create() {
    return std::make_shared<TouchAllAtOnceListener>();
  }
  std::function<void(const std::vector<Touch>&)> onTouchesBegan;
  std::function<void(const std::vector<Touch>&)> onTouchesMoved;
  std::function<void(const std::vector<Touch>&)> onTouchesEnded;
  std::function<void(const std::vector<Touch>&)> onTouchesCancelled;

  // Set, the listener follows one finger at a time: the first that goes down while it follows
  // none, and no other until that one is lifted or cancelled. A finger that went down meanwhile
  // stays unheard for its whole life, so a drag never jumps to it. The followed finger's end
  // always arrives: one the listener cannot hear when it comes (switched off, input off, a
  // fade) is handed over as onTouchesCancelled all the same, so nothing stays held by a finger
  // that has gone.
  bool followsOneFinger = false;
  // the finger followed now, -1 when none
  int followedFinger() const { return followed_; }
  // asked when another finger goes down while one is followed; true: the followed one is let go
  // (its later phases go unheard) and the new one followed. Unset: the followed one is kept.
  std::function<bool()> yieldsFinger;

 private:
  friend class Director;
  int followed_ = -1;
};

// one touch at a time; menus and scroll views
class TouchOneByOneListener : public EventListener {
 public:
  TouchOneByOneListener() : EventListener(Kind::TouchOneByOne) {}
  static std::shared_ptr<TouchOneByOneListener> create() {
    return std::make_shared<TouchOneByOneListener>();
  }
  // return true to take the touch's later phases; with swallow set, that also claims it.
  // A taken touch whose end is dropped (input off, a fade) gets onTouchCancelled instead.
  std::function<bool(const Touch&)> onTouchBegan;
  std::function<void(const Touch&)> onTouchMoved;
  std::function<void(const Touch&)> onTouchEnded;
  std::function<void(const Touch&)> onTouchCancelled;
  bool swallowTouches = false;
};

class KeyboardListener : public EventListener {
 public:
  KeyboardListener() : EventListener(Kind::Keyboard) {}
  static std::shared_ptr<KeyboardListener> create() { return std::make_shared<KeyboardListener>(); }
  std::function<void(KeyCode)> onKeyPressed;
  std::function<void(KeyCode)> onKeyReleased;
};

}  // namespace bv
