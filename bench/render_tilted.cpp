// The tilted sampler on its own, in the shape a burst of confetti hands it: 300 small pictures
// (18 x 30, opaque but for a soft rim) magnified a little and turned every which way over a
// 1080 x 2340 target, each drawn in its own box. Each path runs on its own: .../fastest (the
// widest lanes the processor has), .../eight (eight lanes), .../plain. `_faded` draws them at
// part opacity, `_add` adds them. And BM_CoverageOf: what a turned picture of one colour costs
// the first time it is drawn; BM_TiltedCoverage: what it costs in each frame after.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/render/AffineSampler.h"


namespace {

namespace sampling = bv::sampling;

constexpr int kW = 1080, kH = 2340, kPieceW = 18, kPieceH = 30, kPieces = 300;

std::vector<uint32_t> piece() {
  std::vector<uint32_t> px(size_t(kPieceW) * kPieceH);
  for (int y = 0; y < kPieceH; ++y)
    for (int x = 0; x < kPieceW; ++x) {
      const bool rim = x == 0 || y == 0 || x == kPieceW - 1 || y == kPieceH - 1;
      const uint32_t a = rim ? 96 : 255;
      const uint32_t r = a * uint32_t(200 + x) / 255, g = a * uint32_t(60 + 4 * y) / 255;
      px[size_t(y) * kPieceW + size_t(x)] = a << 24 | r << 16 | g << 8 | a / 3;
    }
  return px;
}

struct Placed {
  double toSource[6];
  int x0, y0, x1, y1;
};

// where the pieces land: scattered, turned, on screen 1.05 to 1.7 times their size
std::vector<Placed> scatter() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Placed> out;
  for (int i = 0; i < kPieces; ++i) {
    const double angle = unit(rng) * 6.2831853, zoom = 1.05 + 0.65 * unit(rng);
    const double cx = 40 + unit(rng) * (kW - 80), cy = 40 + unit(rng) * (kH - 80);
    const double c = std::cos(angle) / zoom, s = std::sin(angle) / zoom;
    Placed p;
    // target (x, y) to source: turned back about the centre, then scaled down
    p.toSource[0] = c;
    p.toSource[1] = -s;
    p.toSource[2] = s;
    p.toSource[3] = c;
    p.toSource[4] = kPieceW / 2.0 - c * cx - s * cy;
    p.toSource[5] = kPieceH / 2.0 + s * cx - c * cy;
    const double r = std::hypot(kPieceW, kPieceH) / 2 * zoom + 2;
    p.x0 = int(cx - r);
    p.y0 = int(cy - r);
    p.x1 = int(cx + r) + 1;
    p.y1 = int(cy + r) + 1;
    out.push_back(p);
  }
  return out;
}

void drawPieces(benchmark::State& state, sampling::Strength strength, sampling::Blend blend,
                sampling::Path path) {
  std::vector<uint32_t> src = piece();
  const sampling::Pixels source{src.data(), kPieceW, kPieceH, kPieceW};
  std::vector<uint32_t> dst(size_t(kW) * kH, 0xff336699u);
  sampling::Pixels target{dst.data(), kW, kH, kW};
  const std::vector<Placed> placed = scatter();
  for (auto _ : state) {
    for (const Placed& p : placed)
      sampling::drawTilted(source, p.toSource, target, p.x0, p.y0, p.x1, p.y1, strength, blend,
                           sampling::Edge::Clear, path);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPieces);
}

// The loading screen's rays as the compositor first meets them: a 760 x 760 white picture of
// 24 soft rays, its coverage (the alpha alone, both ways round, and which windows show) made
// once each time the screen opens
constexpr int kRays = 760;
std::vector<uint32_t> rays() {
  std::vector<uint32_t> px(size_t(kRays) * kRays);
  for (int y = 0; y < kRays; ++y)
    for (int x = 0; x < kRays; ++x) {
      const double dx = x + 0.5 - kRays / 2.0, dy = y + 0.5 - kRays / 2.0, r = std::hypot(dx, dy);
      const bool ray = int(std::floor(std::atan2(dy, dx) / 3.14159265 * 24 + 24)) % 2 == 0;
      const uint32_t a = ray && r < kRays / 2.0 ? uint32_t(std::max(0.0, 100 - r * 0.27)) : 0;
      px[size_t(y) * kRays + size_t(x)] = a * 0x01010101u;
    }
  return px;
}

void coverageOfRays(benchmark::State& state) {
  std::vector<uint32_t> px = rays();
  sampling::Coverage coverage;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sampling::coverageOf({px.data(), kRays, kRays, kRays}, coverage));
    benchmark::ClobberMemory();
  }
}

// And its frames: the rays 1.69 times their size, centred on the screen, at eight turns spread
// over a quarter (each turn is a different mix of steps, and of clear gaps between the rays)
void drawRays(benchmark::State& state) {
  std::vector<uint32_t> px = rays();
  sampling::Coverage coverage;
  if (!sampling::coverageOf({px.data(), kRays, kRays, kRays}, coverage)) {
    state.SkipWithError("the rays are not one colour");
    return;
  }
  std::vector<uint32_t> dst(size_t(kW) * kH, 0xff336699u);
  sampling::Pixels target{dst.data(), kW, kH, kW};
  constexpr double kZoom = 1.69;
  constexpr int kTurns = 8;
  const double cx = kW / 2.0, cy = kH / 2.0;
  for (auto _ : state) {
    for (int t = 0; t < kTurns; ++t) {
      const double angle = (t + 0.37) / kTurns * 1.5707963;
      const double c = std::cos(angle) / kZoom, s = std::sin(angle) / kZoom;
      const double toSource[6] = {c, -s, s, c, kRays / 2.0 - c * cx - s * cy,
                                  kRays / 2.0 + s * cx - c * cy};
      if (!sampling::drawTiltedCoverage(coverage, toSource, target, 0, 0, kW, kH, {},
                                        sampling::Blend::Over)) {
        state.SkipWithError("no fast way for these steps");
        return;
      }
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kTurns);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::pair<const char*, sampling::Path> paths[] = {{"fastest", sampling::Path::Fastest},
                                                          {"eight", sampling::Path::Eight},
                                                          {"plain", sampling::Path::Plain}};
  struct Kind {
    const char* name;
    sampling::Strength strength;
    sampling::Blend blend;
  };
  const Kind kinds[] = {{"confetti", {}, sampling::Blend::Over},
                        {"confetti_faded", {140, 140, 140, 140}, sampling::Blend::Over},
                        {"confetti_add", {}, sampling::Blend::Add}};
  for (const Kind& k : kinds)
    for (auto [name, path] : paths)
      benchmark::RegisterBenchmark((std::string("BM_Tilted/") + k.name + "/" + name).c_str(),
                                   drawPieces, k.strength, k.blend, path)
          ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_CoverageOf/rays", coverageOfRays)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_TiltedCoverage/rays", drawRays)->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
