// The node tree: every visible thing in a scene is a Node or derives from one.
//
// A node carries its own running actions, schedules and input listeners. They are live only
// while the node is in the running scene (between onEnter and onExit); an action run on a node
// that is not yet in the tree starts when the node enters. Everything dies with the node.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace bv {

class Action;
class ActionRun;
class Director;
class EventListener;
struct DrawContext;
struct Touch;
using ActionPtr = std::shared_ptr<const Action>;

inline constexpr unsigned kRepeatForever = 0xffffffffu;

class Node : public Ref {
 public:
  static Ptr<Node> create();
  Node();
  ~Node() override;

  // --- tree ---
  void addChild(Ptr<Node> child);
  void addChild(Ptr<Node> child, int localZOrder);
  void addChild(Ptr<Node> child, int localZOrder, int tag);
  void removeChild(Node* child);
  void removeAllChildren();
  void removeFromParent();
  Node* getParent() const { return parent_; }
  const std::vector<Ptr<Node>>& getChildren() const { return children_; }
  Node* getChildByTag(int tag) const;
  // first descendant (depth first, this node included) for which pred holds
  Node* findNode(const std::function<bool(Node&)>& pred);
  // children in drawing order: local z, then order of adding
  std::vector<Node*> sortedChildren() const;

  // --- properties ---
  void setPosition(Vec2 p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  void setPositionX(float x) { position_.x = x; }
  void setPositionY(float y) { position_.y = y; }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }

  // 0..1 of the content size; (0.5, 0.5) by default
  void setAnchorPoint(Vec2 a) { anchor_ = a; }
  Vec2 getAnchorPoint() const { return anchor_; }
  // when set, the position names the bottom-left corner while scale and rotation still pivot
  // about the anchor (layers and scenes)
  void setIgnoreAnchorPointForPosition(bool v) { ignoreAnchorForPosition_ = v; }
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

  virtual void setContentSize(Size s) { contentSize_ = s; }
  Size getContentSize() const { return contentSize_; }

  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  // degrees, clockwise on screen
  void setRotation(float degrees) { rotation_ = degrees; }
  float getRotation() const { return rotation_; }

  // 0..255, exact (254 and 150 mean something to the game)
  void setOpacity(int opacity);
  int getOpacity() const { return opacity_; }
  // off by default: a node's opacity affects only itself
  void setCascadeOpacityEnabled(bool v) { cascadeOpacity_ = v; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setColor(Color3B c) { color_ = c; }
  Color3B getColor() const { return color_; }

  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& getName() const { return name_; }

  // a changed z puts the node last among its new equals; children below 0 draw behind the node
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZ_; }
  // draw order across the whole scene: lower first; equal values keep tree order
  void setGlobalZOrder(float z) { globalZ_ = z; }
  float getGlobalZOrder() const { return globalZ_; }

  // --- geometry ---
  AffineTransform nodeToParentTransform() const;
  AffineTransform nodeToWorldTransform() const;
  AffineTransform worldToNodeTransform() const;
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  // point in this node's space converted into another node's space, through world coordinates
  Vec2 convertTo(const Node& other, Vec2 local) const;
  // content rectangle through the node's own transform, in parent coordinates
  Rect getBoundingBox() const;
  // a touch (which comes in its scene's coordinates) in this node's space, through the scene's
  // own transform
  Vec2 convertTouchToNodeSpace(const Touch& touch) const;

  // --- actions ---
  void runAction(ActionPtr action, int tag = -1);
  void stopAllActions();
  void stopActionByTag(int tag);  // every action run with that tag
  int getNumberOfRunningActions() const;

  // --- scheduler ---
  // a keyed schedule replaces a pending one with the same key
  void scheduleOnce(std::function<void()> fn, double delay, const std::string& key);
  // fires every `interval` s (0: every frame), first after `delay`, then `repeat` more times
  void schedule(std::function<void(float)> fn, double interval, unsigned repeat, double delay,
                const std::string& key);
  void schedule(std::function<void(float)> fn, double interval, const std::string& key) {
    schedule(std::move(fn), interval, kRepeatForever, interval, key);
  }
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;
  // calls update(dt) every frame
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) {}

  // --- input ---
  // listeners follow the node: live while it is running, gone with it
  void addListener(std::shared_ptr<EventListener> listener);
  void removeListener(const EventListener* listener);
  const std::vector<std::shared_ptr<EventListener>>& getListeners() const { return listeners_; }

  // --- life in the running scene ---
  virtual void onEnter();
  virtual void onExit();
  bool isRunning() const { return director_ != nullptr; }
  // the director of the running scene this node is in; null while off the tree
  Director* getDirector() const { return director_; }

  // --- drawing ---
  // visits the subtree into the draw list: own transform, draw(), children in order.
  // Clipping nodes (scroll views) and render targets override it.
  virtual void visit(DrawContext& ctx);
  // adds this node's own pictures to the draw list; ctx carries this node's world transform
  virtual void draw(DrawContext& ctx) {}
  // for diagnostics and the state dump
  virtual const char* kindName() const { return "Node"; }
  virtual std::string pictureName() const { return {}; }
  virtual std::string textValue() const { return {}; }

  // frame step hooks used by the director; game code does not call these
  void stepSchedules(double dt);
  void stepActions(double dt);
  bool hasWork() const;
  bool isUpdateScheduled() const { return updateScheduled_; }
  // while an action of this node steps: true once it was stopped or the node left the tree,
  // so that sequences and repeats do not go on with their next steps
  bool stepInterrupted() const;
  // opacity as drawn: own opacity times what a cascading parent hands down (ctx.parentOpacity)
  int displayedOpacity(const DrawContext& ctx) const;

 protected:
  // for derived nodes that pull children in during their own set-up
  void setDirectorRecursive(Director* d);

 private:
  friend class Director;
  struct Schedule;
  struct RunningAction;
  void enterTree(Director* d);
  void exitTree();
  void startPendingActions();
  void flushFinished();
  void addSchedule(std::unique_ptr<Schedule> s);
  void registerIfBusy();

  Node* parent_ = nullptr;
  std::vector<Ptr<Node>> children_;
  unsigned long arrival_ = 0;  // order of adding, for stable z sorting
  unsigned long nextArrival_ = 0;

  Vec2 position_;
  Vec2 anchor_{0.5f, 0.5f};
  bool ignoreAnchorForPosition_ = false;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  int opacity_ = 255;
  bool cascadeOpacity_ = false;
  Color3B color_;
  bool visible_ = true;
  int tag_ = -1;
  std::string name_;
  int localZ_ = 0;
  float globalZ_ = 0;

  std::vector<std::unique_ptr<RunningAction>> actions_;
  std::vector<std::unique_ptr<Schedule>> schedules_;
  std::vector<std::shared_ptr<EventListener>> listeners_;
  Director* director_ = nullptr;
  unsigned long nextScheduleId_ = 0;
  bool updateScheduled_ = false;
  size_t activeIndex_ = static_cast<size_t>(-1);  // slot in the director's registry, or none
  // > 0 while this node's actions / schedules are being stepped: finished entries are only
  // marked then, and erased once the walk is over
  int actionWalks_ = 0;
  RunningAction* stepping_ = nullptr;
  bool exiting_ = false;  // onExit is under way: a removal from inside it must not exit twice
  int scheduleWalks_ = 0;
};

}  // namespace bv
