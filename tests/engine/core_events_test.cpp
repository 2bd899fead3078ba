// Input: dispatch order, claiming, tracking, listener and global switches, keys.
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "tests/engine/core_util.h"

using namespace bv;
using coretest::Stage;

namespace {

// every callback writes "<node> <phase>" into one order log
struct Recorder {
  // The listener callbacks capture this and append here, so a Recorder has to stay at one address
  // for as long as its listeners can be called; a copy or a move would leave them writing to the
  // old object.
  std::vector<std::string> log;

  // The flag take is what every began callback returns, so the caller decides in advance whether
  // this listener accepts its touches. Inside this function the parameter hides the method take().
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

  // Each callback also checks that it was handed exactly one touch. Any other count adds a suffix
  // to the log line, so the plain order comparison in a test fails without a separate assertion.
  std::shared_ptr<TouchAllAtOnceListener> allAtOnce(Node& n, const std::string& name) {
    auto l = TouchAllAtOnceListener::create();
    // The inner lambda keeps phase as a bare pointer, which holds because each call below passes a
    // string literal. Pass only strings that outlive the listener.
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

  // The key code is ignored, so a log line tells that a key arrived and in which phase, but not
  // which key it was.
  std::shared_ptr<KeyboardListener> keys(Node& n, const std::string& name) {
    auto l = KeyboardListener::create();
    l->onKeyPressed = [this, name](KeyCode) { log.push_back(name + " pressed"); };
    l->onKeyReleased = [this, name](KeyCode) { log.push_back(name + " released"); };
    n.addListener(l);
    return l;
  }

  // Hands over the lines and leaves the log empty, so that consecutive expectations in one test
  // each see only what happened since the last call.
  std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Lines = std::vector<std::string>;

// The returned pointer does not own the node: once the local reference goes, the parent's child
// list keeps it alive. It dangles after the node is removed, unless the test takes a Ptr first.
Node* child(Node& parent, int z = 0, float globalZ = 0) {
  auto n = Node::create();
  n->setGlobalZOrder(globalZ);
  parent.addChild(n, z);
  return n.get();
}

// Touch order is the reverse of drawing order. The tree draws back, aKidBehind, a, aKid, b and
// then onTop, so the touch visits them from onTop down to back. Every listener takes the touch but
// none swallows it, which is why the whole chain gets to hear it.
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
  // These two share nodes with one-by-one listeners to show that the kinds are served in two
  // passes: even the rearmost one-by-one listener comes before the frontmost all-at-once one.
  // Within the second pass, b again precedes back.
  r.allAtOnce(*back, "all-back");
  r.allAtOnce(*b, "all-b");
  s.h.down({1, 1});
  EXPECT_EQ(r.take(), (Lines{"onTop began", "b began", "aKid began", "a began", "aKidBehind began",
                           "back began", "all-b began", "all-back began"}));
}

// The menu both takes and swallows, so from its began onwards the move and the end go to it alone.
// The all-at-once listener loses the touch even though its node is in front, because one-by-one
// listeners are asked first.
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

// Two things are needed to claim a touch: returning true and having swallowTouches set. The
// ignorer swallows but returns false, so the touch passes on and the ignorer hears no more of it.
// The scroller returns true without swallowing, so it gets the move and the end while the
// all-at-once listener gets them too.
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
  // One closure serves three phases and copies each touch, so the indices in seen run across the
  // whole gesture rather than within a phase.
  auto keep = [&](const std::vector<Touch>& t) { seen.push_back(t.front()); };
  l->onTouchesBegan = l->onTouchesMoved = l->onTouchesEnded = keep;
  s.node->addListener(l);
  // Two steps from (10, 10) to (30, 50) give four touches: began at (10, 10), moved to (20, 30),
  // moved to (30, 50), ended at (30, 50). The second move therefore has (20, 30) as its previous
  // point, and the end has its own location.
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
  // The squeeze halves distances from y = 568, so going back to scene coordinates doubles them:
  // 568 + (852 - 568) / 0.5 = 1136. The x value is unchanged because that scale is 1.
  s.h.down({320, 852});  // the view point where the scene's (320, 1136) is drawn
  s.h.move({330, 568});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].getLocation(), Vec2(330, 568));
  // The start and previous points have to be converted as well as the location. Left in view
  // coordinates they would read 852 here.
  EXPECT_NEAR(seen[1].getStartLocation().y, 1136, 1e-3);
  EXPECT_NEAR(seen[1].getPreviousLocation().y, 1136, 1e-3);
  // The node's corner sits at (100, 100) with no scale of its own, so the scene point (320, 1136)
  // becomes (220, 1036) in the node.
  Vec2 local = s.node->convertTouchToNodeSpace(seen[0]);
  EXPECT_NEAR(local.x, 220, 1e-3);
  EXPECT_NEAR(local.y, 1036, 1e-3);
}

