// The music and sound switches, the background and foreground hooks, and the host's sound
// callbacks: each sets volumes only, never starts or stops a sound.
#include <gtest/gtest.h>

#include "ads/HostCallbacks.h"
#include "kit/NativeBridge.h"
#include "state/Globals.h"
#include "tests/game_shell/ShellFixture.h"

namespace {

// Drives the game's volumes through the switches, the application hooks and the named host
// callbacks, and reads the results back from the globals, the store and the audio object. SetUp
// launches first and then starts music, so a later check can tell a muted track from a stopped
// one. The table-driven tests run all their rows in one launched game, so each row begins by
// setting both switches, which replaces the volumes left by the row before.
class AudioSwitches : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    launch();
    h().director().audio().playMusic("MS_Sound.mp3", true);
  }
};

TEST_F(AudioSwitches, SetTheGlobalTheStoredKeyAndTheVolume) {
  struct Case { float value; bool on; float musicVolume, effectsVolume; };
  // The argument is an on/off flag, not a level: 0.25 and -1 both count as on and give the same
  // 0.35 and 0.5 as 1 does.
  for (const Case& c : {Case{0, false, 0, 0}, Case{1, true, 0.35f, 0.5f},
                        Case{0.25f, true, 0.35f, 0.5f}, Case{-1, true, 0.35f, 0.5f}}) {
    AppDelegate::setMusicStatus(c.value);
    AppDelegate::setSoundStatus(c.value);
    EXPECT_EQ(isMusicOn, c.on) << c.value;
    EXPECT_EQ(isSoundOn, c.on) << c.value;
    EXPECT_EQ(store().getBool("isMusicOn"), c.on) << c.value;
    EXPECT_EQ(store().getBool("isSoundOn"), c.on) << c.value;
    EXPECT_FLOAT_EQ(audio.musicVolume(), c.musicVolume) << c.value;
    EXPECT_FLOAT_EQ(audio.effectsVolume(), c.effectsVolume) << c.value;
  }
  // silence is by volume: the music keeps playing
  EXPECT_TRUE(audio.isMusicPlaying());
}

TEST_F(AudioSwitches, BackgroundAndForegroundFollowTheSwitches) {
  struct Case { bool music, sound; float musicAfter, effectsAfter; };
  // With music switched off, the return leaves 0.001, the background level, rather than the 0 that
  // the switch itself sets. Effects do go back to 0 when their switch is off.
  for (const Case& c : {Case{true, true, 0.35f, 1.0f}, Case{false, true, 0.001f, 1.0f},
                        Case{true, false, 0.35f, 0.0f}, Case{false, false, 0.001f, 0.0f}}) {
    AppDelegate::setMusicStatus(c.music);
    AppDelegate::setSoundStatus(c.sound);
    AppDelegate& app = *game::application();
    double before = h().time();

    app.applicationDidEnterBackground();
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.001f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.0f);
    // A whole second is offered to the loop while in the background, and the game time must not
    // move; the single frame after the return shows that it runs again.
    h().step(1.0);
    EXPECT_EQ(h().time(), before) << "the frame loop is stopped";

    app.applicationWillEnterForeground();
    h().step(1.0 / 60);
    EXPECT_GT(h().time(), before);
    EXPECT_FLOAT_EQ(audio.musicVolume(), c.musicAfter) << c.music << c.sound;
    // 1.0 on the way back, not the switch's 0.5
    EXPECT_FLOAT_EQ(audio.effectsVolume(), c.effectsAfter) << c.music << c.sound;
    EXPECT_TRUE(audio.isMusicPlaying());
  }
}

TEST_F(AudioSwitches, HostSoundCallbacks) {
  struct Case {
    const char* what;
    bool musicOn;
    std::vector<const char*> callbacks;
    float musicVolume, effectsVolume;
  };
  // A lone soundOn also gives 0.25 and 1.0, so it sets fixed levels and does not restore the 0.35
  // and 0.5 that were in force before. The share row expects just the levels set by the switches.
  const Case cases[] = {
      {"off", true, {"soundOff"}, 0, 0},
      {"off then on", true, {"soundOff", "soundOn"}, 0.25f, 1.0f},
      {"on without an earlier off", true, {"soundOn"}, 0.25f, 1.0f},
      // the switches are off: soundOn leaves the silence that soundOff made
      {"on while music is off", false, {"soundOff", "soundOn"}, 0, 0},
      {"share", true, {"shareComplate"}, 0.35f, 0.5f},
  };
  for (const Case& c : cases) {
    AppDelegate::setMusicStatus(c.musicOn);
    AppDelegate::setSoundStatus(c.musicOn);
    for (const char* name : c.callbacks) EXPECT_TRUE(dispatchHostCallback(name)) << name;
    EXPECT_FLOAT_EQ(audio.musicVolume(), c.musicVolume) << c.what;
    EXPECT_FLOAT_EQ(audio.effectsVolume(), c.effectsVolume) << c.what;
    // the callbacks never touch the switches
    EXPECT_EQ(isMusicOn, c.musicOn) << c.what;
  }
  EXPECT_EQ(NativeBridge::getInstance(), NativeBridge::getInstance());
}

TEST_F(AudioSwitches, TheApplicationShutsTheAudioDownWhenItGoes) {
  // An effect is started beside the music from SetUp, so the shutdown has one sound of each kind
  // to end.
  int id = h().director().audio().playEffect("Tap_Sound.mp3", true);
  game::stopApplication();
  EXPECT_FALSE(audio.isMusicPlaying());
  EXPECT_FALSE(audio.isEffectPlaying(id));
}

}  // namespace
