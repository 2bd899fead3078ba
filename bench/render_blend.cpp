// The compositor's 1:1 blends on their own, in the shapes a busy scene hands them: a box of
// 704 x 832 target pixels redrawn as thirteen rows of tiles out of full-screen pictures at
// 1080 x 2340 (a backdrop that hides all, a figure that is opaque but for its outline, a faded
// layer, a layer mostly clear), and one colour over the box. Each path runs on its own:
// .../fastest (the widest lanes the processor has), .../eight (eight lanes), .../plain.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/AffineSampler.h"

namespace {

namespace sampling = bv::sampling;

constexpr int kW = 1080, kH = 2340;
constexpr int kX = 192, kY = 512, kBoxW = 704, kBoxH = 832, kTile = 64;

// `shown`: how much of the box the picture does not leave clear; `soft`: the part of that
// which is translucent, an outline round an opaque middle
std::vector<uint32_t> picture(double shown, double soft) {
  std::vector<uint32_t> px(size_t(kW) * kH, 0);
  const double cx = kX + kBoxW / 2.0, cy = kY + kBoxH / 2.0;
  const double s = std::sqrt(shown * 4 / 3.14159265);  // an ellipse of that area in the box
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double d = std::hypot((x - cx) / (kBoxW / 2.0 * s), (y - cy) / (kBoxH / 2.0 * s));
      if (shown >= 1 || d * d < 1 - soft) {
        px[size_t(y) * kW + size_t(x)] = 0xff000000u | uint32_t(x * 7 % 256) << 16 | 0x8040u;
      } else if (d < 1) {
        const uint32_t a = uint32_t(40 + (x * 13 + y) % 200);
        px[size_t(y) * kW + size_t(x)] = a << 24 | (a / 2) << 16 | (a / 3) << 8 | (a / 4);
      }
    }
  return px;
}

struct Layer {
  const char* name;
  double shown, soft;
  uint8_t strength;
  sampling::Blend blend;
};

void blendLayer(benchmark::State& state, Layer layer, sampling::Path path) {
  const std::vector<uint32_t> src = picture(layer.shown, layer.soft);
  std::vector<uint32_t> dst(size_t(kW) * kH, 0xff336699u);
  const uint8_t k = layer.strength;
  for (auto _ : state) {
    for (int y = kY; y < kY + kBoxH; y += kTile) {
      const size_t at = size_t(y) * kW + kX;
      sampling::blendPixels(src.data() + at, kW, dst.data() + at, kW, kBoxW, kTile, {k, k, k, k},
                            layer.blend, path);
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kBoxW * kBoxH);
}

void fillBox(benchmark::State& state, uint32_t colour, sampling::Path path) {
  std::vector<uint32_t> dst(size_t(kW) * kH, 0xff336699u);
  for (auto _ : state) {
    sampling::blendColour(colour, dst.data() + size_t(kY) * kW + kX, kW, kBoxW, kBoxH,
                          sampling::Blend::Over, path);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kBoxW * kBoxH);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const Layer layers[] = {
      {"opaque", 1.0, 0.0, 255, sampling::Blend::Over},
      {"figure", 0.93, 0.02, 255, sampling::Blend::Over},
      {"faded", 0.7, 0.05, 124, sampling::Blend::Over},
      {"sparse", 0.2, 0.3, 255, sampling::Blend::Over},
      {"sparse_add", 0.2, 0.3, 200, sampling::Blend::Add},
  };
  const std::pair<const char*, sampling::Path> paths[] = {{"fastest", sampling::Path::Fastest},
                                                          {"eight", sampling::Path::Eight},
                                                          {"plain", sampling::Path::Plain}};
  for (const Layer& l : layers)
    for (auto [name, path] : paths)
      benchmark::RegisterBenchmark(
          (std::string("BM_Blend/") + l.name + "/" + name).c_str(), blendLayer, l, path)
          ->Unit(benchmark::kMicrosecond);
  for (auto [name, path] : paths)
    for (auto [what, colour] : {std::pair{"solid", 0xff204060u}, std::pair{"tint", 0x80102030u}})
      benchmark::RegisterBenchmark((std::string("BM_Fill/") + what + "/" + name).c_str(), fillBox,
                                   colour, path)
          ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
