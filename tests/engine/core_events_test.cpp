// Input: dispatch order, claiming, tracking, listener and global switches, keys.
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "tests/engine/core_util.h"

using namespace bv;
using coretest::Stage;

namespace {

// every callback writes "<node> <phase>" into one order log
struct Recorder {
  std::vector<std::string> log;

  std::shared_ptr<TouchOneByOneListener> oneByOne(Node& n, const std::string& name, bool take,
                                                  bool swallow) {
    auto l = TouchOneByOneListener::create();
    l->swallowTouches = swallow;
    l->onTouchBegan = [this, name, take](const Touch&) {
      log.push_back(name + " began");
      return take;
    };
    l->onTouchMoved = [this, name](const Touch&) { log.push_back(name + " moved"); };
    l->onTouchEnded = [this, name](const Touch&) { log.push_back(name + " ended"); };
    l->onTouchCancelled = [this, name](const Touch&) { log.push_back(name + " cancelled"); };
    n.addListener(l);
    return l;
  }

  std::shared_ptr<TouchAllAtOnceListener> allAtOnce(Node& n, const std::string& name) {
    auto l = TouchAllAtOnceListener::create();
    auto rec = [this, name](const char* phase) {
      return [this, name, phase](const std::vector<Touch>& t) {
        log.push_back(name + " " + phase + (t.size() == 1 ? "" : " (touch count wrong)"));
      };
    };
    l->onTouchesBegan = rec("began");
    l->onTouchesMoved = rec("moved");
    l->onTouchesEnded = rec("ended");
    l->onTouchesCancelled = rec("cancelled");
    n.addListener(l);
    return l;
  }

  std::shared_ptr<KeyboardListener> keys(Node& n, const std::string& name) {
    auto l = KeyboardListener::create();
    l->onKeyPressed = [this, name](KeyCode) { log.push_back(name + " pressed"); };
    l->onKeyReleased = [this, name](KeyCode) { log.push_back(name + " released"); };
    n.addListener(l);
    return l;
  }

  std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Lines = std::vector<std::string>;

Node* child(Node& parent, int z = 0, float globalZ = 0) {
  auto n = Node::create();
  n->setGlobalZOrder(globalZ);
  parent.addChild(n, z);
  return n.get();
}

TEST(Dispatch, FrontMostFirstByGlobalZThenTreeOrder) {
  Stage s;
  Recorder r;
  Node& root = *s.scene;
  Node* back = child(root, -5);
  Node* a = child(root, 0);
  Node* aKid = child(*a, 0);
  Node* aKidBehind = child(*a, -1);  // drawn behind its parent
  Node* b = child(root, 0);          // same z as a, added later: in front of a
  Node* onTop = child(root, -10, 100);  // global z puts it above everything
  r.oneByOne(*back, "back", true, false);
  r.oneByOne(*a, "a", true, false);
  r.oneByOne(*aKid, "aKid", true, false);
  r.oneByOne(*aKidBehind, "aKidBehind", true, false);
  r.oneByOne(*b, "b", true, false);
  r.oneByOne(*onTop, "onTop", true, false);
  r.allAtOnce(*back, "all-back");
  r.allAtOnce(*b, "all-b");
  s.h.down({1, 1});
  EXPECT_EQ(r.take(), (Lines{"onTop began", "b began", "aKid began", "a began", "aKidBehind began",
                           "back began", "all-b began", "all-back began"}));
}

TEST(Dispatch, AClaimedTouchReachesOnlyItsClaimer) {
  Stage s;
  Recorder r;
  Node* behind = child(*s.scene);
  Node* menu = child(*s.scene);
  Node* front = child(*s.scene);
  r.allAtOnce(*front, "all-front");  // in front of the menu, yet an all-at-once listener
  r.oneByOne(*menu, "menu", true, true);
  r.oneByOne(*behind, "behind", true, false);
  s.h.down({1, 1});
  s.h.move({2, 2});
  s.h.up({2, 2});
  EXPECT_EQ(r.take(), (Lines{"menu began", "menu moved", "menu ended"}));
}

TEST(Dispatch, TakingWithoutSwallowingSharesTheTouch) {
  Stage s;
  Recorder r;
  Node* behind = child(*s.scene);
  Node* scroller = child(*s.scene);
  Node* ignorer = child(*s.scene);
  r.oneByOne(*ignorer, "ignorer", false, true);  // swallows, but does not take this touch
  r.oneByOne(*scroller, "scroller", true, false);
  r.oneByOne(*behind, "behind", false, false);
  r.allAtOnce(*behind, "all");
  s.h.down({1, 1});
  s.h.move({2, 2});
  s.h.up({2, 2});
  EXPECT_EQ(r.take(), (Lines{"ignorer began", "scroller began", "behind began", "all began",
                           "scroller moved", "all moved", "scroller ended", "all ended"}));
}

TEST(Dispatch, TouchCarriesItsStartAndPreviousPoints) {
  Stage s;
  std::vector<Touch> seen;
  auto l = TouchAllAtOnceListener::create();
  auto keep = [&](const std::vector<Touch>& t) { seen.push_back(t.front()); };
  l->onTouchesBegan = l->onTouchesMoved = l->onTouchesEnded = keep;
  s.node->addListener(l);
  s.h.drag({10, 10}, {30, 50}, 2);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].getLocation(), Vec2(10, 10));
  EXPECT_EQ(seen[2].getLocation(), Vec2(30, 50));
  EXPECT_EQ(seen[2].getPreviousLocation(), Vec2(20, 30));
  EXPECT_EQ(seen[2].getStartLocation(), Vec2(10, 10));
  EXPECT_EQ(seen[3].getPreviousLocation(), Vec2(30, 50));
}

