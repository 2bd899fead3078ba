// Node tree: order, ownership, transforms, bounding boxes, point conversion, drawing order.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/engine/core_util.h"

using namespace bv;
using coretest::Probe;
using coretest::Stage;
using Lines = std::vector<std::string>;

namespace {

// The tolerance absorbs float rounding from the chained scales and rotations, where exact equality
// would fail on correct results.
void expectNear(Vec2 got, Vec2 want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

void expectNear(const Rect& got, const Rect& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.getMinX(), want.getMinX(), tol);
  EXPECT_NEAR(got.getMinY(), want.getMinY(), tol);
  EXPECT_NEAR(got.size.width, want.size.width, tol);
  EXPECT_NEAR(got.size.height, want.size.height, tol);
}

// One row of the bounding box table: the node's settings and the box expected in its parent's
// space. The rotation is in degrees, clockwise when positive.
struct BoxCase {
  const char* what;
  Vec2 anchor;
  // When true, position places the node's bottom-left corner instead of its anchor point; scale
  // and rotation still pivot about the anchor.
  bool ignoreAnchor;
  Vec2 position;
  Size size;
  float sx, sy, rotation;
  Rect box;
};

// The scaled row turns 40 x 20 into 80 x 10 around (100, 200), hence the corner (60, 195). In the
// quarter turn the width of 40 points down from y = 200 to 160 and the height of 20 points right.
// In the last row the pivot is (50, 25), and halving 100 x 50 about it leaves the corner at (25,
// 12.5).
const BoxCase kBoxes[] = {
    {"centred", {0.5f, 0.5f}, false, {100, 200}, {40, 20}, 1, 1, 0, {80, 190, 40, 20}},
    {"bottom-left anchor", {0, 0}, false, {100, 200}, {40, 20}, 1, 1, 0, {100, 200, 40, 20}},
    {"top-middle anchor", {0.5f, 1}, false, {320, 7}, {640, 100}, 1, 1, 0, {0, -93, 640, 100}},
    {"scaled about the anchor", {0.5f, 0.5f}, false, {100, 200}, {40, 20}, 2, 0.5f, 0, {60, 195, 80, 10}},
    {"negative scale mirrors in place", {0.5f, 0.5f}, false, {100, 200}, {40, 20}, -1, 1, 0, {80, 190, 40, 20}},
    {"quarter turn clockwise", {0, 0}, false, {100, 200}, {40, 20}, 1, 1, 90, {100, 160, 20, 40}},
    {"rotated about the centre", {0.5f, 0.5f}, false, {0, 0}, {40, 20}, 1, 1, 90, {-10, -20, 20, 40}},
    {"eighth turn grows the box", {0.5f, 0.5f}, false, {0, 0}, {20, 20}, 1, 1, 45, {-14.1421f, -14.1421f, 28.2843f, 28.2843f}},
    {"position names the corner", {0.5f, 0.5f}, true, {10, 10}, {100, 50}, 1, 1, 0, {10, 10, 100, 50}},
    {"and scale still pivots about the anchor", {0.5f, 0.5f}, true, {0, 0}, {100, 50}, 0.5f, 0.5f, 0, {25, 12.5f, 50, 25}},
};

TEST(Geometry, BoundingBoxesInParentSpace) {
  for (const BoxCase& c : kBoxes) {
    SCOPED_TRACE(c.what);
    auto n = Node::create();
    n->setAnchorPoint(c.anchor);
    n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    n->setPosition(c.position);
    n->setContentSize(c.size);
    n->setScale(c.sx, c.sy);
    n->setRotation(c.rotation);
    expectNear(n->getBoundingBox(), c.box);
  }
}

TEST(Geometry, ClockwiseRotationOnScreen) {
  auto n = Node::create();
  n->setAnchorPoint({0, 0});
  n->setRotation(90);
  // y up: a clockwise quarter turn takes the local x axis to world -y
  expectNear(n->convertToWorldSpace({10, 0}), {0, -10});
  expectNear(n->convertToWorldSpace({0, 10}), {10, 0});
}

// a chain scene -> rotated, scaled parent -> child, checked against the transform written out
TEST(Geometry, PointsThroughEveryAncestor) {
  Stage s;
  auto parent = Node::create();
  parent->setContentSize({200, 100});
  parent->setAnchorPoint({0.5f, 0.5f});
  parent->setPosition(300, 400);
  parent->setScale(2, 0.5f);
  parent->setRotation(30);
  auto kid = Node::create();
  kid->setContentSize({10, 10});
  kid->setAnchorPoint({0, 0});
  kid->setPosition(50, 20);
  parent->addChild(kid);
  s.scene->addChild(parent);

  // The order matters: move the origin to the anchor, scale, rotate, then add the position. For
  // local (0, 0) this gives (50, 20), then (-50, -30), then (-100, -15), then about (-94.1, 37.0)
  // after the turn, and finally (205.9, 437.0).
  auto byHand = [&](Vec2 local) {
    Vec2 inParent = local + Vec2(50, 20);
    Vec2 p = inParent - Vec2(100, 50);  // about the parent's anchor
    p = {p.x * 2, p.y * 0.5f};
    // Negative because setRotation counts clockwise, while the sine and cosine formula below turns
    // anticlockwise with y up.
    float r = -30 * std::numbers::pi_v<float> / 180;
    p = {p.x * std::cos(r) - p.y * std::sin(r), p.x * std::sin(r) + p.y * std::cos(r)};
    return p + Vec2(300, 400);
  };
  // The last point lies outside the 10 x 10 kid on purpose: conversion is plain geometry and does
  // not clamp to the content size.
  for (Vec2 local : {Vec2(0, 0), Vec2(10, 0), Vec2(3, 7), Vec2(-40, 25)}) {
    Vec2 world = kid->convertToWorldSpace(local);
    expectNear(world, byHand(local));
    expectNear(kid->convertToNodeSpace(world), local);
  }

  // the scene itself squeezed vertically about its centre, as the banner does
  s.scene->setScale(1, 0.5f);
  expectNear(s.scene->convertToWorldSpace({320, 568}), {320, 568});
  expectNear(s.scene->convertToWorldSpace({320, 1136}), {320, 852});
  Vec2 squeezed = kid->convertToWorldSpace({3, 7});
  Vec2 unsqueezed = byHand({3, 7});
  // The scene is the outermost ancestor, so its squeeze applies last, to the finished world point,
  // and changes only y.
  expectNear(squeezed, {unsqueezed.x, 568 + (unsqueezed.y - 568) * 0.5f});
  expectNear(kid->convertToNodeSpace(squeezed), {3, 7});
}

// From b's origin the world point (120, 120) is (-180, 70) away, and undoing the half turn flips
// both signs to (180, -70). Converting back must return the starting point.
TEST(Geometry, ConvertBetweenNodesInDifferentBranches) {
  Stage s;
  auto a = Node::create();
  a->setAnchorPoint({0, 0});
  a->setPosition(100, 100);
  a->setScale(2);
  auto b = Node::create();
  b->setAnchorPoint({0, 0});
  b->setPosition(300, 50);
  b->setRotation(180);
  s.scene->addChild(a);
  s.scene->addChild(b);
  // a(10, 10) is world (120, 120); b's space is turned half round about (300, 50)
  expectNear(a->convertTo(*b, {10, 10}), {180, -70});
  expectNear(b->convertTo(*a, a->convertTo(*b, {10, 10})), {10, 10});
}

TEST(Tree, ChildrenDrawByLocalZThenArrivalAndReorderingGoesLast) {
  auto root = Node::create();
  auto add = [&](int z, int tag) {
    auto n = Node::create();
    root->addChild(n, z, tag);
    return n.get();
  };
  // The tags number the nodes in order of adding, so the expected lists show at a glance where z
  // overrides arrival: 2 goes first with z -1 and 4 goes last with z 5.
  add(0, 1);
  Node* two = add(-1, 2);
  add(0, 3);
  add(5, 4);
  add(0, 5);
  auto tags = [&] {
    std::vector<int> t;
    for (Node* n : root->sortedChildren()) t.push_back(n->getTag());
    return t;
  };
  EXPECT_EQ(tags(), (std::vector<int>{2, 1, 3, 5, 4}));
  // Changing z counts as a new arrival. Node 2 was added before 3 and 5 but now follows them,
  // while 4 stays last through its higher z.
  two->setLocalZOrder(0);  // among its new equals it comes last
  EXPECT_EQ(tags(), (std::vector<int>{1, 3, 5, 2, 4}));
  EXPECT_EQ(root->getChildByTag(3)->getTag(), 3);
  EXPECT_EQ(root->getChildByTag(99), nullptr);
}

// A refused add must leave the tree untouched: b keeps its parent, a stays without one, and a
// still has b as its only child.
TEST(Tree, BadAddsAreRefusedWithALogLine) {
  Stage s;
  auto a = Node::create(), b = Node::create();
  a->addChild(b);
  s.scene->addChild(b);  // already has a parent
  b->addChild(a);        // would make a cycle
  a->addChild(a);
  s.scene->addChild(nullptr);
  EXPECT_EQ(b->getParent(), a.get());
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(a->getChildren().size(), 1u);
  EXPECT_TRUE(s.h.logContains("already has a parent"));
  EXPECT_TRUE(s.h.logContains("below itself"));
  EXPECT_TRUE(s.h.logContains("null child"));
}

TEST(Tree, EnterAndExitReachTheWholeSubtree) {
  Stage s;
  Lines log;
  auto outer = make<Probe>("outer", &log);
  auto inner = make<Probe>("inner", &log);
  outer->addChild(inner);
  EXPECT_FALSE(inner->isRunning());
  s.scene->addChild(outer);
  EXPECT_TRUE(inner->isRunning());
  EXPECT_EQ(inner->getDirector(), &s.h.director());
  outer->removeFromParent();
  EXPECT_FALSE(inner->isRunning());
  // A parent goes before its child on the way out as well as on the way in; exit does not run in
  // reverse order.
  EXPECT_EQ(log, (Lines{"outer enter", "inner enter", "outer exit", "inner exit"}));
  inner = nullptr;
  outer = nullptr;  // last reference: the whole subtree goes
  EXPECT_EQ(log.back(), "inner destroyed");
}

TEST(Tree, ChildrenAddedOrRemovedFromEnterAndExitCallbacks) {
  // an enter callback that adds a sibling and removes another, an exit callback that empties
  // its parent: walks over children must survive both
  struct Meddler : Node {
    Node* sibling = nullptr;
    void onEnter() override {
      Node::onEnter();
      getParent()->addChild(Node::create());
      // The victim comes after the meddler in the holder's children, so it is removed before the
      // enter walk gets to it, and must then not be entered.
      if (sibling) sibling->removeFromParent();
    }
    void onExit() override {
      Node::onExit();
      // The meddler removes itself here while its own callback is running. The test's reference m
      // keeps it alive through that call.
      if (getParent()) getParent()->removeAllChildren();
    }
  };
  Stage s;
  auto holder = Node::create();
  auto m = make<Meddler>();
  auto victim = Node::create();
  m->sibling = victim.get();
  holder->addChild(m);
  holder->addChild(victim);
  s.scene->addChild(holder);
  EXPECT_FALSE(victim->isRunning());
  EXPECT_EQ(holder->getChildren().size(), 2u);  // the meddler and what it added
  holder->removeFromParent();
  EXPECT_TRUE(holder->getChildren().empty());
}

TEST(Tree, FindNodeIsDepthFirstInOrderOfAdding) {
  auto root = Node::create();
  auto a = Node::create(), a1 = Node::create(), b = Node::create();
  a1->setName("x");
  b->setName("x");
  a->addChild(a1);
  root->addChild(a);
  root->addChild(b);
  // Node b is nearer to the root but is added after a, and a's whole subtree is searched before b
  // is looked at.
  EXPECT_EQ(root->findNode([](Node& n) { return n.getName() == "x"; }), a1.get());
}

TEST(Tree, OpacityIsClampedToAByte) {
  auto n = Node::create();
  n->setOpacity(300);
  EXPECT_EQ(n->getOpacity(), 255);
  n->setOpacity(-4);
  EXPECT_EQ(n->getOpacity(), 0);
  n->setOpacity(254);
  EXPECT_EQ(n->getOpacity(), 254);
}

// colour layers as stand-ins for pictures: each draw item carries its colour as a name
Ptr<ColorLayer> swatch(uint8_t id, int opacity = 255) {
  auto l = ColorLayer::create({id, 0, 0, static_cast<uint8_t>(opacity)}, {10, 10});
  return l;
}

std::vector<int> drawOrder(Director& d) {
  DrawList list;
  d.drawFrame(list);
  std::vector<int> ids;
  for (auto& item : list.items) ids.push_back(item.color.r);
  return ids;
}

TEST(Drawing, OrderFollowsTheTreeNegativeZBehindAndGlobalZOnTop) {
  Stage s;
  auto a = swatch(1), b = swatch(2), behindA = swatch(3), aboveAll = swatch(4), inFrontOfA = swatch(5);
  s.scene->addChild(a);
  s.scene->addChild(b);
  a->addChild(behindA, -1);
  a->addChild(inFrontOfA, 1);
  behindA->addChild(aboveAll);
  aboveAll->setGlobalZOrder(10);
  // Within a, negative z draws before a itself and positive z after it, and all of a's subtree
  // comes before b. Swatch 4 sits inside the rearmost one, yet its global z lifts it out to the
  // end.
  EXPECT_EQ(drawOrder(s.h.director()), (std::vector<int>{3, 1, 5, 2, 4}));
  a->setVisible(false);  // hides its whole subtree, global z or not
  EXPECT_EQ(drawOrder(s.h.director()), (std::vector<int>{2}));
}

// With cascading on the parent only, the kid becomes 255 * 128 / 255 = 128 and the grandkid keeps
// its own 128. Once the kid cascades too, the grandkid gets 128 * 128 / 255, which is 64 as a
// whole number.
TEST(Drawing, OpacityCascadesOnlyWhereAsked) {
  Stage s;
  auto parent = swatch(1, 128);
  auto kid = swatch(2, 255);
  auto grandkid = swatch(3, 128);
  parent->addChild(kid);
  kid->addChild(grandkid);
  s.scene->addChild(parent);
  auto alphas = [&] {
    DrawList list;
    s.h.director().drawFrame(list);
    std::vector<int> a;
    for (auto& item : list.items) a.push_back(item.color.a);
    return a;
  };
  EXPECT_EQ(alphas(), (std::vector<int>{128, 255, 128}));
  parent->setCascadeOpacityEnabled(true);
  EXPECT_EQ(alphas(), (std::vector<int>{128, 128, 128}));  // the kid does not hand it on
  kid->setCascadeOpacityEnabled(true);
  EXPECT_EQ(alphas(), (std::vector<int>{128, 128, 64}));
}

TEST(Drawing, ItemsCarryTheWorldTransform) {
  Stage s;
  auto parent = Node::create();
  parent->setAnchorPoint({0, 0});
  parent->setPosition(100, 50);
  parent->setScale(2);
  auto layer = swatch(1);
  layer->setPosition(5, 5);  // a layer's position is its corner
  parent->addChild(layer);
  s.scene->addChild(parent);
  DrawList list;
  s.h.director().drawFrame(list);
  ASSERT_EQ(list.items.size(), 1u);
  const DrawItem& item = list.items[0];
  // The quad stays in the layer's own units. Scale and position live only in the world transform,
  // which takes the corner (5, 5) to (100 + 5 * 2, 50 + 5 * 2) = (110, 60).
  EXPECT_EQ(item.quad, Rect(0, 0, 10, 10));
  expectNear(item.world.apply({0, 0}), {110, 60});
  expectNear(item.world.apply({10, 10}), {130, 80});
}

TEST(Layers, SceneAndLayerDefaults) {
  bvtest::SceneHarness h(coretest::noContent());
  auto scene = Scene::create();
  EXPECT_EQ(scene->getContentSize(), Size(640, 1136));
  EXPECT_EQ(scene->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
  EXPECT_EQ(scene->mainLayer(), nullptr);
  auto first = Layer::create();
  scene->addChild(first);
  scene->addChild(Layer::create(), -5);
  EXPECT_EQ(scene->mainLayer(), first.get());  // the first added, whatever the z
  EXPECT_TRUE(first->isIgnoreAnchorPointForPosition());
  // With the anchor ignored for position, the default position puts the layer's corner at the
  // origin, so it covers the whole scene. A centred anchor would shift it by half its size.
  EXPECT_EQ(first->getBoundingBox(), Rect(0, 0, 640, 1136));
}

}  // namespace
