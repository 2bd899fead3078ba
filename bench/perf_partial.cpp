// A frame in which only a small pulsing button changes: the home screen with everything but the
// play button's pulse stopped, at the design size and on a 1080 x 2340 phone, drawn as the frame
// loop draws it (only what changed) against a full redraw of the same frame.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/perf_stage.h"
#include "engine/render/Sprite.h"
#include "shell/Main_Screen.h"

namespace {

// the items of b that differ from a's at the same place
int changedItems(const bv::DrawList& a, const bv::DrawList& b) {
  if (a.items.size() != b.items.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.items.size(); ++i) {
    const bv::DrawItem &x = a.items[i], &y = b.items[i];
    const bv::AffineTransform &p = x.world, &q = y.world;
    bool same = x.texture == y.texture && x.quad == y.quad && x.color == y.color && p.a == q.a &&
                p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
    n += !same;
  }
  return n;
}

const perf::Recording& pulse(int w, int h) {
  static std::map<int, perf::Recording> recorded;
  auto it = recorded.find(w);
  if (it != recorded.end()) return it->second;
  perf::GameStage stage(w, h);
  stage.waitForScene("Main_Screen", 30);
  stage.wait(3.6);  // the idle pulses run
  auto* home = dynamic_cast<Main_Screen*>(stage.director().getRunningScene()->mainLayer());
  perf::Recording r;
  if (home) {
    perf::stopAllBut(*stage.director().getRunningScene(), home->playButton());
    stage.wait(0.1);
    r = stage.recordNow(150);
  }
  // the longest run of frames each of which differs from the one before in the button alone
  // (the pulse rests between its beats)
  size_t best = 0, bestLength = 0;
  for (size_t start = 0; start < r.frames.size();) {
    size_t end = start + 1;
    while (end < r.frames.size() && changedItems(r.frames[end - 1].list, r.frames[end].list) == 1)
      ++end;
    if (end - start > bestLength) {
      best = start;
      bestLength = end - start;
    }
    start = end;
  }
  perf::Recording run;
  run.view = r.view;
  run.width = r.width;
  run.height = r.height;
  for (size_t i = best; i < best + bestLength && bestLength > 1; ++i)
    run.frames.push_back(std::move(r.frames[i]));
  return recorded.emplace(w, std::move(run)).first->second;
}

void drawPulse(benchmark::State& state, int w, int h, bool full) {
  const perf::Recording& r = pulse(w, h);
  if (r.frames.size() < 2) {
    state.SkipWithError("no run of frames where the button alone changes");
    return;
  }
  bv::Compositor comp;
  bv::Framebuffer fb;
  fb.resize(r.width, r.height);
  size_t step = 0;
  auto drawNext = [&] {
    // forwards, then backwards
    size_t n = r.frames.size(), period = 2 * (n - 1), k = step++ % period;
    const perf::RecordedFrame& f = r.frames[k < n ? k : period - k];
    if (full) fb.invalidate();
    comp.compose(f.list, r.view, fb);
  };
  // drawn for a while first, as the frame loop would have: its copies and backdrop are made
  for (int k = 0; k < 60; ++k) drawNext();
  for (auto _ : state) {
    drawNext();
    benchmark::DoNotOptimize(fb.pixels.data());
  }
  state.counters["items"] = double(r.frames[0].list.items.size());
  state.counters["frames"] = double(r.frames.size());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (auto [w, h] : {std::pair{640, 1136}, std::pair{1080, 2340}}) {
    std::string base = "BM_PulsingButton/" + std::to_string(w) + "x" + std::to_string(h);
    benchmark::RegisterBenchmark((base + "/engine").c_str(), drawPulse, w, h, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((base + "/engine_full").c_str(), drawPulse, w, h, true)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
