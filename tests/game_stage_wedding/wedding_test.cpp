// The wedding ceremony: the eleven steps at exact virtual times, the Next button, the end of the
// ceremony and the Done button's way out, and the stage and the couple as chosen in the levels
// before it.
#include <array>
#include <string>

#include "engine/core/Event.h"
#include "engine/media/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "home/Stage_Decoration.h"
#include "home/Wedding_View.h"
#include "kit/GameHelper.h"
#include "shell/Loading_Screen.h"
#include "tests/game_stage_wedding/HomeFixture.h"

namespace home_test {
namespace {

// the waiting time of each step, as the recorded lines last
constexpr std::array<double, 11> kDurations{5.15, 1.35, 5.5, 1.38, 6.46, 1.35,
                                            7.5,  1.38, 8.76, 1.35, 9.05};
// one frame of tolerance where a schedule fires inside a frame
constexpr double kTolerance = bvtest::SceneHarness::kFrame + 1e-6;

class WeddingTest : public HomeTest {
 protected:
  Wedding_View* start() { return launch<Wedding_View>(&Wedding_View::createScene); }
  Wedding_View* wedding() { return layer<Wedding_View>(); }
  bv::Vec2 nextPoint() { return h().worldPosition(wedding()->nextButton); }
  bool nextShown() { return wedding()->nextButton->isVisible(); }
  // taps Next as soon as it shows, until `steps` steps have started
  void playTo(int steps) {
    ASSERT_TRUE(stepUntil([&] { return wedding()->speechCount >= 1; }, 1.0).has_value());
    while (wedding()->speechCount < steps) {
      ASSERT_TRUE(stepUntil([&] { return nextShown(); }, 12.0).has_value());
      h().tap(nextPoint());
    }
  }
};

TEST_F(WeddingTest, EachStepShowsItsBubbleLineAndNextButtonOnTime) {
  Wedding_View* s = start();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->kindName(), "Wedding_View");
  EXPECT_EQ(s->speechCount, 0);
  EXPECT_EQ(s->popupSprite->getOpacity(), 0);

  // the first step begins 0.75 s after creation; the bubble fades in from 1.0 s to 1.5 s, the
  // line starts at 1.55 s and Next shows at 0.75 + 5.15 + 1.0 = 6.9 s
  auto began = stepUntil([&] { return s->speechCount == 1; }, 1.0);
  ASSERT_TRUE(began.has_value());
  EXPECT_NEAR(*began, 0.75, kTolerance);
  stepTo(1.0 - kTolerance);
  EXPECT_EQ(s->popupSprite->getOpacity(), 0);
  stepTo(1.4);
  EXPECT_GT(s->popupSprite->getOpacity(), 0);
  EXPECT_LT(s->popupSprite->getOpacity(), 255);
  stepTo(1.5 + kTolerance);
  EXPECT_EQ(s->popupSprite->getOpacity(), 255);
  EXPECT_EQ(s->popupSprite->getPicture(), "WD_Popup_1.png");
  EXPECT_EQ(playedLike("WD_Speech_"), 0);
  stepTo(1.55 + kTolerance);
  ASSERT_EQ(playTimes("WD_Speech_1.mp3").size(), 1u);
  EXPECT_NEAR(playTimes("WD_Speech_1.mp3")[0], 1.55, kTolerance);

  auto touchOn = stepUntil([&] { return s->touchListener()->isEnabled(); }, 8.0);
  ASSERT_TRUE(touchOn.has_value());
  EXPECT_NEAR(*touchOn, 0.75 + 5.15 + 0.8, kTolerance);
  EXPECT_FALSE(nextShown());
  auto shown = stepUntil([&] { return nextShown(); }, 1.0);
  ASSERT_TRUE(shown.has_value());
  EXPECT_NEAR(*shown, 6.9, kTolerance);

