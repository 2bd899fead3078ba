// Entering each level: its scene built, put in place and its first frame drawn, as when the map
// opens it (without the fade, which would only add its own length). Cold: the texture cache
// empty, every picture decoded from its file (the files themselves in the system's cache);
// warm: the level's pictures still decoded from the last entry.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench/perf_stage.h"
#include "engine/render/TextureCache.h"

namespace {

perf::GameStage& mapStage(int w, int h) {
  static std::map<int, std::unique_ptr<perf::GameStage>> stages;
  auto& stage = stages[w];
  if (!stage) {
    stage = std::make_unique<perf::GameStage>(w, h);
    stage->waitForScene("Main_Screen", 30);
    stage->wait(3.6);
    if (bv::Node* play = stage->find("MS_play.png")) stage->tap(autoplay::Driver::center(*play));
    stage->waitForScene("Level_Screen", 30);
  }
  return *stage;
}

void enter(benchmark::State& state, int level, int w, int h, bool cold) {
  perf::GameStage& stage = mapStage(w, h);
  bv::Framebuffer fb;
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) bv::TextureCache::of(stage.director()).purge();
    fb.invalidate();  // the frame before showed another scene: this one is drawn whole
    state.ResumeTiming();
    Which_Level = level;
    bv::Ptr<bv::Scene> scene = levels::createScene(level);
    stage.director().replaceScene(scene);
    stage.game().step(perf::kFrame);
    stage.game().draw(fb);
    benchmark::DoNotOptimize(fb.pixels.data());
  }
  state.counters["texture_MB"] = double(bv::TextureCache::of(stage.director()).byteSize()) / (1 << 20);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const LevelEntry& row : levels::table())
    for (auto [w, h] : {std::pair{640, 1136}, std::pair{1080, 2340}})
      for (bool cold : {true, false}) {
        std::string name = std::string("BM_SceneEntry/") + row.sceneClass + "/" +
                           std::to_string(w) + "x" + std::to_string(h) + (cold ? "/cold" : "/warm");
        benchmark::RegisterBenchmark(name.c_str(), enter, row.number, w, h, cold)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
      }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
