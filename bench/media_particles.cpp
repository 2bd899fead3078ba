// Particles' share of a frame: one simulation step of a full pool, and turning the pool into
// draw items. Pools of the sizes the effects use, from a 40-particle burst to the 2,000 of a
// smoke export; reading a particle file, the embedded texture included.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/ParticleConfig.h"
#include "engine/media/ParticleEmitter.h"
#include "engine/media/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Content.h"

namespace {

// The path hangs on the BV_SOURCE_DIR macro. A file that cannot be opened gives an empty string,
// not an error.
std::string exportFile(const std::string& name) {
  std::ifstream in(std::string(BV_SOURCE_DIR) + "/../shared/testdata/particles/" + name,
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// gravity mode with every acceleration in play, lives long enough to keep the pool full
bv::ParticleConfig busyEmitter(int particles) {
  bv::ParticleConfig c;
  c.maxParticles = particles;
  c.life = 2;
  c.lifeVar = 0.5f;
  // A negative duration, as in the cocos2d particle format, means emission without end.
  c.duration = -1;
  c.angleVar = 180;
  c.speed = 100;
  c.speedVar = 30;
  c.gravityY = -50;
  c.radialAccel = 20;
  c.tangentialAccel = 30;
  c.startSize = 20;
  c.finishSize = 5;
  c.spinEnd = 180;
  c.startColor = {1, 1, 1, 1};
  // Size, colour and alpha all differ from their start values, so each step has them to
  // interpolate.
  c.finishColor = {1, 0.5f, 0, 0};
  return c;
}

void BM_EmitterStep(benchmark::State& state) {
  bv::ParticleEmitter emitter(busyEmitter(int(state.range(0))));
  bv::Random random(1);
  emitter.start();
  // 300 steps of 1/60 s make 5 s, twice the longest life of 2 + 0.5 s, so the timed steps see
  // births and deaths in balance instead of a pool still filling.
  for (int i = 0; i < 300; ++i) emitter.step(1.0 / 60, random, {});
  for (auto _ : state) emitter.step(1.0 / 60, random, {});
  state.counters["particles"] = double(emitter.particles().size());
}
BENCHMARK(BM_EmitterStep)->Arg(40)->Arg(500)->Arg(2000);

void BM_SystemDraw(benchmark::State& state) {
  bv::Log log(false);
  bv::Random random(1);
  bv::ManualClock clock;
  bv::Content content("/nonexistent-bloomveil-content", &log);
  bv::Services s;
  s.log = &log;
  s.random = &random;
  s.clock = &clock;
  s.content = &content;
  // Declared after the services it points to, so it is destroyed before them.
  bv::Director director(s);
  auto scene = bv::Scene::create();
  auto texture = bv::Texture::fromPixels(16, 16, std::vector<uint32_t>(256, 0xFFFFFFFF));
  auto ps = bv::ParticleSystem::createWithConfig(busyEmitter(int(state.range(0))), texture);
  ps->setPosition(320, 568);
  scene->addChild(ps);
  director.runWithScene(scene);
  // The same 5 s of warm-up, here through the director; the timed loop then only draws, so each
  // round turns the same particles into items.
  for (int i = 0; i < 300; ++i) director.step(1.0 / 60);
  bv::DrawList list;
  for (auto _ : state) {
    director.drawFrame(list);
    benchmark::DoNotOptimize(list.items.data());
  }
  state.counters["items"] = double(list.items.size());
}
BENCHMARK(BM_SystemDraw)->Arg(40)->Arg(500)->Arg(2000);

void BM_ReadParticleFile(benchmark::State& state) {
  // Read once, ahead of the loop, so disk time stays out of the measurement.
  const std::string text = exportFile("zame_showcase_fire.plist");
  for (auto _ : state) benchmark::DoNotOptimize(bv::readParticleConfig(text, nullptr));
}
BENCHMARK(BM_ReadParticleFile);

void BM_ReadEmbeddedTexture(benchmark::State& state) {
  auto config = bv::readParticleConfig(exportFile("zame_showcase_duman-2_embedded.plist"), nullptr);
  if (!config) {
    state.SkipWithError("embedded export missing");
    return;
  }
  for (auto _ : state) {
    // Two stages are timed: the embedded text to picture bytes, then those bytes to a texture.
    // Parsing the file around them is done once, before the loop.
    auto picture = bv::decodeEmbeddedPicture(config->textureImageData, nullptr);
    auto texture = bv::decodeImage(picture->data(), picture->size(), nullptr);
    benchmark::DoNotOptimize(texture.get());
  }
}
BENCHMARK(BM_ReadEmbeddedTexture);

}  // namespace

BENCHMARK_MAIN();
