/*
 * Simulates the particles of one emitter without knowing about nodes or drawing. start() opens
 * emission, and each step() first spawns what is due, then ages the whole pool, removes the dead
 * and moves the rest. A particle gets its random values and its rates of change at birth, so later
 * motion needs just the time step and the shared config. The pool never grows beyond maxParticles
 * and its order is not stable.
 */
#include "engine/media/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace bv {

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;
// slack when sums of frame steps are compared with a time: 60 steps of 1/60 make 1 s
constexpr double kSlack = 1e-9;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// rate_ is computed from config_, so config_ has to stay declared before it in the class.
ParticleEmitter::ParticleEmitter(ParticleConfig config)
    : config_(std::move(config)), rate_(config_.emissionRate()) {
  particles_.reserve(size_t(std::min(config_.maxParticles, 256)));
}

void ParticleEmitter::start() {
  emitting_ = config_.maxParticles > 0;
  elapsed_ = 0;
  emitCounter_ = 0;
}

void ParticleEmitter::step(double dt, Random& random, const AffineTransform& birthFrame) {
  if (dt < 0) dt = 0;
  const size_t max = size_t(config_.maxParticles);
  if (emitting_) {
    if (std::isinf(rate_)) {
      // particles that live no time: the pool refills every step
      while (particles_.size() < max) spawn(random, birthFrame);
    } else if (rate_ > 0) {
      const double interval = 1.0 / rate_;
      // Time is not saved up while the pool is full; otherwise the first free places would be
      // filled in a burst.
      if (particles_.size() < max) emitCounter_ += dt;
      // The remainder carries over: at 50 per second a step of 0.05 s spawns two particles and
      // leaves 0.01 s for the next step.
      while (particles_.size() < max && emitCounter_ + kSlack >= interval) {
        spawn(random, birthFrame);
        emitCounter_ -= interval;
      }
    }
    elapsed_ += dt;
    // Tested after spawning, so a duration of 0 still gets one step of emission. A negative
    // duration never ends by itself.
    if (config_.duration >= 0 && elapsed_ + kSlack >= config_.duration) emitting_ = false;
  }

  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.life -= dt;
    if (p.life <= kSlack) {
      // The last particle fills the gap and i stays put, so that the moved one is aged in this
      // step as well.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    move(p, float(dt));
    ++i;
  }
}

// Draws from random in a fixed order; moving or adding a draw gives different particles for the
// same random sequence.
void ParticleEmitter::spawn(Random& random, const AffineTransform& birthFrame) {
  const ParticleConfig& c = config_;
  auto vary = [&](float base, float var) { return base + var * random.minus1to1(); };

  Particle p;
  p.frame = birthFrame;
  const float life = std::max(0.0f, vary(c.life, c.lifeVar));
  p.life = life;
  // speeds toward the finish values; a particle of no life dies before it moves
  auto perSecond = [life](float from, float to) { return life > 0 ? (to - from) / life : 0.0f; };

  p.pos = {c.sourceVarX * random.minus1to1(), c.sourceVarY * random.minus1to1()};
  if (c.mode == ParticleConfig::Mode::Gravity) {
    const float theta = vary(c.angle, c.angleVar) * kRadiansPerDegree;
    const float speed = vary(c.speed, c.speedVar);
    p.velocity = {speed * std::cos(theta), speed * std::sin(theta)};
    p.radialAccel = vary(c.radialAccel, c.radialAccelVar);
    p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVar);
  } else {
    const float r0 = vary(c.maxRadius, c.maxRadiusVar);
    const float r1 = vary(c.minRadius, c.minRadiusVar);
    p.radius = r0;
    p.radiusSpeed = perSecond(r0, r1);
    p.angle = vary(c.angle, c.angleVar) * kRadiansPerDegree;
    p.angularSpeed = vary(c.rotatePerSecond, c.rotatePerSecondVar) * kRadiansPerDegree;
    // Replaces the position drawn above, so the source variance has no effect in radial mode. The
    // minus signs put the particle opposite its angle: radius 100 at angle 0 starts at (-100, 0).
    p.pos = {-r0 * std::cos(p.angle), -r0 * std::sin(p.angle)};
  }

  const float size0 = std::max(0.0f, vary(c.startSize, c.startSizeVar));
  // -1 is the exporters' "same as the start"
  const float size1 =
      c.finishSize == -1.0f ? size0 : std::max(0.0f, vary(c.finishSize, c.finishSizeVar));
  p.size = size0;
  // A size going from 40 to 10 over a life of 2 s changes by -15 per second.
  p.sizeSpeed = perSecond(size0, size1);

  const float spin0 = vary(c.spinStart, c.spinStartVar);
  const float spin1 = vary(c.spinEnd, c.spinEndVar);
  p.spin = spin0;
  p.spinSpeed = perSecond(spin0, spin1);

  auto color = [&](const ParticleColor& base, const ParticleColor& var) {
    return ParticleColor{clamp01(vary(base.r, var.r)), clamp01(vary(base.g, var.g)),
                         clamp01(vary(base.b, var.b)), clamp01(vary(base.a, var.a))};
  };
  const ParticleColor from = color(c.startColor, c.startColorVar);
  const ParticleColor to = color(c.finishColor, c.finishColorVar);
  p.color = from;
  p.colorSpeed = {perSecond(from.r, to.r), perSecond(from.g, to.g), perSecond(from.b, to.b),
                  perSecond(from.a, to.a)};
  particles_.push_back(p);
}

// Gravity mode accumulates velocity and then position, with the new velocity used at once. Radial
// mode recomputes the position from angle and radius.
void ParticleEmitter::move(Particle& p, float dt) const {
  const ParticleConfig& c = config_;
  if (c.mode == ParticleConfig::Mode::Gravity) {
    // the birth source is the origin of the particle's frame
    Vec2 radial;
    const float len = p.pos.length();
    // At the exact origin there is no direction to normalise, and dividing by the length would
    // give invalid numbers.
    if (len > 0) radial = p.pos * (1.0f / len);
    const Vec2 tangential{-radial.y, radial.x};
    const Vec2 accel = Vec2{c.gravityX, c.gravityY} + radial * p.radialAccel +
                       tangential * p.tangentialAccel;
    p.velocity += accel * dt;
    p.pos += p.velocity * dt;
  } else {
    p.angle += p.angularSpeed * dt;
    p.radius += p.radiusSpeed * dt;
    p.pos = {-p.radius * std::cos(p.angle), -p.radius * std::sin(p.angle)};
  }
  p.color.r += p.colorSpeed.r * dt;
  p.color.g += p.colorSpeed.g * dt;
  p.color.b += p.colorSpeed.b * dt;
  p.color.a += p.colorSpeed.a * dt;
  // Size is held at zero here, but colour is not clamped; the drawing code does that.
  p.size = std::max(0.0f, p.size + p.sizeSpeed * dt);
  p.spin += p.spinSpeed * dt;
}

}  // namespace bv
