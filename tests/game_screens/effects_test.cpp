// The effects helper: the blinking hint hand, single bursts under repeated calls, the praise
// voice that cuts itself off, and the press pulses that stop what a node was doing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Action.h"
#include "engine/media/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "kit/GameHelper.h"
#include "kit/ScreenKit.h"
#include "tests/game_screens/ScreensFixture.h"

namespace {

using screens_test::LaunchedGame;

// Each case asks a GameHelper for one effect, steps the harness's virtual time, then reads the
// nodes' state and the recorded sounds. The scene factories are plain functions that hand back
// only a scene, so the cases find the helper and the pulsed sprite again through these two tags.
constexpr int kHelperTag = 4242;
constexpr int kTargetTag = 4343;

// a bare layer holding one prepared helper at the origin and a plain node to pulse
bv::Ptr<bv::Scene> helperScene() {
  auto scene = bv::Scene::create();
  auto layer = bv::Layer::create();
  auto helper = GameHelper::create();
  helper->setTag(kHelperTag);
  layer->addChild(helper, 10001);
  helper->Hint_main();
  auto target = bv::Sprite::create("Round_indication.png");
  target->setTag(kTargetTag);
  target->setPosition(100, 100);
  layer->addChild(target);
  scene->addChild(layer);
  return scene;
}

// gtest builds a new fixture for each case and the game launches as a member of it, so a case
// begins with its own helper and an empty list of sounds.
class EffectsTest : public ::testing::Test {
 protected:
  LaunchedGame game{&helperScene};
  GameHelper* helper() { return static_cast<GameHelper*>(game.h().findByTag(kHelperTag)); }
  bv::Node* target() { return game.h().findByTag(kTargetTag); }
  // Adds one for each matching node still emitting. The cast is unchecked, so `file` must be a
  // particle file: a picture's name would find nodes that are no ParticleSystem.
  int activeBursts(const std::string& file) {
    int n = 0;
    for (bv::Node* node : game.h().findAllByPicture(file))
      n += static_cast<bv::ParticleSystem*>(node)->isActive();
    return n;
  }
};

TEST_F(EffectsTest, BlinkingHandWaitsItsDelayThenPulsesOncePerSecond) {
  helper()->Blink_Hint(1.0f, 300, 500, 0);
  bv::Sprite* hand = helper()->hintHand();

  // the fade loop starts at once, while the hand is still hidden
  struct Row {
    double at;
    bool visible;
    int opacity;
  };
  // The fade takes 0.5 s up and 0.5 s down from the call on, so 0.75 s is halfway down: 127.5,
  // within the tolerance of 1 around 128. The 1.0 s delay ends just as the opacity reaches 0, so
  // the hand comes into view from fully transparent.
  const Row rows[] = {
      {0.5, false, 255}, {0.75, false, 128}, {1.0, true, 0}, {1.5, true, 255}, {2.0, true, 0},
      {2.5, true, 255},
  };
  double now = 0;
  for (const Row& row : rows) {
    // Rows hold times since the call while step() takes a duration, hence the difference from the
    // previous row.
    game.h().step(row.at - now);
    now = row.at;
    SCOPED_TRACE(row.at);
    EXPECT_EQ(hand->isVisible(), row.visible);
    EXPECT_NEAR(hand->getOpacity(), row.opacity, 1);
  }
  // the fingertip is the picture's top-left corner
  const bv::Rect box = hand->getBoundingBox();
  EXPECT_FLOAT_EQ(box.getMinX(), 300);
  EXPECT_FLOAT_EQ(box.getMaxY(), 500);
}

TEST_F(EffectsTest, HideThenBlinkStartsHiddenAgainAndWaitsTheWholeDelay) {
  helper()->Blink_Hint(0.0f, 200, 200, 0);
  game.h().step(0.5);
  ASSERT_TRUE(helper()->hintHand()->isVisible());

  // Hiding must also end the running actions, since a fade or a delayed show left over could
  // disturb the next hint.
  helper()->hide_hint();
  EXPECT_FALSE(helper()->hintHand()->isVisible());
  EXPECT_EQ(helper()->hintHand()->getOpacity(), 0);
  EXPECT_EQ(helper()->hintHand()->getNumberOfRunningActions(), 0);

  helper()->Blink_Hint(1.0f, 400, 300, 30);
  // 0.9 s and then 1.1 s after the second call bracket its 1.0 s delay, which counts from that
  // call and not from the first hint.
  game.h().step(0.9);
  EXPECT_FALSE(helper()->hintHand()->isVisible());
  game.h().step(0.2);
  EXPECT_TRUE(helper()->hintHand()->isVisible());
  EXPECT_FLOAT_EQ(helper()->hintHand()->getRotation(), 30);
  EXPECT_EQ(helper()->hintHand()->getPosition(), bv::Vec2(400, 300));
}

TEST_F(EffectsTest, RepeatedStepBurstsPlayOnlyTheNewestOnce) {
  helper()->parti_main({100, 100}, 0.75f);
  game.h().step(0.2);
  helper()->parti_main({400, 600}, 0.75f);
  // Now 0.9 s: the first burst would have started at 0.75 s, and the second, asked for at 0.2 s,
  // is due only at 0.95 s.
  game.h().step(0.7);
  EXPECT_TRUE(game.playedLike("Sparkle_").empty()) << "the first start was replaced";
  EXPECT_EQ(activeBursts("ToolCompleteParticle.plist"), 0);

  game.h().step(0.1);
  ASSERT_EQ(game.playedLike("Sparkle_").size(), 1u);
  // The allowance is a frame and a half, as a start can only fall on a frame.
  EXPECT_NEAR(game.playedLike("Sparkle_")[0]->time, 0.95, 1.5 / 60);
  EXPECT_EQ(activeBursts("ToolCompleteParticle.plist"), 1);
  EXPECT_TRUE(helper()->stepParticle()->isActive());
  EXPECT_EQ(helper()->stepParticle()->getPosition(), bv::Vec2(400, 600));
  EXPECT_FLOAT_EQ(helper()->stepParticle()->getScale(), 0.5f);

  game.h().step(2.0);
  EXPECT_EQ(game.playedLike("Sparkle_").size(), 1u) << "a burst plays once";
}

TEST_F(EffectsTest, RepeatedPhaseBurstsPlayOnlyTheNewestOnce) {
  helper()->parti_full_main(0.5f);
  helper()->parti_full_main(0.5f);
  // Both calls were due at 0.5 s, so 0.45 s is just before and 0.55 s just after; a pending start
  // that was not replaced would give two sounds.
  game.h().step(0.45);
  EXPECT_TRUE(game.played("Sparkle_8.mp3").empty());
  game.h().step(0.1);
  EXPECT_EQ(game.played("Sparkle_8.mp3").size(), 1u);
  EXPECT_EQ(activeBursts("PhaseCompleteParticle.plist"), 1);
  // the visible centre, in the helper's space
  EXPECT_EQ(helper()->phaseParticle()->getPosition(), bv::Vec2(320, 568));
  game.h().step(1.0);
  EXPECT_EQ(game.played("Sparkle_8.mp3").size(), 1u);
}

// a level's helper lives in the content container, which a long phone raises 125.33 units and
// a landscape screen moves 910.67 across: its phase burst still lands mid-screen
bv::Ptr<bv::Scene> containedHelperScene() {
  auto scene = bv::Scene::create();
  auto layer = bv::Layer::create();
  auto container = bv::Layer::create();
  container->setPosition(kit::centringOffset());
  auto helper = GameHelper::create();
  helper->setTag(kHelperTag);
  container->addChild(helper, 10001);
  helper->Hint_main();
  layer->addChild(container);
  scene->addChild(layer);
  return scene;
}

TEST(PhaseBurst, StandsInTheMiddleOfTheVisibleAreaWhereverTheContainerIs) {
  struct Row {
    screens_test::Window window;
    bv::Vec2 middle;  // of the visible area, in the scene's design units
  };
  // The design area of 640x1136 is fitted whole and the longer side shows more. For 1080x2340 the
  // scale is 1080 / 640 = 1.6875, the visible height 2340 / 1.6875 = 1386.67 and its middle
  // 693.33.
  const Row rows[] = {{{640, 1136}, {320, 568}},
                      {{1080, 2340}, {320, 693.333f}},
                      {{2340, 1080}, {1230.667f, 568}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.window.width) + "x" + std::to_string(row.window.height));
    LaunchedGame game(&containedHelperScene, row.window);
    auto* helper = static_cast<GameHelper*>(game.h().findByTag(kHelperTag));
    ASSERT_NE(helper, nullptr);
    helper->parti_full_main(0);
    game.h().step(0.1);
    // Compared in world space, because the particle's own position is relative to the shifted
    // container and differs from the middle by that shift.
    const bv::Vec2 at = game.h().worldPosition(helper->phaseParticle());
    EXPECT_NEAR(at.x, row.middle.x, 0.05f);
    EXPECT_NEAR(at.y, row.middle.y, 0.05f);
  }
}

