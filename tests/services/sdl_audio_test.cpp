/*
 * Runs SdlAudio against SDL's dummy driver, so the real mixer code works without sound hardware.
 * The fixture writes short tone files and sets the driver before a test creates its player; the
 * tests then compare the player's answers with the mixer's own state, reached through channelOf(),
 * and count log lines. The mixer is global to the process, which is why one test can have a first
 * player hold the device against a second.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/services/SdlAudio.h"
#include "tests/services/TempDir.h"

namespace {

using bv::SdlAudio;

// a mono 16-bit PCM WAV of a sine tone
void writeTone(const std::string& path, double seconds, int rate = 22050) {
  const uint32_t frames = uint32_t(seconds * rate);
  const uint32_t dataBytes = frames * 2;
  std::ofstream out(path, std::ios::binary);
  // Bytes go out in the machine's own order; WAV is little-endian, so this counts on a
  // little-endian host.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // Counts what follows this field: 4 for "WAVE", 24 for the format chunk and 8 for the data
  // header, then the samples. One second at 22050 gives 36 + 44100 = 44136.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(uint32_t(rate));
  // Bytes per second: one channel of two bytes per sample.
  u32(uint32_t(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (uint32_t i = 0; i < frames; ++i)
    u16(uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))));
}

// sets an environment variable for one scope
class ScopedEnv {
 public:
  // Keeps the pointer to the name, so the name must outlive this object; the literals used here
  // do. The old value is copied, because setenv may invalidate what getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // An empty optional means the variable was not set, which differs from set to an empty string,
    // so it is removed again.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class SdlAudioTest : public ::testing::Test {
 protected:
  SdlAudioTest() {
    writeTone(dir.file("tone.wav"), 1.0);
    writeTone(dir.file("music.wav"), 2.0);
    std::ofstream(dir.file("broken.wav"), std::ios::binary) << "RIFF\x10\0\0\0WAVEjunkjunkjunk";
  }
  // The order matters: content is built from dir and log, and the folder is removed last, after
  // the members below it are gone.
  bvtest::TempDir dir;
  bv::Log log{false};
  bv::Content content{dir.path(), &log};
  ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};

  size_t linesWith(const std::string& fragment) {
    size_t n = 0;
    for (auto& l : log.lines()) n += l.find(fragment) != std::string::npos;
    return n;
  }
};

TEST_F(SdlAudioTest, IdsAreUniqueAndAStaleIdNeverStopsALaterPlay) {
  SdlAudio audio(content, &log);
  ASSERT_TRUE(audio.isOpen()) << (log.lines().empty() ? "" : log.lines()[0]);
  // Looping, so that none of them can end by itself between the checks.
  int a = audio.playEffect("tone.wav", true);
  int b = audio.playEffect("tone.wav", true);
  int c = audio.playEffect("tone.wav", true);
  EXPECT_GT(a, 0);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_TRUE(audio.isEffectPlaying(a) && audio.isEffectPlaying(b) && audio.isEffectPlaying(c));

  int channelOfB = audio.channelOf(b);
  audio.stopEffect(b);
  EXPECT_FALSE(audio.isEffectPlaying(b));
  EXPECT_TRUE(audio.isEffectPlaying(a));
  int d = audio.playEffect("tone.wav", true);
  EXPECT_GT(d, c) << "ids are never reused";
  // Must hold for the next step to prove anything: a stale id can only do harm if its old channel
  // is in use again.
  ASSERT_EQ(audio.channelOf(d), channelOfB) << "the new play takes the freed channel";
  audio.stopEffect(b);
  EXPECT_TRUE(audio.isEffectPlaying(d)) << "the old id no longer owns that channel";

  audio.stopAllEffects();
  for (int id : {a, b, c, d}) EXPECT_FALSE(audio.isEffectPlaying(id)) << id;
  EXPECT_FALSE(audio.isEffectPlaying(0));
  EXPECT_GT(audio.playEffect("tone.wav"), d);
}

TEST_F(SdlAudioTest, VolumesReadBackAsSetAndReachTheMixer) {
  SdlAudio audio(content, &log);
  ASSERT_TRUE(audio.isOpen());
  // 1.5 is above full volume and still reads back as it was set.
  for (float v : {0.35f, 0.001f, 0.25f, 1.5f, 0.0f}) {
    audio.setMusicVolume(v);
    EXPECT_EQ(audio.getMusicVolume(), v);
    audio.setEffectsVolume(v);
    EXPECT_EQ(audio.getEffectsVolume(), v);
  }
  audio.setMusicVolume(0.35f);
  EXPECT_EQ(Mix_VolumeMusic(-1), 45);  // 0.35 * 128, rounded

  audio.setEffectsVolume(0.5f);
  int quiet = audio.playEffect("tone.wav", true, 1.0f, 0.0f, 0.5f);
  int full = audio.playEffect("tone.wav", true);
  // The volume is effects volume * gain * 128: 0.5 * 0.5 * 128 = 32, and 64 at full gain. Passing
  // -1 asks the mixer without changing anything.
  EXPECT_EQ(Mix_Volume(audio.channelOf(quiet), -1), 32);
  EXPECT_EQ(Mix_Volume(audio.channelOf(full), -1), 64);
  audio.setEffectsVolume(1.0f);  // applies to what already plays, gains kept
  EXPECT_EQ(Mix_Volume(audio.channelOf(quiet), -1), 64);
  EXPECT_EQ(Mix_Volume(audio.channelOf(full), -1), 128);
  audio.setEffectsVolume(0.0f);
  int later = audio.playEffect("tone.wav", true);
  EXPECT_EQ(Mix_Volume(audio.channelOf(later), -1), 0) << "kept for new plays";
}

TEST_F(SdlAudioTest, MissingOrBrokenSoundIsLoggedOnceAndPlaysNothing) {
  SdlAudio audio(content, &log);
  ASSERT_TRUE(audio.isOpen());
  for (const char* name : {"nowhere.mp3", "broken.wav"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(audio.playEffect(name), 0);
    EXPECT_EQ(audio.playEffect(name, true), 0);
    EXPECT_FALSE(audio.preloadEffect(name));
    // Three tries have been made by now, two plays and a preload, yet the name is logged once.
    EXPECT_EQ(linesWith(std::string("[") + name + "]"), 1u);
  }
  audio.playMusic("no-music.mp3", true);
  audio.playMusic("no-music.mp3", true);
  EXPECT_FALSE(audio.isMusicPlaying());
  EXPECT_EQ(linesWith("[no-music.mp3]"), 1u);
  EXPECT_GT(audio.playEffect("tone.wav"), 0) << "the player carries on";
}

TEST_F(SdlAudioTest, PitchResamplesTheSound) {
  SdlAudio audio(content, &log);
  ASSERT_TRUE(audio.isOpen());
  // The size in bytes of the chunk the mixer was really given. A failed play gives 0, which the
  // check on `normal` below catches for the unpitched sound.
  auto length = [&](float pitch) {
    int id = audio.playEffect("tone.wav", true, pitch);
    Mix_Chunk* chunk = Mix_GetChunk(audio.channelOf(id));
    audio.stopEffect(id);
    return chunk ? double(chunk->alen) : 0.0;
  };
  double normal = length(1.0f);
  ASSERT_GT(normal, 0);
  struct Row {
    float pitch;
    double ratio;
  };
  // The length goes as 1 / pitch: 1.25 gives 0.8. Pitch is held between 0.25 and 4, so 100 gives 1
  // / 4 and 0.01 gives 4; 0 and NAN play as normal.
  const Row rows[] = {{2.0f, 0.5}, {0.5f, 2.0},    {1.25f, 0.8}, {0.0f, 1.0},
                      {NAN, 1.0},  {100.0f, 0.25}, {0.01f, 4.0}};
  for (const Row& r : rows) EXPECT_NEAR(length(r.pitch) / normal, r.ratio, 0.001) << r.pitch;
}

TEST_F(SdlAudioTest, MusicPlaysAndStops) {
  SdlAudio audio(content, &log);
  ASSERT_TRUE(audio.isOpen());
  audio.setMusicVolume(0.25f);
  audio.playMusic("music.wav", true);
  EXPECT_TRUE(audio.isMusicPlaying());
  EXPECT_EQ(Mix_VolumeMusic(-1), 32);
  audio.playMusic("music.wav", true);  // again: restarts, still one stream
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.stopMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  // The message is evaluated only when the check fails, so lines()[0] is not touched on an empty
  // log.
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

TEST_F(SdlAudioTest, ChannelsGrowOnDemandUpToTheLimit) {
  SdlAudio audio(content, &log, {.channels = 2, .maxChannels = 4});
  ASSERT_TRUE(audio.isOpen());
  std::vector<int> ids;
  // Two more than the channels it starts with, so the player has to add channels up to its limit
  // of 4.
  for (int i = 0; i < 4; ++i) ids.push_back(audio.playEffect("tone.wav", true));
  for (int id : ids) EXPECT_TRUE(audio.isEffectPlaying(id)) << id;
  EXPECT_EQ(audio.playEffect("tone.wav", true), 0);
  EXPECT_EQ(linesWith("channels busy"), 1u);
  // One freed channel is enough for the next play, whose id is still above those handed out
  // before.
  audio.stopEffect(ids[0]);
  EXPECT_GT(audio.playEffect("tone.wav", true), ids.back());
}

TEST_F(SdlAudioTest, WithoutADeviceEverythingStillAnswersInSilence) {
  struct Row {
    const char* why;
    std::function<std::unique_ptr<SdlAudio>()> make;
  };
  // Outlives the lambda that fills it, so the first player still holds the device while the second
  // is tested. It stays null in the first row.
  std::unique_ptr<SdlAudio> owner;
  const Row rows[] = {
      {"no such driver",
       [&] {
         // Needed only while the player is constructed; "dummy" is back once the lambda returns.
         ScopedEnv none("SDL_AUDIODRIVER", "no-such-driver");
         return std::make_unique<SdlAudio>(content, &log);
       }},
      {"the device is taken",
       [&] {
         owner = std::make_unique<SdlAudio>(content, &log);
         // Drops whatever the owner logged, so the one line counted below belongs to the second
         // player.
         log.clear();
         return std::make_unique<SdlAudio>(content, &log);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    log.clear();
    auto audio = r.make();
    ASSERT_TRUE(audio);
    EXPECT_FALSE(audio->isOpen());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("silen"));
    // Silent plays still get rising ids, so callers can't take silence for a missing file, which
    // answers 0; but they never count as playing.
    int a = audio->playEffect("tone.wav", true);
    int b = audio->playEffect("tone.wav");
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_EQ(audio->playEffect("nowhere.mp3"), 0) << "missing names still answer 0";
    audio->stopEffect(a);
    audio->stopAllEffects();
    audio->playMusic("music.wav", true);
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->setMusicVolume(0.35f);
    audio->setEffectsVolume(0.5f);
    EXPECT_EQ(audio->getMusicVolume(), 0.35f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.5f);
    if (owner) {
      // Destroys the silent player first: its destructor must not close the mixer the owner is
      // using.
      audio.reset();
      EXPECT_TRUE(owner->isOpen());
      int id = owner->playEffect("tone.wav", true);
      EXPECT_TRUE(owner->isEffectPlaying(id)) << "the silent one leaves the live one alone";
    }
  }
}

}  // namespace
