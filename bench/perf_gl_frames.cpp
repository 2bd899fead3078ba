// What the OpenGL ES renderer asks of a phone's GPU at every scene's busy moment, at the design
// size and on a 1080 x 2340 phone: draw calls, texture binds and bytes uploaded per frame over a
// second of real play (the renderer has drawn the frame before, as the frame loop would have),
// beside the draw items; and the bytes a steady frame uploads. The time is Mesa's software
// rasteriser drawing the moment's last frame in full, for information only: there is no GPU here.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "bench/perf_stage.h"
#include "engine/render/gl/EglOffscreen.h"
#include "engine/render/gl/GlRenderer.h"

namespace {

constexpr int kFrames = 60;

struct Measured {
  bool reached = false;
  double items = 0, drawCalls = 0, binds = 0, uploaded = 0;
  int mostDrawCalls = 0;
  size_t steadyUpload = 0;
  bool steadyDrawn = true;
  size_t gpuBytes = 0;
  bv::DrawList last;
  bv::AffineTransform view;
  int width = 0, height = 0;
};

Measured measure(const perf::Moment& m, int w, int h, bv::EglOffscreen& egl) {
  Measured out;
  egl.resize(w, h);
  perf::GameStage stage(w, h);
  bv::GlRenderer gl;
  long step = 0, from = -1;
  int counted = 0;
  auto frame = [&] { return stage.game().render(gl); };
  stage.director().afterStep = [&](bv::Director&) {
    ++step;
    if (from < 0 || step < from || counted >= kFrames) return;
    bv::FrameReport r = frame();
    out.items += r.items;
    out.drawCalls += r.drawCalls;
    out.binds += r.textureBinds;
    out.uploaded += double(r.uploadedBytes);
    out.mostDrawCalls = std::max(out.mostDrawCalls, r.drawCalls);
    ++counted;
  };
  bool reached = perf::reachMoment(stage, m, kFrames, [&](int in) {
    // the frame before the moment's first is drawn as the frame loop would have drawn it
    if (in == 1) frame();
    from = step + in;
  });
  stage.director().afterStep = nullptr;
  if (!reached || counted == 0) return out;
  out.reached = true;
  out.items /= counted;
  out.drawCalls /= counted;
  out.binds /= counted;
  out.uploaded /= counted;
  // nothing new on screen: the same frame again
  gl.setTargetKeepsPixels(true);
  stage.game().render(gl);
  bv::FrameReport steady = stage.game().render(gl);
  out.steadyUpload = steady.uploadedBytes;
  out.steadyDrawn = steady.drawn;
  out.gpuBytes = gl.gpuBytes();
  stage.director().drawFrame(out.last);
  bv::Size f = stage.director().getFrameSize();
  float s = stage.director().getViewScale();
  out.view = {s, 0, 0, -s, 0, f.height};
  out.width = w;
  out.height = h;
  return out;
}

void glFrames(benchmark::State& state, perf::Moment m, int w, int h) {
  static std::unique_ptr<bv::EglOffscreen> egl;
  if (!egl) egl = std::make_unique<bv::EglOffscreen>(w, h);
  if (!egl->ok()) {
    state.SkipWithError(egl->why().c_str());
    return;
  }
  Measured r = measure(m, w, h, *egl);
  if (!r.reached) {
    state.SkipWithError("the moment could not be reached");
    return;
  }
  bv::GlRenderer gl;
  for (auto _ : state) {
    gl.drawFrame(r.last, r.view, r.width, r.height);
    glFinish();
  }
  state.counters["items"] = r.items;
  state.counters["draw_calls"] = r.drawCalls;
  state.counters["most_draw_calls"] = r.mostDrawCalls;
  state.counters["binds"] = r.binds;
  state.counters["upload_B"] = r.uploaded;
  state.counters["steady_upload_B"] = double(r.steadyUpload);
  state.counters["steady_drawn"] = r.steadyDrawn ? 1 : 0;
  state.counters["gpu_MB"] = double(r.gpuBytes) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Screen {
    int w, h;
  };
  for (const perf::Moment& m : perf::moments())
    for (Screen s : {Screen{640, 1136}, Screen{1080, 2340}}) {
      std::string name =
          "BM_GlFrame/" + m.name + "/" + std::to_string(s.w) + "x" + std::to_string(s.h);
      benchmark::RegisterBenchmark(name.c_str(), glFrames, m, s.w, s.h)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(20);
    }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
