// The cleaning level: the start-up gate, rubbish into the bin and back, the hand-over to the
// tools, each tool's tip against its own dirt (256 rubbing events a patch, the scrub sound's
// gap), the pauses between tools, the end of the level and leaving it early.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Action.h"
#include "engine/media/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "home/Cleaning_House.h"
#include "kit/GameHelper.h"
#include "tests/game_cleaning_dinner/HomeFixture.h"

namespace home_test {
namespace {

constexpr double kFrame = bvtest::SceneHarness::kFrame;
constexpr bv::Vec2 kDropZone{544, 132};

class CleaningTest : public HomeTest<Cleaning_House> {
 protected:
  Cleaning_House* s = nullptr;

  void SetUp() override { s = launch(); }

  // past the start-up gate, the bin in place
  void settle() { h().step(Cleaning_House::kStartGate + 0.1); }
  void stepTo(double t) { h().step(t - h().time()); }

  // picks rubbish i up at its centre and moves it so it lands on the drop zone
  void binDart(int i) {
    down(centre(s->dartSprite[size_t(i)]));
    move(kDropZone - Cleaning_House::kDartHold);
    h().step(0.8);
  }
  void binAllDarts() {
    for (int i = 1; i <= Cleaning_House::kDarts; ++i) binDart(i);
    h().step(2.0);  // the pause after the ninth is 2.65 s; 0.8 of it has passed already
  }

