// The level frame: touch pauses of both families, the praise lock, the back key that reaches
// a scene and its panel, the Done button's place, the completion record, the way out.
#include <gtest/gtest.h>

#include <set>

#include "engine/media/Menu.h"
#include "engine/render/Sprite.h"
#include "kit/LevelFrame.h"
#include "kit/SettingPanel.h"
#include "shell/Level_Screen.h"
#include "shell/Loading_Screen.h"
#include "tests/game_screens/ScreensFixture.h"
#include "tests/game_screens/TestLevels.h"

namespace {

using screens_test::CountingLevel;
using screens_test::LaunchedGame;

// The layer is looked up again on each call, so the result holds while the level's scene is
// running; the tests that leave the level ask for the next scene by its name or its own layer type
// instead.
CountingLevel* level(LaunchedGame& g) { return g.layer<CountingLevel>(); }

TEST(LevelFrame, PraiseStartsAtMostOncePerFiveSeconds) {
  LaunchedGame game(&screens_test::activityLevel);
  // calls at 0, 2 and 5 s: the first and the third are heard
  level(game)->rendum_Sound();
  game.h().step(2.0);
  level(game)->rendum_Sound();
  // The call at 2 s falls inside the lock opened at 0 s, so it adds no play and the count stays at
  // one.
  EXPECT_EQ(game.playedLike("appritation_").size(), 1u);
  EXPECT_TRUE(level(game)->praiseLocked());
  game.h().step(3.0);
  EXPECT_FALSE(level(game)->praiseLocked());
  level(game)->rendum_Sound();
  auto praise = game.playedLike("appritation_");
  ASSERT_EQ(praise.size(), 2u);
  // The clock moves in frames, so the gap between the two plays may be off by up to one and a half
  // frames of 1/60 s.
  EXPECT_NEAR(praise[1]->time - praise[0]->time, 5.0, 1.5 / 60);
}

TEST(LevelFrame, PraiseNeverChoosesTheTenthVoice) {
  LaunchedGame game(&screens_test::activityLevel);
  std::set<std::string> heard;
  for (int i = 0; i < 300; ++i) {
    level(game)->rendum_Sound();
    // No time passes inside this loop. Without this call the five-second lock would still be
    // closed on the next pass, and a single file would be heard instead of a spread.
    level(game)->sound_true();
  }
  for (auto* e : game.playedLike("appritation_")) heard.insert(e->file);
  // The set drops repeats, so its size is the number of different voices. With nine equally likely
  // voices, 300 draws miss one of them with a chance far below one in a billion, so the exact
  // count is a steady check.
  EXPECT_EQ(heard.size(), 9u);
  EXPECT_FALSE(heard.count("appritation_10.mp3"));
  EXPECT_FALSE(heard.count("appritation_0.mp3"));
}

TEST(LevelFrame, ActivityTouchPauseIsReplacedByALaterOne) {
  LaunchedGame game(&screens_test::activityLevel);
  auto& touch = *level(game)->touchListener();
  level(game)->set_touch_off(0.3f);
  game.h().step(0.1);
  level(game)->set_touch_off(1.0f);
  struct Row {
    double at;  // s after the first call
    bool on;
  };
  // The first pause alone would end at 0.3 s. The second, asked for at 0.1 s, runs to 0.1 + 1.0 =
  // 1.1 s. Still being off at 0.35 s shows that the first switch-on was dropped, 1.05 s lies just
  // before the new end, and the last row is one frame after it.
  const Row rows[] = {{0.35, false}, {1.05, false}, {1.1 + 1.0 / 60, true}};
  double now = 0.1;
  for (const Row& row : rows) {
    // The rows hold absolute times while step takes a length, so the steps are 0.25 s, 0.7 s and
    // about 0.067 s. That is why now starts at the 0.1 s already spent.
    game.h().step(row.at - now);
    now = row.at;
    EXPECT_EQ(touch.isEnabled(), row.on) << row.at;
  }
  EXPECT_TRUE(game.director().isInputEnabled()) << "an activity pause leaves the rest of the input";
}

TEST(LevelFrame, ActivityTouchPauseHoldsTouchesBackFromTheScene) {
  LaunchedGame game(&screens_test::activityLevel);
  level(game)->set_touch_off(0.5f);
  game.h().tap({320, 500});
  EXPECT_EQ(level(game)->downs, 0);
  game.h().step(0.5);
  game.h().tap({320, 500});
  // Exactly one down also shows that the tap made during the pause was dropped, not kept and
  // delivered late.
  EXPECT_EQ(level(game)->downs, 1);
  EXPECT_EQ(level(game)->ups, 1);
}

TEST(LevelFrame, ItemPanelPauseSilencesTheWholeApplicationUntilSwitchedOn) {
  LaunchedGame game(&screens_test::itemPanelLevel);
  CountingLevel* scene = level(game);
  EXPECT_EQ(scene->keyboardListener(), nullptr) << "the back key belongs to the panel";
  // Called without a length, the pause has no end of its own: the 3 s step below does not bring
  // input back, and it takes set_touch_on() to do so.
  scene->set_touch_off();
  EXPECT_FALSE(game.director().isInputEnabled());

  game.h().step(3.0);
  game.h().tap({320, 500});
  game.h().back();
  game.h().tap(game.h().worldPosition(scene->panel()->button(SettingPanel::kSettingsTag)));
  EXPECT_EQ(scene->downs, 0);
  // A back key that got through would show up as a pending replacement or a running fade, so both
  // are checked; the open flag does the same for the tap on the settings button.
  EXPECT_FALSE(game.director().isReplacementPending());
  EXPECT_FALSE(game.director().isTransitioning());
  EXPECT_EQ(scene->panel()->openFlag(), 0);

  scene->set_touch_on();
  EXPECT_TRUE(game.director().isInputEnabled());
  game.h().tap({320, 500});
  EXPECT_EQ(scene->downs, 1);
}

TEST(LevelFrame, ItemPanelTimedPauseComesBackOnItsOwn) {
  LaunchedGame game(&screens_test::itemPanelLevel);
  level(game)->set_touch_off(0.5f);
  game.h().step(0.45);
  EXPECT_FALSE(game.director().isInputEnabled());
  // 0.45 s lies inside the 0.5 s pause, and this step reaches 0.55 s, just past its end.
  game.h().step(0.1);
  EXPECT_TRUE(game.director().isInputEnabled());
}

TEST(LevelFrame, IndefinitePauseCancelsAPendingSwitchOn) {
  LaunchedGame game(&screens_test::itemPanelLevel);
  level(game)->set_touch_off(0.3f);
  // The timed pause would switch input on at 0.3 s. This call has to cancel that, or input would
  // be back long before the check at 1 s.
  level(game)->set_touch_off();
  game.h().step(1.0);
  EXPECT_FALSE(game.director().isInputEnabled());
}

TEST(LevelFrame, LeavingWithInputOffLeavesTheNextSceneHearing) {
  LaunchedGame game(&screens_test::itemPanelLevel);
  // The input switch belongs to the director, which outlives the level. If leaving did not restore
  // it, the loading screen would start with input off.
  level(game)->set_touch_off();
  level(game)->next_View();
  game.h().step(0.6);
  EXPECT_EQ(game.sceneName(), "Loading_Screen");
  EXPECT_TRUE(game.director().isInputEnabled());
}

// the back key of an activity scene: its own handler waits 1 s, the panel's answers at once;
// in both cases the loading screen is entered once and leads to the map 4 s later
TEST(LevelFrame, BackKeyEntersTheLoadingScreenOnce) {
  struct Case {
    double pressAt;
    bool sceneAnswers;  // the scene's own handler ran (it stops every effect)
  };
  // The scene's own key handler wakes at 1 s, so a press at 0.5 s reaches the panel alone, while
  // one at 1.5 s reaches both.
  for (const Case c : {Case{0.5, false}, Case{1.5, true}}) {
    SCOPED_TRACE(c.pressAt);
    LaunchedGame game(&screens_test::activityLevel);
    game.h().step(c.pressAt);
    // A looping effect does not end by itself, so its stopped flag tells whether the scene's
    // handler ran.
    const int tick = game.audio.playEffect("tick.mp3", true);
    game.h().back();
    const double pressed = game.h().time();
    EXPECT_EQ(game.audio.effect(tick)->stopped, c.sceneAnswers);
    ASSERT_TRUE(game.director().isTransitioning());
    // the panel is front-most and answers first: its 0.5 s fade is the one that runs
    game.h().step(0.5);
    EXPECT_FALSE(game.director().isTransitioning());
    ASSERT_NE(game.layer<Loading_Screen>(), nullptr);
    // no second passage follows: the loading screen's break counts from the fade's start and
    // the map's fade ends the break and the fade after the key
    game.stepUntilSceneIsNot("Loading_Screen", 5.0);
    EXPECT_EQ(game.sceneName(), "Level_Screen");
    // Both presses must give the same total. If the scene's handler started a second passage, the
    // break would begin again and the map would come late in the 1.5 s case.
    EXPECT_NEAR(game.h().time() - pressed, Loading_Screen::kBreakSeconds + Loading_Screen::kMapFade,
                2.5 / 60);
  }
}

TEST(LevelFrame, SceneBackKeyWaitsOneSecondAndSwitchesItselfOff) {
  LaunchedGame game(&screens_test::activityLevel);
  auto keys = level(game)->keyboardListener();
  ASSERT_NE(keys, nullptr);
  game.h().step(0.95);
  EXPECT_FALSE(keys->isEnabled());
  game.h().step(0.1);
  EXPECT_TRUE(keys->isEnabled());
  game.h().back();
  // The listener goes off with the press itself, so a second press does not reach this handler.
  EXPECT_FALSE(keys->isEnabled());
}

TEST(LevelFrame, NextViewFadesHalfASecondToTheLoadingScreen) {
  LaunchedGame game(&screens_test::activityLevel);
  level(game)->next_View();
  game.h().frames(1);
  EXPECT_TRUE(game.director().isTransitioning());
  // With the single frame above, this makes about 0.47 s, still inside the half-second fade; the
  // next step reaches about 0.57 s, past it.
  game.h().step(0.45);
  EXPECT_TRUE(game.director().isTransitioning());
  game.h().step(0.1);
  EXPECT_EQ(game.sceneName(), "Loading_Screen");
}

TEST(LevelFrame, CompletionSetsTheFlagAndStoresTheKey) {
  LaunchedGame game(&screens_test::activityLevel);
  level(game)->recordCompletion();
  EXPECT_EQ(Is_Level_Complated[3], 1);
  EXPECT_EQ(game.store().getInt("Level_Complated_3"), 1);
  // Neighbours and both ends of the numbering are sampled, to catch a flag or key written one
  // place off.
  for (int n : {1, 2, 4, 11}) {
    EXPECT_EQ(Is_Level_Complated[n], 0) << n;
    EXPECT_EQ(game.store().getInt("Level_Complated_" + std::to_string(n)), 0) << n;
  }
}

TEST(LevelFrame, DoneButtonStartsHiddenAndPulsingAndAnswersOnlyWhenShown) {
  LaunchedGame game(&screens_test::activityLevel);
  bv::Sprite* done = level(game)->doneButton();
  ASSERT_NE(done, nullptr);
  EXPECT_FALSE(done->isVisible());
  EXPECT_FLOAT_EQ(done->getGlobalZOrder(), 300);
  game.h().step(0.25);
  // The pulse is already running while the button is hidden: a quarter of a second in, its scale
  // is down to 0.9.
  EXPECT_FLOAT_EQ(done->getScale(), 0.9f);
  EXPECT_FALSE(level(game)->doneButtonHit(done->getPosition()));
  // The same point is tested before and after, so visibility alone changes the answer.
  done->setVisible(true);
  EXPECT_TRUE(level(game)->doneButtonHit(done->getPosition()));
}

// where the frame's pieces land on three windows
TEST(LevelFrame, PanelDoneButtonAndStripFollowTheVisibleArea) {
  struct Case {
    screens_test::Window window;
    game::SceneFactory level;
    // Expected places in world units, except container, which is the node's own position. On the
    // long phone the width stays 640, so the visible height is 640 * 2340 / 1080 = 1386.67 and the
    // container rises by (1386.67 - 1136) / 2 = 125.33. On the tablet the height stays 1136, the
    // width is 1136 * 1536 / 2048 = 852, and the container moves in by (852 - 640) / 2 = 106.
    bv::Vec2 settings, done, strip, container;
  };
  const Case cases[] = {
      {{640, 1136}, &screens_test::activityLevel, {54, 1072}, {575, 1070}, {320, 7}, {0, 0}},
      {{640, 1136}, &screens_test::homeActivityLevel, {54, 1072}, {582, 1070}, {320, 7}, {0, 0}},
      // long phone: visible height 1386.67, everything at the top 38 units lower
      {{1080, 2340}, &screens_test::activityLevel, {54, 1072 * 1386.6667f / 1136 - 38},
       {575, 1070 * 1386.6667f / 1136 - 38}, {320, 7 * 1386.6667f / 1136}, {0, 125.3333f}},
      // tablet: visible width 852, content centred 106 units in
      {{1536, 2048}, &screens_test::activityLevel, {54 * 852.0f / 640, 1072},
       {575 * 852.0f / 640, 1070}, {320 * 852.0f / 640, 7}, {106, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height);
    LaunchedGame game(c.level, c.window);
    CountingLevel* scene = level(game);
    // The expected values are rounded floats, so points closer than 0.05 units count as equal.
    auto near = [](bv::Vec2 a, bv::Vec2 b) { return a.distance(b) < 0.05f; };
    const bv::Vec2 settings =
        game.h().worldPosition(scene->panel()->button(SettingPanel::kSettingsTag));
    EXPECT_PRED2(near, settings, c.settings) << settings.x << "," << settings.y;
    EXPECT_PRED2(near, game.h().worldPosition(scene->doneButton()), c.done);
    EXPECT_PRED2(near, game.h().worldPosition(scene->bottomStrip()), c.strip);
    EXPECT_PRED2(near, scene->container()->getPosition(), c.container);
    EXPECT_EQ(scene->panel()->getLocalZOrder(), 100);
    EXPECT_EQ(scene->bottomStrip()->getLocalZOrder(), 1000);
  }
}

TEST(LevelFrame, AnUnknownLevelNumberIsRefusedWithALogLine) {
  LaunchedGame game(&screens_test::activityLevel);
  auto layer = bv::make<CountingLevel>(LevelFrameDef{.level = 12});
  EXPECT_FALSE(layer->init());
  EXPECT_TRUE(game.h().logContains("level 12"));
  // Recording on a refused layer must leave the flags alone, even though the layer still carries
  // the number 12.
  layer->recordCompletion();
  EXPECT_EQ(Is_Level_Complated[12], 0);
}

// a level whose number is not one of the eleven cannot be built
class UnnumberedLevel : public LevelFrame {
 public:
  // Zero lies just below the valid range, as 12 in the test above lies just past it; beginLevel's
  // refusal becomes init's result.
  bool init() override { return beginLevel({.level = 0}); }
};

TEST(LevelFrame, ASceneWhoseLayerFailsToBuildHoldsNoLayer) {
  LaunchedGame game(&screens_test::activityLevel);
  bv::Ptr<bv::Scene> scene = kit::sceneWith<UnnumberedLevel>();
  // The scene itself is still returned when its layer fails, so a caller has to look at
  // mainLayer() to learn of the failure.
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->mainLayer(), nullptr);
  EXPECT_TRUE(scene->getChildren().empty());
}

}  // namespace
