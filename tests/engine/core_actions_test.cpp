// Actions: end states and timing at exact frames, carried-over time, composition, easing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/render/ProgressBar.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/core_util.h"

using namespace bv;
using coretest::Stage;

namespace {

// what a node looks like after some frames of one action; every row starts from the same node:
// position (10, 20), scale 1, rotation 0, opacity 255, white, visible
struct Expect {
  // The defaults are the starting state, so a row names only what its action changes, and the
  // other properties are checked to have stayed put.
  Vec2 pos{10, 20};
  float sx = 1, sy = 1, rot = 0;
  int opacity = 255;
  bool visible = true;
  Color3B color = Color3B::white();
  int running = 0;  // getNumberOfRunningActions afterwards
};

// The row holds a function that builds the action, not the action itself, so nothing is created
// until its test runs.
struct ActionCase {
  const char* name;
  std::function<ActionPtr()> action;
  int frames;
  Expect expect;
  bool exact;  // final values: compared bit for bit
};

// Like the helpers below, it changes one property and the count of running actions. That count is
// 0 by default, which means the action must be gone by the frame checked.
Expect at(Vec2 p, int running = 0) {
  Expect e;
  e.pos = p;
  e.running = running;
  return e;
}
Expect scaled(float sx, float sy, int running = 0) {
  Expect e;
  e.sx = sx;
  e.sy = sy;
  e.running = running;
  return e;
}
Expect rotated(float r, int running = 0) {
  Expect e;
  e.rot = r;
  e.running = running;
  return e;
}
Expect faded(int o, int running = 0) {
  Expect e;
  e.opacity = o;
  e.running = running;
  return e;
}
Expect shown(bool v, int running = 0) {
  Expect e;
  e.visible = v;
  e.running = running;
  return e;
}

// The value is about -0.0877, so a move from 10 to 110 stands at about 1.23 half way, behind its
// start.
const float kBackIn05 = 0.25f * (2.70158f * 0.5f - 1.70158f);  // backIn(0.5), a dip below 0

// Frames last 1/60 s. The jump of two arcs in 1 s is at the top of its first arc at frame 15: x =
// 10 + 100 / 4 = 35, y = 20 + 50 = 70. Turning from 0 to 270 goes by way of -90, so half way reads
// -45, yet the end reads 270. Opacity is cut to a whole number: 29 of 30 fade-in frames give
// 246.5, stored as 246, and one of 600 fade-out frames gives 254.
const ActionCase kCases[] = {
    {"moveTo half way", [] { return moveTo(1, {110, 220}); }, 30, at({60, 120}, 1), false},
    {"moveTo a frame early", [] { return moveTo(1, {110, 220}); }, 59, at({10 + 100 * 59 / 60.f, 20 + 200 * 59 / 60.f}, 1), false},
    {"moveTo end", [] { return moveTo(1, {110, 220}); }, 60, at({110, 220}), true},
    {"moveTo past its end", [] { return moveTo(1, {110, 220}); }, 90, at({110, 220}), true},
    {"moveBy end", [] { return moveBy(0.5, {40, -20}); }, 30, at({50, 0}), true},
    {"jumpTo top of the first arc", [] { return jumpTo(1, {110, 20}, 50, 2); }, 15, at({35, 70}, 1), false},
    {"jumpTo between arcs", [] { return jumpTo(1, {110, 20}, 50, 2); }, 30, at({60, 20}, 1), false},
    {"jumpTo end", [] { return jumpTo(1, {110, 20}, 50, 2); }, 60, at({110, 20}), true},
    {"jumpBy in place", [] { return jumpBy(1, {0, 0}, 30, 1); }, 30, at({10, 50}, 1), false},
    {"jumpBy end", [] { return jumpBy(0.7, {13, 7}, 30, 3); }, 42, at({23, 27}), true},
    {"scaleTo uniform", [] { return scaleTo(0.5, 2); }, 30, scaled(2, 2), true},
    {"scaleTo per axis half way", [] { return scaleTo(1, 3, 0.5f); }, 30, scaled(2, 0.75f, 1), false},
    {"scaleBy end", [] { return scaleBy(1, 3); }, 60, scaled(3, 3), true},
    {"rotateTo half way", [] { return rotateTo(1, 90); }, 30, rotated(45, 1), false},
    {"rotateTo the short way", [] { return rotateTo(1, 270); }, 30, rotated(-45, 1), false},
    {"rotateTo end is the angle asked for", [] { return rotateTo(1, 270); }, 60, rotated(270), true},
    {"rotateBy a quarter in", [] { return rotateBy(1, 720); }, 15, rotated(180, 1), false},
    {"rotateBy end", [] { return rotateBy(1, 720); }, 60, rotated(720), true},
    {"fadeOut half way", [] { return fadeOut(1); }, 30, faded(127, 1), false},
    {"fadeOut leaves 255 at once", [] { return fadeOut(10); }, 1, faded(254, 1), false},
    {"fadeOut end", [] { return fadeOut(1); }, 60, faded(0), true},
    {"fadeTo end", [] { return fadeTo(0.3, 150); }, 18, faded(150), true},
    {"fadeIn after fadeOut, half way", [] { return sequence({fadeOut(0.5), fadeIn(0.5)}); }, 45, faded(127, 1), false},
    {"fadeIn reaches 255 only at its end", [] { return sequence({fadeOut(0.5), fadeIn(0.5)}); }, 59, faded(246, 1), false},
    {"fadeIn end", [] { return sequence({fadeOut(0.5), fadeIn(0.5)}); }, 60, faded(255), true},
    {"hide", [] { return hide(); }, 1, shown(false), true},
    {"hide after a delay, not yet", [] { return sequence({delay(0.5), hide()}); }, 29, shown(true, 1), true},
    {"hide after a delay", [] { return sequence({delay(0.5), hide()}); }, 30, shown(false), true},
    {"show after hide", [] { return sequence({hide(), delay(0.1), show()}); }, 6, shown(true), true},
    {"place", [] { return place({5, 6}); }, 1, at({5, 6}), true},
    {"a 2 s delay still running", [] { return delay(2); }, 119, Expect{.running = 1}, true},
    {"a 2 s delay is gone when it ends", [] { return delay(2); }, 120, Expect{}, true},
    {"backIn dips first", [] { return easeBackIn(moveTo(1, {110, 20})); }, 30, at({10 + 100 * kBackIn05, 20}, 1), false},
    {"backIn end", [] { return easeBackIn(moveTo(1, {110, 20})); }, 60, at({110, 20}), true},
    {"backInOut end", [] { return easeBackInOut(scaleTo(1, 2)); }, 60, scaled(2, 2), true},
    {"sequence: second move starts where the first ended", [] { return sequence({moveTo(0.5, {110, 20}), moveTo(0.5, {110, 120})}); }, 45, at({110, 70}, 1), false},
    {"spawn: parts in parallel", [] { return spawn({moveTo(1, {110, 20}), fadeOut(0.5)}); }, 30, [] { Expect e = at({60, 20}, 1); e.opacity = 0; return e; }(), false},
    {"spawn ends with its longest part", [] { return spawn({moveTo(1, {110, 20}), fadeOut(0.5)}); }, 60, [] { Expect e = at({110, 20}); e.opacity = 0; return e; }(), true},
    {"repeat: four moves", [] { return repeat(moveBy(0.25, {10, 0}), 4); }, 60, at({50, 20}), false},
    {"repeat: not done a frame early", [] { return repeat(moveBy(0.25, {10, 0}), 4); }, 59, at({10 + 40 * 59 / 60.f, 20}, 1), false},
    {"repeatForever keeps going", [] { return repeatForever(sequence({moveBy(0.5, {10, 0}), place({10, 20})})); }, 75, at({15, 20}, 1), false},
    {"tintTo end", [] { return tintTo(1, {0, 128, 255}); }, 60, [] { Expect e; e.color = {0, 128, 255}; return e; }(), true},
};

class ActionTable : public ::testing::TestWithParam<ActionCase> {};

// Sets the node to the table's starting position, runs the action for the row's number of frames,
// then compares every property in Expect, changed or not.
TEST_P(ActionTable, StateAtFrame) {
  const ActionCase& c = GetParam();
  Stage s;
  Node& n = *s.node;
  n.setPosition(10, 20);
  n.runAction(c.action());
  s.h.frames(c.frames);
  const Expect& e = c.expect;
  // Final values must equal the target exactly, so that small errors cannot pile up over chained
  // actions. Values on the way come from float interpolation and get a tolerance.
  if (c.exact) {
    EXPECT_EQ(n.getPosition(), e.pos);
    EXPECT_EQ(n.getScaleX(), e.sx);
    EXPECT_EQ(n.getScaleY(), e.sy);
    EXPECT_EQ(n.getRotation(), e.rot);
  } else {
    EXPECT_NEAR(n.getPositionX(), e.pos.x, 1e-3);
    EXPECT_NEAR(n.getPositionY(), e.pos.y, 1e-3);
    EXPECT_NEAR(n.getScaleX(), e.sx, 1e-4);
    EXPECT_NEAR(n.getScaleY(), e.sy, 1e-4);
    EXPECT_NEAR(n.getRotation(), e.rot, 1e-3);
  }
  // Opacity, visibility, colour and the running count are discrete, so they are compared exactly
  // in both kinds of row.
  EXPECT_EQ(n.getOpacity(), e.opacity);
  EXPECT_EQ(n.isVisible(), e.visible);
  EXPECT_EQ(n.getColor(), e.color);
  EXPECT_EQ(n.getNumberOfRunningActions(), e.running);
}

INSTANTIATE_TEST_SUITE_P(Core, ActionTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           // gtest accepts only letters, digits and underscores in a test name, so
                           // "fadeOut half way" becomes fadeOut_half_way. Row names must still
                           // differ after this replacement.
                           std::string name;
                           for (char ch : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// the frame (1-based) in which a call at the end of `action` runs
int frameOfEnd(ActionPtr action, int limit = 1000) {
  Stage s;
  int at = 0;
  // The call sits right behind the action in one sequence, so it runs in the very frame in which
  // the action ends.
  s.node->runAction(sequence({std::move(action), call([&] { at = int(s.h.director().frameCount()); })}));
  // Frames count from 1, so 0 means the call has not run yet. If the limit is reached first, 0 is
  // returned and the caller's comparison fails.
  for (int i = 0; i < limit && at == 0; ++i) s.h.frames(1);
  return at;
}

TEST(ActionTiming, ChainedDurationsLandOnTheFrameOfTheirSum) {
  // 0.75 + 5.15 + 1.0 s = 6.9 s = frame 414 at 60 fps; lost or rounded seams would give 413 or 416
  EXPECT_EQ(frameOfEnd(sequence({delay(0.75), moveTo(5.15, {100, 100}), delay(1.0)})), 414);
  // 0.75 + 5.15 = 5.9 s, which is frame 354.
  EXPECT_EQ(frameOfEnd(sequence({delay(0.75), moveTo(5.15, {100, 100})})), 354);
  // seams inside frames: 7.5 frames each, so the third ends in frame 23, not 24
  EXPECT_EQ(frameOfEnd(sequence({delay(0.125), delay(0.125), delay(0.125)})), 23);
  // Four times 0.125 s is 0.5 s, frame 30; rounding each pass up to 8 whole frames would give 32.
  EXPECT_EQ(frameOfEnd(repeat(delay(0.125), 4)), 30);
  // The spawn lasts as long as its longest part, 0.125 s, and the delay after it brings the sum to
  // 0.25 s, frame 15.
  EXPECT_EQ(frameOfEnd(sequence({spawn({delay(0.1), delay(0.125)}), delay(0.125)})), 15);
}

TEST(ActionTiming, InstantStepsTakeNoTime) {
  // All four steps and the call behind them run in the first frame.
  EXPECT_EQ(frameOfEnd(sequence({call([] {}), show(), hide(), place({1, 1})})), 1);
  // A call between two delays must not cost a frame: 61 here would mean that the time left over
  // was lost.
  EXPECT_EQ(frameOfEnd(sequence({delay(0.5), call([] {}), delay(0.5)})), 60);
  // A duration of zero ends in the first frame and must not divide by zero or wait for a second
  // one.
  EXPECT_EQ(frameOfEnd(delay(0)), 1);
}

TEST(ActionTiming, EachStepCapturesItsStartWhenReached) {
  Stage s;
  Node& n = *s.node;
  // the fade starts from whatever the call left, not from the opacity when the sequence began
  n.runAction(sequence({delay(0.5), call([&] { n.setOpacity(100); }), fadeTo(0.5, 200)}));
  // Frame 45 is 15 frames into the fade, half of its 0.5 s: 100 + (200 - 100) / 2 = 150. Had the
  // fade started from the 255 of the beginning, the value would be above 200.
  s.h.frames(45);
  EXPECT_EQ(n.getOpacity(), 150);
  s.h.frames(15);
  EXPECT_EQ(n.getOpacity(), 200);
}

// The passes end at 7.5, 15, 22.5 and 30 frames, and each call runs in the first whole frame that
// reaches its end: 8, 15, 23, 30.
TEST(ActionTiming, RepeatCountsWithCarryOver) {
  Stage s;
  std::vector<int> frames;
  auto mark = call([&] { frames.push_back(int(s.h.director().frameCount())); });
  s.node->runAction(repeat(sequence({delay(0.125), mark}), 4));
  s.h.frames(60);
  EXPECT_EQ(frames, (std::vector<int>{8, 15, 23, 30}));
  EXPECT_EQ(s.node->getNumberOfRunningActions(), 0);
}

// A counted repeat of an instant action can finish within one frame. An endless one has to stop
// after one pass a frame, or the frame would never end.
TEST(ActionTiming, RepeatOfInstantInnerRunsAllAtOnceAndForeverOncePerFrame) {
  Stage s;
  int a = 0, b = 0;
  s.node->runAction(repeat(call([&] { ++a; }), 3));
  s.node->runAction(repeatForever(call([&] { ++b; })));
  s.h.frames(1);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 1);
  s.h.frames(9);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 10);
  // Only the endless repeat is left; the counted one went away with its last pass.
  EXPECT_EQ(s.node->getNumberOfRunningActions(), 1);
}

// The same rhythm as the counted repeat, over eight passes: the half frame left over is carried
// on, so the gaps alternate between 8 and 7 frames and the last call lands on frame 60.
TEST(ActionTiming, RepeatForeverIterationsKeepTheirRhythm) {
  Stage s;
  std::vector<int> frames;
  s.node->runAction(
      repeatForever(sequence({delay(0.125), call([&] { frames.push_back(int(s.h.director().frameCount())); })})));
  s.h.frames(60);
  EXPECT_EQ(frames, (std::vector<int>{8, 15, 23, 30, 38, 45, 53, 60}));
}

// No tolerance here: an eased action lands exactly on its target only if the curve gives exactly 0
// and 1 at its ends.
TEST(Easing, EndsAreExact) {
  for (auto curve : {backInCurve, backInOutCurve, backOutCurve}) {
    EXPECT_EQ(curve(0), 0.0f);
    EXPECT_EQ(curve(1), 1.0f);
  }
}

TEST(Easing, CurvesMatchTheirDefinitionsOverASweep) {
  // The in-out curve uses the larger overshoot 1.70158 * 1.525, about 2.595. The formulas are
  // worked out in double here, apart from the engine's float versions.
  const double s = 1.70158, s2 = s * 1.525;
  auto backIn = [&](double t) { return t * t * ((s + 1) * t - s); };
  auto backInOut = [&](double t) {
    t *= 2;
    if (t < 1) return 0.5 * t * t * ((s2 + 1) * t - s2);
    t -= 2;
    return 0.5 * (t * t * ((s2 + 1) * t + s2) + 2);
  };
  double lowest = 1;
  for (int i = 0; i <= 200; ++i) {
    double t = i / 200.0;
    EXPECT_NEAR(backInCurve(float(t)), backIn(t), 1e-5) << t;
    EXPECT_NEAR(backInOutCurve(float(t)), backInOut(t), 1e-5) << t;
    // back-in-out is point-symmetric about the middle
    EXPECT_NEAR(backInOutCurve(float(t)) + backInOutCurve(float(1 - t)), 1.0, 1e-5) << t;
    // The curve is lowest at t = 2s / (3(s + 1)), about 0.42. That is one of the sampled points,
    // so the sweep does meet the minimum of about -0.1.
    lowest = std::min(lowest, double(backInCurve(float(t))));
  }
  // the overshoot of s = 1.70158 is 10 %
  EXPECT_NEAR(lowest, -0.1, 2e-3);
}

// Ties the action to the curve: at frame f the action must feed f / 60 into it and scale the
// result by the distance, also where the curve leaves the range from 0 to 1. The last position is
// then checked without tolerance.
TEST(Easing, EasedActionFollowsTheCurveFrameByFrame) {
  Stage s;
  s.node->setPosition(0, 0);
  s.node->runAction(easeBackInOut(moveTo(1, {100, 0})));
  for (int f = 1; f <= 60; ++f) {
    s.h.frames(1);
    EXPECT_NEAR(s.node->getPositionX(), 100 * backInOutCurve(f / 60.0f), 1e-3) << "frame " << f;
  }
  EXPECT_EQ(s.node->getPositionX(), 100.0f);
}

TEST(Animate, ShowsFrameIAtIPerFrameAndRestores) {
  Stage s;
  auto sprite = Sprite::create("base.png");
  s.scene->addChild(sprite);
  sprite->runAction(animate({"a.png", "b.png", "c.png"}, 0.1, true));
  // The entry at index f - 1 is the picture after frame f, so seen[5] belongs to frame 6, where
  // 0.1 s has just been reached and b.png takes over.
  std::vector<std::string> seen;
  for (int f = 1; f <= 19; ++f) {
    s.h.frames(1);
    seen.push_back(sprite->getPicture());
  }
  // frames 1-5 a, 6-11 b, 12-17 c, then the original
  EXPECT_EQ(seen[0], "a.png");
  EXPECT_EQ(seen[4], "a.png");
  EXPECT_EQ(seen[5], "b.png");
  EXPECT_EQ(seen[10], "b.png");
  EXPECT_EQ(seen[11], "c.png");
  EXPECT_EQ(seen[16], "c.png");
  // Three pictures of 0.1 s end at frame 18. The true passed to animate brings back the picture
  // the sprite had before.
  EXPECT_EQ(seen[17], "base.png");
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
}

TEST(Animate, AsksForEveryFramesPictureAsItStarts) {
  // a content folder of four small frames
  std::string folder = (std::filesystem::temp_directory_path() / "bv-animate-XXXXXX").string();
  // mkdtemp creates the folder and writes its real name over the X characters, so folder is usable
  // only after this line.
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  std::vector<std::string> frames;
  // Sixteen pixels of one colour, enough for a 4x4 picture.
  const std::vector<uint32_t> pixels(16, 0xff336699u);
  for (int i = 1; i <= 4; ++i) {
    frames.push_back("water_" + std::to_string(i) + ".png");
    ASSERT_TRUE(writePng(folder + "/" + frames.back(), pixels.data(), 4, 4, 4));
  }
  {
    // The harness lives in a block of its own, so it is gone before the folder it reads from is
    // deleted.
    bvtest::SceneHarness::Options options;
    options.contentRoot = folder;
    bvtest::SceneHarness h(options);
    auto scene = Scene::create();
    h.run(scene);
    auto sprite = Sprite::create(frames[0]);
    scene->addChild(sprite);
    sprite->runAction(animate(frames, 0.5));
    // One frame is enough for the check: at 0.5 s a picture, the second is not due until frame 30,
    // so finding all four in the cache shows they were asked for ahead of time.
    h.frames(1);
    // the later frames are on their way, decoded on the workers, long before they show
    EXPECT_EQ(sprite->getPicture(), frames[0]);
    TextureCache& cache = TextureCache::of(h.director());
    for (const std::string& name : frames) EXPECT_TRUE(cache.has(name)) << name;
  }
  std::error_code ec;
  // With an error code this call does not throw, so a folder that cannot be removed does not fail
  // the test.
  std::filesystem::remove_all(folder, ec);
}

TEST(Animate, WithoutRestoreKeepsTheLastFrame) {
  Stage s;
  auto sprite = Sprite::create("base.png");
  s.scene->addChild(sprite);
  // The third argument is left out, so after the 0.4 s of the two pictures b.png stays and
  // base.png does not come back.
  sprite->runAction(animate({"a.png", "b.png"}, 0.2));
  s.h.step(1);
  EXPECT_EQ(sprite->getPicture(), "b.png");
}

// A plain node has no picture to change. The action must leave a log line and end, not stay in the
// list of running actions.
TEST(Animate, OnANodeThatIsNoSpriteLogsAndDoesNothing) {
  Stage s;
  s.node->runAction(animate({"a.png"}, 0.1));
  s.h.step(0.5);
  EXPECT_TRUE(s.h.logContains("animate"));
  EXPECT_EQ(s.node->getNumberOfRunningActions(), 0);
}

TEST(ProgressFromTo, DrivesTheBar) {
  Stage s;
  auto bar = ProgressBar::create("bar.png", ProgressBar::Direction::FromBottom);
  s.scene->addChild(bar);
  bar->runAction(progressFromTo(1, 100, 0));
  s.h.frames(15);
  // After 15 of 60 frames the bar has gone a quarter of the way from 100 to 0, which is 75.
  EXPECT_NEAR(bar->getPercentage(), 75, 1e-3);
  s.h.frames(45);
  EXPECT_EQ(bar->getPercentage(), 0.0f);
}

TEST(ActionLife, ActionRunBeforeEnteringStartsWhenTheNodeEnters) {
  Stage s;
  auto n = Node::create();
  n->runAction(moveTo(1, {100, 0}));
  n->setPosition(40, 0);  // set after runAction, before entering: the move starts from here
  // Time does not count while the node is outside the scene: after 30 frames the move has not
  // begun, though it is already listed as running.
  s.h.frames(30);
  EXPECT_EQ(n->getPosition(), Vec2(40, 0));
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  s.scene->addChild(n);
  s.h.frames(30);
  // Half of the way from 40 to 100 is 70. A start taken when runAction was called would be 0 and
  // give 50.
  EXPECT_NEAR(n->getPositionX(), 70, 1e-3);
  s.h.frames(30);
  EXPECT_EQ(n->getPosition(), Vec2(100, 0));
}

TEST(ActionLife, RemovedNodeStopsAndResumesWhenAddedAgain) {
  Stage s;
  Ptr<Node> n = s.node;
  n->setPosition(0, 0);
  n->runAction(moveTo(1, {60, 0}));
  s.h.frames(30);
  n->removeFromParent();
  // The 60 frames outside the scene must not advance the move, which stands at 30 of 60 units.
  s.h.frames(60);
  EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
  s.scene->addChild(n);
  // The move goes on from frame 30 and needs 30 more: 29 bring it to 59 and the next one to
  // exactly 60. A restart from the present position would still be short of the target.
  s.h.frames(29);
  EXPECT_NEAR(n->getPositionX(), 59, 1e-3);
  s.h.frames(1);
  EXPECT_EQ(n->getPositionX(), 60.0f);
}

TEST(ActionLife, StopByTagAndStopAll) {
  Stage s;
  Node& n = *s.node;
  // Two actions share tag 7 on purpose. Stopping the tag has to remove both, which takes the count
  // from 3 to 1.
  n.runAction(moveTo(1, {100, 100}), 7);
  n.runAction(fadeOut(1), 8);
  n.runAction(rotateBy(1, 90), 7);
  EXPECT_EQ(n.getNumberOfRunningActions(), 3);
  s.h.frames(30);
  n.stopActionByTag(7);
  EXPECT_EQ(n.getNumberOfRunningActions(), 1);
  Vec2 heldAt = n.getPosition();
  s.h.frames(10);
  // A stopped move stays where it is; it neither jumps to its target nor returns to its start.
  EXPECT_EQ(n.getPosition(), heldAt);
  // The fade has a different tag and goes on: after 40 of 60 frames the opacity is about 85.
  EXPECT_LT(n.getOpacity(), 127);
  n.stopAllActions();
  EXPECT_EQ(n.getNumberOfRunningActions(), 0);
  int opacity = n.getOpacity();
  s.h.frames(30);
  EXPECT_EQ(n.getOpacity(), opacity);
}

TEST(ActionLife, StopsAndRemovalFromInsideTheirOwnCalls) {
  Stage s;
  int after = 0;
  // a call that stops every action of its own node, the sequence it belongs to included
  s.node->runAction(sequence({delay(0.1), call([&] { s.node->stopAllActions(); }), call([&] { ++after; })}));
  // Added after the sequence, so stopAllActions is called while another action is still in the
  // node's list.
  s.node->runAction(repeatForever(rotateBy(1, 90)));
  s.h.frames(10);
  EXPECT_EQ(s.node->getNumberOfRunningActions(), 0);
  // The last call is an instant step and would have run in the same frame, so 0 shows that the
  // sequence broke off right after the stop.
  EXPECT_EQ(after, 0);

  // removeSelf drops the last reference to the node while its own action runs
  auto doomed = Node::create();
  bool laterStep = false;
  doomed->runAction(sequence({delay(0.1), removeSelf(), call([&] { laterStep = true; })}));
  s.scene->addChild(doomed);
  // The scene took its reference in addChild just above, so letting go of this one leaves the node
  // alive until removeSelf runs at 0.1 s. In the opposite order there would be no node to add.
  doomed = nullptr;
  s.h.frames(10);
  EXPECT_EQ(s.scene->getChildren().size(), 1u);  // only the stage's own node is left
  EXPECT_FALSE(laterStep);
}

// The two runs overlap, so progress and start values must be kept for each run and not in the
// shared recipe. After 60 frames the first node has finished both steps, while the second has just
// ended its move, at 100 + 10, and has not begun to fade.
TEST(ActionLife, OneRecipeRunsOnSeveralNodesIndependently) {
  Stage s;
  auto recipe = sequence({moveBy(0.5, {10, 0}), fadeOut(0.5)});
  auto a = Node::create(), b = Node::create();
  a->setPosition(0, 0);
  b->setPosition(100, 0);
  s.scene->addChild(a);
  s.scene->addChild(b);
  a->runAction(recipe);
  s.h.frames(30);
  b->runAction(recipe);
  s.h.frames(30);
  EXPECT_EQ(a->getPosition(), Vec2(10, 0));
  EXPECT_EQ(a->getOpacity(), 0);
  EXPECT_EQ(b->getPosition(), Vec2(110, 0));
  EXPECT_EQ(b->getOpacity(), 255);
}

TEST(ActionLife, NullActionsAreRefusedWithALogLine) {
  Stage s;
  s.node->runAction(nullptr);
  // The test leaves open whether the move behind the null still runs. It would last 0.1 s, six
  // frames, so either way nothing may be running afterwards.
  s.node->runAction(sequence({nullptr, moveBy(0.1, {1, 0})}));
  s.h.frames(6);
  EXPECT_TRUE(s.h.logContains("null action"));
  EXPECT_EQ(s.node->getNumberOfRunningActions(), 0);
}

}  // namespace

