// Scroll views in a running scene: clamped offsets, drags that follow the finger on the view's
// axes, the animated slide, the fling after release, the touch switch, touches it never
// claims, and the clip rectangle it hands its content.
#include "engine/media/ScrollView.h"

#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "tests/media/MediaTestUtil.h"

namespace {

using bv::ScrollView;
using bv::Vec2;
using Dir = ScrollView::Direction;

// a 200 x 300 view at (100, 100) onto 600 x 900 of content
struct ScrollStage : bvtest::MediaStage {
  explicit ScrollStage(Dir dir = Dir::Vertical, float parentScale = 1) {
    parent = bv::Node::create();
    parent->setAnchorPoint({0, 0});
    parent->setScale(parentScale);
    layer->addChild(parent);
    view = ScrollView::create({.viewSize = {200, 300}, .contentSize = {600, 900}, .direction = dir});
    view->setPosition(100, 100);
    parent->addChild(view);
    sceneTouches = bv::TouchAllAtOnceListener::create();
    auto record = [this](const char* phase) {
      return [this, phase](const std::vector<bv::Touch>&) { seen.push_back(phase); };
    };
    sceneTouches->onTouchesBegan = record("began");
    sceneTouches->onTouchesMoved = record("moved");
    sceneTouches->onTouchesEnded = record("ended");
    layer->addListener(sceneTouches);
  }
  Vec2 offset() const { return view->getContentOffset(); }
  // a 50 x 50 tile in the content, centred at `at`
  bv::Ptr<bv::Sprite> addTile(Vec2 at) {
    writePicture("tile.png", 50, 50);
    auto tile = bv::Sprite::create("tile.png");
    tile->setPosition(at.x, at.y);
    view->addToContent(tile);
    return tile;
  }

