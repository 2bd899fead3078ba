// The dinner level: the start-up gate, serving in two rounds of four, feeding only the current
// dish, the probe's height for dishes and glasses, sending a dish back, eating with the chewing
// lips, the two glasses, the end of the level, the blinking eyes and another window shape.
#include <string>

#include "engine/media/ParticleSystem.h"
#include "engine/render/ProgressBar.h"
#include "engine/render/Sprite.h"
#include "home/Dinner_View.h"
#include "kit/GameHelper.h"
#include "tests/game_cleaning_dinner/HomeFixture.h"

namespace home_test {
namespace {

constexpr double kFrame = bvtest::SceneHarness::kFrame;

class DinnerTest : public HomeTest<Dinner_View> {
 protected:
  Dinner_View* s = nullptr;

  void SetUp() override { s = launch(); }

  void settle() { h().step(Dinner_View::kStartGate + 0.05); }
  void stepTo(double t) { h().step(t - h().time()); }

  // taps panel dish i where it shows and waits out the pause that follows
  void serve(int i) {
    h().tap(viewCentre(s->panelFood[size_t(i)]));
    h().step(i == 4 ? 2.1 : i == 8 ? 1.55 : 0.8);
  }
  void serveAll() {
    for (int i = 1; i <= Dinner_View::kDishes; ++i) serve(i);
  }
  // the finger point that puts the probe of `food` in the middle of the mouth
  bv::Vec2 fingerOnMarker(int food) const {
    const bv::Rect marker = Dinner_View::mouthOf(food);
    const bool glass = food == 8 || food == Dinner_View::kSecondGlass;
    return bv::Vec2{marker.getMidX(), marker.getMidY()} -
           (glass ? Dinner_View::kGlassProbe : Dinner_View::kHold);
  }
  // picks the current dish up and brings it to the mouth; waits out the pause after it
  void feed(int food) {
    down(centre(s->dishNode(food)));
    move(fingerOnMarker(food));
    h().step(food == 8 ? 1.4 : food == Dinner_View::kSecondGlass ? 1.75 : 1.05);
  }
  void feedAll() {
    for (int food : {1, 2, 3, 4, 8, Dinner_View::kSecondGlass}) feed(food);
  }
};

TEST_F(DinnerTest, ServingTheFirstFourAfterTheGate) {
  h().step(0.7);
  h().tap(viewCentre(s->panelFood[1]));
  EXPECT_EQ(s->panelFood[1]->getOpacity(), Dinner_View::kToServe) << "a tap in the first 0.75 s";
  EXPECT_TRUE(played("Tap_Sound.mp3").empty());
  h().step(0.1);
  EXPECT_FLOAT_EQ(s->panelFood[1]->getScale(), 1);

  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE("dish " + std::to_string(i));
    const bv::Vec2 at = viewCentre(s->panelFood[size_t(i)]);
    const bv::Vec2 touchInContainer = s->container()->convertToNodeSpace(at);
    h().down(at);
    const double servedAt = eventTime();
    // the fourth also closes the round with its 149
    EXPECT_EQ(s->panelFood[size_t(i)]->getOpacity(),
              i == 4 ? Dinner_View::kRoundClosed : Dinner_View::kServed);
    EXPECT_FALSE(touchOn());
    // a copy flies from the finger to the table and the dish shows as it lands
    const std::string picture = "Dinner_Use_Food_" + std::to_string(i) + ".png";
    auto findCopy = [&] {
      return s->container()->findNode([&](bv::Node& n) {
        return n.pictureName() == picture && &n != s->tableFood[size_t(i)];
      });
    };
    bv::Node* copy = findCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLocalZOrder(), 5);
    const bv::Vec2 target = s->tableFood[size_t(i)]->getPosition();
    // at most one frame of its 0.75 s flight from where the finger was
    EXPECT_LE(copy->getPosition().distance(touchInContainer),
              target.distance(touchInContainer) / 45 + 0.01f);
    h().up(at);
    EXPECT_FALSE(s->tableFood[size_t(i)]->isVisible());
    EXPECT_FALSE(s->plateSprite[size_t(i)]->isVisible());
    stepTo(servedAt + 0.75);
    EXPECT_TRUE(s->tableFood[size_t(i)]->isVisible());
    EXPECT_TRUE(s->plateSprite[size_t(i)]->isVisible());
    EXPECT_EQ(s->plateFront[0]->isVisible(), i >= 3);
    EXPECT_EQ(s->plateFront[1]->isVisible(), i >= 4);
    EXPECT_EQ(findCopy(), nullptr) << "the copy removed itself";
    EXPECT_EQ(s->mainHelper->stepParticle()->getPosition(), s->tableFood[size_t(i)]->getPosition());
    EXPECT_TRUE(touchOn() || i == 4);
  }
  EXPECT_EQ(playedLike("Sparkle_").size(), 4u);
  EXPECT_EQ(s->feedStep, 0);