TEST_F(EffectsTest, SparkleSoundsDrawOneToFour) {
  std::set<std::string> heard;
  for (int i = 0; i < 80; ++i) {
    // A new call replaces a burst still waiting, so each needs the frame that follows to start and
    // be heard.
    helper()->parti_main({0, 0}, 0);
    game.h().frames(1);
  }
  for (auto* e : game.playedLike("Sparkle_")) heard.insert(e->file);
  EXPECT_EQ(heard, (std::set<std::string>{"Sparkle_1.mp3", "Sparkle_2.mp3", "Sparkle_3.mp3",
                                          "Sparkle_4.mp3"}));
}

TEST_F(EffectsTest, PraiseCutsTheEarlierPraiseOff) {
  helper()->Appri_Sound();
  game.h().step(0.3);
  helper()->Appri_Sound();
  auto praise = game.playedLike("appritation_");
  ASSERT_EQ(praise.size(), 2u);
  // Praise plays at the call itself, so the second call at 0.3 s is also the moment the first
  // voice stops.
  EXPECT_TRUE(praise[0]->stopped);
  EXPECT_NEAR(praise[0]->stoppedAt, 0.3, 1.5 / 60);
  EXPECT_FALSE(praise[1]->stopped);
  EXPECT_EQ(helper()->lastPraiseId(), praise[1]->id);
}

