/*
 * Drives an AudioRecorder by hand: the tests play, stop and set volumes, move the recorder's clock
 * on with frames(), then read back its records and whether a sound still plays. Time moves through
 * advance() alone, so the end of a sound is a matter of counting frames, and the order of calls
 * fixes the time and volumes a record holds.
 */
#include <gtest/gtest.h>

#include "engine/services/AudioRecorder.h"

namespace {

using bv::AudioRecorder;

constexpr double kFrame = 1.0 / 60.0;

// Many small steps, not one large one, so recorded times are sums of rounded values and are
// compared with a tolerance.
void frames(AudioRecorder& a, int n) {
  for (int i = 0; i < n; ++i) a.advance(kFrame);
}

TEST(AudioRecorder, KeepsEveryPlayWithItsTimeSettingsAndVolumesInForce) {
  AudioRecorder a;
  a.setMusicVolume(0.35f);
  a.setEffectsVolume(0.5f);
  int first = a.playEffect("Tap_Sound.mp3");
  frames(a, 30);
  a.setEffectsVolume(0.0f);
  int second = a.playEffect("soap rub.mp3", true, 1.5f, -0.25f, 0.75f);

  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  ASSERT_EQ(a.effects().size(), 2u);
  const auto& e1 = a.effects()[0];
  EXPECT_EQ(e1.id, first);
  EXPECT_EQ(e1.time, 0.0);
  EXPECT_EQ(e1.file, "Tap_Sound.mp3");
  EXPECT_FALSE(e1.loop);
  EXPECT_EQ(e1.pitch, 1.0f);
  EXPECT_EQ(e1.pan, 0.0f);
  EXPECT_EQ(e1.gain, 1.0f);
  // The volume at the moment of the play, though the effects volume has since gone to 0.
  EXPECT_EQ(e1.effectsVolume, 0.5f);
  EXPECT_EQ(e1.musicVolume, 0.35f);
  const auto& e2 = *a.effect(second);
  EXPECT_NEAR(e2.time, 0.5, 1e-9);
  EXPECT_TRUE(e2.loop);
  EXPECT_EQ(e2.pitch, 1.5f);
  EXPECT_EQ(e2.pan, -0.25f);
  EXPECT_EQ(e2.gain, 0.75f);
  EXPECT_EQ(e2.effectsVolume, 0.0f);
  EXPECT_EQ(a.effect(99), nullptr);
}

TEST(AudioRecorder, EffectsEndByThemselvesAfterTheirLength) {
  auto lengthOf = [](const std::string& file) { return file == "long.mp3" ? 2.5 : 0.0; };
  struct Row {
    const char* file;
    bool loop;
    int framesLater;
    bool playing;
  };
  // A length of 0 counts as one second: short.mp3 plays at frame 59 and is over at 60. long.mp3
  // ends at 2.5 s * 60 = 150 frames; a loop outlives its length.
  const Row rows[] = {
      {"short.mp3", false, 0, true},   {"short.mp3", false, 59, true},
      {"short.mp3", false, 60, false}, {"long.mp3", false, 149, true},
      {"long.mp3", false, 150, false}, {"short.mp3", true, 6000, true},
  };
  for (const Row& r : rows) {
    AudioRecorder a(lengthOf);
    int id = a.playEffect(r.file, r.loop);
    frames(a, r.framesLater);
    EXPECT_EQ(a.isEffectPlaying(id), r.playing)
        << r.file << (r.loop ? " looping" : "") << " after " << r.framesLater << " frames";
  }
}

TEST(AudioRecorder, StoppingMarksOnlyWhatStillPlays) {
  AudioRecorder a;
  int ended = a.playEffect("a.mp3");
  frames(a, 60);
  int looping = a.playEffect("b.mp3", true);
  int short1 = a.playEffect("c.mp3");
  int short2 = a.playEffect("d.mp3");
  frames(a, 6);

  a.stopEffect(short1);
  a.stopEffect(ended);  // already over: not "stopped"
  a.stopEffect(12345);  // unknown: nothing happens
  EXPECT_TRUE(a.effect(short1)->stopped);
  // 60 + 6 frames had passed at the stop, so 1.1 s.
  EXPECT_NEAR(a.effect(short1)->stoppedAt, 66 * kFrame, 1e-9);
  EXPECT_FALSE(a.effect(ended)->stopped);
  EXPECT_FALSE(a.isEffectPlaying(short1));
  EXPECT_TRUE(a.isEffectPlaying(short2));

  // Moves the clock to frame 67, so a second stop that overwrote the first time would show.
  frames(a, 1);
  a.stopAllEffects();
  EXPECT_TRUE(a.effect(looping)->stopped);
  EXPECT_TRUE(a.effect(short2)->stopped);
  EXPECT_NEAR(a.effect(short1)->stoppedAt, 66 * kFrame, 1e-9)
      << "a second stop keeps the first time";
  EXPECT_FALSE(a.isEffectPlaying(looping));
}

TEST(AudioRecorder, MusicAndVolumesReadBackExactly) {
  AudioRecorder a([](const std::string&) { return 3.0; });
  EXPECT_EQ(a.musicFile(), "");
  EXPECT_FALSE(a.isMusicPlaying());
  a.playMusic("MS_Sound.mp3", true);
  for (float v : {0.35f, 0.001f, 0.25f, 0.0f}) {
    a.setMusicVolume(v);
    EXPECT_EQ(a.getMusicVolume(), v);
    EXPECT_EQ(a.musicVolume(), v);
  }
  a.setEffectsVolume(0.5f);
  EXPECT_EQ(a.getEffectsVolume(), 0.5f);
  frames(a, 600);
  EXPECT_TRUE(a.isMusicPlaying()) << "looping music outlasts its length";
  a.stopMusic();
  EXPECT_FALSE(a.isMusicPlaying());
  EXPECT_EQ(a.musicFile(), "MS_Sound.mp3") << "the last music is kept for the dump";
  EXPECT_TRUE(a.musicLoop());

  a.playMusic("jingle.mp3", false);
  // 3.0 s is 180 frames: still playing at 179, over one frame later.
  frames(a, 179);
  EXPECT_TRUE(a.isMusicPlaying());
  frames(a, 1);
  EXPECT_FALSE(a.isMusicPlaying());

  // Four music changes from the loop, then the effects one at index 4; playing and stopping add
  // none. No frame had passed yet, hence its time of 0.
  ASSERT_EQ(a.volumeChanges().size(), 5u);
  EXPECT_TRUE(a.volumeChanges()[1].music);
  EXPECT_EQ(a.volumeChanges()[1].volume, 0.001f);
  EXPECT_FALSE(a.volumeChanges()[4].music);
  EXPECT_EQ(a.volumeChanges()[4].time, 0.0);
}

TEST(AudioRecorder, ClearForgetsRecordsButNeverReusesIds) {
  AudioRecorder a;
  a.playEffect("a.mp3");
  int old = a.playEffect("b.mp3", true);
  a.clear();
  EXPECT_TRUE(a.effects().empty());
  EXPECT_FALSE(a.isEffectPlaying(old));
  // Ids 1 and 2 went out before the clear, so an old id cannot come to mean a new play.
  EXPECT_EQ(a.playEffect("c.mp3"), 3);
}

}  // namespace
