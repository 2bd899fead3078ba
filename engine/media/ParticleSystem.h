// Particle effects from ".plist" files (gravity and radial emitters). The node's position is
// the source; its scale, rotation and global z apply to the whole effect. A system starts
// emitting when created. A stopped system lets its live particles finish; restart clears and
// starts again. Randomness comes from the director's generator, so a fixed seed replays exactly.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Texture.h"

namespace bv {

struct ParticleConfig;  // the parsed file

class ParticleSystem : public Node {
 public:
  // a missing or broken file gives a system that emits nothing (logged once); a missing or
  // broken texture gives one that runs but draws nothing
  static Ptr<ParticleSystem> create(const std::string& plist);
  // an emitter described in code; a null texture draws nothing
  static Ptr<ParticleSystem> createWithConfig(const ParticleConfig& config, Ptr<Texture> texture);
  ParticleSystem();
  ~ParticleSystem() override;

  void start();    // (re)start emission; live particles are kept
  void stop();     // no more emission; live particles finish
  void restart();  // clear and start again
  bool isActive() const;    // emitting
  int particleCount() const;
  bool isLoaded() const;
  Texture* getTexture() const;
  const ParticleConfig* config() const;  // null when nothing was loaded
  // when set, the system removes itself once it has stopped and its last particle died
  void setAutoRemoveOnFinish(bool v);

  void update(float dt) override;
  void draw(DrawContext& ctx) override;
  void onEnter() override;
  const char* kindName() const override { return "ParticleSystem"; }
  std::string pictureName() const override { return file_; }

 private:
  struct Impl;
  void load(const std::string& plist);
  std::unique_ptr<Impl> impl_;
  std::string file_;
};

}  // namespace bv