TEST(Dispatch, DownAndUpQueuedInOneFrameBothArriveInOrder) {
  Stage s;
  Recorder r;
  r.allAtOnce(*s.node, "all");
  r.oneByOne(*s.node, "one", true, false);
  // Both phases are queued before any frame runs. The expected order shows that the first touch
  // goes through both kinds of listener before the second one starts, rather than each listener
  // draining the queue in turn.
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
  // This reference keeps the node and its listener alive after the removal, so the test is about
  // being detached, not about being destroyed.
  Ptr<Node> keep = leaving;
  leaving->removeFromParent();
  s.h.tap({1, 1});
  EXPECT_EQ(r.take(), (Lines{"stage began", "stage ended"}));
  // Only the parent was hidden, and inside never had its own flag changed. Showing the parent
  // again is enough to bring the listener back, with no need to add it anew.
  hiddenParent->setVisible(true);
  s.h.tap({1, 1});
  EXPECT_EQ(r.take(), (Lines{"inside began", "stage began", "inside ended", "stage ended"}));
}

// The victim is added first and so lies behind front, which means its turn is still to come when
// the front handler removes it. Swapping the two child() calls would let the victim hear the touch
// before it dies.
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
  // This listener takes and swallows, so the lines heard from "all" prove that a disabled listener
  // neither hears a touch nor blocks it for others.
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
  // These frames give any held-back tap or key a chance to come out before the log is checked.
  // Without them an empty log would prove little.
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
  // Both touches must be waiting in the same frame, so that the ended one is still undelivered
  // when the began handler turns input off.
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
  // The finger lifts while input is off, yet the listener that took the touch must still learn
  // that it is over. It hears a cancel in place of the end, so it is not left waiting in a pressed
  // state.
  s.h.up({1, 1});
  s.h.director().setInputEnabled(true);
  s.h.move({1, 1});  // the old touch is over: nobody tracks it any more
  EXPECT_EQ(r.take(), (Lines{"menu began", "menu cancelled"}));
}

// Keys go front to back like touches, but both listeners hear each one. The whole press is
// delivered before the release begins. The second half queues press and release by hand in
// separate frames, showing that neither depends on the other being in the same frame.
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


// --- a listener that follows one finger ---

struct FingerStep {
  // The finger matters only for Down, Move, Up and Cancel. The switches and CancelAll ignore it,
  // so those steps are written with the operation alone.
  enum Op { Down, Move, Up, Cancel, ListenerOff, ListenerOn, InputOff, InputOn, CancelAll } op;
  int finger = 0;
};

struct FollowCase {
  const char* name;
  std::vector<FingerStep> steps;
  Lines heard;  // "<phase> <finger>"
};

