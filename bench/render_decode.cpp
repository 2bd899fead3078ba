// Decoding a full-frame picture (640 x 1136 PNG, mostly transparent) into the texture cache,
// and the cached look-up that every later use of the name costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/TextureCache.h"
#include "engine/services/Content.h"
#include "engine/services/Log.h"

namespace {

constexpr int kW = 640, kH = 1136;

class PictureFolder {
 public:
  // Paints one mask picture and writes it as a PNG into a new temporary folder, whose path the
  // benchmarks then read from. The template has to be a writable string, because mkdtemp replaces
  // the X's in place.
  PictureFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bv-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
    std::vector<uint32_t> px(size_t(kW) * kH, 0);
    // a mask-like layer: a large soft blob with some texture in it
    for (int y = 300; y < 900; ++y)
      for (int x = 120; x < 520; ++x) {
        double d = std::hypot((x - 320) / 200.0, (y - 600) / 300.0);
        if (d >= 1) continue;
        // Alpha stays at 230 until d passes 0.875, then falls to 0 at the rim: d = 0.95 gives 0.4
        // * 230 = 92.
        uint32_t a = uint32_t(std::min(1.0, (1 - d) * 8) * 230);
        uint32_t g = uint32_t(120 + 60 * std::sin(x * 0.05) * std::cos(y * 0.04));
        // Colours are stored multiplied by alpha, so red at alpha 230 is 200 * 230 / 255 = 180.
        px[size_t(y) * kW + size_t(x)] = a << 24 | (200 * a / 255) << 16 | (g * a / 255) << 8 |
                                         (90 * a / 255);
      }
    bv::writePng(path + "/mask.png", px.data(), kW, kH, kW);
  }
  ~PictureFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

PictureFolder& folder() {
  // Built on the first call and shared by both benchmarks, then destroyed at program exit.
  static PictureFolder f;
  return f;
}

void BM_DecodeAndCache(benchmark::State& state) {
  bv::Log log(false);
  bv::Content content(folder().path, &log);
  for (auto _ : state) {
    // A new cache in each iteration makes get decode again.
    bv::TextureCache cache(&content, &log);
    auto tex = cache.get("mask.png");
    if (!tex) state.SkipWithError("the picture did not decode");
    benchmark::DoNotOptimize(tex.get());
  }
}

void BM_CachedLookUp(benchmark::State& state) {
  bv::Log log(false);
  bv::Content content(folder().path, &log);
  bv::TextureCache cache(&content, &log);
  // Fills the cache before timing starts.
  cache.get("mask.png");
  for (auto _ : state) benchmark::DoNotOptimize(cache.get("mask.png").get());
}

}  // namespace

BENCHMARK(BM_DecodeAndCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedLookUp);

BENCHMARK_MAIN();
