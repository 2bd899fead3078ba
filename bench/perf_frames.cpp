// Frame cost of every scene at a busy moment, at the design size and on a 1080 x 2340 phone:
// a second of real play recorded as draw lists, drawn again frame after frame (forwards, then
// backwards, so every step is a real one-frame change).
//
//   .../engine        our compositor as the frame loop uses it: only what changed is redrawn
//   .../engine_full   our compositor redrawing the whole frame every time
//   .../cairo         the baseline: the same draw lists drawn with cairo, in full
//   .../drawn_vs_full each frame drawn both ways in turn, so both see the same machine: the
//                     counters drawn_ms and full_ms are medians of one core's time per frame,
//                     drawn_over_full their ratio (a shared machine drifts between two rows)
//   .../drawn_vs_copy each frame drawn as the frame loop draws it and then a plain full-frame
//                     copy, in turn: drawn_ms, copy_ms and their ratio drawn_over_copy
// and BM_FrameCopy/<size>: the framebuffer copied once, the memory-speed floor every scene's
// cost reads against
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>
#include <string>

#include "bench/perf_cairo.h"
#include "bench/perf_stage.h"

namespace {

constexpr size_t kRecordedFrames = 60;

const perf::Recording& recordingOf(const perf::Moment& m, int w, int h) {
  static std::map<std::string, perf::Recording> recorded;
  std::string key = m.name + "@" + std::to_string(w) + "x" + std::to_string(h);
  auto it = recorded.find(key);
  if (it == recorded.end())
    it = recorded.emplace(key, perf::recordMoment(m, w, h, kRecordedFrames)).first;
  return it->second;
}

// forwards then backwards through the recording
size_t pingPong(size_t step, size_t n) {
  if (n < 2) return 0;
  size_t period = 2 * (n - 1);
  size_t k = step % period;
  return k < n ? k : period - k;
}

void note(benchmark::State& state, const perf::Recording& r) {
  size_t items = 0;
  for (auto& f : r.frames) items += f.list.items.size();
  state.counters["items"] = r.frames.empty() ? 0.0 : double(items) / double(r.frames.size());
}

// `next(timed)` draws the next frame: first twice through the recording unmeasured (the frame
// loop has been drawing the moment for a while: its copies and backdrop are made), then one
// frame a round
template <class Next>
void play(benchmark::State& state, const perf::Recording& r, Next&& next) {
  for (size_t k = 0; k < 2 * r.frames.size(); ++k) next(false);
  for (auto _ : state) next(true);
}

enum class Drawer { Engine, EngineFull, Cairo };

void drawFrames(benchmark::State& state, perf::Moment m, int w, int h, Drawer drawer) {
  const perf::Recording& r = recordingOf(m, w, h);
  if (r.frames.empty()) {
    state.SkipWithError("the moment could not be reached");
    return;
  }
  size_t step = 0;
  if (drawer == Drawer::Cairo) {
    perf::CairoCanvas canvas(r.width, r.height);
    for (auto _ : state) {
      canvas.draw(r.frames[pingPong(step++, r.frames.size())].list, r.view);
      benchmark::DoNotOptimize(canvas.pixels());
    }
  } else {
    bv::Compositor comp;
    bv::Framebuffer fb;
    fb.resize(r.width, r.height);
    play(state, r, [&](bool) {
      const perf::RecordedFrame& f = r.frames[pingPong(step++, r.frames.size())];
      f.replay();
      if (drawer == Drawer::EngineFull) fb.invalidate();
      comp.compose(f.list, r.view, fb);
      benchmark::DoNotOptimize(fb.pixels.data());
    });
  }
  note(state, r);
}

double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// the counters of two things timed in turn: drawn_ms and the other's median, and their ratio
void inTurn(benchmark::State& state, const perf::Recording& r, const std::vector<double>& drawn,
            std::pair<const char*, const std::vector<double>&> other, const char* ratio) {
  const double d = median(drawn), o = median(other.second);
  state.counters["drawn_ms"] = d;
  state.counters[other.first] = o;
  state.counters[ratio] = o > 0 ? d / o : 0;
  note(state, r);
}

void drawnVersusFull(benchmark::State& state, perf::Moment m, int w, int h) {
  const perf::Recording& r = recordingOf(m, w, h);
  if (r.frames.empty()) {
    state.SkipWithError("the moment could not be reached");
    return;
  }
  bv::Compositor drawnComp, fullComp;
  bv::Framebuffer drawnFb, fullFb;
  drawnFb.resize(r.width, r.height);
  fullFb.resize(r.width, r.height);
  size_t step = 0;
  std::vector<double> drawn, full;
  play(state, r, [&](bool timed) {
    const perf::RecordedFrame& f = r.frames[pingPong(step, r.frames.size())];
    // the order alternates, so neither always finds the caches warmed by the other
    for (int k = 0; k < 2; ++k) {
      const bool asDrawn = (k == 0) == (step % 2 == 0);
      f.replay();
      if (!asDrawn) fullFb.invalidate();
      const double t0 = threadMs();
      (asDrawn ? drawnComp : fullComp).compose(f.list, r.view, asDrawn ? drawnFb : fullFb);
      if (timed) (asDrawn ? drawn : full).push_back(threadMs() - t0);
    }
    ++step;
    benchmark::DoNotOptimize(drawnFb.pixels.data());
    benchmark::DoNotOptimize(fullFb.pixels.data());
  });
  inTurn(state, r, drawn, {"full_ms", full}, "drawn_over_full");
}

// each frame drawn as the frame loop draws it, then the framebuffer copied once, by turns: the
// counters drawn_ms and copy_ms are medians of one core's time, drawn_over_copy their ratio,
// read without the drift between the scene's row and the copy's
void drawnVersusCopy(benchmark::State& state, perf::Moment m, int w, int h) {
  const perf::Recording& r = recordingOf(m, w, h);
  if (r.frames.empty()) {
    state.SkipWithError("the moment could not be reached");
    return;
  }
  bv::Compositor comp;
  bv::Framebuffer fb;
  fb.resize(r.width, r.height);
  std::vector<uint32_t> from(size_t(r.width) * size_t(r.height), 0xff204060u), to(from.size());
  size_t step = 0;
  std::vector<double> drawn, copied;
  play(state, r, [&](bool timed) {
    const perf::RecordedFrame& f = r.frames[pingPong(step++, r.frames.size())];
    f.replay();
    double t0 = threadMs();
    comp.compose(f.list, r.view, fb);
    if (timed) drawn.push_back(threadMs() - t0);
    t0 = threadMs();
    std::copy(from.begin(), from.end(), to.begin());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    if (timed) copied.push_back(threadMs() - t0);
    benchmark::DoNotOptimize(fb.pixels.data());
  });
  inTurn(state, r, drawn, {"copy_ms", copied}, "drawn_over_copy");
}

void copyFrame(benchmark::State& state, int w, int h) {
  std::vector<uint32_t> from(size_t(w) * size_t(h), 0xff204060u), to(from.size(), 0);
  for (auto _ : state) {
    std::copy(from.begin(), from.end(), to.begin());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Screen {
    int w, h;
  };
  for (auto [w, h] : {std::pair{640, 1136}, std::pair{1080, 2340}})
    benchmark::RegisterBenchmark(
        ("BM_FrameCopy/" + std::to_string(w) + "x" + std::to_string(h)).c_str(), copyFrame, w, h)
        ->Unit(benchmark::kMillisecond);
  for (const perf::Moment& m : perf::moments())
    for (Screen s : {Screen{640, 1136}, Screen{1080, 2340}}) {
      std::string base =
          "BM_Frame/" + m.name + "/" + std::to_string(s.w) + "x" + std::to_string(s.h);
      for (auto [suffix, drawer] :
           {std::pair{"/engine", Drawer::Engine}, std::pair{"/engine_full", Drawer::EngineFull},
            std::pair{"/cairo", Drawer::Cairo}})
        benchmark::RegisterBenchmark((base + suffix).c_str(), drawFrames, m, s.w, s.h, drawer)
            ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((base + "/drawn_vs_full").c_str(), drawnVersusFull, m, s.w,
                                   s.h)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((base + "/drawn_vs_copy").c_str(), drawnVersusCopy, m, s.w,
                                   s.h)
          ->Unit(benchmark::kMillisecond);
    }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