  // the round closes: the first four shrink away, the second four grow, touch off for 2.05 s
  const double closedAt = h().time() - 0.75;
  stepTo(closedAt + 1.5);
  for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(s->panelFood[size_t(i)]->getScale(), 0);
  stepTo(closedAt + 2.0);
  for (int i = 5; i <= 8; ++i) EXPECT_FLOAT_EQ(s->panelFood[size_t(i)]->getScale(), 1);
  EXPECT_FALSE(touchOn());
  stepTo(closedAt + 2.05 + kFrame);
  EXPECT_TRUE(touchOn());
}

TEST_F(DinnerTest, DishesThatCannotBeServedYetOrAgain) {
  settle();
  // the second four are still at scale 0, even right on their anchor (the anchors of 6 and 8
  // lie outside the first four's boxes)
  for (int i : {6, 8}) {
    bv::Sprite* dish = s->panelFood[size_t(i)];
    h().tap(s->foodPanel->convertToWorldSpace(dish->getPosition()));
    EXPECT_EQ(dish->getOpacity(), Dinner_View::kToServe);
  }
  EXPECT_TRUE(played("Tap_Sound.mp3").empty());

  // served dishes (150) do nothing, in either round
  serve(1);
  h().tap(viewCentre(s->panelFood[1]));
  EXPECT_EQ(played("Tap_Sound.mp3").size(), 1u);
  EXPECT_TRUE(touchOn());
  for (int i = 2; i <= 5; ++i) serve(i);
  h().tap(viewCentre(s->panelFood[5]));
  EXPECT_EQ(s->panelFood[5]->getOpacity(), Dinner_View::kServed);
  EXPECT_EQ(played("Tap_Sound.mp3").size(), 5u);
  EXPECT_TRUE(touchOn());
  EXPECT_EQ(s->feedStep, 0);
}

TEST_F(DinnerTest, SecondRoundBringsTheExtrasAndStartsTheFeeding) {
  settle();
  for (int i = 1; i <= 4; ++i) serve(i);
  for (int i = 5; i <= 6; ++i) serve(i);

  h().tap(viewCentre(s->panelFood[7]));
  double servedAt = eventTime() - kFrame;
  EXPECT_FALSE(s->food7Extra->isVisible());
  stepTo(servedAt + 0.75);
  EXPECT_TRUE(s->food7Extra->isVisible());
  EXPECT_EQ(s->landingBurst->getPosition(), s->food7Extra->getPosition());
  EXPECT_TRUE(s->landingBurst->isActive());
  h().step(0.1);

  h().tap(viewCentre(s->panelFood[8]));
  servedAt = eventTime() - kFrame;
  EXPECT_FALSE(s->secondGlass->isVisible());
  for (bv::ProgressBar* bar : s->glassLevel) EXPECT_FALSE(bar->isVisible());
  stepTo(servedAt + 0.75);
  EXPECT_TRUE(s->tableFood[8]->isVisible());
  EXPECT_TRUE(s->secondGlass->isVisible());
  for (bv::ProgressBar* bar : s->glassLevel) {
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
  }
  EXPECT_EQ(s->landingBurst->getPosition(), s->secondGlass->getPosition());

  // all eight served: the panel empties, touch off for 1.5 s, the hint shows the first dish
  EXPECT_EQ(s->feedStep, 1);
  EXPECT_EQ(s->panelFood[8]->getOpacity(), Dinner_View::kRoundClosed);
  bv::Sprite* hand = s->mainHelper->hintHand();
  EXPECT_EQ(hand->getPosition(), s->tableFood[1]->getPosition());
  stepTo(servedAt + 1.5 - kFrame);
  EXPECT_FALSE(hand->isVisible());
  EXPECT_FALSE(touchOn());
  h().frames(1);
  EXPECT_TRUE(hand->isVisible());
  EXPECT_TRUE(touchOn());
  for (int i = 1; i <= 8; ++i) EXPECT_FLOAT_EQ(s->panelFood[size_t(i)]->getScale(), 0);
}

