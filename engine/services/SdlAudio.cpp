/*
 * Plays music and effects through SDL_mixer, caching what it decodes by file name until
 * destruction. An effect goes from file to decoded chunk, to a resampled copy if its pitch
 * differs, then to a free channel whose volume and panning are set before it starts. owner_ and
 * gain_ run parallel to the mixer's channels and must grow together with them. Names that fail to
 * resolve or decode go into unplayable_ and are not tried again.
 */
#include "engine/services/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bv {

namespace {

// only one player may own SDL_mixer's device at a time
bool deviceTaken = false;

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64; larger values are capped.
int mixVolume(float v) {
  if (!(v > 0)) return 0;  // also NaN
  return int(std::lround(std::min(v, 1.0f) * MIX_MAX_VOLUME));
}

// Zero, negative, NaN and infinite pitches count as 1; others are clamped, so 0.1 becomes 0.25.
float clampPitch(float p) {
  if (!(p > 0) || !std::isfinite(p)) return 1.0f;
  return std::clamp(p, 0.25f, 4.0f);
}

}  // namespace

SdlAudio::SdlAudio(Content& content, Log* log, Options options)
    : content_(content), log_(log), options_(options) {
  if (deviceTaken) {
    if (log_) log_->write("AUDIO: another player holds the sound device; this one stays silent");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (log_) log_->printf("AUDIO: no audio driver (%s); playing silence", SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(options_.frequency, MIX_DEFAULT_FORMAT, 2, options_.chunkSize) != 0) {
    if (log_)
      log_->printf("AUDIO: cannot open the sound device (%s); playing silence", Mix_GetError());
    // Undone here because the destructor returns early for a player that does not own the device.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
  int got = Mix_Init(wanted);
  // A missing decoder is only logged; the device stays in use for other formats.
  if ((got & MIX_INIT_MP3) == 0 && log_)
    log_->printf("AUDIO: no MP3 decoder (%s); MP3 files will not play", Mix_GetError());
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // Asks what the device really runs with, since resampled must match that sample layout.
  Mix_QuerySpec(&freq, &format, &channels);
  deviceFormat_ = format;
  deviceChannels_ = channels;

  int n = std::max(1, options_.channels);
  Mix_AllocateChannels(n);
  owner_.assign(size_t(n), 0);
  gain_.assign(size_t(n), 1.0f);
  // Set last, so the earlier returns leave the player silent and the destructor with nothing to
  // release.
  open_ = ownsDevice_ = deviceTaken = true;
}

SdlAudio::~SdlAudio() {
  if (!ownsDevice_) return;
  // Playback stops before the chunks and music it reads are freed, and both are freed before the
  // device closes.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
  for (auto& [key, chunk] : pitched_) Mix_FreeChunk(chunk);
  for (auto& [name, music] : musics_) Mix_FreeMusic(music);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceTaken = false;
}

// --- music ---

void SdlAudio::playMusic(const std::string& file, bool loop) {
  if (unplayable_.count(file)) return;
  // Resolved before the open_ check, so a silent player still gets missing names recorded.
  auto path = content_.resolve(file);
  if (!path) {
    unplayable_.insert(file);
    return;
  }
  if (!open_) return;
  // Creates an empty slot on first use; a failed load has to erase it again.
  Mix_Music*& music = musics_[file];
  if (!music) {
    music = Mix_LoadMUS(path->c_str());
    if (!music) {
      content_.reportBroken(file, std::string("cannot be decoded as music: ") + Mix_GetError());
      musics_.erase(file);
      unplayable_.insert(file);
      return;
    }
  }
  // For music, -1 loops forever and 1 plays once.
  if (Mix_PlayMusic(music, loop ? -1 : 1) != 0 && log_)
    log_->printf("AUDIO: [%s] cannot be played (%s)", file.c_str(), Mix_GetError());
  Mix_VolumeMusic(mixVolume(musicVolume_));
}

void SdlAudio::stopMusic() {
  if (open_) Mix_HaltMusic();
}

bool SdlAudio::isMusicPlaying() const { return open_ && Mix_PlayingMusic() != 0; }

void SdlAudio::setMusicVolume(float volume) {
  // The value is kept as given, even without a device; only what reaches the mixer is clamped.
  musicVolume_ = volume;
  if (open_) Mix_VolumeMusic(mixVolume(volume));
}

// Counts the decoded effects and their resampled copies in bytes; loaded music is not included.
size_t SdlAudio::byteSize() const {
  size_t n = 0;
  for (const auto& [file, chunk] : chunks_)
    if (chunk) n += chunk->alen;
  for (const auto& [key, chunk] : pitched_)
    if (chunk) n += chunk->alen;
  return n;
}

// --- effects ---

Mix_Chunk* SdlAudio::chunkFor(const std::string& file, float pitch) {
  if (unplayable_.count(file)) return nullptr;
  auto it = chunks_.find(file);
  if (it == chunks_.end()) {
    auto path = content_.resolve(file);  // logs a missing name once
    if (!path) {
      unplayable_.insert(file);
      return nullptr;
    }
    // Not marked unplayable: the file exists, only the device is missing.
    if (!open_) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path->c_str());
    if (!chunk) {
      content_.reportBroken(file, std::string("cannot be decoded as sound: ") + Mix_GetError());
      unplayable_.insert(file);
      return nullptr;
    }
    it = chunks_.emplace(file, chunk).first;
  }
  // Pitch is rounded to hundredths to share copies: 1.004 gives key 100 and uses the original, 1.5
  // gives 150.
  int key = int(std::lround(pitch * 100));
  if (key == 100) return it->second;
  auto& slot = pitched_[{file, key}];
  if (!slot) slot = resampled(it->second, float(key) / 100.0f);
  // When no copy could be made, the effect plays at its own pitch. The slot stays null, so the
  // next play tries again.
  return slot ? slot : it->second;
}

// Linear resampling of 16-bit frames: pitch p plays the sound p times as fast. The mixer has no
// pitch of its own; effects are short, so a resampled copy per pitch is cheap.
Mix_Chunk* SdlAudio::resampled(Mix_Chunk* source, float pitch) {
  if (deviceFormat_ != AUDIO_S16SYS || deviceChannels_ <= 0) {
    if (!pitchWarned_ && log_)
      log_->write("AUDIO: pitch needs a 16-bit device; effects play at their own pitch");
    pitchWarned_ = true;
    return nullptr;
  }
  const int ch = deviceChannels_;
  const auto* in = reinterpret_cast<const Sint16*>(source->abuf);
  const size_t inFrames = source->alen / (sizeof(Sint16) * size_t(ch));
  // 44100 frames at pitch 2 become 22050, at 0.5 they become 88200; at least one frame is made.
  const size_t outFrames = std::max<size_t>(1, size_t(double(inFrames) / pitch));
  const size_t bytes = outFrames * size_t(ch) * sizeof(Sint16);

  // allocated with SDL so that Mix_FreeChunk releases it like any other chunk
  auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  auto* out = static_cast<Sint16*>(SDL_malloc(bytes));
  if (!chunk || !out) {
    SDL_free(chunk);
    SDL_free(out);
    return nullptr;
  }
  for (size_t f = 0; f < outFrames; ++f) {
    // Position in the source: at pitch 1.5, output frame 1 falls on 1.5, halfway between frames 1
    // and 2.
    double pos = double(f) * pitch;
    size_t i = std::min(size_t(pos), inFrames ? inFrames - 1 : 0);
    // Held at the last frame, so interpolation does not read past the end.
    size_t j = std::min(i + 1, inFrames ? inFrames - 1 : 0);
    double t = pos - double(i);
    for (int c = 0; c < ch; ++c) {
      double a = inFrames ? in[i * size_t(ch) + size_t(c)] : 0;
      double b = inFrames ? in[j * size_t(ch) + size_t(c)] : 0;
      out[f * size_t(ch) + size_t(c)] = Sint16(std::lround(a + (b - a) * t));
    }
  }
  // Marks the sample buffer as owned by the chunk, so Mix_FreeChunk frees it too.
  chunk->allocated = 1;
  chunk->abuf = reinterpret_cast<Uint8*>(out);
  chunk->alen = Uint32(bytes);
  chunk->volume = MIX_MAX_VOLUME;
  return chunk;
}

bool SdlAudio::preloadEffect(const std::string& file) { return chunkFor(file, 1.0f) != nullptr; }

// Returns an idle channel, or doubles the count up to maxChannels and returns the first new one:
// 16 busy channels grow to 32 and give 16. At the limit it returns -1.
int SdlAudio::freeChannel() {
  for (size_t c = 0; c < owner_.size(); ++c)
    if (!Mix_Playing(int(c))) return int(c);
  if (int(owner_.size()) >= options_.maxChannels) return -1;
  int n = std::min(options_.maxChannels, int(owner_.size()) * 2);
  int first = int(owner_.size());
  Mix_AllocateChannels(n);
  owner_.resize(size_t(n), 0);
  gain_.resize(size_t(n), 1.0f);
  return first;
}

void SdlAudio::applyChannelVolume(int channel) {
  // The product is clamped, not each factor: volume 0.5 and gain 0.5 give 32 of 128.
  Mix_Volume(channel, mixVolume(effectsVolume_ * gain_[size_t(channel)]));
}

int SdlAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
  if (!open_) {
    // silence still answers for missing names, so the content check sees them
    if (unplayable_.count(file)) return 0;
    if (!content_.resolve(file)) {
      unplayable_.insert(file);
      return 0;
    }
    // The id is valid but never reported as playing, because channelOf gives -1 without a device.
    return nextId_++;
  }
  Mix_Chunk* chunk = chunkFor(file, clampPitch(pitch));
  if (!chunk) return 0;
  int channel = freeChannel();
  if (channel < 0) {
    if (log_)
      log_->printf("AUDIO: all %d channels busy; [%s] not played", options_.maxChannels,
                   file.c_str());
    return 0;
  }
  // volume and panning are set before the channel starts, so no sample plays without them
  gain_[size_t(channel)] = std::isfinite(gain) ? std::max(gain, 0.0f) : 1.0f;
  applyChannelVolume(channel);
  float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
  // Panning only lowers the far side: pan 0.5 gives left 128 and right 255.
  auto left = Uint8(std::lround(255 * (p > 0 ? 1 - p : 1)));
  auto right = Uint8(std::lround(255 * (p < 0 ? 1 + p : 1)));
  Mix_SetPanning(channel, left, right);  // 255/255 removes the effect
  // Here the number counts extra repeats, so 0 plays once, unlike the 1 used for music.
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    if (log_) log_->printf("AUDIO: [%s] cannot be played (%s)", file.c_str(), Mix_GetError());
    return 0;
  }
  int id = nextId_++;
  // Replaces the id of the finished play, which from then on matches no channel.
  owner_[size_t(channel)] = id;
  return id;
}

int SdlAudio::channelOf(int id) const {
  if (id <= 0 || !open_) return -1;
  // A play that ends by itself leaves its id in owner_, so the mixer is asked as well whether the
  // channel still sounds.
  for (size_t c = 0; c < owner_.size(); ++c)
    if (owner_[c] == id) return Mix_Playing(int(c)) ? int(c) : -1;
  return -1;
}

bool SdlAudio::isEffectPlaying(int id) const { return channelOf(id) >= 0; }

void SdlAudio::stopEffect(int id) {
  int channel = channelOf(id);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  owner_[size_t(channel)] = 0;
}

void SdlAudio::stopAllEffects() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  std::fill(owner_.begin(), owner_.end(), 0);
}

void SdlAudio::setEffectsVolume(float volume) {
  effectsVolume_ = volume;
  if (!open_) return;
  // Reaches sounding effects too, and each keeps its own gain.
  for (size_t c = 0; c < owner_.size(); ++c) applyChannelVolume(int(c));
}

}  // namespace bv
