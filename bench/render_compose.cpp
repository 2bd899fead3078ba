// A frame of 20 full-frame overlays (640 x 1136 pictures, mostly transparent) composed at the
// design size and at a 1080 x 2340 phone screen; and what the compositor asks of a render
// target painted a stroke at a time (opaque? one colour?), as a frame of painting does.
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

// a 1080 x 1400 opaque render target gets a 48 x 48 stroke, then is asked what it is: `whole`
// marks all of it changed (as a picture nothing is known of), else only the stroke
void strokeThenAsk(benchmark::State& state, bool whole) {
  constexpr int W = 1080, H = 1400, kStroke = 48;
  auto target = bv::make<bv::Texture>(W, H);
  std::fill(target->pixelVector().begin(), target->pixelVector().end(), 0xff406080u);
  int k = 0;
  for (auto _ : state) {
    const bv::PixelRect area{(k * 97) % (W - kStroke), (k * 211) % (H - kStroke), kStroke, kStroke};
    uint32_t* p = whole ? target->mutablePixels() : target->mutablePixels(area);
    const uint32_t colour = 0xff000000u | uint32_t(k++ & 0xff) << 8;
    for (int y = area.y; y < area.y + kStroke; ++y)
      std::fill_n(p + size_t(y) * W + size_t(area.x), size_t(kStroke), colour);
    bool uniform = false;
    benchmark::DoNotOptimize(target->isOpaque());
    benchmark::DoNotOptimize(target->uniformColor(uniform));
  }
}
void BM_RenderTargetStroke(benchmark::State& state) { strokeThenAsk(state, false); }
void BM_RenderTargetRepainted(benchmark::State& state) { strokeThenAsk(state, true); }
BENCHMARK(BM_RenderTargetStroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderTargetRepainted)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