  // every later step counts from the tap on Next that began it
  for (int step = 2; step <= 11; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const double d = kDurations[size_t(step - 1)];
    h().down(nextPoint());
    const double t = h().time();
    h().up(nextPoint());
    EXPECT_EQ(s->speechCount, step);
    EXPECT_FALSE(nextShown());
    EXPECT_EQ(s->popupSprite->getPicture(), "WD_Popup_" + std::to_string(step) + ".png");
    EXPECT_EQ(s->popupSprite->getOpacity(), 0);
    EXPECT_FALSE(s->touchListener()->isEnabled());

    touchOn = stepUntil([&] { return s->touchListener()->isEnabled(); }, d + 2);
    ASSERT_TRUE(touchOn.has_value());
    EXPECT_NEAR(*touchOn - t, d + 0.8, kTolerance);
    EXPECT_FALSE(nextShown());
    shown = stepUntil([&] { return nextShown(); }, 1.0);
    ASSERT_TRUE(shown.has_value());
    EXPECT_NEAR(*shown - t, d + 1.0, kTolerance);

    const auto line = playTimes("WD_Speech_" + std::to_string(step) + ".mp3");
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NEAR(line[0] - t, 0.8, kTolerance);
    EXPECT_EQ(s->popupSprite->getOpacity(), 255);
  }
  EXPECT_EQ(played("Tap_Sound.mp3"), 10);
  EXPECT_EQ(Is_Level_Complated[9], 0);
  EXPECT_FALSE(s->doneButton()->isVisible());
}

TEST_F(WeddingTest, TouchesBeforeNextShowsDoNothing) {
  Wedding_View* s = start();
  ASSERT_NE(s, nullptr);
  // the opening gate swallows every phase, the lift's log line too
  stepTo(0.5);
  h().tap({100, 200});
  EXPECT_FALSE(h().logContains("Vec2(POSX*"));

  playTo(1);
  ASSERT_TRUE(stepUntil([&] { return nextShown(); }, 8.0).has_value());
  h().down(nextPoint());
  const double t = h().time();
  h().up(nextPoint());
  ASSERT_EQ(s->speechCount, 2);  // the short step: 1.35 s
  const int taps = played("Tap_Sound.mp3");
  const bv::Vec2 bubble = h().worldPosition(s->popupSprite);
  // the press's own lift still reaches the level (a finger it follows always ends there)
  auto lifts = [&] {
    int n = 0;
    for (auto& line : h().logLines()) n += line.find("Vec2(POSX*") != std::string::npos;
    return n;
  };
  const int pressLifts = lifts();

  // touches are off for its first 2.15 s
  stepTo(t + 2.0);
  h().tap(nextPoint());
  h().tap(bubble);
  EXPECT_EQ(s->speechCount, 2);
  EXPECT_EQ(lifts(), pressLifts);

  // then on, but Next is still hidden until 2.35 s: a tap on its place or the bubble is no step
  stepTo(t + 2.2);
  h().tap(nextPoint());
  h().tap(bubble);
  EXPECT_EQ(s->speechCount, 2);
  EXPECT_EQ(played("Tap_Sound.mp3"), taps);
  EXPECT_TRUE(h().logContains("Vec2(POSX*316,POSY*530)"));

  stepTo(t + 2.35 + kTolerance);
  ASSERT_TRUE(nextShown());
  h().tap(nextPoint());
  EXPECT_EQ(s->speechCount, 3);
  EXPECT_EQ(played("Tap_Sound.mp3"), taps + 1);
}

TEST_F(WeddingTest, NextOnTheEleventhStepEndsTheCeremonyAndDoneLeaves) {
  Wedding_View* s = start();
  ASSERT_NE(s, nullptr);
  playTo(11);
  ASSERT_TRUE(stepUntil([&] { return nextShown(); }, 12.0).has_value());
  EXPECT_EQ(s->popupSprite->getPicture(), "WD_Popup_11.png");
  EXPECT_EQ(played("Sparkle_8.mp3"), 0);

  h().down(nextPoint());
  const double t = h().time();
  h().up(nextPoint());
  EXPECT_EQ(s->speechCount, 12);
  EXPECT_EQ(Is_Level_Complated[9], 1);
  EXPECT_EQ(store().getInt("Level_Complated_9"), 1);
  EXPECT_EQ(s->popupSprite->getOpacity(), 0);
  EXPECT_FALSE(nextShown());
  EXPECT_TRUE(s->doneButton()->isVisible());
  EXPECT_EQ(played("Sparkle_8.mp3"), 1);
  EXPECT_EQ(playedLike("appritation_"), 0);  // no praise in this scene
  // the celebration starts 0.1 s later with its own sparkle
  auto celebrated = stepUntil(
      [&] { return s->mainHelper->phaseParticle() && s->mainHelper->phaseParticle()->isActive(); },
      1.0);
  ASSERT_TRUE(celebrated.has_value());
  EXPECT_NEAR(*celebrated - t, 0.1, kTolerance);
  EXPECT_EQ(played("Sparkle_8.mp3"), 2);
  // touches are off for 0.5 s
  auto touchOn = stepUntil([&] { return s->touchListener()->isEnabled(); }, 1.0);
  ASSERT_TRUE(touchOn.has_value());
  EXPECT_NEAR(*touchOn - t, 0.5, kTolerance);
  h().step(1.0);
  EXPECT_EQ(s->speechCount, 12);

  h().down(h().worldPosition(s->doneButton()));
  const double tapped = h().time();
  h().up(h().worldPosition(s->doneButton()));
  EXPECT_EQ(played("Tap_Sound.mp3"), 12);
  stepTo(tapped + Wedding_View::kDonePause - 2 * bvtest::SceneHarness::kFrame);
  EXPECT_FALSE(h().director().isTransitioning());
  stepTo(tapped + Wedding_View::kDonePause + kTolerance);
  ASSERT_TRUE(h().director().isTransitioning());
  EXPECT_NE(dynamic_cast<Loading_Screen*>(h().director().getIncomingScene()->mainLayer()), nullptr);
  h().step(0.25 + kTolerance);
  EXPECT_FALSE(h().director().isTransitioning());
  EXPECT_NE(layer<Loading_Screen>(), nullptr);
}

TEST_F(WeddingTest, TheBrideWearsDressesZeroSixAndFifteenAndDressSixteenForTheRest) {
  ASSERT_NE(start(), nullptr);
  struct Case {
    int dress;
    const char* picture;
  };
  const Case cases[] = {
      {0, "WD_Girl_Dress_0.png"},   {6, "WD_Girl_Dress_6.png"},  {15, "WD_Girl_Dress_15.png"},
      {1, "WD_Girl_Dress_16.png"},  {3, "WD_Girl_Dress_16.png"}, {5, "WD_Girl_Dress_16.png"},
      {7, "WD_Girl_Dress_16.png"},  {14, "WD_Girl_Dress_16.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dress);
    Dress_Count = c.dress;
    Wedding_View* s = reopen<Wedding_View>(&Wedding_View::createScene);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->brideDress->getPicture(), c.picture);
    // one bride: the dress she was first made in is changed, not left standing behind her
    const size_t sixteens = std::string(c.picture) == "WD_Girl_Dress_16.png" ? 1 : 0;
    EXPECT_EQ(h().findAllByPicture("WD_Girl_Dress_16.png").size(), sixteens);
  }
}

TEST_F(WeddingTest, PeopleStandBetweenTheStageLayersInTheirOrder) {
  ASSERT_NE(start(), nullptr);
  const std::array<int, 7> variants{0, 3, 10, 5, 1, 8, 2};
  for (int k = 1; k <= 6; ++k) Count_Item_Mandap[k] = variants[size_t(k)];
  Boy_Dress_Count = 4;
  Flowers_Count = 2;
  Boy_Beared = 0;
  Hair_Band = 9;
  Boy_Hair = 15;
  Earring_count = 1;
  Gloves_Count = 7;
  Necklace_Count = 11;
  Dress_Count = 6;
  Wedding_View* s = reopen<Wedding_View>(&Wedding_View::createScene);
  ASSERT_NE(s, nullptr);

  const std::array<int, 7> stageZ{0, 6, 2, 7, 1, 7, 5};
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(s->stageLayer[size_t(k)]->getPicture(),
              Stage_Decoration::layerPicture(k, variants[size_t(k)]));
    EXPECT_EQ(s->stageLayer[size_t(k)]->getLocalZOrder(), stageZ[size_t(k)]);
  }
  // the drawing order on the layer: the people all at z 6, in the order they were added,
  // after the stage layers of z 6 and before those of z 7
  std::vector<std::string> order;
  for (bv::Node* n : s->sortedChildren())
    if (n->getLocalZOrder() >= 5 && n->getLocalZOrder() <= 7) order.push_back(n->pictureName());
  const std::vector<std::string> expected{
      "SD_Main_Item_6_2.png",     "SD_Main_Item_1_3.png",    "WD_Pope.png",
      "WD_Girl_Dress_6.png",      "WD_Boy_Dress_4.png",      "WD_Girl_Broeh_2.png",
      "WD_Boy_Beard_0.png",       "WD_Girl_Crown_9.png",     "WD_Boy_Hair_15.png",
      "WD_Girl_Earing_1.png",     "WD_Girl_Gloves_7.png",    "WD_Girl_Necklash_11.png",
      "SD_Main_Item_3_5.png",     "SD_Main_Item_5_8.png",
  };
  EXPECT_EQ(order, expected);
  // the bubble above them all, transparent, its Next button hidden and pulsing
  EXPECT_EQ(s->popupSprite->getLocalZOrder(), 10);
  EXPECT_EQ(h().worldPosition(s->popupSprite), (bv::Vec2{316, 530}));
  EXPECT_FALSE(s->nextButton->isVisible());
  EXPECT_GT(s->nextButton->getNumberOfRunningActions(), 0);
}

}  // namespace
}  // namespace home_test
