// The particle simulation at exact frame counts: emission, the pool, duration and stop, the
// two emitter modes, sizes and colours, and replay under a fixed seed.
#include "engine/media/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/media/MediaTestUtil.h"

namespace {

using bv::ParticleConfig;
using bv::ParticleEmitter;
using bv::Vec2;

// The expected counts below are whole numbers of these steps, so a life of 1 s is 60 of them.
// Another step length would shift every frame number in the tables.
constexpr double kFrame = 1.0 / 60.0;

// Each Sim owns its random source, so two of them with the same config and seed draw the same
// numbers whichever runs first. The constructor starts the emitter, and the first call of frames()
// already emits.
struct Sim {
  ParticleEmitter emitter;
  bv::Random random;
  explicit Sim(const ParticleConfig& c, uint32_t seed = 7) : emitter(c), random(seed) {
    emitter.start();
  }
  // The identity transform keeps the source at the origin, which lets the tests read a particle's
  // position directly as its offset from the source.
  void frames(int n) {
    for (int i = 0; i < n; ++i) emitter.step(kFrame, random, bv::AffineTransform::identity());
  }
  int count() const { return int(emitter.particles().size()); }
  // Needs a particle in the pool, since front() of an empty one is undefined. The tests take the
  // front as the first born, so they rely on the pool keeping birth order.
  const bv::Particle& oldest() const { return emitter.particles().front(); }
};

// The counts below treat this config as one particle a frame, each with a life of 1 s and no end
// to the emission.
ParticleConfig plain() { return bvtest::stillEmitter(); }

ParticleConfig fromExport(const std::string& file) {
  auto c = bv::readParticleConfig(bvtest::readTestFile(bvtest::particleExportsDir() + "/" + file),
                                  nullptr);
  // A file that can't be read fails the test here, and the default config below lets the caller go
  // on without touching an empty result.
  EXPECT_TRUE(c) << file;
  return c ? *c : ParticleConfig{};
}

TEST(ParticleEmitter, SameSeedSameParticles) {
  struct Case {
    const char* file;
    bool varies;  // the radius test has no variance at all
  } cases[] = {{"zame_showcase_fire.plist", true},
               {"zame_showcase_hyperflash.plist", true},
               {"funner_gravity_test.plist", true},
               {"funner_radius_test.plist", false}};
  for (const auto& [file, varies] : cases) {
    SCOPED_TRACE(file);
    ParticleConfig c = fromExport(file);
    Sim a(c, 42), b(c, 42), other(c, 43);
    a.frames(20);
    b.frames(20);
    other.frames(20);
    // Without any particles the comparison loop would pass while checking nothing.
    ASSERT_GT(a.count(), 0);
    ASSERT_EQ(a.count(), b.count());
    // A different count already proves that the seed matters. Otherwise the loop looks for one
    // particle at another position, and stays within the shorter pool.
    bool differs = other.count() != a.count();
    for (int i = 0; i < a.count(); ++i) {
      const auto &p = a.emitter.particles()[i], &q = b.emitter.particles()[i];
      EXPECT_EQ(p.pos, q.pos);
      EXPECT_EQ(p.size, q.size);
      EXPECT_EQ(p.color.a, q.color.a);
      EXPECT_EQ(p.spin, q.spin);
      if (!differs && i < other.count()) differs = other.emitter.particles()[i].pos != p.pos;
    }
    EXPECT_EQ(differs, varies) << "another seed gives another effect";
  }
}

// The rate comes out as maxParticles / life. With 30 over 1 s, births fall on frames 2, 4 and so
// on to 60, which makes 30 alive. The one born at frame 2 dies at frame 61 and leaves 29.
TEST(ParticleEmitter, EmitsAtMaxParticlesOverLife) {
  struct Case {
    int maxParticles;
    float life;
    int frames;
    int expected;
  } cases[] = {
      // 60 per second: one a frame
      {600, 10, 1, 1}, {600, 10, 30, 30}, {600, 10, 60, 60},
      // 30 per second: one every second frame; each lives 59 steps after the one of its birth
      {30, 1, 1, 0}, {30, 1, 2, 1}, {30, 1, 60, 30}, {30, 1, 61, 29},
      // the pool was full at the start of frame 61, so the counter waited a frame
      {30, 1, 62, 29},
      // no pool, no particles
      {0, 1, 60, 0},
  };
  for (const auto& c : cases) {
    ParticleConfig config = plain();
    config.maxParticles = c.maxParticles;
    config.life = c.life;
    Sim sim(config);
    sim.frames(c.frames);
    EXPECT_EQ(sim.count(), c.expected)
        << c.maxParticles << " over " << c.life << " s, after " << c.frames << " frames";
  }
}

TEST(ParticleEmitter, PoolNeverExceedsMaxParticles) {
  // lives up to 1.9 s at a rate made for 1 s: the pool fills and emission waits for room
  ParticleConfig c = plain();
  c.maxParticles = 10;
  c.lifeVar = 0.9f;
  Sim sim(c);
  int most = 0;
  for (int i = 0; i < 600; ++i) {
    sim.frames(1);
    // Sampled after every single step, because a peak between two samples would go unnoticed.
    most = std::max(most, sim.count());
  }
  // Equality checks both sides: the pool really fills up, and it never passes its limit.
  EXPECT_EQ(most, 10);

}

TEST(ParticleEmitter, ParticlesOfNoLifeNeitherDivideByZeroNorLinger) {
  ParticleConfig c = plain();
  // Without variance every life is exactly 0, so nothing may be left in the pool after a step.
  c.life = 0;
  Sim none(c);
  none.frames(10);
  EXPECT_EQ(none.count(), 0);

  c.lifeVar = 1;  // lives of 0..1 s, half of them clamped to 0
  Sim some(c);
  some.frames(30);
  EXPECT_GT(some.count(), 0);
  EXPECT_LE(some.count(), 60);
  for (const auto& p : some.emitter.particles()) {
    // A change per second found by dividing by a life of 0 would show up here as infinity or NaN.
    EXPECT_TRUE(std::isfinite(p.size) && std::isfinite(p.color.a) && std::isfinite(p.spin));
    EXPECT_GT(p.life, 0);
  }
}

// Half a second is 30 frames, so births fall on frames 1 to 30. The first dies at frame 60,
// leaving 29, and the last at frame 89.
TEST(ParticleEmitter, DurationEndsEmissionAndLiveParticlesFinish) {
  ParticleConfig c = plain();
  c.duration = 0.5f;
  Sim sim(c);
  struct Step {
    int frame;
    int count;
    bool emitting;
  } steps[] = {{29, 29, true}, {30, 30, false}, {31, 30, false}, {60, 29, false},
               {88, 1, false}, {89, 0, false}};
  int at = 0;
  for (const auto& s : steps) {
    // The table holds absolute frame numbers and frames() takes a difference, so the rows must
    // stay in ascending order.
    sim.frames(s.frame - at);
    at = s.frame;
    EXPECT_EQ(sim.count(), s.count) << "frame " << s.frame;
    EXPECT_EQ(sim.emitter.isEmitting(), s.emitting) << "frame " << s.frame;
  }

  // A duration of -1 never ends. Each particle is counted in 59 frames, its birth included, so one
  // birth a frame settles at 59 alive.
  c.duration = -1;
  Sim forever(c);
  forever.frames(3600);
  EXPECT_TRUE(forever.emitter.isEmitting());
  EXPECT_EQ(forever.count(), 59);
}

TEST(ParticleEmitter, StopLetsParticlesFinishAndStartKeepsThem) {
  Sim sim(plain());
  sim.frames(30);
  sim.emitter.stop();
  EXPECT_FALSE(sim.emitter.isEmitting());
  sim.frames(1);
  EXPECT_EQ(sim.count(), 30) << "no new particle, none died yet";
  sim.frames(58);
  EXPECT_EQ(sim.count(), 0) << "the last one was born at frame 30 and dies at frame 89";

  // The idle frames must not be saved up as births: five frames after the start there are five
  // particles, not fifteen.
  sim.frames(10);
  sim.emitter.start();
  sim.frames(5);
  EXPECT_EQ(sim.count(), 5);
  sim.emitter.stop();
  sim.emitter.start();
  sim.frames(1);
  EXPECT_EQ(sim.count(), 6) << "start keeps the live particles";
  sim.emitter.clear();
  EXPECT_EQ(sim.count(), 0);
}

// The expected place is worked out directly from the age, not by stepping. For 100 to 0 at age 30,
// t is 0.5, the radius 50 and the angle 30 + 45 = 75 degrees, which puts the particle near (-12.9,
// -48.3). Age 59 is the last frame in which the first particle is still alive.
TEST(ParticleEmitter, RadialModeFollowsItsRadiusAndAngle) {
  struct Case {
    float maxRadius, minRadius;  // start and end radius
    int age;                     // frames lived, the frame of birth included
  } cases[] = {{100, 0, 1}, {100, 0, 30}, {100, 0, 59}, {0, 300, 15}, {0, 300, 45}};
  for (const auto& k : cases) {
    ParticleConfig c = plain();
    c.mode = ParticleConfig::Mode::Radial;
    c.maxRadius = k.maxRadius;
    c.minRadius = k.minRadius;
    c.angle = 30;
    c.rotatePerSecond = 90;
    Sim sim(c);
    sim.frames(k.age);
    const float t = float(k.age) / 60.0f;
    const float radius = k.maxRadius + (k.minRadius - k.maxRadius) * t;
    const float phi = (30.0f + 90.0f * t) * 3.14159265f / 180.0f;
    const Vec2 p = sim.oldest().pos;
    EXPECT_NEAR(p.length(), radius, 1e-3) << k.maxRadius << " to " << k.minRadius << ", " << t;
    // the source minus r * (cos, sin): the particle sits opposite its angle
    EXPECT_NEAR(p.x, -radius * std::cos(phi), 1e-3);
    EXPECT_NEAR(p.y, -radius * std::sin(phi), 1e-3);
  }
}

TEST(ParticleEmitter, GravityModeAccelerations) {
  // a particle leaves along +x at 60 units/s; each acceleration bends it its own way
  struct Case {
    const char* name;
    float gravityY, radial, tangential;
    bool (*check)(Vec2 p, Vec2 straight);
  } cases[] = {
      {"none", 0, 0, 0, [](Vec2 p, Vec2 s) { return p.distance(s) < 1e-3f; }},
      {"gravity down", -120, 0, 0,
       [](Vec2 p, Vec2 s) { return std::abs(p.x - s.x) < 1e-3f && p.y < -1; }},
      {"radial outward", 0, 600, 0, [](Vec2 p, Vec2 s) { return p.x > s.x + 1 && p.y == 0; }},
      {"radial inward", 0, -600, 0, [](Vec2 p, Vec2 s) { return p.x < s.x - 1; }},
      {"tangential turns counter-clockwise", 0, 0, 600, [](Vec2 p, Vec2) { return p.y > 1; }},
      {"negative tangential turns clockwise", 0, 0, -600, [](Vec2 p, Vec2) { return p.y < -1; }},
  };
  for (const auto& k : cases) {
    ParticleConfig c = plain();
    c.speed = 60;
    c.gravityY = k.gravityY;
    c.radialAccel = k.radial;
    c.tangentialAccel = k.tangential;
    Sim sim(c);
    sim.frames(30);
    // Where the particle would be without any acceleration: 60 units/s for 30 frames of 1/60 s is
    // x = 30. The checks with a margin of 1 unit test the direction of the bend, not its exact
    // amount.
    const Vec2 straight{60.0f * 30 * float(kFrame), 0};
    EXPECT_TRUE(k.check(sim.oldest().pos, straight))
        << k.name << ": at (" << sim.oldest().pos.x << ", " << sim.oldest().pos.y << ")";
  }

  // gravity alone: v += g dt, then p += v dt, every step
  ParticleConfig c = plain();
  c.angle = 90;
  c.speed = 100;
  c.gravityY = -120;
  Sim sim(c);
  sim.frames(30);
  const double dt = kFrame;
  // The speed changes before the position, so step n already carries n shares of gravity, and 1 +
  // 2 + ... + 30 = 465. That gives 50 - 15.5 = 34.5. Moving first would give 35.5, far outside the
  // tolerance.
  const double expected = 30 * 100 * dt - 120 * dt * dt * 30 * 31 / 2;
  EXPECT_NEAR(sim.oldest().pos.y, expected, 1e-3);
  EXPECT_NEAR(sim.oldest().pos.x, 0, 1e-3);
}

// At frame 30 the size is halfway: 20 to 40 gives 30. Only -1 means the start size, and its
// variance of 50 is then ignored. Another negative such as -7 ends at 0, so half life gives 10.
TEST(ParticleEmitter, SizeMovesToTheFinishSizeAndMinusOneKeepsTheStart) {
  struct Case {
    float finish, finishVar;
    float atHalfLife;
  } cases[] = {{40, 0, 30}, {0, 0, 10}, {-1, 50, 20}, {-7, 0, 10}};
  for (const auto& k : cases) {
    ParticleConfig c = plain();
    c.startSize = 20;
    c.finishSize = k.finish;
    c.finishSizeVar = k.finishVar;
    Sim sim(c);
    sim.frames(30);
    EXPECT_NEAR(sim.oldest().size, k.atHalfLife, 1e-3) << "finish " << k.finish;
  }

  ParticleConfig c = plain();
  c.startSize = 20;
  c.startSizeVar = 10;
  c.finishSize = -1;
  c.finishSizeVar = 50;
  Sim sim(c);
  sim.frames(1);
  const float born = sim.oldest().size;
  // 51 frames in all stay below the 59 a particle is seen for, so the front is still the one
  // measured at birth.
  sim.frames(50);
  EXPECT_EQ(sim.oldest().size, born) << "-1 is the start size, variance and all";
}

TEST(ParticleEmitter, ColoursStayInsideZeroToOne) {
  ParticleConfig c = fromExport("zame_showcase_fire.plist");  // alpha 1 +- 1
  // A variance of 2 reaches past both ends of the range from any start value, so colours left
  // unclamped would soon fail.
  c.startColorVar = {2, 2, 2, 2};
  c.finishColorVar = {2, 2, 2, 2};
  Sim sim(c);
  for (int frame = 0; frame < 40; ++frame) {
    sim.frames(1);
    for (const auto& p : sim.emitter.particles())
      for (float v : {p.color.r, p.color.g, p.color.b, p.color.a}) {
        // The small margin allows for float rounding, as the colour is checked at each frame of
        // its change.
        EXPECT_GE(v, -1e-5f);
        EXPECT_LE(v, 1 + 1e-5f);
      }
  }
}

}  // namespace
