// The particle simulation of one emitter, apart from any node: emission, spawning and the
// per-step motion. Private to the media module; ParticleSystem puts it in the tree.
//
// Each particle lives in its birth frame: the emitter's source at birth is (0, 0) of that
// frame and the frame's transform is kept with the particle, so a free particle stays where it
// was born however the emitter moves afterwards.
#pragma once

#include <vector>

#include "engine/core/Types.h"
#include "engine/media/ParticleConfig.h"
#include "engine/services/Random.h"

namespace bv {

struct Particle {
  Vec2 pos;                // in the birth frame; the source at birth is (0, 0)
  AffineTransform frame;   // birth frame to world (free) or to the parent (relative)
  double life = 0;         // seconds left
  // gravity mode
  Vec2 velocity;
  float radialAccel = 0, tangentialAccel = 0;
  // radial mode: radians, radians per second, design units (per second)
  float angle = 0, angularSpeed = 0, radius = 0, radiusSpeed = 0;
  float size = 0, sizeSpeed = 0;  // edge of the square
  float spin = 0, spinSpeed = 0;  // degrees, clockwise
  ParticleColor color, colorSpeed;
};

class ParticleEmitter {
 public:
  explicit ParticleEmitter(ParticleConfig config);
  const ParticleConfig& config() const { return config_; }

  // emission from the beginning of its duration; live particles are kept
  void start();
  // no more emission; live particles finish
  void stop() { emitting_ = false; }
  void clear() { particles_.clear(); emitCounter_ = 0; }
  bool isEmitting() const { return emitting_; }
  double elapsed() const { return elapsed_; }

  // emission, then every live particle (new ones included) moves by dt; new particles are
  // born in `birthFrame`
  void step(double dt, Random& random, const AffineTransform& birthFrame);
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  void spawn(Random& random, const AffineTransform& birthFrame);
  void move(Particle& p, float dt) const;

  ParticleConfig config_;
  double rate_;
  std::vector<Particle> particles_;
  bool emitting_ = false;
  double elapsed_ = 0;
  double emitCounter_ = 0;
};

}  // namespace bv
