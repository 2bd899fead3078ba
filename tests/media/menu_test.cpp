// Menus in a running scene: which touches a menu claims (and so keeps from the scene's own
// listener), the selected picture while held, and which release runs a handler.
#include "engine/media/Menu.h"

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "tests/media/MediaTestUtil.h"

namespace {

using bv::Menu;
using bv::MenuItem;
using bv::Vec2;

// two 100 x 50 buttons, "a" centred at (200, 200) and "b" at (200, 300), in a menu at (0, 0)
struct MenuStage : bvtest::MediaStage {
  // Writes the pictures before creating the items that name them, then puts the menu and a plain
  // touch listener on the same layer. Each tap therefore leaves its trace in fired, in seen or in
  // neither. The lambdas capture this, so a stage must stay at the address where it was built.
  MenuStage() {
    writePicture("a.png", 100, 50);
    writePicture("a_on.png", 100, 50);
    writePicture("b.png", 100, 50);
    a = MenuItem::create("a.png", "a_on.png", [this](MenuItem* sender) { fired.push_back(sender); });
    // The empty second name gives "b" no selected picture, which the held-item test relies on.
    b = MenuItem::create("b.png", "", [this](MenuItem* sender) { fired.push_back(sender); });
    a->setPosition(200, 200);
    b->setPosition(200, 300);
    menu = Menu::create({a, b});
    menu->setPosition(0, 0);
    layer->addChild(menu);
    sceneTouches = bv::TouchAllAtOnceListener::create();
    sceneTouches->onTouchesBegan = [this](const std::vector<bv::Touch>&) { seen.push_back("began"); };
    sceneTouches->onTouchesEnded = [this](const std::vector<bv::Touch>&) { seen.push_back("ended"); };
    layer->addListener(sceneTouches);
  }

