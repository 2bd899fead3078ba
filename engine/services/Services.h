// The services a director is handed. Each is a narrow interface with a real implementation
// and a test twin; the app picks which. Pointers are not owned.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/services/Log.h"
#include "engine/services/Random.h"

namespace bv {

// whole seconds since the epoch (ad pacing)
class EpochClock {
 public:
  virtual ~EpochClock() = default;
  virtual int64_t nowSeconds() const = 0;
};

class SystemClock final : public EpochClock {
 public:
  int64_t nowSeconds() const override;
};

// set by hand, or advanced with the virtual clock
class ManualClock final : public EpochClock {
 public:
  explicit ManualClock(int64_t start = 1'700'000'000) : base_(start) {}
  // sums of 1/60 s steps fall a hair short of whole seconds; the slack keeps 60 frames = 1 s
  int64_t nowSeconds() const override {
    return base_ + static_cast<int64_t>(std::floor(elapsed_ + 1e-6));
  }
  void set(int64_t seconds) { base_ = seconds; elapsed_ = 0; }
  void advance(double seconds) { elapsed_ += seconds; }

 private:
  int64_t base_;
  double elapsed_ = 0;
};

class Audio {
 public:
  virtual ~Audio() = default;
  virtual void playMusic(const std::string& file, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void setMusicVolume(float volume) = 0;  // 0..1
  virtual float getMusicVolume() const = 0;
  // returns a play id (> 0), or 0 when nothing could be played
  virtual int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                         float pan = 0.0f, float gain = 1.0f) = 0;
  virtual void stopEffect(int id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;  // 0..1
  virtual float getEffectsVolume() const = 0;
  virtual bool isEffectPlaying(int id) const = 0;
  // the frame step tells the audio how far the virtual clock has gone
  virtual void advance(double seconds) {}
  // the bytes of decoded sound it holds
  virtual size_t byteSize() const { return 0; }
};

using StoredValue = std::variant<bool, int, float, std::string>;

// typed values by key; absent keys read false, 0, 0.0, "". Every write is durable before it
// returns, except inside a batch, which is durable as a whole when it ends.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual bool getBool(const std::string& key) const = 0;
  virtual int getInt(const std::string& key) const = 0;
  virtual float getFloat(const std::string& key) const = 0;
  virtual std::string getString(const std::string& key) const = 0;
  virtual void setBool(const std::string& key, bool v) = 0;
  virtual void setInt(const std::string& key, int v) = 0;
  virtual void setFloat(const std::string& key, float v) = 0;
  virtual void setString(const std::string& key, const std::string& v) = 0;
  virtual void flush() = 0;
  // many writes in one transaction: all of them land, or none does
  virtual void beginBatch() = 0;
  virtual void commitBatch() = 0;
  virtual std::vector<std::pair<std::string, StoredValue>> all() const = 0;
};

// the Java side: static methods by class path, name and JNI signature
class Host {
 public:
  virtual ~Host() = default;
  // false when the method does not exist
  virtual bool callStaticVoid(const std::string& classPath, const std::string& name,
                              const std::string& signature) = 0;
  // nullopt when the method does not exist
  virtual std::optional<bool> callStaticBool(const std::string& classPath, const std::string& name,
                                             const std::string& signature) = 0;
};

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual void open(const std::string& url) = 0;
};

class Content;

struct Services {
  Log* log = nullptr;
  Random* random = nullptr;
  EpochClock* clock = nullptr;
  Audio* audio = nullptr;
  SettingsStore* store = nullptr;
  Host* host = nullptr;
  LinkOpener* links = nullptr;
  Content* content = nullptr;
};

}  // namespace bv
