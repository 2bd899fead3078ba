// Scheduler: firing frames, carry-over, keys, cancelling, repeat counts, life with the node.
#include <gtest/gtest.h>

#include "tests/engine/core_util.h"

using namespace bv;
using coretest::Stage;

namespace {

// frames (1-based) in which callbacks fired
struct Firings {
  explicit Firings(Stage& stage) : s(stage) {}
  Stage& s;
  std::vector<int> frames;
  std::function<void()> once() {
    // Captures `this`, so the Firings must stay in place for as long as the stage can still fire
    // the callback.
    return [this] { frames.push_back(frame()); };
  }
  std::function<void(float)> every() {
    return [this](float) { frames.push_back(frame()); };
  }
  // The count already includes the running frame: a callback fired in the first frame records 1.
  int frame() const { return int(s.h.director().frameCount()); }
};

struct ScheduleCase {
  const char* name;
  // Negative picks scheduleOnce, 0 fires on every frame, and a positive value is the gap in
  // seconds.
  double interval;
  // Firings after the first, so 3 gives four. The scheduleOnce rows don't pass it on, but their 0
  // still turns on the isScheduled check.
  unsigned repeat;
  double delay;
  std::vector<int> expected;  // firing frames within the first 80
};

// At 60 frames a second, 0.125 s is 7.5 frames. The first firing lands in frame 8, half a frame
// late, and that half counts towards the next, due at 15 and then 22.5, hence 23. Restarting the
// count at each firing would give 8, 16, 24.
const ScheduleCase kScheduleCases[] = {
    {"once after one second", -1, 0, 1.0, {60}},
    {"once inside a frame", -1, 0, 0.125, {8}},
    {"once at once", -1, 0, 0, {1}},
    {"interval with a repeat count", 0.25, 3, 0.5, {30, 45, 60, 75}},
    {"interval carries the excess over", 0.125, kRepeatForever, 0.125, {8, 15, 23, 30, 38, 45, 53, 60, 68, 75}},
    {"every frame after a delay", 0, 4, 1.0, {60, 61, 62, 63, 64}},
    {"repeat zero fires once", 0.5, 0, 0.25, {15}},
};

class ScheduleTable : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(ScheduleTable, FiresOnTheseFrames) {
  const ScheduleCase& c = GetParam();
  Stage s;
  Firings f{s};
  if (c.interval < 0)
    s.node->scheduleOnce(f.once(), c.delay, "k");
  else
    s.node->schedule(f.every(), c.interval, c.repeat, c.delay, "k");
  // Every finite row has ended by frame 75, so its key must be gone by now; the endless row is
  // next due at 82.5 frames, outside the window.
  s.h.frames(80);
  EXPECT_EQ(f.frames, c.expected);
  if (c.repeat != kRepeatForever) {
    EXPECT_FALSE(s.node->isScheduled("k"));
  }
}

INSTANTIATE_TEST_SUITE_P(Core, ScheduleTable, ::testing::ValuesIn(kScheduleCases), [](const auto& info) {
  std::string name;
  // GoogleTest does not accept spaces in test names. The cast is needed because isalnum is
  // undefined for negative char values.
  for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

TEST(Scheduler, ShortFormFiresEveryIntervalFirstAfterOne) {
  Stage s;
  Firings f{s};
  s.node->schedule(f.every(), 0.5, "tick");
  s.h.step(2);
  EXPECT_EQ(f.frames, (std::vector<int>{30, 60, 90, 120}));
  EXPECT_TRUE(s.node->isScheduled("tick"));
}

TEST(Scheduler, UpdateEveryFrameWithTheFrameTime) {
  struct Ticker : Node {
    std::vector<float> dts;
    void update(float dt) override { dts.push_back(dt); }
  };
  Stage s;
  auto t = make<Ticker>();
  s.scene->addChild(t);
  t->scheduleUpdate();
  s.h.frames(3);
  ASSERT_EQ(t->dts.size(), 3u);
  EXPECT_FLOAT_EQ(t->dts[0], 1 / 60.0f);
  t->unscheduleUpdate();
  s.h.frames(3);
  EXPECT_EQ(t->dts.size(), 3u);
}

TEST(Scheduler, AKeyedScheduleReplacesItsNamesake) {
  Stage s;
  std::vector<std::string> fired;
  s.node->scheduleOnce([&] { fired.push_back("first"); }, 1.0, "k");
  s.h.step(0.5);
  s.node->scheduleOnce([&] { fired.push_back("second"); }, 1.0, "k");
  // Now at 1.25 s: the first callback would have fired at 1.0, while the second, counted from its
  // own scheduling at 0.5, is due at 1.5.
  s.h.step(0.75);
  EXPECT_TRUE(fired.empty());
  s.h.step(0.25);
  EXPECT_EQ(fired, (std::vector<std::string>{"second"}));
}

TEST(Scheduler, UnkeyedSchedulesNeverReplaceEachOther) {
  Stage s;
  int a = 0, b = 0;
  s.node->scheduleOnce([&] { ++a; }, 0.5, "");
  s.node->scheduleOnce([&] { ++b; }, 0.5, "");
  s.h.step(0.5);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

TEST(Scheduler, CancelledInsideAnotherCallbackOfTheSameFrame) {
  Stage s;
  auto other = Node::create();
  s.scene->addChild(other);
  int sameNode = 0, otherNode = 0;
  // all three are due in frame 30; the first one cancels the other two before they fire
  s.node->scheduleOnce([&] {
    s.node->unschedule("later");
    other->unschedule("elsewhere");
  }, 0.5, "first");
  // Has to be scheduled after "first": the test relies on callbacks due in one frame running in
  // that order.
  s.node->scheduleOnce([&] { ++sameNode; }, 0.5, "later");
  other->scheduleOnce([&] { ++otherNode; }, 0.5, "elsewhere");
  s.h.step(1);
  EXPECT_EQ(sameNode, 0);
  EXPECT_EQ(otherNode, 0);
  EXPECT_FALSE(s.node->isScheduled("later"));
}

TEST(Scheduler, CallbacksThatCancelOrRenewThemselves) {
  Stage s;
  Firings f{s};
  int ticks = 0;
  s.node->schedule([&](float) {
    if (++ticks == 3) s.node->unschedule("tick");
  }, 0.1, "tick");
  // a once-callback that schedules its own key again: a chain one second apart
  std::function<void()> chain = [&] {
    f.frames.push_back(f.frame());
    // The third firing schedules nothing, so the chain ends at frame 180 and its key is free.
    if (f.frames.size() < 3) s.node->scheduleOnce(chain, 1.0, "chain");
  };
  s.node->scheduleOnce(chain, 1.0, "chain");
  s.h.step(4);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(f.frames, (std::vector<int>{60, 120, 180}));
  EXPECT_FALSE(s.node->isScheduled("chain"));
}

TEST(Scheduler, ScheduleMadeOffTheTreeCountsFromEntering) {
  Stage s;
  Firings f{s};
  auto n = Node::create();
  n->scheduleOnce(f.once(), 0.5, "k");
  s.h.step(1);
  EXPECT_TRUE(f.frames.empty());
  s.scene->addChild(n);  // enters after frame 60
  // 30 frames after entering gives frame 90; had the second off the tree counted, it would have
  // fired as soon as the node entered.
  s.h.step(1);
  EXPECT_EQ(f.frames, (std::vector<int>{90}));
}

TEST(Scheduler, PausedOffTheTreeAndGoneWithTheNode) {
  Stage s;
  int fired = 0;
  Ptr<Node> n = Node::create();
  s.scene->addChild(n);
  n->scheduleOnce([&] { ++fired; }, 1.0, "k");
  s.h.step(0.5);
  n->removeFromParent();
  s.h.step(2);
  EXPECT_EQ(fired, 0);
  s.scene->addChild(n);
  // The half second run before the removal is kept and the two seconds away are not counted, so
  // the remaining half is just enough.
  s.h.step(0.5);
  EXPECT_EQ(fired, 1);

  // a node that dies takes its schedules with it
  auto doomed = Node::create();
  s.scene->addChild(doomed);
  doomed->schedule([&](float) { ++fired; }, 0, "every frame");
  // Two frames add two firings to the one above, making 3.
  s.h.frames(2);
  EXPECT_EQ(fired, 3);
  doomed->removeFromParent();
  doomed = nullptr;
  s.h.frames(5);
  EXPECT_EQ(fired, 3);
}

TEST(Scheduler, ACallbackRemovingItsOwnNode) {
  Stage s;
  int fired = 0;
  auto n = Node::create();
  s.scene->addChild(n);
  // A raw pointer, because a captured Ptr would keep the node alive and defeat the test.
  Node* raw = n.get();
  n->scheduleOnce([&, raw] {
    raw->removeFromParent();  // drops the last reference while the callback runs
    ++fired;
  }, 0.1, "k");
  // Due in the same frame, but the node is gone by its turn, so the total stays at 1.
  raw->scheduleOnce([&] { ++fired; }, 0.1, "same frame, after");
  n = nullptr;
  s.h.step(1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(s.scene->getChildren().size(), 1u);
}

TEST(Scheduler, UnscheduleAllStopsEverything) {
  Stage s;
  int fired = 0;
  s.node->schedule([&](float) { ++fired; }, 0, "a");
  s.node->scheduleOnce([&] { ++fired; }, 0.5, "b");
  // "a" fires in both frames, while "b" is not due until frame 30, so the count must stay at 2.
  s.h.frames(2);
  s.node->unscheduleAllCallbacks();
  s.h.step(1);
  EXPECT_EQ(fired, 2);
  EXPECT_FALSE(s.node->isScheduled("a"));
  EXPECT_FALSE(s.node->isScheduled("b"));
}

}  // namespace
