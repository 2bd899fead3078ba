/*
 * Keeps the tree of nodes and runs what each node carries: actions, timed callbacks, listeners and
 * drawing. A node is live while director_ is set: addChild below a live parent calls enterTree,
 * which spreads down the subtree through onEnter, and exitTree undoes it through onExit. Live
 * nodes with work register with the director. Callbacks run by stepSchedules and stepActions may
 * stop or add work on the same node, so stopping marks an entry, and flushFinished erases it once
 * no walk over its list is under way. visit draws a subtree, handing a DrawContext down.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <numbers>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/DrawList.h"
#include "engine/core/Event.h"
#include "engine/services/Log.h"

namespace bv {

// Held by unique_ptr, so a pointer to an entry stays good when actions_ grows during a step.
struct Node::RunningAction {
  ActionPtr action;               // the recipe; keeps everything the run refers to alive
  std::unique_ptr<ActionRun> run;  // null until the node is in the running scene
  int tag = -1;
  bool done = false;
  uint64_t firstFrame = 0;  // the director's frame that steps it first
};

// The first firing waits for delay, the later ones for interval. A repeatLeft of 2 at the start
// means three firings in all.
struct Node::Schedule {
  std::string key;
  std::function<void(float)> fn;
  double interval = 0;   // 0: every frame
  unsigned repeatLeft = 0;  // firings after the next one; kRepeatForever for no end
  double delay = 0;      // before the first firing
  // Time counted towards the next firing; what exceeds the due time is carried over.
  double accumulated = 0;
  bool fired = false;
  bool cancelled = false;
  uint64_t firstFrame = 0;  // the director's frame that counts time for it first
};

Ptr<Node> Node::create() { return make<Node>(); }

Node::Node() = default;

Node::~Node() {
  // The director's registry holds plain pointers, so a node must leave it before it dies.
  if (director_) director_->unregisterActive(this);
  // children that outlive us (held elsewhere) must not point back here
  for (auto& c : children_) c->parent_ = nullptr;
}

// --- tree ---

void Node::addChild(Ptr<Node> child) {
  int z = child ? child->localZ_ : 0;
  addChild(std::move(child), z);
}

void Node::addChild(Ptr<Node> child, int localZOrder) {
  if (!child) {
    logf("NODE: addChild with a null child ignored");
    return;
  }
  if (child->parent_) {
    logf("NODE: [%s] already has a parent; addChild ignored", child->kindName());
    return;
  }
  // Walks from this node up to the root: a child found there would close a loop, and the walks
  // along parent_ would never end.
  for (Node* n = this; n; n = n->parent_) {
    if (n == child.get()) {
      logf("NODE: [%s] cannot be added below itself; addChild ignored", child->kindName());
      return;
    }
  }
  child->parent_ = this;
  child->localZ_ = localZOrder;
  child->arrival_ = nextArrival_++;
  children_.push_back(child);
  // Comes last, so enter callbacks find the child already linked and in the list.
  if (director_) child->enterTree(director_);
}

void Node::addChild(Ptr<Node> child, int localZOrder, int tag) {
  if (child) child->tag_ = tag;
  addChild(std::move(child), localZOrder);
}

void Node::removeChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const Ptr<Node>& c) { return c.get() == child; });
  if (it == children_.end()) return;
  Ptr<Node> hold = *it;  // alive until it is fully detached
  // The child exits while parent_ is still set, so its exit callbacks can still reach the tree
  // above.
  if (hold->director_) hold->exitTree();
  // exit callbacks may have changed the list: look again
  it = std::find_if(children_.begin(), children_.end(),
                    [child](const Ptr<Node>& c) { return c.get() == child; });
  if (it != children_.end()) children_.erase(it);
  hold->parent_ = nullptr;
}

void Node::removeAllChildren() {
  std::vector<Ptr<Node>> old;
  // The list is empty before any exit callback runs, so a child added by one lands in the new list
  // and stays.
  old.swap(children_);
  for (auto& c : old) {
    if (c->director_) c->exitTree();
    c->parent_ = nullptr;
  }
}

void Node::removeFromParent() {
  if (parent_) parent_->removeChild(this);
}

Node* Node::getChildByTag(int tag) const {
  for (auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

// Depth first, the node itself before its children, which are tried in the order of the list and
// not by z.
Node* Node::findNode(const std::function<bool(Node&)>& pred) {
  if (pred(*this)) return this;
  for (auto& c : children_)
    if (Node* hit = c->findNode(pred)) return hit;
  return nullptr;
}

// Sorts a copy, back to front; children_ keeps its own order.
std::vector<Node*> Node::sortedChildren() const {
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  std::stable_sort(out.begin(), out.end(), [](const Node* a, const Node* b) {
    if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
    return a->arrival_ < b->arrival_;
  });
  return out;
}

// --- properties ---

void Node::setOpacity(int opacity) { opacity_ = std::clamp(opacity, 0, 255); }

void Node::setLocalZOrder(int z) {
  // Setting the same z again leaves arrival_ alone, so the node keeps its place among its equals.
  if (z == localZ_) return;
  localZ_ = z;
  // a re-ordered node goes last among its new equals
  if (parent_) arrival_ = parent_->nextArrival_++;
}

// --- geometry ---

AffineTransform Node::nodeToParentTransform() const {
  // Applied right to left: anchor to the origin, scale, rotate, move to the pivot. With size
  // 100x50, anchor (0.5, 0.5), position (200, 100) and no turn or scale, the corner (0, 0) lands
  // on (150, 75). With ignoreAnchorForPosition_ the pivot is (250, 125) and the corner lands on
  // the position itself.
  Vec2 anchorPx{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  Vec2 pivot = ignoreAnchorForPosition_ ? position_ + anchorPx : position_;
  // Degrees to radians with the sign turned: 90 becomes minus half pi.
  float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
  return AffineTransform::translation(pivot.x, pivot.y) * AffineTransform::rotation(radians) *
         AffineTransform::scaling(scaleX_, scaleY_) *
         AffineTransform::translation(-anchorPx.x, -anchorPx.y);
}

AffineTransform Node::nodeToWorldTransform() const {
  AffineTransform t = nodeToParentTransform();
  // Each parent goes on the left, up to and including the root, so a scaled scene's own transform
  // is part of the result.
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }

Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Vec2 Node::convertTo(const Node& other, Vec2 local) const {
  return other.convertToNodeSpace(convertToWorldSpace(local));
}

Vec2 Node::convertTouchToNodeSpace(const Touch& touch) const {
  const Node* root = this;
  while (root->parent_) root = root->parent_;
  // The touch is in the root's own coordinates, so it first goes through the root's transform to
  // world space and then down into this node.
  return convertToNodeSpace(root->convertToWorldSpace(touch.getLocation()));
}

// In the parent's space, from the content size alone; children that stick out do not count.
Rect Node::getBoundingBox() const {
  return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- actions ---

void Node::runAction(ActionPtr action, int tag) {
  if (!action) {
    logf("NODE: [%s] runAction with a null action ignored", kindName());
    return;
  }
  auto ra = std::make_unique<RunningAction>();
  ra->action = std::move(action);
  ra->tag = tag;
  RunningAction* raw = ra.get();
  actions_.push_back(std::move(ra));
  // off the tree it waits, and starts when the node enters
  if (director_) {
    raw->run = raw->action->start(*this);
    // Started by a touch or a schedule in frame 10, the action first steps in frame 10; started by
    // another action's step, in frame 11.
    raw->firstFrame = director_->firstActionFrame();
    director_->registerActive(this);
  }
}

void Node::stopAllActions() {
  // Marking comes first because stepActions may be in the middle of this list; flushFinished then
  // erases now or leaves it to the end of that walk.
  for (auto& a : actions_) a->done = true;
  flushFinished();
}

void Node::stopActionByTag(int tag) {
  for (auto& a : actions_)
    if (a->tag == tag) a->done = true;
  flushFinished();
}

// Actions still waiting for the node to enter the tree count too.
int Node::getNumberOfRunningActions() const {
  return static_cast<int>(
      std::count_if(actions_.begin(), actions_.end(), [](auto& a) { return !a->done; }));
}

void Node::startPendingActions() {
  // index walk: a starting action may run further actions on this node
  for (size_t i = 0; i < actions_.size(); ++i) {
    RunningAction* a = actions_[i].get();
    // An action that already has a run keeps it, so a node taken out and put back goes on from
    // where its actions stood.
    if (!a->done && !a->run) {
      a->run = a->action->start(*this);
      a->firstFrame = director_ ? director_->firstActionFrame() : 0;
    }
  }
}

void Node::stepActions(double dt) {
  ++actionWalks_;
  // actions added during the walk wait for the next frame
  size_t end = actions_.size();
  // A step may take the node out of the tree; director_ is then null and the remaining actions are
  // left as they are.
  for (size_t i = 0; i < end && director_; ++i) {
    RunningAction* a = actions_[i].get();
    // started during this frame's action stage (on any node): it moves from the next frame,
    // as every other action started then does
    if (a->done || a->firstFrame > director_->frameCount()) continue;
    if (!a->run) a->run = a->action->start(*this);
    // A fresh copy for each action, so nothing a step does to it reaches the next one.
    double remaining = dt;
    stepping_ = a;
    if (a->run->step(*this, remaining)) a->done = true;
    stepping_ = nullptr;
  }
  --actionWalks_;
  flushFinished();
}

// Lets code inside a step notice that a callback it made has removed the node or stopped the very
// action being stepped.
bool Node::stepInterrupted() const { return !director_ || (stepping_ && stepping_->done); }

// --- scheduler ---

void Node::addSchedule(std::unique_ptr<Schedule> s) {
  if (s->key.empty()) {
    // Schedules without a key get a numbered one, so they do not replace each other.
    s->key = "#" + std::to_string(nextScheduleId_++);
  } else {
    for (auto& old : schedules_)
      if (old->key == s->key) old->cancelled = true;
  }
  if (director_) s->firstFrame = director_->firstScheduleFrame();
  schedules_.push_back(std::move(s));
  flushFinished();
  if (director_) director_->registerActive(this);
}

void Node::scheduleOnce(std::function<void()> fn, double delay, const std::string& key) {
  if (!fn) {
    logf("NODE: [%s] scheduleOnce with an empty function ignored", kindName());
    return;
  }
  // Interval 0 and repeat 0 make a single firing once the delay is over.
  schedule([fn = std::move(fn)](float) { fn(); }, 0, 0, delay, key);
}

void Node::schedule(std::function<void(float)> fn, double interval, unsigned repeat, double delay,
                    const std::string& key) {
  if (!fn) {
    logf("NODE: [%s] schedule with an empty function ignored", kindName());
    return;
  }
  auto s = std::make_unique<Schedule>();
  s->key = key;
  s->fn = std::move(fn);
  // Tiny intervals count as every frame; otherwise the loop in stepSchedules could fire a huge
  // number of times in one frame.
  s->interval = interval < kTimeEpsilon ? 0 : interval;
  s->repeatLeft = repeat;
  s->delay = delay < 0 ? 0 : delay;
  addSchedule(std::move(s));
}

void Node::unschedule(const std::string& key) {
  for (auto& s : schedules_)
    if (s->key == key) s->cancelled = true;
  flushFinished();
}

void Node::unscheduleAllCallbacks() {
  for (auto& s : schedules_) s->cancelled = true;
  // The per-frame update is a flag and not an entry in schedules_, so it is switched off
  // separately.
  updateScheduled_ = false;
  flushFinished();
}

bool Node::isScheduled(const std::string& key) const {
  for (auto& s : schedules_)
    if (!s->cancelled && s->key == key) return true;
  return false;
}

void Node::scheduleUpdate() {
  updateScheduled_ = true;
  if (director_) director_->registerActive(this);
}

void Node::unscheduleUpdate() { updateScheduled_ = false; }

// With delay and interval both 0.1 and a frame of 0.25 seconds, fn is called with 0.25, then with
// 0.15, and 0.05 is carried into the next frame.
void Node::stepSchedules(double dt) {
  ++scheduleWalks_;
  size_t end = schedules_.size();
  for (size_t i = 0; i < end && director_; ++i) {
    Schedule* s = schedules_[i].get();
    // added during this frame's schedule stage: its time counts from the next frame
    if (s->cancelled || s->firstFrame > director_->frameCount()) continue;
    s->accumulated += dt;
    // a long frame may hold several firings of a short interval: each carries the excess on
    while (!s->cancelled && director_) {
      double due = s->fired ? s->interval : s->delay;
      // The tolerance keeps rounding in the summed frame times from pushing a firing one frame
      // later.
      if (s->accumulated + kTimeEpsilon < due) break;
      float sinceLast = static_cast<float>(s->accumulated);
      // A firing let through by the tolerance can be slightly early, so the rest is kept from
      // going below zero.
      s->accumulated = std::max(0.0, s->accumulated - due);
      s->fired = true;
      if (s->repeatLeft == 0) {
        s->cancelled = true;  // the last firing: a namesake scheduled inside fn survives
      } else if (s->repeatLeft != kRepeatForever) {
        --s->repeatLeft;
      }
      // fn may cancel this schedule or take the node out, which the loop conditions check; the
      // entry itself stays alive because scheduleWalks_ is above zero.
      s->fn(sinceLast);
      if (s->interval == 0) {
        s->accumulated = 0;  // every frame: once per frame
        break;
      }
    }
  }
  --scheduleWalks_;
  flushFinished();
}

// The two lists are guarded separately: a schedule cancelled from an action's step is erased at
// once if no schedule walk is running.
void Node::flushFinished() {
  if (actionWalks_ == 0)
    std::erase_if(actions_, [](const std::unique_ptr<RunningAction>& a) { return a->done; });
  if (scheduleWalks_ == 0)
    std::erase_if(schedules_, [](const std::unique_ptr<Schedule>& s) { return s->cancelled; });
}

bool Node::hasWork() const {
  if (updateScheduled_) return true;
  for (auto& a : actions_)
    if (!a->done) return true;
  for (auto& s : schedules_)
    if (!s->cancelled) return true;
  return false;
}

// onExit gives up the registration, so a node that comes back with work left must be registered
// again.
void Node::registerIfBusy() {
  if (director_ && hasWork()) director_->registerActive(this);
}

// --- input ---

void Node::addListener(std::shared_ptr<EventListener> listener) {
  if (!listener) return;
  // Adding the same listener twice would make it hear each event twice.
  if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
  listeners_.push_back(std::move(listener));
}

void Node::removeListener(const EventListener* listener) {
  std::erase_if(listeners_, [listener](const auto& l) { return l.get() == listener; });
}

// --- life in the running scene ---

void Node::enterTree(Director* d) {
  if (director_ == d) return;
  // A node moving to another director leaves the old one fully first, with its exit callbacks.
  if (director_) exitTree();
  director_ = d;
  onEnter();
}

void Node::exitTree() {
  // exiting_ stops a second exit when an exit callback removes this same node.
  if (!director_ || exiting_) return;
  exiting_ = true;
  onExit();
  exiting_ = false;
  // Cleared only after onExit, which still needs the director to unregister.
  director_ = nullptr;
}

void Node::onEnter() {
  if (!director_) return;
  startPendingActions();
  registerIfBusy();
  // a snapshot: enter callbacks may add or remove siblings
  std::vector<Ptr<Node>> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this && director_) c->enterTree(director_);
}

void Node::onExit() {
  if (director_) director_->unregisterActive(this);
  // The copy also keeps the children alive while exit callbacks change the list; those detached
  // meanwhile are skipped by the parent check.
  std::vector<Ptr<Node>> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this) c->exitTree();
}

void Node::setDirectorRecursive(Director* d) {
  if (d)
    enterTree(d);
  else
    exitTree();
}

// --- drawing ---

int Node::displayedOpacity(const DrawContext& ctx) const { return opacity_ * ctx.parentOpacity / 255; }

void Node::visit(DrawContext& ctx) {
  // An invisible node hides its whole subtree.
  if (!visible_) return;
  // Works on a copy, so the transform set here does not leak to this node's siblings.
  DrawContext mine = ctx;
  mine.transform = ctx.transform * nodeToParentTransform();
  // With cascading, an opacity of 128 under a parent's 128 hands down 128 * 128 / 255 = 64;
  // without it the children start again from 255.
  int handDown = cascadeOpacity_ ? displayedOpacity(ctx) : 255;
  auto kids = sortedChildren();
  // Shared by both loops: with children at z -1, 0 and 2, the first is visited, then this node
  // draws, then the other two follow.
  size_t i = 0;
  // children with a negative local z are drawn behind their parent
  for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) {
    DrawContext child = mine;
    child.parentOpacity = handDown;
    kids[i]->visit(child);
  }
  draw(mine);
  for (; i < kids.size(); ++i) {
    DrawContext child = mine;
    child.parentOpacity = handDown;
    kids[i]->visit(child);
  }
}

}  // namespace bv