TEST(OneFinger, FollowsTheFirstFingerAndHearsItsEndWhateverHappens) {
  using F = FingerStep;
  // In the second case finger 1 goes down while 0 is followed, so its began goes unheard and so do
  // its later move and end, even though 0 has been lifted by then. Finger 2 starts with the
  // listener free and is heard. A listener thus never gets a move or an end without the matching
  // began.
  const FollowCase cases[] = {
      {"a second finger is unheard while the first is down",
       {{F::Down, 0}, {F::Down, 1}, {F::Move, 1}, {F::Move, 0}, {F::Up, 1}, {F::Up, 0}},
       {"began 0", "moved 0", "ended 0"}},
      {"the second finger stays unheard after the first is lifted; a new one is heard",
       {{F::Down, 0}, {F::Down, 1}, {F::Up, 0}, {F::Move, 1}, {F::Up, 1}, {F::Down, 2}},
       {"began 0", "ended 0", "began 2"}},
      {"a finger that is not the first can be the one followed",
       {{F::Down, 3}, {F::Down, 0}, {F::Move, 3}, {F::Up, 0}, {F::Up, 3}},
       {"began 3", "moved 3", "ended 3"}},
      {"a cancel ends the followed finger and frees the listener",
       {{F::Down, 0}, {F::Cancel, 0}, {F::Down, 1}},
       {"began 0", "cancelled 0", "began 1"}},
      {"switched off meanwhile, the listener still hears its finger end, as cancelled",
       {{F::Down, 0}, {F::ListenerOff}, {F::Move, 0}, {F::Up, 0}, {F::ListenerOn}, {F::Down, 1}},
       {"began 0", "cancelled 0", "began 1"}},
      {"with input off the followed finger's end comes as cancelled",
       {{F::Down, 0}, {F::InputOff}, {F::Up, 0}, {F::InputOn}, {F::Down, 1}},
       {"began 0", "cancelled 0", "began 1"}},
      {"a finger that went down while the listener was off is never heard",
       {{F::ListenerOff}, {F::Down, 0}, {F::ListenerOn}, {F::Move, 0}, {F::Up, 0}, {F::Down, 1}},
       {"began 1"}},
      {"a new start of the followed finger, its end lost, cancels the old one first",
       {{F::Down, 0}, {F::Down, 0}, {F::Up, 0}},
       {"began 0", "cancelled 0", "began 0", "ended 0"}},
      {"cancelling every touch (the app goes to the background) ends the followed one at once",
       {{F::Down, 1}, {F::Down, 0}, {F::CancelAll}, {F::Up, 1}, {F::Down, 2}},
       {"began 1", "cancelled 1", "began 2"}},
      {"an end for a finger never put down is nobody's",
       {{F::Up, 4}, {F::Cancel, 5}, {F::Down, 0}},
       {"began 0"}},
  };
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Stage, listener and heard list are built anew for each case, so a finger still down at the
    // end of one case cannot be followed into the next.
    Stage s;
    Lines heard;
    auto l = TouchAllAtOnceListener::create();
    l->followsOneFinger = true;
    auto rec = [&heard](const char* phase) {
      return [&heard, phase](const std::vector<Touch>& t) {
        heard.push_back(std::string(phase) + " " + std::to_string(t.front().id));
      };
    };
    l->onTouchesBegan = rec("began");
    l->onTouchesMoved = rec("moved");
    l->onTouchesEnded = rec("ended");
    l->onTouchesCancelled = rec("cancelled");
    s.node->addListener(l);
    Director& d = s.h.director();
    for (const FingerStep& step : c.steps) {
      switch (step.op) {
        case F::Down: s.h.down({10, 10}, step.finger); break;
        case F::Move: s.h.move({12, 12}, step.finger); break;
        case F::Up: s.h.up({12, 12}, step.finger); break;
        case F::Cancel: s.h.cancel({12, 12}, step.finger); break;
        case F::ListenerOff: l->setEnabled(false); break;
        case F::ListenerOn: l->setEnabled(true); break;
        case F::InputOff: d.setInputEnabled(false); break;
        case F::InputOn: d.setInputEnabled(true); break;
        case F::CancelAll: d.cancelTouches(); break;
      }
      // The switch steps queue no touch, so this frame makes sure that time passes under the new
      // setting before the next step.
      s.h.frames(1);
    }
    EXPECT_EQ(heard, c.heard);
  }
}

TEST(OneFinger, PlainListenersStillHearEveryFinger) {
  Stage s;
  Recorder r;
  // followsOneFinger is left at its default here. The absence of the wrong-count suffix also shows
  // that two fingers arrive as two separate calls, not as one call with two touches.
  r.allAtOnce(*s.node, "all");
  s.h.down({1, 1}, 0);
  s.h.down({2, 2}, 1);
  s.h.up({1, 1}, 0);
  s.h.up({2, 2}, 1);
  EXPECT_EQ(r.take(), (Lines{"all began", "all began", "all ended", "all ended"}));
}

