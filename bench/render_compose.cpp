// A frame of 20 full-frame overlays (640 x 1136 pictures, mostly transparent) composed at the
// design size and at a 1080 x 2340 phone screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/DrawList.h"
#include "engine/core/Texture.h"
#include "engine/render/Compositor.h"

namespace {

constexpr int kW = 640, kH = 1136, kOverlays = 20;

// a soft-edged ellipse of colour somewhere on an otherwise empty full-frame picture, like the
// dirt, mask and item layers of the game
std::vector<uint32_t> overlayPixels(int i) {
  std::vector<uint32_t> px(size_t(kW) * kH, 0);
  double cx = 100 + (i * 97) % 440, cy = 150 + (i * 211) % 836, rx = 90, ry = 120;
  uint32_t r = 60 + (i * 37) % 190, g = 40 + (i * 71) % 200, b = 80 + (i * 53) % 170;
  for (int y = int(cy - ry) - 2; y <= int(cy + ry) + 2; ++y)
    for (int x = int(cx - rx) - 2; x <= int(cx + rx) + 2; ++x) {
      double d = std::hypot((x - cx) / rx, (y - cy) / ry);
      double a = std::clamp((1.0 - d) * 12.0, 0.0, 1.0) * 0.9;
      if (a <= 0) continue;
      uint32_t A = uint32_t(a * 255 + 0.5);
      px[size_t(y) * kW + size_t(x)] =
          A << 24 | (r * A / 255) << 16 | (g * A / 255) << 8 | (b * A / 255);
    }
  return px;
}

bv::DrawList overlayList(bool trimmed) {
  bv::DrawList list;
  for (int i = 0; i < kOverlays; ++i) {
    auto px = overlayPixels(i);
    bv::Ptr<bv::Texture> tex =
        trimmed ? bv::Texture::fromPixels(kW, kH, px)
                : bv::make<bv::Texture>(kW, kH, bv::PixelRect{0, 0, kW, kH}, std::move(px));
    bv::DrawItem item;
    item.texture = tex;
    item.quad = bv::Rect(0, 0, kW, kH);
    list.add(item);
  }
  return list;
}

void compose(benchmark::State& state, bool trimmed) {
  int fw = int(state.range(0)), fh = int(state.range(1));
  float scale = float(fw) / kW;  // fit by width, as the game's screens do
  bv::DrawList list = overlayList(trimmed);
  bv::Framebuffer fb;
  fb.resize(fw, fh);
  bv::Compositor comp;
  bv::AffineTransform view{scale, 0, 0, -scale, 0, float(fh)};
  for (auto _ : state) {
    comp.compose(list, view, fb);
    benchmark::DoNotOptimize(fb.pixels.data());
    benchmark::ClobberMemory();
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void BM_ComposeOverlays(benchmark::State& state) { compose(state, true); }
void BM_ComposeOverlaysUntrimmed(benchmark::State& state) { compose(state, false); }

}  // namespace

BENCHMARK(BM_ComposeOverlays)->Args({640, 1136})->Args({1080, 2340})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeOverlaysUntrimmed)
    ->Args({640, 1136})
    ->Args({1080, 2340})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
