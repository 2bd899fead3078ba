// Upright scaled pictures sampled the way the map's are while a finger drags it: an opaque
// 860 x 1136 picture scaled up 1.6875 times onto a 1080 x 2340 screen, moved by a fraction of a
// pixel each frame (written as it is), and a translucent 138 x 144 picture blended over; and
// the glows over the map, small pictures drawn smaller at a new size each frame, where the cost
// is in each draw's set-up more than in its pixels. Our sampler by each of its paths against
// pixman's bilinear filter doing the same.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <vector>

#include "engine/render/ResampleJobs.h"
#include "engine/render/UprightSampler.h"

namespace {

namespace sampling = bv::sampling;

constexpr int kScreenW = 1080, kScreenH = 2340;
constexpr double kToSource = 0.59259;  // source pixels per screen pixel

std::vector<uint32_t> picture(int w, int h, bool opaque) {
  std::mt19937 rng(7);
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  for (size_t i = 0; i < px.size(); ++i) {
    uint32_t a = opaque ? 255 : uint32_t(rng() % 256);
    uint32_t c = a * ((uint32_t(i) * 37) % 256) / 255;
    px[i] = a << 24 | c << 16 | (a - c) << 8 | a / 2;
  }
  return px;
}

pixman_transform_t toSourceAt(double shift) {
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  t.matrix[0][0] = t.matrix[1][1] = pixman_double_to_fixed(kToSource);
  t.matrix[0][2] = pixman_double_to_fixed(-3.25);
  t.matrix[1][2] = pixman_double_to_fixed(shift);
  return t;
}

enum class Way { Fastest, Narrow, Plain, Pixman };

void draw(benchmark::State& state, Way way, bool opaque) {
  const int w = opaque ? 860 : 138, h = opaque ? 1136 : 144;
  std::vector<uint32_t> src = picture(w, h, opaque);
  std::vector<uint32_t> screen(size_t(kScreenW) * kScreenH, 0xff204060u);
  const int boxW = opaque ? kScreenW : int(w / kToSource),
            boxH = opaque ? kScreenH : int(h / kToSource);
  pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, src.data(), w * 4);
  pixman_image_t* target =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenW, kScreenH, screen.data(), kScreenW * 4);
  pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
  pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  const sampling::UprightPath path = way == Way::Narrow  ? sampling::UprightPath::Narrow
                                     : way == Way::Plain ? sampling::UprightPath::Plain
                                                         : sampling::UprightPath::Fastest;
  int frame = 0;
  for (auto _ : state) {
    // a slow drag: a new fraction of a pixel every frame
    const pixman_transform_t t = toSourceAt(0.37 * (frame++ % 64) / 64.0);
    if (way == Way::Pixman) {
      pixman_image_set_transform(source, &t);
      pixman_image_composite32(opaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, source, nullptr, target, 0,
                               0, 0, 0, 0, 0, boxW, boxH);
    } else {
      bv::sampling::UprightMap map;
      bv::uprightMapOf(t, map);
      bv::sampling::Pixels pixels{src.data(), w, h, w};
      if (opaque) {
        bv::sampling::sampleUpright(pixels, map, screen.data(), kScreenW, 0, 0, boxW, boxH, path);
      } else {
        bv::sampling::Pixels into{screen.data(), kScreenW, kScreenH, kScreenW};
        bv::sampling::drawUpright(pixels, map, into, 0, 0, boxW, boxH, {},
                                  bv::sampling::Blend::Over, path);
      }
    }
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(target);
  pixman_image_unref(source);
}

// A glow over the map: a translucent 128 x 128 picture drawn about 50 pixels wide, added, at a
// new size each frame (it pulses) and so along new columns every time; a frame has thirty
void glow(benchmark::State& state, Way way) {
  constexpr int w = 128, h = 128;
  std::vector<uint32_t> src = picture(w, h, false);
  std::vector<uint32_t> screen(size_t(kScreenW) * kScreenH, 0xff204060u);
  pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, src.data(), w * 4);
  pixman_image_t* target =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenW, kScreenH, screen.data(), kScreenW * 4);
  pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
  pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  const pixman_color_t strength{180 * 257, 180 * 257, 180 * 257, 180 * 257};
  pixman_image_t* fade = pixman_image_create_solid_fill(&strength);
  const sampling::UprightPath path =
      way == Way::Plain ? sampling::UprightPath::Plain : sampling::UprightPath::Fastest;
  int frame = 0;
  for (auto _ : state) {
    const double toSource = 2.2 + 0.6 * (frame % 97) / 97.0;
    const int x = 100 + 7 * (frame % 113), y = 300 + 11 * (frame % 131);
    ++frame;
    const int size = int(w / toSource);
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = t.matrix[1][1] = pixman_double_to_fixed(toSource);
    t.matrix[0][2] = pixman_double_to_fixed(-x * toSource);
    t.matrix[1][2] = pixman_double_to_fixed(-y * toSource);
    if (way == Way::Pixman) {
      pixman_image_set_transform(source, &t);
      pixman_image_composite32(PIXMAN_OP_ADD, source, fade, target, x, y, 0, 0, x, y, size,
                               size);
    } else {
      bv::sampling::UprightMap map;
      bv::uprightMapOf(t, map);
      bv::sampling::Pixels pixels{src.data(), w, h, w};
      bv::sampling::Pixels into{screen.data(), kScreenW, kScreenH, kScreenW};
      bv::sampling::drawUpright(pixels, map, into, x, y, x + size, y + size, {180, 180, 180, 180},
                                bv::sampling::Blend::Add, path);
    }
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(fade);
  pixman_image_unref(target);
  pixman_image_unref(source);
}

}  // namespace

BENCHMARK_CAPTURE(glow, fastest, Way::Fastest);
BENCHMARK_CAPTURE(glow, plain, Way::Plain);
BENCHMARK_CAPTURE(glow, pixman, Way::Pixman);
BENCHMARK_CAPTURE(draw, map_fastest, Way::Fastest, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(draw, map_narrow, Way::Narrow, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(draw, map_plain, Way::Plain, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(draw, map_pixman, Way::Pixman, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(draw, decoration_fastest, Way::Fastest, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(draw, decoration_narrow, Way::Narrow, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(draw, decoration_plain, Way::Plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(draw, decoration_pixman, Way::Pixman, false)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
