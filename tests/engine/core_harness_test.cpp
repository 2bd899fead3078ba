// The scene-test harness: finding nodes, positions in the view, time and touches.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "tests/engine/core_util.h"

using namespace bv;

namespace {

// Both sprites have the same picture and tag. The first added is nested one level deeper, while
// the other has z -1, so a breadth-first search or one in drawing order would return shallow and
// fail here.
TEST(Harness, FindsNodesByPictureTagAndKindDepthFirst) {
  bvtest::SceneHarness h(coretest::noContent());
  auto scene = Scene::create();
  auto layer = Layer::create();
  auto panel = Node::create();
  auto deep = Sprite::create("star.png");
  deep->setTag(7);
  panel->addChild(deep);
  layer->addChild(panel);
  auto shallow = Sprite::create("star.png");
  layer->addChild(shallow, -1, 7);
  scene->addChild(layer);
  h.run(scene);
  EXPECT_EQ(h.findByPicture("star.png"), deep.get());  // order of adding, not of drawing
  EXPECT_EQ(h.findAllByPicture("star.png"), (std::vector<Node*>{deep.get(), shallow.get()}));
  EXPECT_EQ(h.findByTag(7), deep.get());
  EXPECT_EQ(h.findByKind("Layer"), layer.get());
  EXPECT_EQ(h.findByPicture("missing.png"), nullptr);
  EXPECT_TRUE(h.logContains("star.png"));  // a missing picture is logged by name
}

TEST(Harness, WorldPositionIsWhereATapReachesTheNode) {
  bvtest::SceneHarness h(coretest::noContent());
  auto scene = Scene::create();
  auto container = Node::create();
  container->setAnchorPoint({0, 0});
  container->setPosition(100, 200);
  container->setScale(2);
  auto target = Node::create();
  target->setContentSize({20, 20});
  target->setPosition(30, 40);
  container->addChild(target);
  scene->addChild(container);
  scene->setScale(1, 0.5f);
  h.run(scene);
  // In the container the target lands at (100 + 30 * 2, 200 + 40 * 2) = (160, 280). The scene's
  // squeeze about y = 568 then gives 568 - 288 * 0.5 = 424.
  Vec2 at = h.worldPosition(target.get());
  EXPECT_NEAR(at.x, 160, 1e-3);
  EXPECT_NEAR(at.y, 568 + (280 - 568) * 0.5f, 1e-3);
  bool hit = false;
  auto l = TouchAllAtOnceListener::create();
  l->onTouchesBegan = [&](const std::vector<Touch>& t) {
    // Takes the tap back through the same ancestors, so a hit shows that worldPosition and touch
    // conversion are inverse to each other.
    Vec2 local = target->convertTouchToNodeSpace(t.front());
    hit = Rect(0, 0, 20, 20).containsPoint(local);
  };
  target->addListener(l);
  h.tap(at);
  EXPECT_TRUE(hit);
}

TEST(Harness, StepsWholeFramesAndAdvancesTheEpochClock) {
  bvtest::SceneHarness h(coretest::noContent());
  h.run(Scene::create());
  int64_t start = h.clock().nowSeconds();
  // At 60 frames a second, 2.5 seconds are 150 frames. The epoch clock reports whole seconds, so
  // it shows an advance of 2 and the half is not yet visible.
  h.step(2.5);
  EXPECT_EQ(h.director().frameCount(), 150u);
  EXPECT_NEAR(h.time(), 2.5, 1e-9);
  EXPECT_EQ(h.clock().nowSeconds(), start + 2);
  h.tap({1, 1});  // two frames: the down, then the up
  EXPECT_EQ(h.director().frameCount(), 152u);
}

}  // namespace