TEST(Dispatch, TouchesArriveInTheSceneCoordinatesOfASqueezedScene) {
  Stage s;
  s.scene->setScale(1, 0.5f);  // the banner squeeze: about the scene's centre
  s.node->setAnchorPoint({0, 0});
  s.node->setPosition(100, 100);
  std::vector<Touch> seen;
  auto l = TouchAllAtOnceListener::create();
  l->onTouchesBegan = l->onTouchesMoved = [&](const std::vector<Touch>& t) { seen.push_back(t.front()); };
  s.node->addListener(l);
  s.h.down({320, 852});  // the view point where the scene's (320, 1136) is drawn
  s.h.move({330, 568});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].getLocation(), Vec2(330, 568));
  EXPECT_NEAR(seen[1].getStartLocation().y, 1136, 1e-3);
  EXPECT_NEAR(seen[1].getPreviousLocation().y, 1136, 1e-3);
  Vec2 local = s.node->convertTouchToNodeSpace(seen[0]);
  EXPECT_NEAR(local.x, 220, 1e-3);
  EXPECT_NEAR(local.y, 1036, 1e-3);
}

TEST(Dispatch, DownAndUpQueuedInOneFrameBothArriveInOrder) {
  Stage s;
  Recorder r;
  r.allAtOnce(*s.node, "all");
  r.oneByOne(*s.node, "one", true, false);
  s.h.director().queueTouch(TouchPhase::Began, 0, {5, 5});
  s.h.director().queueTouch(TouchPhase::Ended, 0, {5, 5});
  s.h.frames(1);
  EXPECT_EQ(r.take(), (Lines{"one began", "all began", "one ended", "all ended"}));
}

TEST(Dispatch, HiddenAndDetachedNodesAreSkipped) {
  Stage s;
  Recorder r;
  Node* hiddenParent = child(*s.scene);
  Node* inside = child(*hiddenParent);
  Node* leaving = child(*s.scene);
  r.allAtOnce(*inside, "inside");
  r.allAtOnce(*leaving, "leaving");
  r.allAtOnce(*s.node, "stage");
  hiddenParent->setVisible(false);
  Ptr<Node> keep = leaving;
  leaving->removeFromParent();
  s.h.tap({1, 1});
  EXPECT_EQ(r.take(), (Lines{"stage began", "stage ended"}));
  hiddenParent->setVisible(true);
  s.h.tap({1, 1});
  EXPECT_EQ(r.take(), (Lines{"inside began", "stage began", "inside ended", "stage ended"}));
}