  // the finger point that puts tool i's tip on `target`
  static bv::Vec2 fingerForTip(int i, bv::Vec2 target) {
    return target - Cleaning_House::toolDef(i).tip;
  }
  void pickTool(int i) { down(centre(s->toolSprite[size_t(i)])); }
  // `events` moves with tool i's tip on `target`, a unit to and fro so the finger really moves
  void rub(int i, bv::Vec2 target, int events) {
    const bv::Vec2 finger = fingerForTip(i, target);
    for (int e = 0; e < events; ++e) move(finger + bv::Vec2{e % 2 ? 1.0f : -1.0f, 0});
  }
  // tool i picked up and every patch of its dirt rubbed away; the pause after it waited out
  void cleanWithTool(int i) {
    pickTool(i);
    for (bv::Sprite* patch : s->dirtOf(i)) rub(i, patch->getPosition(), 256);
    h().step(Cleaning_House::toolDef(i).pauseAfter + 0.05);
  }
  // the level played up to the moment tool `i` stands ready
  void playUpToTool(int i) {
    settle();
    binAllDarts();
    for (int t = 1; t < i; ++t) cleanWithTool(t);
  }
};

TEST_F(CleaningTest, StartUpGateBinAndOpeningSound) {
  bv::Sprite* dart = s->dartSprite[1];
  const bv::Vec2 origin = dart->getPosition();
  EXPECT_EQ(s->binBack->getPosition(), Cleaning_House::kBinWaiting);

  // a touch in the first 1.5 s does nothing, even on a piece of rubbish
  h().step(1.4);
  down(origin);
  move(origin + bv::Vec2{0, 40});
  up(origin + bv::Vec2{0, 40});
  EXPECT_EQ(s->selectedDart, 0);
  EXPECT_EQ(dart->getPosition(), origin);
  EXPECT_GT(dart->getNumberOfRunningActions(), 0) << "still wobbling";
  EXPECT_TRUE(played("Tap_Sound.mp3").empty());
  EXPECT_FALSE(h().logContains("Vec2(POSX*")) << "not even the release is handled";

  auto swipe = played("Swipe_mini_2.mp3");
  ASSERT_EQ(swipe.size(), 1u);
  EXPECT_NEAR(swipe[0]->time, 1.0, kFrame);

  h().step(0.1);
  for (bv::Sprite* bin : {s->binBack, s->binFront})
    EXPECT_EQ(bin->getPosition(), Cleaning_House::kBinShown);
  down(origin);
  EXPECT_EQ(s->selectedDart, 1);
}

TEST_F(CleaningTest, RubbishReleasedAwayFromTheBinFliesBackAndRestsForGood) {
  settle();
  bv::Sprite* dart = s->dartSprite[4];
  const bv::Vec2 origin = dart->getPosition();
  down(origin);
  EXPECT_EQ(s->selectedDart, 4);
  EXPECT_EQ(s->pickupOrigin, origin);
  EXPECT_EQ(dart->getPosition(), origin + Cleaning_House::kDartHold);
  EXPECT_EQ(dart->getLocalZOrder(), 3);
  EXPECT_FLOAT_EQ(dart->getScaleX(), 1);
  EXPECT_FLOAT_EQ(dart->getScaleY(), 1);
  EXPECT_EQ(dart->getNumberOfRunningActions(), 0) << "the wobble ends on pick-up";
  EXPECT_EQ(played("Tap_Sound.mp3").size(), 1u);
  bv::Sprite* hand = s->mainHelper->hintHand();
  EXPECT_TRUE(hand->isVisible());
  EXPECT_EQ(hand->getPosition(), kDropZone) << "the hint points at the drop zone";

  const bv::Vec2 away{300, 600};
  move(away);
  EXPECT_EQ(dart->getPosition(), away + Cleaning_House::kDartHold);
  up(away);
  EXPECT_EQ(s->selectedDart, 0);
  EXPECT_FALSE(hand->isVisible());
  EXPECT_EQ(dart->getLocalZOrder(), 1);
  EXPECT_FALSE(touchOn());
  h().step(0.2);
  EXPECT_NE(dart->getPosition(), origin);
  h().step(0.15);
  EXPECT_EQ(dart->getPosition(), origin);
  EXPECT_TRUE(touchOn());
  h().step(1.0);
  EXPECT_EQ(dart->getNumberOfRunningActions(), 0) << "it does not wobble again";
  EXPECT_EQ(s->dartsBinned, 0);
  EXPECT_TRUE(h().logContains("Vec2(POSX*300,POSY*600)"));
}

TEST_F(CleaningTest, RubbishThatTouchesTheDropZoneIsThrownIn) {
  settle();
  bv::Sprite* dart = s->dartSprite[8];
  const float halfWidth = dart->getContentSize().width * 0.5f;
  const bv::Rect zone = s->binDropZone->getBoundingBox();
  down(dart->getPosition());
  // its right edge one unit short of the zone's left edge, then on it
  const float y = zone.getMidY() - Cleaning_House::kDartHold.y;
  move({zone.getMinX() - halfWidth - 1, y});
  EXPECT_EQ(s->selectedDart, 8);
  EXPECT_EQ(s->dartsBinned, 0);
  move({zone.getMinX() - halfWidth, y});
  EXPECT_EQ(s->selectedDart, 0);
  EXPECT_EQ(s->dartsBinned, 1);
  EXPECT_EQ(dart->getLocalZOrder(), 2);
  EXPECT_FALSE(s->mainHelper->hintHand()->isVisible());
  EXPECT_FALSE(touchOn());
  const double thrownAt = eventTime();

  // the spin and the jump into the bin, then the piece is parked; the burst comes as it lands
  h().step(0.4);
  EXPECT_TRUE(playedLike("Sparkle_").empty());
  h().step(0.35);
  auto sparkle = playedLike("Sparkle_");
  ASSERT_EQ(sparkle.size(), 1u);
  EXPECT_NEAR(sparkle[0]->time - thrownAt, 0.75, 1e-6);
  EXPECT_EQ(s->mainHelper->stepParticle()->getPosition(), s->binFront->getPosition());
  EXPECT_EQ(dart->getPosition(), Cleaning_House::kParked);
  EXPECT_FLOAT_EQ(dart->getRotation(), -720);
  EXPECT_TRUE(touchOn()) << "the pause after a piece is 0.75 s";
}

TEST_F(CleaningTest, NinthPieceSendsTheBinAwayAndBringsTheFirstTool) {
  settle();
  for (int i = 1; i < Cleaning_House::kDarts; ++i) binDart(i);
  for (int t = 1; t <= Cleaning_House::kTools; ++t)
    EXPECT_EQ(s->toolSprite[size_t(t)]->getPosition(), Cleaning_House::kToolWaiting);

  binDart(9);  // 0.8 s have passed since it was thrown
  EXPECT_EQ(s->dartsBinned, 9);
  EXPECT_FALSE(touchOn());
  h().step(1.3);
  EXPECT_EQ(s->binFront->getPosition(), bv::Vec2(900, 92));
  EXPECT_EQ(s->binBack->getPosition(), bv::Vec2(900, 92));
  h().step(0.5);  // 2.6 s
  EXPECT_EQ(s->toolSprite[1]->getPosition(), Cleaning_House::toolDef(1).workingAt);
  EXPECT_FALSE(touchOn()) << "touches are ignored for 2.65 s";
  h().step(0.05);
  EXPECT_TRUE(touchOn());
  for (int t = 2; t <= Cleaning_House::kTools; ++t)
    EXPECT_EQ(s->toolSprite[size_t(t)]->getPosition(), Cleaning_House::kToolWaiting);
}

// every tool in turn: how it is held, the hints over its dirt, 256 events a patch, the scrub
// sound's gap, and the hand-over to the next tool with its pause
TEST_F(CleaningTest, EachToolRubsItsOwnDirtAwayAndHandsOver) {
  settle();
  binAllDarts();
  for (int t = 1; t <= Cleaning_House::kTools; ++t) {
    SCOPED_TRACE("tool " + std::to_string(t));
    const Cleaning_House::ToolDef& def = Cleaning_House::toolDef(t);
    bv::Sprite* tool = s->toolSprite[size_t(t)];
    ASSERT_EQ(tool->getPosition(), def.workingAt);
    ASSERT_TRUE(touchOn());
    const auto dirt = s->dirtOf(t);

    const bv::Vec2 grip = centre(tool);
    down(grip);
    EXPECT_EQ(s->selectedTool, t);
    EXPECT_EQ(tool->getPosition(), grip + def.hold);
    for (size_t k = 0; k < dirt.size(); ++k) {
      bv::Sprite* hand = s->hintHelper[k + 1]->hintHand();
      EXPECT_TRUE(hand->isVisible()) << "hint over patch " << k + 1;
      EXPECT_EQ(hand->getPosition(), dirt[k]->getPosition());
    }

    const size_t soundsBefore = played(def.scrubSound).size();
    for (size_t k = 0; k < dirt.size(); ++k) {
      SCOPED_TRACE("patch " + std::to_string(k + 1));
      bv::Sprite* patch = dirt[k];
      const bv::Vec2 at = patch->getPosition();
      rub(t, at, 1);
      const bv::Vec2 finger = fingerForTip(t, at) + bv::Vec2{-1, 0};
      EXPECT_EQ(tool->getPosition(), finger + def.hold);
      EXPECT_EQ(s->toolTip->getPosition(), finger + def.tip);
      EXPECT_FALSE(s->hintHelper[k + 1]->hintHand()->isVisible()) << "rubbing hides its hint";
      rub(t, at, 254);
      EXPECT_EQ(patch->getOpacity(), 0);
      EXPECT_TRUE(patch->isVisible()) << "at 0 it still waits for one more rub";
      EXPECT_EQ(patch->getPosition(), at);
      rub(t, at, 1);
      EXPECT_FALSE(patch->isVisible());
      EXPECT_EQ(patch->getPosition(), Cleaning_House::kParked);
      EXPECT_EQ(s->mainHelper->stepParticle()->getPosition(), at);
    }

    // the scrub sound at most once per gap, however fast the finger went
    auto scrubs = played(def.scrubSound);
    ASSERT_GT(scrubs.size(), soundsBefore + 1);
    for (size_t n = soundsBefore + 1; n < scrubs.size(); ++n)
      EXPECT_NEAR(scrubs[n]->time - scrubs[n - 1]->time, def.soundGap, 1e-6);
    EXPECT_TRUE(scrubs.back()->stopped) << "the last scrub is cut off when the job is done";

    const double finishedAt = eventTime();
    EXPECT_EQ(s->selectedTool, 0);
    EXPECT_EQ(s->toolTip->getPosition(), Cleaning_House::kParked);
    EXPECT_FALSE(touchOn());
    stepTo(finishedAt + 0.5);
    EXPECT_EQ(tool->getPosition(), Cleaning_House::kParked);
    // the pause after the tool, counted from the last rub
    stepTo(finishedAt + def.pauseAfter - kFrame);
    EXPECT_FALSE(touchOn());
    h().frames(1);
    EXPECT_TRUE(touchOn());
    if (t < Cleaning_House::kTools) {
      // the next one waited 0.5 s and took 0.5 s to come in
      stepTo(std::max(h().time(), finishedAt + 1.0));
      EXPECT_EQ(s->toolSprite[size_t(t + 1)]->getPosition(),
                Cleaning_House::toolDef(t + 1).workingAt);
    }
  }
  EXPECT_EQ(Is_Level_Complated[Cleaning_House::kLevel], 1);
}

TEST_F(CleaningTest, OnlyTheTipCleansAndAReleasedToolGoesBack) {
  playUpToTool(1);
  bv::Sprite* tool = s->toolSprite[1];
  bv::Sprite* dust = s->dustSprite[1];
  const bv::Vec2 home = tool->getPosition();
  pickTool(1);
  // the tool's picture over the dust, its tip well above it
  const bv::Vec2 finger = dust->getPosition() - Cleaning_House::toolDef(1).hold;
  for (int e = 0; e < 30; ++e) move(finger + bv::Vec2{float(e % 2), 0});
  ASSERT_TRUE(tool->getBoundingBox().intersectsRect(dust->getBoundingBox()));
  EXPECT_EQ(dust->getOpacity(), 255);
  EXPECT_TRUE(played("PA_Common_Sound.mp3").empty());

  up(finger);
  EXPECT_EQ(s->selectedTool, 0);
  for (int k = 1; k <= 3; ++k) EXPECT_FALSE(s->hintHelper[size_t(k)]->hintHand()->isVisible());
  EXPECT_FALSE(touchOn());
  h().step(0.35);
  EXPECT_EQ(tool->getPosition(), home);
  EXPECT_TRUE(touchOn());
  EXPECT_NE(s->toolTip->getPosition(), Cleaning_House::kParked) << "the tip stays where it was";
}

TEST_F(CleaningTest, TheMopIsHeldBelowAndRubsBothPuddlesAtOnce) {
  playUpToTool(5);
  bv::Sprite* a = s->waterSprite[1];
  bv::Sprite* b = s->waterSprite[2];
  const bv::Rect boxA = a->getBoundingBox(), boxB = b->getBoundingBox();
  // the tip in the gap between the two boxes, reaching into both
  const bv::Vec2 between{(boxA.getMaxX() + boxB.getMinX()) * 0.5f,
                         (boxA.getMaxY() + boxB.getMinY()) * 0.5f};
  pickTool(5);
  const bv::Vec2 finger = fingerForTip(5, between);
  move(finger);
  EXPECT_EQ(s->toolSprite[5]->getPosition(), finger + bv::Vec2(0, -75));
  EXPECT_EQ(s->toolTip->getPosition(), finger + bv::Vec2(0, -170));
  EXPECT_EQ(a->getOpacity(), 254);
  EXPECT_EQ(b->getOpacity(), 254);
  rub(5, between, 9);
  EXPECT_EQ(a->getOpacity(), 245);
  EXPECT_EQ(b->getOpacity(), 245);
  EXPECT_EQ(played("water_Dust_1.mp3").size(), 1u) << "two patches, one sound";
}

TEST_F(CleaningTest, LastPuddleFinishesTheLevelAndDoneLeaves) {
  playUpToTool(5);
  pickTool(5);
  rub(5, s->waterSprite[1]->getPosition(), 256);
  EXPECT_EQ(Is_Level_Complated[Cleaning_House::kLevel], 0);
  rub(5, s->waterSprite[2]->getPosition(), 256);
  EXPECT_EQ(Is_Level_Complated[Cleaning_House::kLevel], 1);
  EXPECT_EQ(store().getInt("Level_Complated_10"), 1);
  const double doneAt = eventTime();
  EXPECT_FALSE(s->doneButton()->isVisible());

  h().step(0.5);
  EXPECT_TRUE(s->doneButton()->isVisible()) << "once the mop has left";
  auto cheer = played("Sparkle_8.mp3");
  ASSERT_EQ(cheer.size(), 1u);
  EXPECT_NEAR(cheer[0]->time - doneAt, 0.5, 1e-6);
  h().step(0.55);
  ASSERT_TRUE(touchOn());

  h().tap(h().worldPosition(s->doneButton()));
  EXPECT_FALSE(touchOn());
  h().step(0.7);
  EXPECT_FALSE(h().director().isTransitioning());
  h().step(0.1);
  EXPECT_TRUE(h().director().isTransitioning());
  EXPECT_TRUE(leftForLoading());
}

TEST_F(CleaningTest, LeavingBeforeTheLastPuddleRecordsNothing) {
  playUpToTool(5);
  pickTool(5);
  rub(5, s->waterSprite[1]->getPosition(), 256);
  up({320, 300});
  h().back();
  h().frames(1);
  EXPECT_TRUE(leftForLoading());
  EXPECT_EQ(Is_Level_Complated[Cleaning_House::kLevel], 0);
  EXPECT_EQ(store().getInt("Level_Complated_10"), 0);
}

}  // namespace
}  // namespace home_test
