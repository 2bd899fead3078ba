// The items dragged onto the eyes and the waiting clock: an item lands only where its box meets
// the small square around a free spot (a pad only on its own side), a placed item stays put, an
// item let go elsewhere slides home and its icon comes back, and the clock holds touch, shrinks,
// hands on to the next tool and records at its own moments in each level.
#include "engine/core/Action.h"
#include "tests/game_spa/SpaFixture.h"

namespace spa_test {
namespace {

using bv::Vec2;

class ItemsTest : public SpaTest {
 protected:
  // the item's icon, where the view shows it
  Vec2 iconOf(int item) { return h().worldPosition(scene()->itemIcon(item)); }
  void pickItem(int item) { h().down(iconOf(item)); }
  // the finger that holds the item (75 above it) exactly over `p`
  void itemTo(Vec2 p) { finger(p - Vec2(0, 75 * SpaScene::fy())); }
  // every tool done but the one the clock finishes, so that Check_View shows when it runs
  void allDoneBut(int tool) {
    for (int n = 1; n <= SpaScene::kTools; ++n) scene()->toolDone[size_t(n)] = n != tool;
  }
  void stepTo(double t) {
    while (h().time() < t - 1e-9) h().frames(1);
  }
  // pads are selectable once the tweezers are done
  void padsReady() {
    for (int i = 1; i <= 2; ++i) scene()->padIcon[size_t(i)]->setOpacity(SpaScene::kSelectable);
  }
};

TEST_F(ItemsTest, AnItemLandsOnlyWhereItsBoxMeetsTheSquareAroundTheSpot) {
  for (Factory factory : {kBride, kGroom}) {
    SpaScene* s = start(factory);
    bv::Sprite* slice = s->cucumberSlice[1];
    // the slice's half width plus the square's half side: boxes that just touch still meet
    const float edge = slice->getContentSize().width / 2 + 20;
    struct Case {
      float dx, dy;
      bool lands;
    };
    const Case cases[] = {
        {0, 0, true},         {edge, 0, true},      {edge + 1, 0, false}, {-edge, 0, true},
        {-edge - 1, 0, false}, {0, edge, true},     {0, -edge - 1, false}, {edge, -edge, true},
        {edge + 1, edge + 1, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (factory == kBride ? "bride " : "groom ") << c.dx << ","
                                      << c.dy);
      jumpToPage(3);
      h().step(0.4);  // the last release's pause
      pickItem(SpaScene::kSlice1);
      ASSERT_EQ(s->currentTool, SpaScene::kSlice1);
      const Vec2 spot = s->cucumberSpot[1];
      itemTo(spot + Vec2(c.dx, c.dy));
      if (c.lands) {
        EXPECT_EQ(slice->getPosition(), spot);
        EXPECT_EQ(slice->getTag(), SpaScene::kPlacedTag);
        EXPECT_TRUE(s->eyeSpotFilled[1]);
        EXPECT_EQ(s->cucumberIcon[1]->getOpacity(), SpaScene::kHeld);
        EXPECT_EQ(s->currentTool, 0);
        EXPECT_EQ(s->toolDoneFx->getPosition(), spot);
      } else {
        EXPECT_EQ(slice->getPosition(), spot + Vec2(c.dx, c.dy));
        EXPECT_FALSE(s->eyeSpotFilled[1]);
        EXPECT_EQ(s->currentTool, SpaScene::kSlice1);
      }
      lift();
    }
  }
}

TEST_F(ItemsTest, ASecondSliceOnAFilledEyeGoesOnlyToTheOtherEye) {
  for (Factory factory : {kBride, kGroom}) {
    SpaScene* s = start(factory);
    jumpToPage(3);
    pickItem(SpaScene::kSlice1);
    itemTo(s->cucumberSpot[1]);
    ASSERT_TRUE(s->eyeSpotFilled[1]);
    lift();

    pickItem(SpaScene::kSlice2);
    itemTo(s->cucumberSpot[1]);
    EXPECT_EQ(s->currentTool, SpaScene::kSlice2) << "the left eye is taken, the right too far";
    EXPECT_FALSE(s->eyeSpotFilled[2]);
    EXPECT_EQ(s->clockLayer->getScale(), 0);
    itemTo(s->cucumberSpot[2]);
    EXPECT_EQ(s->cucumberSlice[2]->getPosition(), s->cucumberSpot[2]);
    EXPECT_EQ(s->clockLayer->getScale(), 1) << "both eyes covered: the clock runs";
    EXPECT_EQ(s->clockReason, 0);
    EXPECT_FALSE(s->eyeSpotFilled[1] || s->eyeSpotFilled[2]);
  }
}

TEST_F(ItemsTest, AnEyePadGoesOnlyUnderItsOwnEye) {
  SpaScene* s = start(kBride);
  jumpToPage(4);
  padsReady();
  struct Case {
    int pad;
    int spot;
    bool lands;
  };
  const Case cases[] = {
      {SpaScene::kPadLeft, 2, false},
      {SpaScene::kPadRight, 1, false},
      {SpaScene::kPadRight, 2, true},
      {SpaScene::kPadLeft, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pad << " to " << c.spot);
    h().step(0.4);
    pickItem(c.pad);
    ASSERT_EQ(s->currentTool, c.pad);
    itemTo(s->padSpot[size_t(c.spot)]);
    // a pad that lands leaves the finger empty; one that does not stays in it
    EXPECT_EQ(s->currentTool, c.lands ? 0 : c.pad);
    if (!c.lands) lift();
  }
  // both pads under the eyes: the shadows go at once and the clock runs
  EXPECT_EQ(s->clockLayer->getScale(), 1);
  EXPECT_FALSE(s->underEyeLeft->isVisible());
  EXPECT_FALSE(s->underEyeRight->isVisible());
  EXPECT_TRUE(s->toolDone[10]);
}

TEST_F(ItemsTest, APlacedItemStaysAndLiftingTheFingerChangesNothing) {
  SpaScene* s = start(kBride);
  jumpToPage(3);
  pickItem(SpaScene::kSlice1);
  itemTo(s->cucumberSpot[1]);
  ASSERT_EQ(s->currentTool, 0);
  itemTo(s->cucumberSpot[1] + Vec2(60, -200));
  EXPECT_EQ(s->cucumberSlice[1]->getPosition(), s->cucumberSpot[1]);
  lift();
  EXPECT_TRUE(touchOn()) << "no release pause";
  EXPECT_EQ(s->cucumberSlice[1]->getNumberOfRunningActions(), 0);
  EXPECT_FALSE(s->cucumberIcon[1]->isVisible());
}

TEST_F(ItemsTest, AnItemLetGoElsewhereSlidesHomeAndItsIconReturnsSelectable) {
  struct Case {
    Factory factory;
    int page;
    int item;
  };
  const Case cases[] = {
      {kBride, 3, SpaScene::kSlice2}, {kBride, 4, SpaScene::kPadLeft}, {kGroom, 3, SpaScene::kSlice1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    SpaScene* s = start(c.factory);
    jumpToPage(c.page);
    if (c.item >= SpaScene::kPadLeft) padsReady();
    pickItem(c.item);
    bv::Sprite* item = s->itemSprite(c.item);
    bv::Sprite* icon = s->itemIcon(c.item);
    EXPECT_FALSE(icon->isVisible());
    const Vec2 home = icon->getParent()->convertTo(*s->container(), icon->getPosition());
    const Vec2 away{320, 330};
    itemTo(away);
    lift();
    const double t0 = h().time();
    EXPECT_FALSE(touchOn());
    EXPECT_EQ(s->currentTool, 0);

    stepTo(t0 + 0.2);
    const Vec2 p = item->getPosition();
    EXPECT_LT(p.distance(home), away.distance(home)) << "on its way back over the panel";
    EXPECT_FALSE(icon->isVisible());
    EXPECT_FALSE(touchOn());
    stepTo(t0 + 0.36);
    EXPECT_GE(item->getPositionX(), 9000) << "gone once it reached the panel";
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getOpacity(), SpaScene::kSelectable);
    EXPECT_TRUE(touchOn());
  }
}

struct ClockCase {
  const char* name;
  Factory factory;
  int page;
  int first, second;  // the items, in order
  int spots[2];
  int finishes;       // the tool the clock marks done
  int unlocks;        // the tool made selectable when the items' icons return (0: none)
  double pause;       // touch stays off this long
  bool checkAtOnce;   // the level is recorded when the clock starts, not when the pause ends
  bool advances;
};

const ClockCase kClocks[] = {
    {"bride slices", kBride, 3, SpaScene::kSlice1, SpaScene::kSlice2, {1, 2}, 7, 8, 4.1, false,
     false},
    {"bride pads", kBride, 4, SpaScene::kPadLeft, SpaScene::kPadRight, {1, 2}, 10, 0, 4.45, false,
     true},
    {"groom slices", kGroom, 3, SpaScene::kSlice2, SpaScene::kSlice1, {1, 2}, 10, 11, 4.1, true,
     false},
};

TEST_F(ItemsTest, TheClockHoldsTouchShrinksAndHandsOnAtItsMoments) {
  for (const ClockCase& c : kClocks) {
    SCOPED_TRACE(c.name);
    SpaScene* s = start(c.factory);
    jumpToPage(c.page);
    const bool pads = c.first >= SpaScene::kPadLeft;
    if (pads) padsReady();
    allDoneBut(c.finishes);
    auto spotOf = [&](int i) { return pads ? s->padSpot[size_t(i)] : s->cucumberSpot[size_t(i)]; };

    pickItem(c.first);
    itemTo(spotOf(c.spots[0]));
    lift();
    pickItem(c.second);
    itemTo(spotOf(c.spots[1]));
    // the clock started at the start of the frame just stepped
    const double t0 = h().time() - bvtest::SceneHarness::kFrame;
    EXPECT_EQ(s->clockLayer->getScale(), 1);
    EXPECT_TRUE(s->toolDone[size_t(c.finishes)]);
    EXPECT_FALSE(touchOn());
    ASSERT_FALSE(played("Time_clock.mp3").empty());
    const auto* tick = played("Time_clock.mp3").back();
    EXPECT_TRUE(tick->loop);
    EXPECT_EQ(s->doneButton()->isVisible(), c.checkAtOnce);
    bv::Sprite* firstIcon = s->itemIcon(c.first);
    EXPECT_EQ(firstIcon->getOpacity(), SpaScene::kDimmed);

    stepTo(t0 + 3.05);
    EXPECT_EQ(s->clockLayer->getScale(), 1);
    EXPECT_FALSE(tick->stopped);
    stepTo(t0 + 3.25);
    EXPECT_GT(s->clockLayer->getScale(), 0);
    EXPECT_LT(s->clockLayer->getScale(), 0.9f) << "shrinking from 3.1 s";
    EXPECT_TRUE(tick->stopped);
    EXPECT_NEAR(tick->stoppedAt - tick->time, 3.1, bvtest::SceneHarness::kFrame + 1e-6);
    stepTo(t0 + 3.62);
    EXPECT_EQ(s->clockLayer->getScale(), 0);

    stepTo(t0 + 4.0);
    EXPECT_FALSE(touchOn());
    EXPECT_FALSE(firstIcon->isVisible());
    if (c.unlocks) {
      EXPECT_EQ(s->toolIcon[size_t(c.unlocks)]->getOpacity(), SpaScene::kDimmed);
    }
    stepTo(t0 + 4.06);
    EXPECT_GE(s->itemSprite(c.first)->getPositionX(), 9000) << "the item slid home and went";
    EXPECT_TRUE(firstIcon->isVisible());
    EXPECT_EQ(firstIcon->getOpacity(), SpaScene::kDimmed);
    if (c.unlocks) {
      EXPECT_EQ(s->toolIcon[size_t(c.unlocks)]->getOpacity(), SpaScene::kSelectable);
    }
    if (!c.checkAtOnce) {
      EXPECT_FALSE(s->doneButton()->isVisible());
    }

    stepTo(t0 + c.pause - 0.03);
    EXPECT_FALSE(touchOn());
    if (c.advances) {
      EXPECT_EQ(s->panelPage, c.page + 1) << "the panel moved on at 4.1 s";
    }
    stepTo(t0 + c.pause + 0.03);
    EXPECT_TRUE(touchOn());
    EXPECT_TRUE(s->doneButton()->isVisible());
    EXPECT_EQ(s->panelPage, c.advances ? c.page + 1 : c.page);
    EXPECT_EQ(played("Sparkle_8.mp3").size(), 1u);
  }
}

TEST_F(ItemsTest, NoTouchReachesTheSceneWhileTheClockShows) {
  for (const ClockCase& c : kClocks) {
    SCOPED_TRACE(c.name);
    SpaScene* s = start(c.factory);
    jumpToPage(c.page);
    const bool pads = c.first >= SpaScene::kPadLeft;
    if (pads) padsReady();
    auto spotOf = [&](int i) { return pads ? s->padSpot[size_t(i)] : s->cucumberSpot[size_t(i)]; };
    pickItem(c.first);
    itemTo(spotOf(c.spots[0]));
    lift();
    pickItem(c.second);
    itemTo(spotOf(c.spots[1]));
    const double t0 = h().time();
    const int tool = c.page == 4 ? 9 : c.unlocks;

    // with the switch forced on, the clock alone still keeps the touch out
    h().step(0.5);
    s->set_touch_on();
    forceSelectable(tool);
    pick(tool);
    EXPECT_EQ(s->currentTool, 0);
    h().up(iconPoint(tool));
    stepTo(t0 + 3.7);
    s->set_touch_on();
    forceSelectable(tool);
    pick(tool);
    EXPECT_EQ(s->currentTool, tool);
  }
}

}  // namespace
}  // namespace spa_test