TEST_F(DinnerTest, OnlyTheCurrentDishCanBePickedUp) {
  settle();
  serveAll();
  ASSERT_EQ(s->feedStep, 1);
  for (int food : {2, 3, 4, 5, 6, 7, 8, Dinner_View::kSecondGlass}) {
    SCOPED_TRACE("dish " + std::to_string(food));
    bv::Sprite* dish = s->dishNode(food);
    const bv::Vec2 at = dish->getPosition();
    down(centre(dish));
    move(centre(dish) + bv::Vec2{0, 100});
    up(centre(dish) + bv::Vec2{0, 100});
    EXPECT_EQ(s->selectedFood, 0);
    EXPECT_EQ(dish->getPosition(), at);
    EXPECT_TRUE(touchOn());
  }
  down(centre(s->tableFood[1]));
  EXPECT_EQ(s->selectedFood, 1);
  EXPECT_EQ(s->mainHelper->hintHand()->getPosition(), Dinner_View::kGroomMarker);
}

// every feeding step in turn: the marker at the right mouth, the probe's height, a release
// that sends the dish back, then eating it
// no dish or glass is eaten where it stands: small nudges from the pick-up point, in every
// direction, feed nobody; only the mouth does
TEST_F(DinnerTest, EveryDishMustBeCarriedToTheMouth) {
  const bv::Vec2 nudges[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {20, 20}, {-20, 20}, {0, 30},
                             {30, 0}, {-30, 0}, {0, -30}};
  settle();
  serveAll();
  for (int food : {1, 2, 3, 4, 8, Dinner_View::kSecondGlass}) {
    SCOPED_TRACE("dish " + std::to_string(food));
    const int step = s->feedStep;
    const bv::Vec2 origin = s->dishNode(food)->getPosition();
    down(origin);
    ASSERT_EQ(s->selectedFood, food);
    for (bv::Vec2 n : nudges) {
      move(origin + n);
      ASSERT_EQ(s->feedStep, step) << "fed by a nudge of (" << n.x << ", " << n.y << ")";
    }
    move(fingerOnMarker(food));
    EXPECT_NE(s->feedStep, step);
    h().step(food == 8 ? 1.4 : food == Dinner_View::kSecondGlass ? 1.75 : 1.05);
  }
  EXPECT_EQ(s->feedStep, Dinner_View::kDone);
}