// Work started in one call lands on the same frame on every node, whether a node comes before
// or after the caller in the director's registry: here `early` was registered before the node
// whose callback starts it, `late` after.
TEST(ActionLife, WorkStartedTogetherRunsOnTheSameFrameWhateverTheRegistryOrder) {
  struct Case {
    const char* name;
    // on `caller`, at 0.1 s: runs `start` from one of the frame's stages
    std::function<void(Node& caller, std::function<void()> start)> from;
    // Both callers fire at 0.1 s, frame 6. Work started from a schedule already counts in that
    // frame, while work started from an action's call counts from the next one.
    int firstFrame;  // the frame (from 1) the started work first counts
  } cases[] = {
      {"an action's call",
       [](Node& c, std::function<void()> start) {
         c.runAction(sequence({delay(0.1), call(std::move(start))}));
       },
       7},
      {"a schedule", [](Node& c, std::function<void()> start) { c.scheduleOnce(start, 0.1, "start"); },
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    auto early = Node::create(), caller = Node::create(), late = Node::create();
    for (auto* n : {&early, &caller, &late}) s.scene->addChild(*n);
    // The long delay does nothing visible. It registers early before the caller's own action or
    // schedule does; the same delay on late, further down, comes after it.
    early->runAction(delay(100));
    std::vector<std::string> fired;
    int frame = 0;
    // The started work captures frame by reference, so each mark records the loop's frame at the
    // moment it fires, not the one in which it was set up.
    c.from(*caller, [&] {
      for (Node* n : {early.get(), late.get()}) {
        n->runAction(moveBy(1, {60, 0}));
        // n is captured by value, since the loop variable is gone by the time the mark fires 0.05
        // s later.
        n->scheduleOnce([&, n] { fired.push_back((n == early.get() ? "early " : "late ") +
                                                 std::to_string(frame)); },
                        0.05, "mark");
      }
    });
    late->runAction(delay(100));
    // 80 frames leave room for the one-second move even when it first counts in frame 7 and ends
    // in frame 66.
    for (frame = 1; frame <= 80; ++frame) {
      s.h.frames(1);
      SCOPED_TRACE("frame " + std::to_string(frame));
      // Compared without tolerance on every frame, so a lead of a single frame by either node ends
      // the test there.
      ASSERT_EQ(early->getPositionX(), late->getPositionX());
      if (frame == c.firstFrame) {
        EXPECT_GT(early->getPositionX(), 0);
      } else if (frame == c.firstFrame - 1) {
        // Together with the check above, this pins the start to one frame: nothing has moved in
        // the frame before it.
        EXPECT_EQ(early->getPositionX(), 0);
      }
    }
    EXPECT_EQ(early->getPositionX(), 60);
    ASSERT_EQ(fired.size(), 2u);
    // Which of the two marks fires first is not fixed, so only the parts from the space on, the
    // frame numbers, are compared.
    EXPECT_EQ(fired[0].substr(fired[0].find(' ')), fired[1].substr(fired[1].find(' ')));
  }
}
