// The audio player's test twin: plays nothing, keeps every call on the virtual clock.
//
// advance() moves its clock (the director calls it each frame). An effect that does not loop
// ends by itself after its length (1 s unless a length function says otherwise), so
// isEffectPlaying answers as a real player would; a looping effect plays until stopped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/services/Services.h"

namespace bv {

class AudioRecorder final : public Audio {
 public:
  struct EffectRecord {
    int id = 0;
    double time = 0;  // virtual seconds when it started
    std::string file;
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;
    float effectsVolume = 1;  // in force when it started
    float musicVolume = 1;    // in force when it started
    double length = 1;        // seconds one pass lasts
    bool stopped = false;     // cut short by stopEffect or stopAllEffects
    double stoppedAt = -1;    // virtual seconds, -1 while not stopped
  };
  struct VolumeChange {
    double time = 0;
    bool music = false;  // false: the effects volume
    float volume = 0;
  };
  // seconds a file lasts; return a value <= 0 for "unknown" (then 1 s is used)
  using LengthOf = std::function<double(const std::string& file)>;

  explicit AudioRecorder(LengthOf lengthOf = {}) : lengthOf_(std::move(lengthOf)) {}
  // for effects started from now on
  void setLengthOf(LengthOf lengthOf) { lengthOf_ = std::move(lengthOf); }

  void playMusic(const std::string& file, bool loop) override;
  void stopMusic() override;
  void setMusicVolume(float volume) override;
  float getMusicVolume() const override { return musicVolume_; }
  int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                 float gain = 1.0f) override;
  void stopEffect(int id) override;
  void stopAllEffects() override;
  void setEffectsVolume(float volume) override;
  float getEffectsVolume() const override { return effectsVolume_; }
  bool isEffectPlaying(int id) const override;
  void advance(double seconds) override { now_ += seconds; }

  double now() const { return now_; }
  // every effect played, in order
  const std::vector<EffectRecord>& effects() const { return effects_; }
  // the effect with that id, or null
  const EffectRecord* effect(int id) const;
  // the last music started (kept after it stops), and whether it still plays
  const std::string& musicFile() const { return musicFile_; }
  bool musicLoop() const { return musicLoop_; }
  bool isMusicPlaying() const;
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }
  // every volume set, in order
  const std::vector<VolumeChange>& volumeChanges() const { return volumeChanges_; }
  void clear();

 private:
  bool playing(const EffectRecord& e) const;
  double lengthOf(const std::string& file) const;

  LengthOf lengthOf_;
  double now_ = 0;
  int nextId_ = 1;
  std::vector<EffectRecord> effects_;
  std::vector<VolumeChange> volumeChanges_;
  std::string musicFile_;
  bool musicLoop_ = false;
  bool musicStopped_ = true;
  double musicStart_ = 0, musicLength_ = 0;
  float musicVolume_ = 1, effectsVolume_ = 1;
};

}  // namespace bv