TEST_F(DinnerTest, FeedingWalkMarkersProbeHeightsAndSendingBack) {
  struct Step {
    int food;
    bv::Vec2 marker;
    float probeAbove;  // above the finger
    int nextStep;
  };
  const Step steps[] = {
      {1, Dinner_View::kGroomMarker, 75, 2},  {2, Dinner_View::kBrideMarker, 75, 3},
      {3, Dinner_View::kGroomMarker, 75, 4},  {4, Dinner_View::kBrideMarker, 75, 8},
      {8, Dinner_View::kGroomMarker, 125, 9},
      {Dinner_View::kSecondGlass, Dinner_View::kBrideMarker, 125, 10},
  };
  settle();
  serveAll();
  bv::Sprite* hand = s->mainHelper->hintHand();
  for (const Step& st : steps) {
    SCOPED_TRACE("dish " + std::to_string(st.food));
    ASSERT_EQ(s->feedStep, st.food == Dinner_View::kSecondGlass ? 9 : st.food);
    ASSERT_TRUE(touchOn());
    bv::Sprite* dish = s->dishNode(st.food);
    const bv::Vec2 origin = dish->getPosition();

    // picked up, moved away from the mouth, let go: back in 0.35 s, the marker hidden
    down(origin);
    EXPECT_EQ(s->selectedFood, st.food);
    EXPECT_EQ(dish->getPosition(), origin + Dinner_View::kHold);
    EXPECT_TRUE(hand->isVisible());
    EXPECT_EQ(hand->getPosition(), st.marker);
    const bv::Vec2 away{320, 300};
    move(away);
    EXPECT_EQ(dish->getPosition(), away + Dinner_View::kHold);
    EXPECT_EQ(s->dragProbe->getPosition(), away + bv::Vec2(0, st.probeAbove));
    up(away);
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(s->dragProbe->getPosition(), Dinner_View::kParked);
    EXPECT_FALSE(touchOn());
    h().step(0.35);
    EXPECT_EQ(dish->getPosition(), origin);
    EXPECT_TRUE(touchOn());

    // again, onto the marker: eaten
    down(origin);
    EXPECT_TRUE(hand->isVisible()) << "picking it up again shows the marker again";
    move(fingerOnMarker(st.food));
    const double eatenAt = eventTime();
    const Dinner_View::FeedDef* def = Dinner_View::feedDef(st.food);
    EXPECT_EQ(s->selectedFood, 0);
    EXPECT_EQ(s->feedStep, st.nextStep);
    EXPECT_EQ(dish->getPosition(), def->eatAt);
    EXPECT_FALSE(hand->isVisible());
    EXPECT_FALSE(touchOn());
    h().step(1.0);
    EXPECT_EQ(s->mainHelper->stepParticle()->getPosition(), def->burst);
    if (st.food <= 4) {
      EXPECT_FLOAT_EQ(dish->getScale(), 0) << "eaten up in 1 s";
      EXPECT_TRUE(hand->isVisible()) << "the hint moves on after 1 s";
      EXPECT_EQ(hand->getPosition(), s->tableFood[size_t(st.nextStep)]->getPosition());
      EXPECT_TRUE(touchOn());
    } else {
      stepTo(eatenAt + 1.35);
      EXPECT_EQ(dish->getPosition(), origin) << "the glass is put back where it stood";
    }
  }
}

TEST_F(DinnerTest, ChewingLipsAndTheFirstGlassDrunk) {
  settle();
  serveAll();
  down(centre(s->tableFood[1]));
  move(fingerOnMarker(1));
  const double eatenAt = eventTime();
  for (int frame = 1; frame <= 6; ++frame) {
    stepTo(eatenAt + 0.15 * (frame - 1) + 0.05);
    EXPECT_EQ(s->boyLips->getPicture(), "Dinner_Boy_Lips_" + std::to_string(frame) + ".png");
  }
  EXPECT_EQ(s->girlLips->getPicture(), "Dinner_Girl_Lips_1.png");
  h().step(1.0);
  for (int food : {2, 3, 4}) feed(food);
  EXPECT_EQ(s->girlLips->getPicture(), "Dinner_Girl_Lips_6.png");

  ASSERT_EQ(s->feedStep, 8);
  down(centre(s->tableFood[8]));
  move(fingerOnMarker(8));
  const double drunkAt = eventTime();
  bv::ProgressBar* drink = s->glassLevel[0];
  stepTo(drunkAt + 0.5);
  EXPECT_NEAR(drink->getPercentage(), 50, 2);
  stepTo(drunkAt + 1.0);
  EXPECT_FLOAT_EQ(drink->getPercentage(), 0);
  EXPECT_FLOAT_EQ(s->glassLevel[1]->getPercentage(), 100);
  bv::Sprite* hand = s->mainHelper->hintHand();
  stepTo(drunkAt + 1.35 - kFrame);
  EXPECT_FALSE(hand->isVisible());
  EXPECT_FALSE(touchOn());
  h().frames(1);
  EXPECT_TRUE(hand->isVisible());
  EXPECT_EQ(hand->getPosition(), s->secondGlass->getPosition());
  EXPECT_TRUE(touchOn());
}