  bv::Ptr<MenuItem> a, b;
  bv::Ptr<Menu> menu;
  std::shared_ptr<bv::TouchAllAtOnceListener> sceneTouches;
  std::vector<std::string> seen;  // what the scene's own listener got
  // Raw pointers, kept for comparing identities only; they do not keep an item alive.
  std::vector<MenuItem*> fired;   // handler calls, by sender
};

// What one unclaimed tap leaves in seen.
const std::vector<std::string> kSceneGotIt{"began", "ended"};

TEST(Menu, ItemTakesItsNormalPicturesSize) {
  MenuStage s;
  EXPECT_EQ(s.a->getContentSize(), bv::Size(100, 50));
  // The position is the centre of the item: 200 - 100/2 = 150 and 200 - 50/2 = 175.
  EXPECT_EQ(s.a->getBoundingBox(), bv::Rect(150, 175, 100, 50));
  EXPECT_EQ(s.a->pictureName(), "a.png");
  s.writePicture("wide.png", 160, 40);
  s.a->setNormalPicture("wide.png");
  // The size follows the new picture at once, with no frame run in between.
  EXPECT_EQ(s.a->getContentSize(), bv::Size(160, 40));
}

TEST(Menu, ClaimsOnlyTouchesOnAnEnabledVisibleItem) {
  struct Case {
    const char* name;
    std::function<void(MenuStage&)> setUp;
    Vec2 tap;
    bool claimed;
  } cases[] = {
      {"on an item", [](MenuStage&) {}, {200, 200}, true},
      {"on an item's edge", [](MenuStage&) {}, {250, 225}, true},
      {"between the items", [](MenuStage&) {}, {200, 250}, false},
      {"far away", [](MenuStage&) {}, {500, 900}, false},
      {"on a disabled item", [](MenuStage& s) { s.a->setEnabled(false); }, {200, 200}, false},
      {"on a hidden item", [](MenuStage& s) { s.a->setVisible(false); }, {200, 200}, false},
      {"in a disabled menu", [](MenuStage& s) { s.menu->setEnabled(false); }, {200, 200}, false},
      {"in a hidden menu", [](MenuStage& s) { s.menu->setVisible(false); }, {200, 200}, false},
      {"where a moved menu put the item",
       [](MenuStage& s) { s.menu->setPosition(100, 0); }, {300, 200}, true},
      {"where a moved menu took the item from",
       [](MenuStage& s) { s.menu->setPosition(100, 0); }, {160, 200}, false},
      {"on a scaled-up item's new edge", [](MenuStage& s) { s.a->setScale(2); }, {290, 240}, true},
  };
  // Each case gets a new stage, so one setUp cannot affect the next. Item "a" covers x 150 to 250
  // and y 175 to 225, so the tap at (250, 225) hits its very corner and the border counts as
  // inside. Scaled by 2 it covers 100 to 300 and 150 to 250, which takes in (290, 240). With the
  // menu moved by 100 it covers x 250 to 350, so 300 hits and 160 misses.
  for (const auto& c : cases) {
    MenuStage s;
    c.setUp(s);
    s.harness.tap(c.tap);
    // A claimed tap must hide both its began and its ended from the scene's listener, and an
    // unclaimed one must deliver both.
    EXPECT_EQ(s.seen, c.claimed ? std::vector<std::string>{} : kSceneGotIt) << c.name;
    EXPECT_EQ(s.fired, c.claimed ? std::vector<MenuItem*>{s.a.get()} : std::vector<MenuItem*>{})
        << c.name;
  }
}

TEST(Menu, HeldItemShowsItsSelectedPicture) {
  MenuStage s;
  s.harness.down({200, 200});
  EXPECT_TRUE(s.a->isSelected());
  EXPECT_EQ(s.a->pictureName(), "a_on.png");
  EXPECT_TRUE(s.fired.empty()) << "nothing runs before the release";
  s.harness.up({200, 200});
  EXPECT_FALSE(s.a->isSelected());
  EXPECT_EQ(s.a->pictureName(), "a.png");

  // no selected picture: the normal one stays while held
  s.harness.down({200, 300});
  EXPECT_TRUE(s.b->isSelected());
  EXPECT_EQ(s.b->pictureName(), "b.png");
  s.harness.up({200, 300});
}

// The item under the finger at the release decides, not the one first pressed or last selected. In
// the last case the finger moves onto "b" and is then released at (200, 250), in the gap between y
// 225 and y 275, with no move in between: nothing fires.
TEST(Menu, ReleaseDecidesWhichHandlerRuns) {
  struct Case {
    const char* name;
    std::vector<Vec2> moves;  // after the touch-down on "a"
    Vec2 release;
    const char* fires;  // "a", "b" or ""
  } cases[] = {
      {"inside", {}, {210, 190}, "a"},
      {"wandered and came back", {{200, 600}, {200, 210}}, {200, 210}, "a"},
      {"outside", {{200, 600}}, {200, 600}, ""},
      {"moved onto the other item", {{200, 300}}, {200, 300}, "b"},
      {"released off the other item", {{200, 300}}, {200, 250}, ""},
  };
  for (const auto& c : cases) {
    MenuStage s;
    s.harness.down({200, 200});
    for (Vec2 m : c.moves) {
      s.harness.move(m);
      // Selection follows the finger on every move. The boxes are in the menu's space, which
      // matches the touch points only because the menu sits at (0, 0).
      EXPECT_EQ(s.a->isSelected(), s.a->getBoundingBox().containsPoint(m)) << c.name;
      EXPECT_EQ(s.b->isSelected(), s.b->getBoundingBox().containsPoint(m)) << c.name;
    }
    s.harness.up(c.release);
    std::vector<MenuItem*> expected;
    if (*c.fires) expected.push_back(*c.fires == 'a' ? s.a.get() : s.b.get());
    EXPECT_EQ(s.fired, expected) << c.name;
    EXPECT_TRUE(s.seen.empty()) << c.name << ": the touch stays claimed after it went down on an item";
    EXPECT_FALSE(s.a->isSelected() || s.b->isSelected()) << c.name;
  }
}

TEST(Menu, ChangesWhileHeld) {
  {
    SCOPED_TRACE("item disabled while held");
    MenuStage s;
    s.harness.down({200, 200});
    s.a->setEnabled(false);
    s.harness.up({200, 200});
    EXPECT_TRUE(s.fired.empty());
  }
  {
    SCOPED_TRACE("menu disabled while held");
    MenuStage s;
    s.harness.down({200, 200});
    s.menu->setEnabled(false);
    // Disabling the menu drops the selection immediately, before any further touch event arrives.
    EXPECT_FALSE(s.a->isSelected());
    s.harness.up({200, 200});
    EXPECT_TRUE(s.fired.empty());
  }
  {
    SCOPED_TRACE("cancelled");
    MenuStage s;
    s.harness.down({200, 200});
    s.harness.cancel({200, 200});
    EXPECT_FALSE(s.a->isSelected());
    EXPECT_TRUE(s.fired.empty());
  }
  {
    SCOPED_TRACE("a second finger while one is held");
    MenuStage s;
    s.harness.down({200, 200}, 0);
    s.harness.down({200, 300}, 1);
    // The second finger lands on "b", yet the menu keeps tracking finger 0 alone, so "b" is
    // neither selected nor fired and its touch goes on to the scene.
    EXPECT_FALSE(s.b->isSelected());
    EXPECT_EQ(s.seen, std::vector<std::string>{"began"}) << "the second finger is not the menu's";
    s.harness.up({200, 300}, 1);
    s.harness.up({200, 200}, 0);
    EXPECT_EQ(s.fired, std::vector<MenuItem*>{s.a.get()});
  }
  {
    SCOPED_TRACE("item removed while held");
    MenuStage s;
    s.harness.down({200, 200});
    // s.a still holds a reference, so the item outlives its removal and the release meets a live
    // item that has no menu.
    s.a->removeFromParent();
    s.harness.up({200, 200});
    EXPECT_TRUE(s.fired.empty());
  }
}

TEST(Menu, HandlerMayTearDownItsOwnScene) {
  MenuStage s;
  // The handler drops the stage's references to the menu and to the very item that is calling it,
  // then replaces the scene. The menu code must therefore cope with losing both before the handler
  // returns.
  s.a->setHandler([&s](MenuItem* sender) {
    s.fired.push_back(sender);
    s.menu->removeFromParent();
    s.menu = nullptr;
    s.a = nullptr;
    s.harness.director().replaceScene(bv::Scene::create());
  });
  s.harness.tap({200, 200});
  // Only the count is checked, since the item behind the stored pointer may be gone by now.
  ASSERT_EQ(s.fired.size(), 1u);
  s.harness.frames(2);
  // s.scene keeps the old scene alive, so a new scene cannot sit at the same address and blur this
  // comparison.
  EXPECT_NE(s.harness.scene(), s.scene.get());
}

}  // namespace
