#include "engine/services/AudioRecorder.h"

namespace bv {

double AudioRecorder::lengthOf(const std::string& file) const {
  double s = lengthOf_ ? lengthOf_(file) : 0;
  return s > 0 ? s : 1.0;
}

// sums of 1/60 s frames drift by a few ulps; an effect ends on the frame its length is reached
static constexpr double kTimeSlack = 1e-9;

bool AudioRecorder::playing(const EffectRecord& e) const {
  return !e.stopped && (e.loop || now_ < e.time + e.length - kTimeSlack);
}

void AudioRecorder::playMusic(const std::string& file, bool loop) {
  musicFile_ = file;
  musicLoop_ = loop;
  musicStopped_ = false;
  musicStart_ = now_;
  musicLength_ = lengthOf(file);
}

void AudioRecorder::stopMusic() { musicStopped_ = true; }

bool AudioRecorder::isMusicPlaying() const {
  return !musicStopped_ && (musicLoop_ || now_ < musicStart_ + musicLength_ - kTimeSlack);
}

void AudioRecorder::setMusicVolume(float volume) {
  musicVolume_ = volume;
  volumeChanges_.push_back({now_, true, volume});
}

void AudioRecorder::setEffectsVolume(float volume) {
  effectsVolume_ = volume;
  volumeChanges_.push_back({now_, false, volume});
}

int AudioRecorder::playEffect(const std::string& file, bool loop, float pitch, float pan,
                              float gain) {
  EffectRecord e;
  e.id = nextId_++;
  e.time = now_;
  e.file = file;
  e.loop = loop;
  e.pitch = pitch;
  e.pan = pan;
  e.gain = gain;
  e.effectsVolume = effectsVolume_;
  e.musicVolume = musicVolume_;
  e.length = lengthOf(file);
  effects_.push_back(std::move(e));
  return effects_.back().id;
}

const AudioRecorder::EffectRecord* AudioRecorder::effect(int id) const {
  // ids are handed out in order from 1 and never removed, except by clear()
  for (const auto& e : effects_)
    if (e.id == id) return &e;
  return nullptr;
}

void AudioRecorder::stopEffect(int id) {
  for (auto& e : effects_)
    if (e.id == id && playing(e)) {
      e.stopped = true;
      e.stoppedAt = now_;
    }
}

void AudioRecorder::stopAllEffects() {
  for (auto& e : effects_)
    if (playing(e)) {
      e.stopped = true;
      e.stoppedAt = now_;
    }
}

bool AudioRecorder::isEffectPlaying(int id) const {
  const auto* e = effect(id);
  return e && playing(*e);
}

void AudioRecorder::clear() {
  // ids keep counting so an id from before never names a later effect
  effects_.clear();
  volumeChanges_.clear();
}

}  // namespace bv