TEST(OneFinger, CancellingEveryTouchReachesTrackersAndEmptiesTheHeldList) {
  Stage s;
  Recorder r;
  r.oneByOne(*s.node, "menu", true, true);
  Director& d = s.h.director();
  // A one-by-one listener can take several fingers at once, each tracked by itself, so the cancel
  // below has to reach it twice.
  s.h.down({1, 1}, 0);
  s.h.down({5, 6}, 2);
  s.h.frames(1);
  ASSERT_EQ(d.heldTouches().size(), 2u);
  EXPECT_EQ(d.heldTouches()[1].id, 2);
  EXPECT_FLOAT_EQ(d.heldTouches()[1].point.y, 6);
  // The checks follow with no frame in between: the cancels are delivered inside this call, not
  // queued for later.
  d.cancelTouches();
  EXPECT_TRUE(d.heldTouches().empty());
  EXPECT_EQ(r.take(), (Lines{"menu began", "menu began", "menu cancelled", "menu cancelled"}));
}

TEST(OneFinger, ALeftSceneFollowsNothingAndTheNextFollowsAfresh) {
  Stage s;
  Lines heard;
  auto follower = [&heard](Node& n, const std::string& name) {
    auto l = TouchAllAtOnceListener::create();
    l->followsOneFinger = true;
    l->onTouchesBegan = [&heard, name](const std::vector<Touch>&) { heard.push_back(name + " began"); };
    l->onTouchesEnded = [&heard, name](const std::vector<Touch>&) { heard.push_back(name + " ended"); };
    l->onTouchesCancelled = [&heard, name](const std::vector<Touch>&) {
      heard.push_back(name + " cancelled");
    };
    n.addListener(l);
    return l;
  };
  // The listener is kept so that its state can be read after its scene has been replaced; -1 then
  // means that it follows no finger.
  auto first = follower(*s.node, "first");
  s.h.down({1, 1}, 0);
  auto next = Scene::create();
  follower(*next, "next");
  s.h.director().replaceScene(next);
  s.h.frames(1);
  EXPECT_EQ(first->followedFinger(), -1);
  s.h.up({1, 1}, 0);  // its finger began in the scene gone
  s.h.down({1, 1}, 1);
  // The first listener is let go without a callback: neither the scene change nor the later lift
  // of finger 0 adds a line. The next scene's listener hears nothing of finger 0 either, and
  // starts with finger 1.
  EXPECT_EQ(heard, (Lines{"first began", "next began"}));
}

TEST(OneFinger, AFollowedFingerGivesWayWhenTheListenerSaysSo) {
  Stage s;
  Lines heard;
  bool yields = true;
  auto l = TouchAllAtOnceListener::create();
  l->followsOneFinger = true;
  // The flag is captured by reference, so assigning to yields later changes the answer given for
  // the next finger that goes down. With true, finger 1 replaces 0; with false, finger 2 is turned
  // away.
  l->yieldsFinger = [&] { return yields; };
  l->onTouchesBegan = [&](const std::vector<Touch>& t) {
    heard.push_back("began " + std::to_string(t.front().id));
  };
  l->onTouchesEnded = [&](const std::vector<Touch>& t) {
    heard.push_back("ended " + std::to_string(t.front().id));
  };
  s.node->addListener(l);
  s.h.down({1, 1}, 0);
  s.h.down({2, 2}, 1);  // 0 gives way: its end is no longer heard
  yields = false;
  s.h.down({3, 3}, 2);  // 1 is kept
  // The followed finger is lifted last, so the ends of 0, which gave way, and of 2, which was
  // never taken up, both have the chance to be heard wrongly first.
  s.h.up({1, 1}, 0);
  s.h.up({3, 3}, 2);
  s.h.up({2, 2}, 1);
  EXPECT_EQ(heard, (Lines{"began 0", "began 1", "ended 1"}));
}

}  // namespace