  bv::Ptr<bv::Node> parent;
  bv::Ptr<ScrollView> view;
  std::shared_ptr<bv::TouchAllAtOnceListener> sceneTouches;
  std::vector<std::string> seen;  // phases the scene's own listener got
};

TEST(ScrollView, OffsetIsClampedSoContentCoversTheView) {
  struct Case {
    bv::Size content;
    Vec2 asked, expected;
  } cases[] = {
      {{600, 900}, {-100, -300}, {-100, -300}},
      {{600, 900}, {50, 20}, {0, 0}},
      {{600, 900}, {-1000, -1000}, {-400, -600}},
      {{600, 900}, {-400, -600}, {-400, -600}},
      // no larger than the view: pinned at 0
      {{100, 300}, {-50, -50}, {0, 0}},
      {{200, 1200}, {-10, -500}, {0, -500}},
  };
  for (const auto& c : cases) {
    auto view = ScrollView::create({.viewSize = {200, 300}, .contentSize = c.content});
    view->setContentOffset(c.asked);
    EXPECT_EQ(view->getContentOffset(), c.expected) << c.asked.x << ", " << c.asked.y;
    EXPECT_EQ(view->getContainer()->getPosition(), c.expected);
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
  }
  auto view = ScrollView::create({.viewSize = {200, 300}, .contentSize = {600, 900}});
  EXPECT_EQ(view->minContainerOffset(), Vec2(-400, -600));
  EXPECT_EQ(view->getContentSize(), bv::Size(200, 300));
  view->setContentOffset({-400, -600});
  view->setContentSizeOfContainer({300, 500});
  EXPECT_EQ(view->getContentOffset(), Vec2(-100, -200)) << "shrunk content still covers the view";
  view->setViewSize({300, 500});
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST(ScrollView, DragFollowsTheFingerOnItsAxes) {
  struct Case {
    Dir dir;
    float parentScale;
    Vec2 expected;  // offset after the finger moved by (+30, +70) from (-100, -300)
  } cases[] = {
      {Dir::Vertical, 1, {-100, -230}},
      {Dir::Horizontal, 1, {-70, -300}},
      {Dir::Both, 1, {-70, -230}},
      // the view is drawn at half size: the finger's 70 units are 140 of content
      {Dir::Vertical, 0.5f, {-100, -160}},
      {Dir::Both, 0.5f, {-40, -160}},
  };
  for (const auto& c : cases) {
    ScrollStage s(c.dir, c.parentScale);
    s.view->setContentOffset({-100, -300});
    const Vec2 start = s.view->convertToWorldSpace({100, 150});
    s.harness.down(start);
    EXPECT_TRUE(s.view->isDragging());
    s.harness.move(start + Vec2(10, 30));
    s.harness.move(start + Vec2(30, 70));
    EXPECT_NEAR(s.offset().x, c.expected.x, 1e-3) << int(c.dir) << " scale " << c.parentScale;
    EXPECT_NEAR(s.offset().y, c.expected.y, 1e-3) << int(c.dir) << " scale " << c.parentScale;
    s.harness.cancel(start);
    EXPECT_FALSE(s.view->isDragging());
  }
}

TEST(ScrollView, DragStopsAtBothEndsWithoutBounce) {
  ScrollStage s;
  s.view->setContentOffset({0, -20});
  s.harness.down({200, 200});
  s.harness.move({200, 300});
  EXPECT_EQ(s.offset(), Vec2(0, 0));
  s.harness.move({200, 390});
  EXPECT_EQ(s.offset(), Vec2(0, 0));
  // back down: from the top end, every unit counts again
  s.harness.move({200, 380});
  EXPECT_EQ(s.offset(), Vec2(0, -10));
  s.harness.move({200, -2000});
  EXPECT_EQ(s.offset(), Vec2(0, -600));
  s.harness.up({200, -2000});
  s.harness.step(1);
  EXPECT_EQ(s.offset(), Vec2(0, -600));
}

TEST(ScrollView, NeverClaimsATouch) {
  ScrollStage s;
  s.view->setContentOffset({0, -300});
  s.harness.drag({200, 200}, {200, 260}, 3);
  EXPECT_NE(s.offset(), Vec2(0, -300)) << "the view scrolled";
  EXPECT_EQ(s.seen, (std::vector<std::string>{"began", "moved", "moved", "moved", "ended"}));

  // outside the view rectangle: the scene still gets it, the view does not move
  s.harness.step(2);  // the fling of that drag comes to rest
  s.seen.clear();
  const Vec2 before = s.offset();
  s.harness.drag({50, 50}, {50, 150}, 2);
  EXPECT_EQ(s.offset(), before);
  EXPECT_EQ(s.seen, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
}

TEST(ScrollView, TouchSwitch) {
  ScrollStage s;
  s.view->setContentOffset({0, -300});
  s.view->setTouchEnabled(false);
  s.harness.drag({200, 200}, {200, 260}, 3);
  EXPECT_EQ(s.offset(), Vec2(0, -300));
  EXPECT_EQ(s.seen.size(), 5u) << "the scene's touches are untouched";

  s.view->setTouchEnabled(true);
  s.harness.down({200, 200});
  s.harness.move({200, 220});
  EXPECT_EQ(s.offset(), Vec2(0, -280));
  // switched off mid-drag: the drag ends where it is, with no fling
  s.view->setTouchEnabled(false);
  EXPECT_FALSE(s.view->isDragging());
  s.harness.move({200, 260});
  s.harness.up({200, 260});
  s.harness.step(1);
  EXPECT_EQ(s.offset(), Vec2(0, -280));

  // a hidden view does not scroll either
  s.view->setTouchEnabled(true);
  s.parent->setVisible(false);
  s.harness.drag({200, 200}, {200, 260}, 3);
  EXPECT_EQ(s.offset(), Vec2(0, -280));
}

TEST(ScrollView, AnimatedOffsetEndsExactlyOnTime) {
  ScrollStage s;
  s.view->setContentOffsetInDuration({0, -5000}, 1.0);  // clamped to the end, -600
  struct Step {
    int frame;
    float y;
    bool animating;
  } steps[] = {{0, 0, true}, {15, -150, true}, {30, -300, true},
               {59, -590, true}, {60, -600, false}, {90, -600, false}};
  int at = 0;
  for (const auto& st : steps) {
    s.harness.frames(st.frame - at);
    at = st.frame;
    EXPECT_NEAR(s.offset().y, st.y, 1e-3) << "frame " << st.frame;
    EXPECT_EQ(s.view->isAnimatingOffset(), st.animating) << "frame " << st.frame;
  }
  EXPECT_EQ(s.offset(), Vec2(0, -600));

  // a short animated set, and a duration of 0 that lands at once
  s.view->setContentOffset({0, -100}, true);
  s.harness.step(ScrollView::kAnimatedOffsetSeconds);
  EXPECT_EQ(s.offset(), Vec2(0, -100));
  s.view->setContentOffsetInDuration({0, -200}, 0);
  EXPECT_EQ(s.offset(), Vec2(0, -200));
}

TEST(ScrollView, FingerAndSlide) {
  ScrollStage s;
  s.view->setContentOffsetInDuration({0, -600}, 1.0);
  s.harness.step(0.25);
  // a tap leaves the slide running
  s.harness.tap({200, 200});
  s.harness.step(0.75 - 2.0 / 60);
  EXPECT_EQ(s.offset(), Vec2(0, -600));

  // a drag takes over from it
  s.view->setContentOffsetInDuration({0, 0}, 1.0);
  s.harness.step(0.5);
  s.harness.down({200, 200});
  s.harness.move({200, 190});
  const Vec2 held = s.offset();
  EXPECT_FALSE(s.view->isAnimatingOffset());
  s.harness.step(1);
  EXPECT_EQ(s.offset(), held);
  s.harness.up({200, 190});
}

TEST(ScrollView, FlingDeceleratesAndStops) {
  ScrollStage s;
  s.view->setContentOffset({0, -400});
  s.harness.drag({200, 150}, {200, 210}, 12);  // 5 units a frame upwards, to -340
  const float released = -340;
  EXPECT_GT(s.offset().y, released) << "the glide starts in the frame of the release";
  EXPECT_TRUE(s.view->isDecelerating());

  float last = s.offset().y, lastStep = last - released;
  int frames = 0;
  while (s.view->isDecelerating() && frames < 600) {
    s.harness.frames(1);
    ++frames;
    const float stepped = s.offset().y - last;
    EXPECT_GT(stepped, 0) << "frame " << frames;
    EXPECT_LT(stepped, lastStep) << "frame " << frames;
    lastStep = stepped;
    last = s.offset().y;
  }
  EXPECT_LT(frames, 200) << "it comes to rest";
  EXPECT_GT(last - released, 30);
  EXPECT_LT(last - released, 100);
  s.harness.step(1);
  EXPECT_EQ(s.offset().y, last);
}

TEST(ScrollView, FlingStopsAtTheEndAndByAFinger) {
  {
    SCOPED_TRACE("into the end");
    ScrollStage s;
    s.view->setContentOffset({0, -40});
    s.harness.drag({200, 150}, {200, 180}, 6);
    EXPECT_TRUE(s.view->isDecelerating());
    s.harness.step(0.5);
    EXPECT_EQ(s.offset(), Vec2(0, 0));
    EXPECT_FALSE(s.view->isDecelerating());
  }
  {
    SCOPED_TRACE("held still before release: no fling");
    ScrollStage s;
    s.view->setContentOffset({0, -400});
    s.harness.down({200, 150});
    for (int i = 1; i <= 6; ++i) s.harness.move({200, 150.0f + 5 * i});
    s.harness.frames(10);
    s.harness.up({200, 180});
    EXPECT_FALSE(s.view->isDecelerating());
    EXPECT_EQ(s.offset(), Vec2(0, -370));
  }
  {
    SCOPED_TRACE("a finger put down stops the glide");
    ScrollStage s;
    s.view->setContentOffset({0, -400});
    s.harness.drag({200, 150}, {200, 210}, 12);
    s.harness.frames(3);
    s.harness.down({200, 300});
    const Vec2 caught = s.offset();
    EXPECT_FALSE(s.view->isDecelerating());
    s.harness.step(1);
    EXPECT_EQ(s.offset(), caught);
  }
}

TEST(ScrollView, ContentIsClippedToTheViewRectangle) {
  ScrollStage s(Dir::Vertical, 0.5f);
  bv::Ptr<bv::Sprite> tile = s.addTile({25, 25});
  auto tileItem = [&] {
    for (const auto& item : s.drawList().items)
      if (item.texture && item.texture.get() == tile->getTexture()) return item;
    ADD_FAILURE() << "tile not drawn";
    return bv::DrawItem{};
  };
  bv::DrawItem item = tileItem();
  EXPECT_TRUE(item.clipped);
  EXPECT_EQ(item.clip, bv::Rect(50, 50, 100, 150)) << "the view's rectangle in world units";

  // a view inside a view: the inner clip is cut by the outer one
  auto inner = ScrollView::create({.viewSize = {100, 100}, .contentSize = {100, 100}});
  inner->setPosition(150, 250);
  tile->removeFromParent();
  inner->addToContent(tile);
  s.view->addToContent(inner);
  item = tileItem();
  EXPECT_EQ(item.clip, bv::Rect(125, 175, 25, 25));

  s.view->setClippingEnabled(false);
  inner->setClippingEnabled(false);
  EXPECT_FALSE(tileItem().clipped);
}

// Content is drawn at whole target pixels wherever the offset leaves it, so a frame can move what
// it showed; where it stands, and so where touches find it, is left alone.
TEST(ScrollView, ContentIsDrawnAtWholeTargetPixels) {
  ScrollStage s(Dir::Both, 0.5f);
  bv::Ptr<bv::Sprite> tile = s.addTile({25.3f, 25.1f});
  // where the tile is drawn, and where it stands, in target pixels
  auto drawnAndPlaced = [&](float asked, float pixelScale, Vec2& drawn, Vec2& placed) {
    bv::DrawList list;
    s.harness.director().drawFrame(list, asked);
    const bv::AffineTransform world = tile->nodeToWorldTransform();
    placed = Vec2{world.tx, world.ty} * pixelScale;
    for (const auto& item : list.items)
      if (item.texture.get() == tile->getTexture()) {
        drawn = Vec2{item.world.tx, item.world.ty} * pixelScale;
        return;
      }
    ADD_FAILURE() << "tile not drawn";
  };
  struct Case {
    Vec2 offset;
    float pixelScale;  // 0: the view's own
  };
  const Case cases[] = {{{-0.37f, -10.61f}, 1.6875f}, {{-123.45f, -2.5f}, 1.6875f},
                        {{-3.3f, -0.26f}, 3.0f},      {{-77.7f, -401.9f}, 0.75f},
                        {{-0.4f, -0.7f}, 0}};
  Vec2 drawnBefore;
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(k);
    s.view->setContentOffset(c.offset);
    const float scale = c.pixelScale > 0 ? c.pixelScale : s.harness.director().getViewScale();
    Vec2 drawn, placed;
    drawnAndPlaced(c.pixelScale, scale, drawn, placed);
    EXPECT_LE(std::abs(drawn.x - placed.x), 0.5f + 1e-3f);
    EXPECT_LE(std::abs(drawn.y - placed.y), 0.5f + 1e-3f);
    EXPECT_EQ(s.offset(), c.offset) << "the offset itself is not rounded";
    if (k > 0 && c.pixelScale == cases[k - 1].pixelScale) {
      // between two frames at one scale the content moved by whole pixels
      const Vec2 moved = drawn - drawnBefore;
      EXPECT_NEAR(moved.x, std::round(moved.x), 2e-3);
      EXPECT_NEAR(moved.y, std::round(moved.y), 2e-3);
    }
    // and its place within a pixel is where the tile stands in the content, not where the
    // offset put it
    const Vec2 own = Vec2{(25.3f - 25) * 0.5f, (25.1f - 25) * 0.5f} * scale;
    const Vec2 rest = drawn - own;
    EXPECT_NEAR(rest.x, std::round(rest.x), 2e-3);
    EXPECT_NEAR(rest.y, std::round(rest.y), 2e-3);
    drawnBefore = drawn;
  }
}

}  // namespace
