// Handing a frame to the host: the home screen at 1080 x 2340 with nothing moving but the play
// button's pulse, through the library's frame entry point. "changed_box" hands the same buffer
// over frame after frame (only the button's box is written); "full_copy" hands over the whole
// frame each time (a buffer the library has not seen lately). The "_copy" pair times the
// hand-over alone, the "draw_" pair the whole call (composing the frame included).
#include <benchmark/benchmark.h>

#include <vector>

#include "app/jni/GameRuntime.h"
#include "bench/perf_stage.h"
#include "engine/core/Director.h"
#include "engine/render/Compositor.h"
#include "engine/render/Sprite.h"
#include "shell/Main_Screen.h"

namespace {

using app::jni::FrameBox;
using app::jni::GameRuntime;
using app::jni::HostPixels;

constexpr int kW = 1080, kH = 2340;
using perf::kFrame;

// a game on the home screen whose play button alone pulses; false when it could not be had
bool homeWithPulse() {
  static bool ready = [] {
    app::jni::StartOptions o;
    o.width = kW;
    o.height = kH;
    o.contentDir = BV_CONTENT_DIR;
    static perf::ScratchFolder scratch;
    o.storePath = scratch.path + "/handover.db";
    o.seed = 7;
    if (!GameRuntime::start(o)) return false;
    for (int i = 0; i < 60 * 8; ++i) GameRuntime::step(kFrame);
    bv::Director* d = GameRuntime::director();
    auto* home = d ? dynamic_cast<Main_Screen*>(d->getRunningScene()->mainLayer()) : nullptr;
    if (!home) return false;
    perf::stopAllBut(*d->getRunningScene(), home->playButton());
    return true;
  }();
  return ready;
}

struct Buffer {
  std::vector<uint32_t> words = std::vector<uint32_t>(size_t(kW) * kH);
  HostPixels pixels() { return {words.data(), int64_t(words.size() * 4), kW, kH, kW * 4}; }
};

void drawCall(benchmark::State& state, bool sameBuffer) {
  if (!homeWithPulse()) {
    state.SkipWithError("no home screen");
    return;
  }
  // more buffers in turn than the library remembers: each call fills one whole
  std::vector<Buffer> buffers(sameBuffer ? 1 : 4);
  FrameBox box;
  size_t k = 0;
  double area = 0;
  int64_t calls = 0;
  for (int i = 0; i < 60; ++i) {
    GameRuntime::step(kFrame);
    GameRuntime::drawFrame(buffers[k++ % buffers.size()].pixels(), box);
  }
  for (auto _ : state) {
    state.PauseTiming();
    GameRuntime::step(kFrame);
    HostPixels out = buffers[k++ % buffers.size()].pixels();
    state.ResumeTiming();
    GameRuntime::drawFrame(out, box);
    benchmark::DoNotOptimize(out.address);
    area += double(box.width) * box.height;
    ++calls;
  }
  state.counters["box_share"] = calls ? area / calls / (double(kW) * kH) : 0;
}

void copyOnly(benchmark::State& state, bool wholeFrame) {
  if (!homeWithPulse()) {
    state.SkipWithError("no home screen");
    return;
  }
  // the box the pulse changes, as the library reports it
  Buffer buffer;
  FrameBox box, biggest;
  for (int i = 0; i < 120; ++i) {
    GameRuntime::step(kFrame);
    GameRuntime::drawFrame(buffer.pixels(), box);
    if (i > 0 && int64_t(box.width) * box.height > int64_t(biggest.width) * biggest.height)
      biggest = box;
  }
  if (wholeFrame) biggest = {0, 0, kW, kH};
  bv::Framebuffer frame;
  frame.resize(kW, kH);
  HostPixels out = buffer.pixels();
  for (auto _ : state) {
    app::jni::copyFrameBox(frame, out, biggest);
    benchmark::DoNotOptimize(buffer.words.data());
  }
  state.counters["box_share"] = double(biggest.width) * biggest.height / (double(kW) * kH);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("BM_HandOver/1080x2340/changed_box_copy", copyOnly, false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_HandOver/1080x2340/full_copy", copyOnly, true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_HandOver/1080x2340/draw_changed_box", drawCall, true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_HandOver/1080x2340/draw_full_copy", drawCall, false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  GameRuntime::stop();
  benchmark::Shutdown();
  return 0;
}