TEST_F(DinnerTest, BridesGlassFinishesTheLevelAndDoneLeaves) {
  settle();
  serveAll();
  for (int food : {1, 2, 3, 4, 8}) feed(food);
  EXPECT_EQ(Is_Level_Complated[Dinner_View::kLevel], 0);
  down(centre(s->secondGlass));
  move(fingerOnMarker(Dinner_View::kSecondGlass));
  const double doneAt = eventTime();
  EXPECT_EQ(s->feedStep, Dinner_View::kDone);
  EXPECT_EQ(Is_Level_Complated[Dinner_View::kLevel], 1);
  EXPECT_EQ(store().getInt("Level_Complated_11"), 1);

  stepTo(doneAt + 1.5 - kFrame);
  EXPECT_FALSE(s->doneButton()->isVisible());
  EXPECT_TRUE(played("Sparkle_8.mp3").empty());
  h().frames(1);
  EXPECT_TRUE(s->doneButton()->isVisible());
  ASSERT_EQ(played("Sparkle_8.mp3").size(), 1u);
  EXPECT_FLOAT_EQ(s->glassLevel[1]->getPercentage(), 0);
  stepTo(doneAt + 1.7 - kFrame);
  EXPECT_FALSE(touchOn()) << "touches are ignored for 1.7 s";
  h().frames(1);
  EXPECT_TRUE(touchOn());

  h().tap(h().worldPosition(s->doneButton()));
  const double pressedAt = eventTime() - kFrame;
  stepTo(pressedAt + 0.75 - kFrame);
  EXPECT_FALSE(h().director().isTransitioning());
  h().frames(2);
  EXPECT_TRUE(h().director().isTransitioning());
  EXPECT_TRUE(leftForLoading());
}

TEST_F(DinnerTest, EyesBlinkOnTheirOwnRhythm) {
  struct Eyes {
    const char* who;
    bv::Sprite* Dinner_View::*overlay;
    double openMin, openMax;  // s until they close
    double shutMin, shutMax;  // s they stay closed
  };
  const Eyes cases[] = {
      {"groom", &Dinner_View::boyBlink, 1.75, 2.0, 0.25, 0.45},
      {"bride", &Dinner_View::girlBlink, 2.0, 2.25, 0.25, 0.35},
  };
  for (const Eyes& c : cases) {
    SCOPED_TRACE(c.who);
    s = launch();
    bv::Sprite* eyes = s->*c.overlay;
    double closedAt = -1, openedAt = -1;
    for (int f = 0; f < 4 * 60 && openedAt < 0; ++f) {
      h().frames(1);
      if (closedAt < 0 && eyes->isVisible()) closedAt = h().time();
      if (closedAt >= 0 && !eyes->isVisible()) openedAt = h().time();
    }
    ASSERT_GE(closedAt, 0);
    ASSERT_GE(openedAt, 0);
    EXPECT_GE(closedAt, c.openMin);
    EXPECT_LE(closedAt, c.openMax + kFrame);
    EXPECT_GE(openedAt - closedAt, c.shutMin - kFrame);
    EXPECT_LE(openedAt - closedAt, c.shutMax + kFrame);
  }
}

TEST_F(DinnerTest, ServesAndFeedsOnATallerWindow) {
  s = launch({1080, 2340});
  settle();
  ASSERT_GT(s->container()->getPositionY(), 0) << "the container is centred in the taller view";
  serveAll();
  ASSERT_EQ(s->feedStep, 1);
  feed(1);
  EXPECT_EQ(s->feedStep, 2);
  EXPECT_EQ(s->tableFood[1]->getPosition(), Dinner_View::feedDef(1)->eatAt);
}

}  // namespace
}  // namespace home_test