TEST_F(EffectsTest, PraiseDrawsOneToTen) {
  std::set<std::string> heard;
  for (int i = 0; i < 200; ++i) helper()->Appri_Sound();
  for (auto* e : game.playedLike("appritation_")) heard.insert(e->file);
  EXPECT_EQ(heard.size(), 10u);
  EXPECT_TRUE(heard.count("appritation_10.mp3"));
  // Ten different files alone would also fit a draw from 0 to 9; the two name checks rule that
  // out.
  EXPECT_FALSE(heard.count("appritation_0.mp3"));
}

TEST_F(EffectsTest, PressPulseStopsWhatTheNodeWasDoing) {
  bv::Node* node = target();
  node->runAction(bv::moveTo(2.0, {500, 100}));
  game.h().step(0.5);
  // A quarter of the 2 s move is done, so x is about 200 of the way from 100 to 500; the pulse
  // must leave the node there.
  const bv::Vec2 stoppedAt = node->getPosition();
  GameHelper::Scale_in_out_once(node);

  struct Row {
    double at;
    float scale;
  };
  // Down to 0.9 in 0.15 s and back by 0.3 s; the row at 1.0 s shows that the pulse does not
  // repeat.
  const Row rows[] = {{0.15, 0.9f}, {0.3, 1.0f}, {1.0, 1.0f}};
  double now = 0;
  for (const Row& row : rows) {
    game.h().step(row.at - now);
    now = row.at;
    EXPECT_FLOAT_EQ(node->getScale(), row.scale) << row.at;
  }
  EXPECT_EQ(node->getPosition(), stoppedAt);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(EffectsTest, BreathingPulseRunsForever) {
  bv::Node* node = target();
  GameHelper::Scale_in_out(node);
  // one cycle is 0.5 s: 0.9 at each quarter past, 1.0 on each half
  game.h().step(60.25);
  // 60.25 s is 120 whole cycles and a half, the low point.
  EXPECT_FLOAT_EQ(node->getScale(), 0.9f);
  game.h().step(0.25);
  EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
  // The endless pulse stays as one running action, where the single press pulse leaves none.
  EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

TEST_F(EffectsTest, JellyWobblesAcrossThenUpThenBack) {
  bv::Node* node = target();
  node->runAction(bv::moveTo(2.0, {500, 100}));
  GameHelper::Jelly_Effects(node);
  // each step lasts 0.1 to 0.3 s: within 0.9 s it narrows, then flattens, then comes back
  int narrowAt = -1, flatAt = -1;
  float narrowest = 1, flattest = 1;
  // 54 frames at 60 a second make the 0.9 s.
  for (int f = 1; f <= 54; ++f) {
    game.h().frames(1);
    const float sx = node->getScaleX(), sy = node->getScaleY();
    narrowest = std::min(narrowest, sx);
    flattest = std::min(flattest, sy);
    if (narrowAt < 0 && sx < 0.95f) narrowAt = f;
    if (flatAt < 0 && sy < 0.95f) flatAt = f;
    // The narrow shape (0.9, 1) and the flat one (1, 0.9) both add up to 1.9, and so does every
    // point on the straight way between them, such as (0.95, 0.95).
    EXPECT_TRUE(sx == 1.0f || sy == 1.0f || std::abs(sx + sy - 1.9f) < 0.02f)
        << "one axis at a time, or passing between the two shapes: " << sx << "," << sy;
  }
  EXPECT_NEAR(narrowest, 0.9f, 0.02f);
  EXPECT_NEAR(flattest, 0.9f, 0.02f);
  ASSERT_GT(narrowAt, 0);
  // This also fails if the node never flattened, since flatAt would still be -1.
  EXPECT_LT(narrowAt, flatAt);
  EXPECT_EQ(node->getPosition(), bv::Vec2(100, 100)) << "the earlier move was stopped";
}

}  // namespace
