// The in-level panel: folding out and in, its 0.9 s lock, the sound switch, the way to the
// level map, and the back key.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/media/Menu.h"
#include "kit/SettingPanel.h"
#include "tests/game_screens/ScreensFixture.h"
#include "tests/game_screens/TestLevels.h"

namespace {

using screens_test::LaunchedGame;

class PanelTest : public ::testing::Test {
 protected:
  LaunchedGame game{&screens_test::activityLevel};
  // The panel is looked up anew on each call through the layer of the running scene, so these
  // helpers work only until the test leaves the level.
  SettingPanel* panel() { return game.layer<screens_test::CountingLevel>()->panel(); }
  bv::MenuItem* button(int tag) { return panel()->button(tag); }
  void tapButton(int tag) { game.h().tap(game.h().worldPosition(button(tag))); }
};

TEST_F(PanelTest, SettingsButtonSlidesTheTwoButtonsOutAndBack) {
  const bv::Vec2 home = button(SettingPanel::kSettingsTag)->getPosition();
  // One button width is the step of the slide: the level-map button comes to rest one width right
  // of the settings button and the sound button two, so a width of 80 gives home.x + 80 and home.x
  // + 160.
  const float width = button(SettingPanel::kLevelMapTag)->getContentSize().width;
  ASSERT_GT(width, 0);
  EXPECT_FALSE(button(SettingPanel::kLevelMapTag)->isVisible());
  EXPECT_EQ(panel()->slideMode(), 2);

  tapButton(SettingPanel::kSettingsTag);
  EXPECT_EQ(panel()->openFlag(), 1);
  EXPECT_EQ(game.played("Tap_Sound.mp3").size(), 1u);
  game.h().step(0.2);
  EXPECT_TRUE(button(SettingPanel::kLevelMapTag)->isVisible());
  EXPECT_TRUE(button(SettingPanel::kSoundTag)->isVisible());
  EXPECT_EQ(button(SettingPanel::kLevelMapTag)->getPosition(), bv::Vec2(home.x + width, home.y));
  EXPECT_EQ(button(SettingPanel::kSoundTag)->getPosition(), bv::Vec2(home.x + 2 * width, home.y));

  // 0.2 + 0.8 = 1 s since the first tap, past the 0.9 s lock; before that the closing tap would be
  // ignored.
  game.h().step(0.8);
  tapButton(SettingPanel::kSettingsTag);
  EXPECT_EQ(panel()->openFlag(), 0);
  game.h().step(0.25);
  for (int tag : {SettingPanel::kLevelMapTag, SettingPanel::kSoundTag}) {
    EXPECT_FALSE(button(tag)->isVisible()) << tag;
    EXPECT_EQ(button(tag)->getPosition(), home) << tag;
  }
}

// Taps made inside the lock do not lengthen it. Counted from the ignored ones it would last past
// 1.2 s, yet the settings button answers after 0.3 + 0.6 s and the few frames the taps took.
TEST_F(PanelTest, NoButtonAnswersForNineTenthsOfASecondAfterATap) {
  tapButton(SettingPanel::kSettingsTag);
  game.h().step(0.3);
  tapButton(SettingPanel::kSettingsTag);
  EXPECT_EQ(panel()->openFlag(), 1) << "the second tap was ignored";
  tapButton(SettingPanel::kSoundTag);
  EXPECT_TRUE(isMusicOn) << "so was the sound button";

  game.h().step(0.6);
  tapButton(SettingPanel::kSettingsTag);
  EXPECT_EQ(panel()->openFlag(), 0);
}

TEST_F(PanelTest, HiddenButtonsDoNotAnswerOnceThePanelIsClosed) {
  tapButton(SettingPanel::kSettingsTag);
  game.h().step(1.0);
  tapButton(SettingPanel::kSettingsTag);
  game.h().step(1.0);
  // all three are enabled again and two of them sit hidden under the settings button
  tapButton(SettingPanel::kSettingsTag);
  // Closed, all three buttons share one spot. The settings button alone may take the tap: the flag
  // shows it did, and unchanged music and no pending scene show that the other two did not.
  EXPECT_EQ(panel()->openFlag(), 1);
  EXPECT_TRUE(isMusicOn);
  EXPECT_FALSE(game.director().isReplacementPending());
}

TEST_F(PanelTest, SoundButtonSwitchesMusicAndSoundTogether) {
  tapButton(SettingPanel::kSettingsTag);
  game.h().step(1.0);
  // Opening the panel has already played the tap sound once, so the checks compare with this count
  // instead of with zero.
  const size_t tapsBefore = game.played("Tap_Sound.mp3").size();

  tapButton(SettingPanel::kSoundTag);
  EXPECT_EQ(button(SettingPanel::kSoundTag)->pictureName(), "setting_Penal_3_off_Btn.png");
  EXPECT_EQ(game.played("Tap_Sound.mp3").size(), tapsBefore) << "no tap sound when switching off";
  EXPECT_FALSE(game.store().getBool("isMusicOn"));
  EXPECT_FALSE(game.store().getBool("isSoundOn"));
  EXPECT_FLOAT_EQ(game.audio.musicVolume(), 0);
  EXPECT_FLOAT_EQ(game.audio.effectsVolume(), 0);

  game.h().step(1.0);
  tapButton(SettingPanel::kSoundTag);
  auto taps = game.played("Tap_Sound.mp3");
  ASSERT_EQ(taps.size(), tapsBefore + 1);
  // the tap starts first, while the effects are still silent
  EXPECT_FLOAT_EQ(taps.back()->effectsVolume, 0);
  EXPECT_EQ(button(SettingPanel::kSoundTag)->pictureName(), "setting_Penal_3.png");
  EXPECT_TRUE(game.store().getBool("isMusicOn"));
  EXPECT_TRUE(game.store().getBool("isSoundOn"));
  EXPECT_FLOAT_EQ(game.audio.musicVolume(), 0.35f);
  EXPECT_FLOAT_EQ(game.audio.effectsVolume(), 0.5f);
}

TEST_F(PanelTest, LevelMapButtonShowsTheLoadingScreenHalfASecondLaterWithoutAFade) {
  tapButton(SettingPanel::kSettingsTag);
  game.h().step(1.0);
  tapButton(SettingPanel::kLevelMapTag);
  game.h().step(0.45);
  EXPECT_EQ(game.sceneName(), "CountingLevel");
  game.h().step(0.05);
  EXPECT_EQ(game.sceneName(), "Loading_Screen");
  EXPECT_FALSE(game.director().isTransitioning());
  EXPECT_EQ(Is_Level_Complated[3], 0) << "leaving is not finishing";
}

// each button answers a tap with the jelly press: narrow, then flat, then back, 0.1 s each
TEST_F(PanelTest, EveryButtonGivesTheJellyPress) {
  // the settings button opens the panel for the other two; the level-map button goes last
  for (int tag : {SettingPanel::kSettingsTag, SettingPanel::kSoundTag, SettingPanel::kLevelMapTag}) {
    SCOPED_TRACE(tag);
    bv::MenuItem* b = button(tag);
    tapButton(tag);  // the press starts on the release, one frame before this returns
    struct Row {
      double at;  // s after the release
      float x, y;
    };
    const Row rows[] = {{0.1, 0.9f, 1.0f}, {0.2, 1.0f, 0.9f}, {0.3, 1.0f, 1.0f}};
    // tapButton has already used up one frame since the release, so the first step is 0.1 - 1/60,
    // about 0.083 s, and later ones 0.1 s. Starting from 0 would read every row one frame late.
    double now = 1.0 / 60;
    for (const Row& row : rows) {
      game.h().step(row.at - now);
      now = row.at;
      EXPECT_FLOAT_EQ(b->getScaleX(), row.x) << row.at;
      EXPECT_FLOAT_EQ(b->getScaleY(), row.y) << row.at;
    }
    // Lets the 0.9 s lock run out, so that the next button of the loop answers.
    game.h().step(1.0);
  }
}

// after the sound button its pair answers again in 0.3 s; the settings button waits the 0.9 s
TEST_F(PanelTest, SoundButtonFreesItsPairBeforeTheSettingsButton) {
  tapButton(SettingPanel::kSettingsTag);
  game.h().step(1.0);
  tapButton(SettingPanel::kSoundTag);
  ASSERT_FALSE(isMusicOn);
  game.h().step(0.25);
  tapButton(SettingPanel::kSoundTag);
  EXPECT_FALSE(isMusicOn) << "too soon";
  // 0.25 + 0.1 = 0.35 s since the sound tap: past 0.3 s for the pair, far short of 0.9 s for the
  // settings button. The sound tap that follows switches the music on again.
  game.h().step(0.1);
  tapButton(SettingPanel::kSettingsTag);
  EXPECT_EQ(panel()->openFlag(), 1) << "the settings button is still held";
  tapButton(SettingPanel::kSoundTag);
  EXPECT_TRUE(isMusicOn);
}

// No wait comes before the press: the panel listens for the key as soon as the level stands. The
// fade is running when back returns and is over about half a second later.
TEST_F(PanelTest, BackKeyFadesToTheLoadingScreenFromTheFirstFrame) {
  game.h().back();
  EXPECT_TRUE(game.director().isTransitioning());
  game.h().step(0.45);
  EXPECT_TRUE(game.director().isTransitioning());
  game.h().step(0.05);
  EXPECT_EQ(game.sceneName(), "Loading_Screen");
}

TEST(Panel, SoundButtonStartsWithThePictureOfTheSwitch) {
  LaunchedGame game(&screens_test::activityLevel);
  EXPECT_EQ(game.layer<screens_test::CountingLevel>()
                ->panel()
                ->button(SettingPanel::kSoundTag)
                ->pictureName(),
            "setting_Penal_3.png");
  // A panel takes its sound picture when it is made, so the switch is turned first and a second
  // panel is built on its own, outside the scene.
  isMusicOn = false;
  auto panel = SettingPanel::create();
  EXPECT_EQ(panel->button(SettingPanel::kSoundTag)->pictureName(), "setting_Penal_3_off_Btn.png");
}

}  // namespace
