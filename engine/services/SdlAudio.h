// The audio player on SDL2_mixer: one music stream and mixing channels for effects.
//
// Files are found through Content by name. A missing or undecodable file is logged once by name
// and plays as silence (playEffect returns 0). When no sound device can be opened at all (no
// driver, no card) the player says so once and stays silent: every call still works and
// effects still get ids, though none of them is ever playing.
//
// Effects: the gain of one play and the effects volume multiply into its channel's volume, so
// two plays of one file keep their own gains; pan -1 (left) .. 1 (right); pitch resamples the
// sound (faster and higher above 1), within 0.25 .. 4. Ids start at 1 and are never reused; an
// id only stops or reports the play it was given for, never a later one on the same channel.
//
// SDL_mixer's device is one per process: a second player opened while one is live stays silent.
#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/services/Content.h"
#include "engine/services/Services.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace bv {

class SdlAudio final : public Audio {
 public:
  struct Options {
    int frequency = 44100;  // Hz
    int chunkSize = 1024;   // sample frames per mixing pass (latency against load)
    int channels = 16;      // effects that can sound at once; grows on demand up to maxChannels
    int maxChannels = 256;
  };

  SdlAudio(Content& content, Log* log, Options options);
  SdlAudio(Content& content, Log* log) : SdlAudio(content, log, Options{}) {}
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // false when no device could be opened and everything plays as silence
  bool isOpen() const { return open_; }

  void playMusic(const std::string& file, bool loop) override;
  void stopMusic() override;
  bool isMusicPlaying() const;
  void setMusicVolume(float volume) override;
  float getMusicVolume() const override { return musicVolume_; }

  int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                 float gain = 1.0f) override;
  void stopEffect(int id) override;
  void stopAllEffects() override;
  void setEffectsVolume(float volume) override;
  float getEffectsVolume() const override { return effectsVolume_; }
  bool isEffectPlaying(int id) const override;
  size_t byteSize() const override;
  // decodes an effect ahead of its first play; false when it cannot be played
  bool preloadEffect(const std::string& file);

  // the mixing channel a play sounds on, or -1 once it is over (diagnostics and tests)
  int channelOf(int id) const;

 private:
  Mix_Chunk* chunkFor(const std::string& file, float pitch);
  Mix_Chunk* resampled(Mix_Chunk* source, float pitch);
  int freeChannel();
  void applyChannelVolume(int channel);

  Content& content_;
  Log* log_;
  Options options_;
  bool open_ = false;
  bool ownsDevice_ = false;
  int deviceFormat_ = 0, deviceChannels_ = 0;

  float musicVolume_ = 1, effectsVolume_ = 1;
  std::unordered_map<std::string, Mix_Music*> musics_;

  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::map<std::pair<std::string, int>, Mix_Chunk*> pitched_;  // by file and pitch in 1/100
  std::set<std::string> unplayable_;
  bool pitchWarned_ = false;

  int nextId_ = 1;
  std::vector<int> owner_;   // play id per channel, 0 for none
  std::vector<float> gain_;  // gain of the play per channel
};

}  // namespace bv