TEST(Dispatch, AHandlerRemovingANodeFurtherBackStopsItsDelivery) {
  Stage s;
  Recorder r;
  Node* victim = child(*s.scene);
  Node* front = child(*s.scene);
  r.allAtOnce(*victim, "victim");
  auto l = TouchAllAtOnceListener::create();
  l->onTouchesBegan = [&](const std::vector<Touch>&) {
    r.log.push_back("front began");
    victim->removeFromParent();  // the victim dies here, while the dispatch still holds it
  };
  front->addListener(l);
  s.h.down({1, 1});
  EXPECT_EQ(r.take(), (Lines{"front began"}));
}

TEST(Switches, AListenerSwitchedOffHearsNothingUntilOnAgain) {
  Stage s;
  Recorder r;
  auto one = r.oneByOne(*s.node, "one", true, true);
  auto all = r.allAtOnce(*s.scene, "all");
  one->setEnabled(false);
  s.h.tap({1, 1});
  EXPECT_EQ(r.take(), (Lines{"all began", "all ended"}));
  all->setEnabled(false);
  one->setEnabled(true);
  s.h.tap({1, 1});
  EXPECT_EQ(r.take(), (Lines{"one began", "one ended"}));
}

TEST(Switches, GlobalSwitchDropsInputRatherThanHoldingIt) {
  Stage s;
  Recorder r;
  r.allAtOnce(*s.node, "all");
  r.keys(*s.node, "keys");
  s.h.director().setInputEnabled(false);
  s.h.tap({1, 1});
  s.h.back();
  EXPECT_TRUE(r.take().empty());
  s.h.director().setInputEnabled(true);
  s.h.frames(2);
  EXPECT_TRUE(r.take().empty());  // nothing was kept for later
  s.h.tap({1, 1});
  EXPECT_EQ(r.take(), (Lines{"all began", "all ended"}));
}

TEST(Switches, SwitchingOffInsideAHandlerDropsTheRestOfTheFrame) {
  Stage s;
  Recorder r;
  auto l = TouchAllAtOnceListener::create();
  l->onTouchesBegan = [&](const std::vector<Touch>&) {
    r.log.push_back("began");
    s.h.director().setInputEnabled(false);
  };
  l->onTouchesEnded = [&](const std::vector<Touch>&) { r.log.push_back("ended"); };
  s.node->addListener(l);
  s.h.director().queueTouch(TouchPhase::Began, 0, {1, 1});
  s.h.director().queueTouch(TouchPhase::Ended, 0, {1, 1});
  s.h.frames(1);
  EXPECT_EQ(r.take(), (Lines{"began"}));
}

TEST(Switches, AClaimedTouchThatEndsWhileInputIsOffIsCancelled) {
  Stage s;
  Recorder r;
  r.oneByOne(*s.node, "menu", true, true);
  s.h.down({1, 1});
  s.h.director().setInputEnabled(false);
  s.h.up({1, 1});
  s.h.director().setInputEnabled(true);
  s.h.move({1, 1});  // the old touch is over: nobody tracks it any more
  EXPECT_EQ(r.take(), (Lines{"menu began", "menu cancelled"}));
}

TEST(Keys, BackIsAPressThenARelease) {
  Stage s;
  Recorder r;
  r.keys(*s.node, "front");
  r.keys(*s.scene, "scene");
  s.h.back();
  EXPECT_EQ(r.take(), (Lines{"front pressed", "scene pressed", "front released", "scene released"}));
  s.h.director().queueKey(KeyCode::Back, true);
  s.h.frames(1);
  EXPECT_EQ(r.take(), (Lines{"front pressed", "scene pressed"}));
  s.h.director().queueKey(KeyCode::Back, false);
  s.h.frames(1);
  EXPECT_EQ(r.take(), (Lines{"front released", "scene released"}));
}

TEST(Keys, ASwitchedOffKeyboardListenerIsSkipped) {
  Stage s;
  Recorder r;
  auto k = r.keys(*s.node, "k");
  k->setEnabled(false);
  s.h.back();
  EXPECT_TRUE(r.take().empty());
}

}  // namespace
