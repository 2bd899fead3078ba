#include "engine/render/AffineSampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace bv::sampling {

namespace {

// Both ways of sampling below do their sums in 16-bit halves (two channels a word).
constexpr uint32_t kLow = 0x00ff00ffu;

// (x * (128 - w) + y * w) / 128 on the two channels of each half
inline uint32_t mix(uint32_t x, uint32_t y, uint32_t w) {
  return ((x * (kWeightOne - w) + y * w) >> kWeightBits) & kLow;
}

// x * a / 255 on all four channels, rounded
inline uint32_t scale(uint32_t x, uint32_t a) {
  uint32_t rb = (x & kLow) * a + 0x800080u;
  rb = ((rb + ((rb >> 8) & kLow)) >> 8) & kLow;
  uint32_t ag = ((x >> 8) & kLow) * a + 0x800080u;
  ag = ((ag + ((ag >> 8) & kLow)) >> 8) & kLow;
  return rb | ag << 8;
}

// x + y on all four channels, saturated
inline uint32_t addSaturated(uint32_t x, uint32_t y) {
  uint32_t rb = (x & kLow) + (y & kLow);
  uint32_t ag = ((x >> 8) & kLow) + ((y >> 8) & kLow);
  rb |= 0x1000100u - ((rb >> 8) & 0x10001u);
  ag |= 0x1000100u - ((ag >> 8) & 0x10001u);
  return (rb & kLow) | (ag & kLow) << 8;
}

inline uint32_t bilinear(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t wx,
                         uint32_t wy) {
  uint32_t rb = mix(mix(tl & kLow, tr & kLow, wx), mix(bl & kLow, br & kLow, wx), wy);
  uint32_t ag =
      mix(mix(tl >> 8 & kLow, tr >> 8 & kLow, wx), mix(bl >> 8 & kLow, br >> 8 & kLow, wx), wy);
  return rb | ag << 8;
}

// each channel times its own strength, rounded as scale() does
inline uint32_t strengthen(uint32_t x, Strength k) {
  auto one = [](uint32_t c, uint32_t f) {
    uint32_t t = c * f + 0x80;
    return (t + (t >> 8)) >> 8;
  };
  return one(x & 0xff, k.b) | one(x >> 8 & 0xff, k.g) << 8 | one(x >> 16 & 0xff, k.r) << 16 |
         one(x >> 24, k.a) << 24;
}

inline uint32_t blendOne(uint32_t s, uint32_t d, Strength k, Blend blend) {
  if (!k.full()) s = strengthen(s, k);
  if (blend == Blend::Add) return addSaturated(s, d);
  return addSaturated(s, scale(d, 255 - (s >> 24)));
}

// the x range of a row where u = k * (x + 0.5) + u0 can lie in (-1, limit); false when none.
// `step` is k and its reciprocal, worked out once for all the rows: a span is only a bound (the
// samplers' own tests decide each pixel), so a product serves where a division costs several
struct Step {
  double k, inverse;
  explicit Step(double k) : k(k), inverse(std::abs(k) < 1e-12 ? 0 : 1 / k) {}
};
inline bool spanOf(Step step, double u0, double limit, double& lo, double& hi) {
  if (step.inverse == 0) {
    if (u0 <= -1 || u0 >= limit) return false;
    lo = -1e9;
    hi = 1e9;
    return true;
  }
  double a = (-1 - u0) * step.inverse - 0.5, b = (limit - u0) * step.inverse - 0.5;
  lo = std::min(a, b);
  hi = std::max(a, b);
  return true;
}

// std::floor for |v| < 2^31, without a library call (a row's span is worked out for every row
// of hundreds of particles a frame)
inline int floorOf(double v) {
  const int t = int(v);
  return t > v ? t - 1 : t;
}

// v rounded half away from zero, inline (a library call per row segment adds up over the
// hundreds of particles a frame draws); positions stay far inside int64
inline int64_t fixed(double v) { return int64_t(v < 0 ? v - 0.5 : v + 0.5); }

struct Segment {
  uint32_t* out;
  int xs, xe;      // target pixels of the row
  int64_t u, v;    // 16.16 sample position at xs, texel centres on whole numbers
  int64_t du, dv;  // per pixel
};

// the segment from its pixel x on, with the positions it gives that pixel
inline Segment restOf(const Segment& g, int x) {
  Segment rest = g;
  rest.xs = x;
  rest.u = g.u + int64_t(x - g.xs) * g.du;
  rest.v = g.v + int64_t(x - g.xs) * g.dv;
  return rest;
}

void segmentPlain(const Pixels& src, const Segment& g, Strength strength, Blend blend, Edge edge) {
  const int W = src.width, H = src.height;
  int64_t u = g.u, v = g.v;
  for (int x = g.xs; x < g.xe; ++x, u += g.du, v += g.dv) {
    int tx = int(u >> 16), ty = int(v >> 16);
    if (edge == Edge::Clear && (tx < -1 || tx >= W || ty < -1 || ty >= H)) continue;
    uint32_t tl, tr, bl, br;
    if (tx >= 0 && tx + 1 < W && ty >= 0 && ty + 1 < H) {
      const uint32_t* row = src.data + size_t(ty) * size_t(src.stride) + size_t(tx);
      tl = row[0];
      tr = row[1];
      bl = row[src.stride];
      br = row[src.stride + 1];
    } else {
      // on the picture's edge: the neighbours outside it are transparent, or its edge again
      auto texel = [&](int px, int py) -> uint32_t {
        if (edge == Edge::Clamp) {
          px = std::clamp(px, 0, W - 1);
          py = std::clamp(py, 0, H - 1);
        } else if (px < 0 || py < 0 || px >= W || py >= H) {
          return 0;
        }
        return src.data[size_t(py) * size_t(src.stride) + size_t(px)];
      };
      tl = texel(tx, ty);
      tr = texel(tx + 1, ty);
      bl = texel(tx, ty + 1);
      br = texel(tx + 1, ty + 1);
    }
    if ((tl | tr | bl | br) == 0) continue;
    uint32_t wx = uint32_t(u >> (16 - kWeightBits)) & (kWeightOne - 1);
    uint32_t wy = uint32_t(v >> (16 - kWeightBits)) & (kWeightOne - 1);
    g.out[x] = blendOne(bilinear(tl, tr, bl, br, wx, wy), g.out[x], strength, blend);
  }
}

// mix() of one channel
inline uint32_t mixOne(uint32_t x, uint32_t y, uint32_t w) {
  return (x * (kWeightOne - w) + y * w) >> kWeightBits;
}

// a coverage sample as the pixel it stands for: alpha a, and a in each colour channel it keeps
inline uint32_t spread(uint32_t a, uint32_t channels) {
  return a << 24 | ((a * 0x010101u) & channels);
}

// segmentPlain's sums on the alpha alone: each colour channel of the picture is its alpha or
// zero, and the sums work channel by channel, so the pixels are the same
void segmentCoveragePlain(const Coverage& c, const Segment& g, Strength strength, Blend blend) {
  const int W = c.width, H = c.height;
  const size_t S = size_t(c.plane.stride);
  int64_t u = g.u, v = g.v;
  for (int x = g.xs; x < g.xe; ++x, u += g.du, v += g.dv) {
    int tx = int(u >> 16), ty = int(v >> 16);
    if (tx < -1 || tx >= W || ty < -1 || ty >= H) continue;
    const uint8_t* p = c.at(tx, ty);  // the border holds the clear neighbours
    uint32_t tl = p[0], tr = p[1], bl = p[S], br = p[S + 1];
    if ((tl | tr | bl | br) == 0) continue;
    uint32_t wx = uint32_t(u >> (16 - kWeightBits)) & (kWeightOne - 1);
    uint32_t wy = uint32_t(v >> (16 - kWeightBits)) & (kWeightOne - 1);
    uint32_t a = mixOne(mixOne(tl, tr, wx), mixOne(bl, br, wx), wy);
    g.out[x] = blendOne(spread(a, c.channels), g.out[x], strength, blend);
  }
}

// A group of eight pixels of a coverage segment reads all its neighbours from one window of
// 8 rows of 16 texels at (x0, y0), its least column and row. Steps this short keep every
// group inside one (the faster ways take only those).
constexpr int64_t kWindowStepU = int64_t(1.85 * 65536), kWindowStepV = int64_t(0.85 * 65536);
// steps of `along` a plane's rows and `down` its columns keep eight lanes in one window of it
inline bool stepsFitWindow(int64_t along, int64_t down) {
  return std::abs(along) <= kWindowStepU && std::abs(down) <= kWindowStepV;
}

// every group of the segment, the last one's lanes run on to `lanes`, reads its window inside
// the border (positions move one way along a row, so its ends tell); the faster ways draw only
// such segments, and others one by one
inline bool segmentInside(const Coverage& c, const Segment& g, int lanes) {
  const int64_t last = int64_t((g.xe - g.xs + lanes - 1) / lanes * lanes - 1);
  const int64_t ue = g.u + last * g.du, ve = g.v + last * g.dv;
  const int x0 = int(std::min(g.u, ue) >> 16), x1 = int(std::max(g.u, ue) >> 16);
  const int y0 = int(std::min(g.v, ve) >> 16), y1 = int(std::max(g.v, ve) >> 16);
  return x0 >= -Coverage::kBorder && y0 >= -Coverage::kBorder &&
         x1 + 1 < c.width + Coverage::kBorder && y1 + 1 < c.height + Coverage::kBorder;
}

// the window of eight lanes from position (u, v): the least texel of its first and eighth lanes
// (steps no longer than kWindowStep keep all eight and their neighbours inside it)
inline void windowCorner(int64_t u, int64_t v, const Segment& g, int& x0, int& y0) {
  x0 = int(std::min(u, u + 7 * g.du) >> 16);
  y0 = int(std::min(v, v + 7 * g.dv) >> 16);
}

#if defined(__x86_64__)
#define BV_WIDE __attribute__((target("avx2"), always_inline)) inline
#define BV_WIDE_LAMBDA __attribute__((target("avx2"), always_inline))

// 0 <= t < limit, lane by lane
BV_WIDE __m256i inRange(__m256i t, __m256i limit) {
  return _mm256_and_si256(_mm256_cmpgt_epi32(t, _mm256_set1_epi32(-1)),
                          _mm256_cmpgt_epi32(limit, t));
}

// mix() in each 16-bit half, with one product: (x * (128 - w) + y * w) >> 7 is
// x + ((y - x) * w >> 7) when the shift floors, and (y - x) * w stays within 16 signed bits
BV_WIDE __m256i mixWide(__m256i x, __m256i y, __m256i w) {
  return _mm256_add_epi16(x, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(y, x), w),
                                               kWeightBits));
}

// x * a / 255 in each 16-bit half, rounded
// ((t + (t >> 8)) >> 8 is (t * 257) >> 16 for every t this sees)
BV_WIDE __m256i scaleWide(__m256i x, __m256i a) {
  __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(0x80));
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x0101));
}

// two lanes' pairs of neighbours on one row
BV_WIDE __m128 pairs(const uint32_t* row, const int* at, int i, int j) {
  return _mm_castsi128_ps(
      _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + at[i])),
                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + at[j]))));
}

// the eight lanes' left and right neighbours on one row
BV_WIDE void columns(const uint32_t* row, const int* at, __m256i& left, __m256i& right) {
  __m128 p01 = pairs(row, at, 0, 1), p23 = pairs(row, at, 2, 3);
  __m128 p45 = pairs(row, at, 4, 5), p67 = pairs(row, at, 6, 7);
  __m128i l0 = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
  __m128i r0 = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
  __m128i l1 = _mm_castps_si128(_mm_shuffle_ps(p45, p67, _MM_SHUFFLE(2, 0, 2, 0)));
  __m128i r1 = _mm_castps_si128(_mm_shuffle_ps(p45, p67, _MM_SHUFFLE(3, 1, 3, 1)));
  left = _mm256_inserti128_si256(_mm256_castsi128_si256(l0), l1, 1);
  right = _mm256_inserti128_si256(_mm256_castsi128_si256(r0), r1, 1);
}

// eight pixels at a time: the same sums as segmentPlain, lane by lane, for all the rows of a
// picture at once (their lanes' set-up is the same)
__attribute__((target("avx2"))) void segmentsWide(const Pixels& src, const Segment* segments,
                                                  size_t count, Strength strength, Blend blend,
                                                  Edge edge) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i low = _mm256_set1_epi32(int(kLow));
  const __m256i wLess1 = _mm256_set1_epi32(src.width - 1);
  const __m256i hLess1 = _mm256_set1_epi32(src.height - 1);
  const __m256i stride = _mm256_set1_epi32(src.stride);
  // the strengths of blue and red, and of green and alpha, in the halves of each lane
  const __m256i strengthRB = _mm256_set1_epi32(strength.b | strength.r << 16);
  const __m256i strengthAG = _mm256_set1_epi32(strength.g | strength.a << 16);
  const bool full = strength.full();
  const __m256i fraction = _mm256_set1_epi32(kWeightOne - 1);
  const uint32_t* base = src.data;

  const __m256i laneU = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(segments[0].du)));
  const __m256i laneV = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(segments[0].dv)));
  const __m256i stepU = _mm256_set1_epi32(int32_t(segments[0].du * 8));
  const __m256i stepV = _mm256_set1_epi32(int32_t(segments[0].dv * 8));
  for (size_t k = 0; k < count; ++k) {
  const Segment& g = segments[k];
  // 32-bit lanes hold the 16.16 positions: segments stay within a few pixels of the picture
  __m256i U = _mm256_add_epi32(_mm256_set1_epi32(int32_t(g.u)), laneU);
  __m256i V = _mm256_add_epi32(_mm256_set1_epi32(int32_t(g.v)), laneV);
  for (int x = g.xs; x < g.xe;
       x += 8, U = _mm256_add_epi32(U, stepU), V = _mm256_add_epi32(V, stepV)) {
    __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(g.xe - x), lane);
    __m256i tx = _mm256_srai_epi32(U, 16), ty = _mm256_srai_epi32(V, 16);
    // all four neighbours inside the picture; lanes past the segment's end read pixel 0
    __m256i inside = _mm256_and_si256(inRange(tx, wLess1), inRange(ty, hLess1));
    __m256i tl, tr, bl, br;
    if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(inside, live))) != 0) {
      // near the picture's edge: each neighbour fetched on its own, those outside the picture
      // transparent, or its edge pixel again
      const __m256i one = _mm256_set1_epi32(1), zero = _mm256_setzero_si256();
      const int* texels = reinterpret_cast<const int*>(base);
      __m256i tx1 = _mm256_add_epi32(tx, one), ty1 = _mm256_add_epi32(ty, one);
      if (edge == Edge::Clamp) {
        auto clampTo = [&](__m256i t, __m256i top) BV_WIDE_LAMBDA {
          return _mm256_min_epi32(_mm256_max_epi32(t, zero), top);
        };
        __m256i x0 = clampTo(tx, wLess1), x1 = clampTo(tx1, wLess1);
        __m256i r0 = _mm256_mullo_epi32(clampTo(ty, hLess1), stride);
        __m256i r1 = _mm256_mullo_epi32(clampTo(ty1, hLess1), stride);
        tl = _mm256_mask_i32gather_epi32(zero, texels, _mm256_add_epi32(r0, x0), live, 4);
        tr = _mm256_mask_i32gather_epi32(zero, texels, _mm256_add_epi32(r0, x1), live, 4);
        bl = _mm256_mask_i32gather_epi32(zero, texels, _mm256_add_epi32(r1, x0), live, 4);
        br = _mm256_mask_i32gather_epi32(zero, texels, _mm256_add_epi32(r1, x1), live, 4);
      } else {
        const __m256i w = _mm256_add_epi32(wLess1, one), h = _mm256_add_epi32(hLess1, one);
        __m256i in0 = inRange(tx, w), in1 = inRange(tx1, w);
        __m256i up = _mm256_and_si256(inRange(ty, h), live),
                down = _mm256_and_si256(inRange(ty1, h), live);
        __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(ty, stride), tx);
        tl = _mm256_mask_i32gather_epi32(zero, texels, at, _mm256_and_si256(in0, up), 4);
        tr = _mm256_mask_i32gather_epi32(zero, texels + 1, at, _mm256_and_si256(in1, up), 4);
        bl = _mm256_mask_i32gather_epi32(zero, texels + src.stride, at, _mm256_and_si256(in0, down),
                                         4);
        br = _mm256_mask_i32gather_epi32(zero, texels + src.stride + 1, at,
                                         _mm256_and_si256(in1, down), 4);
      }
    } else {
      __m256i idx = _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(ty, stride), tx), live);
      alignas(32) int at[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(at), idx);
      columns(base, at, tl, tr);
      columns(base + src.stride, at, bl, br);
    }
    __m256i any =
        _mm256_and_si256(_mm256_or_si256(_mm256_or_si256(tl, tr), _mm256_or_si256(bl, br)), live);
    if (_mm256_testz_si256(any, any)) continue;

    // weights in both halves of each lane
    __m256i wx = _mm256_and_si256(_mm256_srli_epi32(U, 16 - kWeightBits), fraction);
    __m256i wy = _mm256_and_si256(_mm256_srli_epi32(V, 16 - kWeightBits), fraction);
    wx = _mm256_or_si256(wx, _mm256_slli_epi32(wx, 16));
    wy = _mm256_or_si256(wy, _mm256_slli_epi32(wy, 16));
    __m256i rb = mixWide(mixWide(_mm256_and_si256(tl, low), _mm256_and_si256(tr, low), wx),
                         mixWide(_mm256_and_si256(bl, low), _mm256_and_si256(br, low), wx), wy);
    __m256i ag = mixWide(mixWide(_mm256_and_si256(_mm256_srli_epi32(tl, 8), low),
                                 _mm256_and_si256(_mm256_srli_epi32(tr, 8), low), wx),
                         mixWide(_mm256_and_si256(_mm256_srli_epi32(bl, 8), low),
                                 _mm256_and_si256(_mm256_srli_epi32(br, 8), low), wx),
                         wy);
    if (!full) {
      rb = scaleWide(rb, strengthRB);
      ag = scaleWide(ag, strengthAG);
    }
    __m256i s = _mm256_or_si256(rb, _mm256_slli_epi32(ag, 8));
    int* out = reinterpret_cast<int*>(g.out + x);
    // masked loads and stores only where the segment ends: elsewhere they cost several times
    // a plain one on some machines
    const bool whole = x + 8 <= g.xe;
    __m256i d = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out))
                      : _mm256_maskload_epi32(out, live);
    __m256i result;
    if (blend == Blend::Add) {
      result = _mm256_adds_epu8(s, d);
    } else {
      __m256i a = _mm256_srli_epi32(ag, 16);
      __m256i ia =
          _mm256_sub_epi16(_mm256_set1_epi16(255), _mm256_or_si256(a, _mm256_slli_epi32(a, 16)));
      __m256i drb = scaleWide(_mm256_and_si256(d, low), ia);
      __m256i dag = scaleWide(_mm256_and_si256(_mm256_srli_epi32(d, 8), low), ia);
      result = _mm256_adds_epu8(s, _mm256_or_si256(drb, _mm256_slli_epi32(dag, 8)));
    }
    if (whole)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), result);
    else
      _mm256_maskstore_epi32(out, live, result);
  }
  }
}
// The pixels of the next row, a line of each at a time, on their way while this row is
// blended: a box's rows start where the memory's own prefetching has not guessed, and in a
// frame the pictures are rarely all in the cache
inline void prefetchNext(const uint32_t* in, const uint32_t* out) {
  _mm_prefetch(reinterpret_cast<const char*>(in), _MM_HINT_T0);
  _mm_prefetch(reinterpret_cast<const char*>(out), _MM_HINT_T0);
}

// one group of up to eight pixels: `s` (strength applied) blended onto the target's pixels
BV_WIDE __m256i blendGroup(__m256i s, __m256i d, Blend blend) {
  if (blend == Blend::Add) return _mm256_adds_epu8(s, d);
  const __m256i low = _mm256_set1_epi32(int(kLow));
  __m256i a = _mm256_srli_epi32(s, 24);
  __m256i ia =
      _mm256_sub_epi16(_mm256_set1_epi16(255), _mm256_or_si256(a, _mm256_slli_epi32(a, 16)));
  __m256i drb = scaleWide(_mm256_and_si256(d, low), ia);
  __m256i dag = scaleWide(_mm256_and_si256(_mm256_srli_epi32(d, 8), low), ia);
  return _mm256_adds_epu8(s, _mm256_or_si256(drb, _mm256_slli_epi32(dag, 8)));
}

__attribute__((target("avx2"))) void blendWide(const uint32_t* src, int srcStride, uint32_t* dst,
                                               int dstStride, int w, int h, Strength strength,
                                               Blend blend) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i low = _mm256_set1_epi32(int(kLow));
  const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
  const __m256i strengthRB = _mm256_set1_epi32(strength.b | strength.r << 16);
  const __m256i strengthAG = _mm256_set1_epi32(strength.g | strength.a << 16);
  const bool full = strength.full();
  const int whole = w & ~7;
  const __m256i tail = _mm256_cmpgt_epi32(_mm256_set1_epi32(w - whole), lane);
  auto prepare = [&](__m256i s) BV_WIDE_LAMBDA {
    if (full) return s;
    __m256i rb = scaleWide(_mm256_and_si256(s, low), strengthRB);
    __m256i ag = scaleWide(_mm256_and_si256(_mm256_srli_epi32(s, 8), low), strengthAG);
    return _mm256_or_si256(rb, _mm256_slli_epi32(ag, 8));
  };
  auto group = [&](const uint32_t* in, uint32_t* out) BV_WIDE_LAMBDA {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    if (_mm256_testz_si256(s, s)) return;
    s = prepare(s);
    auto* o = reinterpret_cast<__m256i*>(out);
    if (blend == Blend::Over && _mm256_testc_si256(s, opaque)) {
      _mm256_storeu_si256(o, s);  // all opaque: what lies below is hidden
      return;
    }
    _mm256_storeu_si256(o, blendGroup(s, _mm256_loadu_si256(o), blend));
  };
  for (int y = 0; y < h; ++y) {
    const uint32_t* in = src + size_t(y) * size_t(srcStride);
    uint32_t* out = dst + size_t(y) * size_t(dstStride);
    // the last row fetches its own pixels again rather than past the box
    const size_t inAhead = y + 1 < h ? size_t(srcStride) : 0;
    const size_t outAhead = y + 1 < h ? size_t(dstStride) : 0;
    // two groups a step: one line of each row ahead
    int x = 0;
    for (; x + 16 <= whole; x += 16) {
      prefetchNext(in + x + inAhead, out + x + outAhead);
      group(in + x, out + x);
      group(in + x + 8, out + x + 8);
    }
    if (x < whole) group(in + x, out + x);
    if (whole < w) {
      int* o = reinterpret_cast<int*>(out + whole);
      __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(in + whole), tail);
      if (_mm256_testz_si256(s, s)) continue;
      s = prepare(s);
      _mm256_maskstore_epi32(o, tail, blendGroup(s, _mm256_maskload_epi32(o, tail), blend));
    }
  }
}

__attribute__((target("avx2"))) void fillWide(uint32_t colour, uint32_t* dst, int dstStride, int w,
                                              int h, Blend blend) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i s = _mm256_set1_epi32(int(colour));
  const bool covers = blend == Blend::Over && colour >> 24 == 255;
  const int whole = w & ~7;
  const __m256i tail = _mm256_cmpgt_epi32(_mm256_set1_epi32(w - whole), lane);
  for (int y = 0; y < h; ++y) {
    uint32_t* out = dst + size_t(y) * size_t(dstStride);
    for (int x = 0; x < whole; x += 8) {
      auto* o = reinterpret_cast<__m256i*>(out + x);
      _mm256_storeu_si256(o, covers ? s : blendGroup(s, _mm256_loadu_si256(o), blend));
    }
    if (whole < w) {
      int* o = reinterpret_cast<int*>(out + whole);
      _mm256_maskstore_epi32(o, tail,
                             covers ? s : blendGroup(s, _mm256_maskload_epi32(o, tail), blend));
    }
  }
}

// AVX-512's byte permute picks each lane's four neighbours out of the window in one step.
// GCC 12's 512-bit casts start from an undefined register, which it then warns of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define BV_VBMI __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")))
#define BV_VBMI_LAMBDA \
  __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi"), always_inline))
// the sixteen-lane sums need no more than this, so the plain blends run on more machines
#define BV_512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))
#define BV_512_LAMBDA __attribute__((target("avx2,avx512f,avx512bw,avx512vl"), always_inline))

// the sums of mixWide, scaleWide and blendGroup sixteen lanes at a time
BV_512 inline __m512i mix16(__m512i x, __m512i y, __m512i w) {
  return _mm512_add_epi16(x, _mm512_srai_epi16(_mm512_mullo_epi16(_mm512_sub_epi16(y, x), w),
                                               kWeightBits));
}
BV_512 inline __m512i scale16(__m512i x, __m512i a) {
  __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(x, a), _mm512_set1_epi16(0x80));
  return _mm512_mulhi_epu16(t, _mm512_set1_epi16(0x0101));
}
BV_512 inline __m512i blend16(__m512i s, __m512i d, Blend blend) {
  if (blend == Blend::Add) return _mm512_adds_epu8(s, d);
  const __m512i low = _mm512_set1_epi32(int(kLow));
  __m512i a = _mm512_srli_epi32(s, 24);
  __m512i ia =
      _mm512_sub_epi16(_mm512_set1_epi16(255), _mm512_or_si512(a, _mm512_slli_epi32(a, 16)));
  __m512i drb = scale16(_mm512_and_si512(d, low), ia);
  __m512i dag = scale16(_mm512_and_si512(_mm512_srli_epi32(d, 8), low), ia);
  return _mm512_adds_epu8(s, _mm512_or_si512(drb, _mm512_slli_epi32(dag, 8)));
}

// blendWide sixteen pixels a step. The masks make a row's last group an ordinary one, and let
// a group read and write only the target pixels its source shows in.
BV_512 void blendWide16(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int w,
                        int h, Strength strength, Blend blend) {
  const __m512i low = _mm512_set1_epi32(int(kLow));
  const __m512i opaque = _mm512_set1_epi32(int(0xff000000u));
  const __m512i strengthRB = _mm512_set1_epi32(strength.b | strength.r << 16);
  const __m512i strengthAG = _mm512_set1_epi32(strength.g | strength.a << 16);
  const bool full = strength.full();
  // an opaque pixel over the target at full opacity is the pixel itself; a tint keeps alpha
  const bool covers = blend == Blend::Over && strength.a == 255;
  const int whole = w & ~15;
  const __mmask16 tail = __mmask16((1u << (w - whole)) - 1);
  auto group = [&](const uint32_t* in, uint32_t* out, __mmask16 live) BV_512_LAMBDA {
    __m512i s = _mm512_maskz_loadu_epi32(live, in);
    const __mmask16 shows = _mm512_test_epi32_mask(s, s);
    if (shows == 0) return;
    if (!full) {
      __m512i rb = scale16(_mm512_and_si512(s, low), strengthRB);
      __m512i ag = scale16(_mm512_and_si512(_mm512_srli_epi32(s, 8), low), strengthAG);
      s = _mm512_or_si512(rb, _mm512_slli_epi32(ag, 8));
    }
    // masked stores cost more than plain ones on some machines: only where they are needed
    if (covers && _mm512_mask_cmpeq_epi32_mask(shows, _mm512_and_si512(s, opaque), opaque) == live) {
      // all opaque: what lies below is hidden
      if (live == 0xffff)
        _mm512_storeu_si512(out, s);
      else
        _mm512_mask_storeu_epi32(out, live, s);
      return;
    }
    if (shows == 0xffff)
      _mm512_storeu_si512(out, blend16(s, _mm512_loadu_si512(out), blend));
    else
      _mm512_mask_storeu_epi32(out, shows, blend16(s, _mm512_maskz_loadu_epi32(shows, out), blend));
  };
  for (int y = 0; y < h; ++y) {
    const uint32_t* in = src + size_t(y) * size_t(srcStride);
    uint32_t* out = dst + size_t(y) * size_t(dstStride);
    const size_t inAhead = y + 1 < h ? size_t(srcStride) : 0;
    const size_t outAhead = y + 1 < h ? size_t(dstStride) : 0;
    for (int x = 0; x < whole; x += 16) {
      prefetchNext(in + x + inAhead, out + x + outAhead);
      group(in + x, out + x, 0xffff);
    }
    if (tail) group(in + whole, out + whole, tail);
  }
}

// fillWide sixteen pixels a step
BV_512 void fillWide16(uint32_t colour, uint32_t* dst, int dstStride, int w, int h, Blend blend) {
  const __m512i s = _mm512_set1_epi32(int(colour));
  const bool covers = blend == Blend::Over && colour >> 24 == 255;
  const int whole = w & ~15;
  const __mmask16 tail = __mmask16((1u << (w - whole)) - 1);
  for (int y = 0; y < h; ++y) {
    uint32_t* out = dst + size_t(y) * size_t(dstStride);
    if (covers) {
      for (int x = 0; x < whole; x += 16) _mm512_storeu_si512(out + x, s);
      if (tail) _mm512_mask_storeu_epi32(out + whole, tail, s);
      continue;
    }
    const size_t ahead = y + 1 < h ? size_t(dstStride) : 0;
    for (int x = 0; x < whole; x += 16) {
      _mm_prefetch(reinterpret_cast<const char*>(out + x + ahead), _MM_HINT_T0);
      _mm512_storeu_si512(out + x, blend16(s, _mm512_loadu_si512(out + x), blend));
    }
    if (tail)
      _mm512_mask_storeu_epi32(out + whole, tail,
                               blend16(s, _mm512_maskz_loadu_epi32(tail, out + whole), blend));
  }
}

// the window of 8 rows of 16 texels at (x0, y0), rows 0-3 and 4-7
BV_VBMI inline void loadWindow(const uint8_t* r, size_t S, __m512i& top, __m512i& bottom) {
  auto row = [&](int k) BV_WIDE_LAMBDA {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + size_t(k) * S));
  };
  top = _mm512_zextsi128_si512(row(0));
  bottom = _mm512_zextsi128_si512(row(4));
  top = _mm512_inserti32x4(top, row(1), 1);
  top = _mm512_inserti32x4(top, row(2), 2);
  top = _mm512_inserti32x4(top, row(3), 3);
  bottom = _mm512_inserti32x4(bottom, row(5), 1);
  bottom = _mm512_inserti32x4(bottom, row(6), 2);
  bottom = _mm512_inserti32x4(bottom, row(7), 3);
}

// the pairs of texels at eight offsets (loads one by one: a gather costs more on some machines)
BV_512 inline __m512i pairs8(const uint32_t* base, const int* at) {
  auto two = [&](int i) BV_512_LAMBDA {
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at[i]));
    long long second;
    __builtin_memcpy(&second, base + at[i + 1], 8);
    return _mm_insert_epi64(first, second, 1);
  };
  const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(two(0)), two(2), 1);
  const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(two(4)), two(6), 1);
  return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

// segmentWide sixteen pixels a step, with no special path at the picture's edge: each lane
// fetches the pair of texels at its position and the pair below, both moved inside the picture
// where the position is not (a small picture has lanes on its edge in most groups), and takes
// its four neighbours out of them, or none where they lie outside. Masks make a segment's last
// group an ordinary one.
BV_512 void segmentsWide16(const Pixels& src, const Segment* segments, size_t count,
                           Strength strength, Blend blend, Edge edge) {
  const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i evens =
      _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i odds = _mm512_add_epi32(evens, _mm512_set1_epi32(1));
  const __m512i low = _mm512_set1_epi32(int(kLow));
  const __m512i fraction = _mm512_set1_epi32(kWeightOne - 1);
  const __m512i zero = _mm512_setzero_si512(), one = _mm512_set1_epi32(1);
  const __m512i wLess1 = _mm512_set1_epi32(src.width - 1), hLess1 = _mm512_set1_epi32(src.height - 1);
  const __m512i wLess2 = _mm512_set1_epi32(src.width - 2), hLess2 = _mm512_set1_epi32(src.height - 2);
  const __m512i stride = _mm512_set1_epi32(src.stride);
  const __m512i strengthRB = _mm512_set1_epi32(strength.b | strength.r << 16);
  const __m512i strengthAG = _mm512_set1_epi32(strength.g | strength.a << 16);
  const bool full = strength.full(), clear = edge == Edge::Clear;
  const uint32_t* const top = src.data;
  const uint32_t* const below = src.data + src.stride;
  auto clampTo = [&](__m512i t, __m512i most) BV_512_LAMBDA {
    return _mm512_min_epi32(_mm512_max_epi32(t, zero), most);
  };
  // every row of a picture steps alike
  const __m512i laneU = _mm512_mullo_epi32(lane, _mm512_set1_epi32(int32_t(segments[0].du)));
  const __m512i laneV = _mm512_mullo_epi32(lane, _mm512_set1_epi32(int32_t(segments[0].dv)));
  const __m512i stepU = _mm512_set1_epi32(int32_t(segments[0].du * 16));
  const __m512i stepV = _mm512_set1_epi32(int32_t(segments[0].dv * 16));
  for (size_t k = 0; k < count; ++k) {
  const Segment& g = segments[k];
  // the segment's fields as locals: stores through `out` could otherwise alias them
  const int xs = g.xs, xe = g.xe;
  uint32_t* const row = g.out;
  // 32-bit lanes hold the 16.16 positions: segments stay within a few pixels of the picture
  __m512i U = _mm512_add_epi32(_mm512_set1_epi32(int32_t(g.u)), laneU);
  __m512i V = _mm512_add_epi32(_mm512_set1_epi32(int32_t(g.v)), laneV);
  for (int x = xs; x < xe; x += 16, U = _mm512_add_epi32(U, stepU), V = _mm512_add_epi32(V, stepV)) {
    const int n = std::min(16, xe - x);
    const __mmask16 live = n == 16 ? __mmask16(0xffff) : __mmask16((1u << n) - 1);
    const __m512i tx = _mm512_srai_epi32(U, 16), ty = _mm512_srai_epi32(V, 16);
    // the pairs' top left texel, inside the picture for every lane, the dead ones too
    const __m512i cx = clampTo(tx, wLess2), cy = clampTo(ty, hLess2);
    const __m512i at = _mm512_add_epi32(_mm512_mullo_epi32(cy, stride), cx);
    alignas(64) int where[16];
    _mm512_store_si512(where, at);
    const __m512i a0 = pairs8(top, where), a1 = pairs8(top, where + 8);
    const __m512i b0 = pairs8(below, where), b1 = pairs8(below, where + 8);
    __m512i tl = _mm512_permutex2var_epi32(a0, evens, a1);
    __m512i tr = _mm512_permutex2var_epi32(a0, odds, a1);
    __m512i bl = _mm512_permutex2var_epi32(b0, evens, b1);
    __m512i br = _mm512_permutex2var_epi32(b0, odds, b1);
    const __mmask16 inside = _mm512_cmpeq_epi32_mask(tx, cx) & _mm512_cmpeq_epi32_mask(ty, cy);
    if ((inside & live) != live) {
      // on the picture's edge: each neighbour is the pair's texel its clamped position names,
      // transparent where the position lies outside the picture (Edge::Clear)
      const __m512i tx1 = _mm512_add_epi32(tx, one), ty1 = _mm512_add_epi32(ty, one);
      const __m512i x0 = clampTo(tx, wLess1), x1 = clampTo(tx1, wLess1);
      const __m512i y0 = clampTo(ty, hLess1), y1 = clampTo(ty1, hLess1);
      const __mmask16 leftFirst = _mm512_cmpeq_epi32_mask(x0, cx);
      const __mmask16 rightFirst = _mm512_cmpeq_epi32_mask(x1, cx);
      const __mmask16 topFirst = _mm512_cmpeq_epi32_mask(y0, cy);
      const __mmask16 bottomFirst = _mm512_cmpeq_epi32_mask(y1, cy);
      const __m512i aLeft = _mm512_mask_blend_epi32(leftFirst, tr, tl);
      const __m512i aRight = _mm512_mask_blend_epi32(rightFirst, tr, tl);
      const __m512i bLeft = _mm512_mask_blend_epi32(leftFirst, br, bl);
      const __m512i bRight = _mm512_mask_blend_epi32(rightFirst, br, bl);
      tl = _mm512_mask_blend_epi32(topFirst, bLeft, aLeft);
      tr = _mm512_mask_blend_epi32(topFirst, bRight, aRight);
      bl = _mm512_mask_blend_epi32(bottomFirst, bLeft, aLeft);
      br = _mm512_mask_blend_epi32(bottomFirst, bRight, aRight);
      if (clear) {
        const __mmask16 in0 = _mm512_cmpeq_epi32_mask(tx, x0), in1 = _mm512_cmpeq_epi32_mask(tx1, x1);
        const __mmask16 up = _mm512_cmpeq_epi32_mask(ty, y0), down = _mm512_cmpeq_epi32_mask(ty1, y1);
        tl = _mm512_maskz_mov_epi32(in0 & up, tl);
        tr = _mm512_maskz_mov_epi32(in1 & up, tr);
        bl = _mm512_maskz_mov_epi32(in0 & down, bl);
        br = _mm512_maskz_mov_epi32(in1 & down, br);
      }
    }
    const __m512i any = _mm512_or_si512(_mm512_or_si512(tl, tr), _mm512_or_si512(bl, br));
    if (_mm512_mask_test_epi32_mask(live, any, any) == 0) continue;

    // weights in both halves of each lane
    __m512i wx = _mm512_and_si512(_mm512_srli_epi32(U, 16 - kWeightBits), fraction);
    __m512i wy = _mm512_and_si512(_mm512_srli_epi32(V, 16 - kWeightBits), fraction);
    wx = _mm512_or_si512(wx, _mm512_slli_epi32(wx, 16));
    wy = _mm512_or_si512(wy, _mm512_slli_epi32(wy, 16));
    __m512i rb = mix16(mix16(_mm512_and_si512(tl, low), _mm512_and_si512(tr, low), wx),
                       mix16(_mm512_and_si512(bl, low), _mm512_and_si512(br, low), wx), wy);
    __m512i ag = mix16(mix16(_mm512_and_si512(_mm512_srli_epi32(tl, 8), low),
                             _mm512_and_si512(_mm512_srli_epi32(tr, 8), low), wx),
                       mix16(_mm512_and_si512(_mm512_srli_epi32(bl, 8), low),
                             _mm512_and_si512(_mm512_srli_epi32(br, 8), low), wx),
                       wy);
    if (!full) {
      rb = scale16(rb, strengthRB);
      ag = scale16(ag, strengthAG);
    }
    const __m512i s = _mm512_or_si512(rb, _mm512_slli_epi32(ag, 8));
    uint32_t* out = row + x;
    if (n == 16)
      _mm512_storeu_si512(out, blend16(s, _mm512_loadu_si512(out), blend));
    else
      _mm512_mask_storeu_epi32(out, live, blend16(s, _mm512_maskz_loadu_epi32(live, out), blend));
  }
  }
}

// byte j of blue and red's words where j is even, of green and alpha's where it is odd
constexpr auto kInterleave = [] {
  std::array<uint8_t, 64> idx{};
  for (int j = 0; j < 64; ++j) idx[size_t(j)] = uint8_t(j % 2 == 0 ? j : 64 + j - 1);
  return idx;
}();

// The segments of a draw whose groups all read inside the border, sixteen pixels at a time:
// each half of eight takes its neighbours out of its own window, or, where the steps are short
// enough for all sixteen and their neighbours to fit one window (`One`), all take them out of
// one. `Across` reads the plane of swapped rows and columns, whose windows run down the
// picture's columns. `Opaque`: drawn over the target at full strength, the sample's own alpha
// is what hides the target.
//
// The sums are mixOne's, in bytes and words: texels less 128 as signed bytes times the
// weights (128 - w, w) as unsigned ones, added in pairs, are the sums mixOne shifts, less
// 16384, within a word; shifted, each row's mix less 128, which a word multiply-add mixes down
// the same way; and bits 7-14 of that are the sample less 128.
//
// A segment's groups whose windows are all clear are found first, without a branch, and only
// the others are drawn: rays' edges make a branch on each group a guess.
template <bool One, bool Across, bool Opaque>
BV_VBMI void coverageSegments16(const Coverage& c, const Segment* segments, size_t count,
                                Strength strength, Blend blend) {
  const Coverage::Plane& plane = Across ? c.across : c.plane;
  const uint8_t* const texels = plane.alpha.data();
  const uint8_t* const shows = plane.shows.data();
  const size_t S = size_t(plane.stride);
  constexpr int64_t border = int64_t(Coverage::kBorder) << 16;
  // every segment of a draw steps the same way
  const int64_t du = segments[0].du, dv = segments[0].dv;
  // the steps along the plane's rows and down its columns
  const int64_t across = Across ? dv : du, down = Across ? du : dv;
  // a window's corner is its first lane's texel, or its last one's where positions fall
  constexpr int64_t kLast = One ? 15 : 7;
  const int64_t cornerX = across < 0 ? kLast * across : 0, cornerY = down < 0 ? kLast * down : 0;
  [[maybe_unused]] constexpr __mmask16 kUpper = 0xff00;
  // each lane's steps from its window's first lane
  const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i laneOf = One ? lane : _mm512_and_si512(lane, _mm512_set1_epi32(7));
  const __m512i laneX = _mm512_mullo_epi32(laneOf, _mm512_set1_epi32(int32_t(across)));
  const __m512i laneY = _mm512_mullo_epi32(laneOf, _mm512_set1_epi32(int32_t(down)));
  // a lane's texel in its window, row by 16, is bits 16-22 of its column's position there with
  // its row's bits moved up next to them
  const __m512i rowBits = _mm512_set1_epi32(0x00700000);
  const __m512i atBits = _mm512_set1_epi64(0x3030303010101010ll);
  // the four neighbours in the window, as the picture orders them: the next texel along the
  // picture's row is the next one down the swapped plane's column
  const __m512i neighbours = _mm512_set1_epi32(Across ? 0x11011000 : 0x11100100);
  const __m512i flip = _mm512_set1_epi32(int(0x80808080u));
  // a lane's weight into its four bytes, and into both its words
  const __m512i fourBytes = _mm512_set4_epi64(0x0c0c0c0c08080808ll, 0x0404040400000000ll,
                                               0x0c0c0c0c08080808ll, 0x0404040400000000ll);
  const __m512i twoWords = _mm512_set4_epi64(0x0d0c0d0c09080908ll, 0x0504050401000100ll,
                                              0x0d0c0d0c09080908ll, 0x0504050401000100ll);
  const __m512i one28 = _mm512_set1_epi8(char(kWeightOne)), one28w = _mm512_set1_epi16(kWeightOne);
  constexpr __mmask64 kEvenBytes = 0x5555555555555555ull;
  constexpr __mmask32 kEvenWords = 0x55555555u;
  // bits 7-14 of each lane, into all four of its bytes
  const __m512i sampleBits = _mm512_set1_epi64(0x2727272707070707ll);
  const __m512i keep = _mm512_set1_epi32(int(0xff000000u | c.channels));
  const __m512i low = _mm512_set1_epi32(int(kLow)), half = _mm512_set1_epi16(0x80);
  const __m512i ones = _mm512_set1_epi16(0x0101);
  const __m512i strengthRB = _mm512_set1_epi32(strength.b | strength.r << 16);
  const __m512i strengthAG = _mm512_set1_epi32(strength.g | strength.a << 16);
  // the bytes of blue and red, and of green and alpha, interleaved again
  const __m512i interleave = _mm512_loadu_si512(kInterleave.data());
  const bool full = strength.full();
  const int64_t stepX = 16 * across, stepY = 16 * down;

  // sixteen groups' windows at once: where each starts from the plane's first texel, border
  // and all, the fractions of its first lane's position there, and whether it shows, its bit
  // in `shows` read 32 bits from its byte (the rows past the last window hold the three more
  // bytes this reads)
  struct Windows {
    alignas(64) int32_t at[16], x[16], y[16];
  };
  const __m512i groupX = _mm512_mullo_epi32(lane, _mm512_set1_epi32(int32_t(16 * across)));
  const __m512i groupY = _mm512_mullo_epi32(lane, _mm512_set1_epi32(int32_t(16 * down)));
  const __m512i stride = _mm512_set1_epi32(int(S));
  const __m512i seven = _mm512_set1_epi32(7), bit = _mm512_set1_epi32(1);
  const __m512i fraction = _mm512_set1_epi32(0xffff);
  auto look = [&](int64_t x, int64_t y, __mmask16 valid, Windows& w) BV_VBMI_LAMBDA {
    const __m512i X = _mm512_add_epi32(_mm512_set1_epi32(int32_t(x + cornerX + border)), groupX);
    const __m512i Y = _mm512_add_epi32(_mm512_set1_epi32(int32_t(y + cornerY + border)), groupY);
    const __m512i i = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_srai_epi32(Y, 16), stride),
                                       _mm512_srai_epi32(X, 16));
    _mm512_store_si512(w.at, i);
    _mm512_store_si512(w.x, _mm512_and_si512(X, fraction));
    _mm512_store_si512(w.y, _mm512_and_si512(Y, fraction));
    const __m512i bytes = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), valid,
                                                      _mm512_srli_epi32(i, 3), shows, 1);
    return _mm512_test_epi32_mask(_mm512_srlv_epi32(bytes, _mm512_and_si512(i, seven)), bit);
  };
  // positions from a window's corner are its first lane's fractions and the lane's steps past
  // the corner: whole texels within it, the same fractions
  const __m512i fromX = _mm512_sub_epi32(laneX, _mm512_set1_epi32(int32_t(cornerX)));
  const __m512i fromY = _mm512_sub_epi32(laneY, _mm512_set1_epi32(int32_t(cornerY)));
  // the windows of the j-th of sixteen groups (its second half's from the j-th of `second`)
  struct Texels {
    __m512i topA, bottomA, topB, bottomB;
  };
  auto load = [&](const Windows& first, const Windows& second, int j) BV_VBMI_LAMBDA {
    Texels t;
    loadWindow(texels + first.at[j], S, t.topA, t.bottomA);
    if constexpr (!One) loadWindow(texels + second.at[j], S, t.topB, t.bottomB);
    return t;
  };
  // the group of n pixels at `out` from the j-th group's fractions and its windows `t`
  auto group = [&](uint32_t* out, int n, const Windows& first, const Windows& second, int j,
                   const Texels& t) BV_VBMI_LAMBDA {
    const __m512i topA = t.topA, bottomA = t.bottomA;
    [[maybe_unused]] const __m512i topB = t.topB, bottomB = t.bottomB;
    __m512i RX = _mm512_set1_epi32(first.x[j]), RY = _mm512_set1_epi32(first.y[j]);
    if constexpr (!One) {
      RX = _mm512_mask_set1_epi32(RX, kUpper, second.x[j]);
      RY = _mm512_mask_set1_epi32(RY, kUpper, second.y[j]);
    }
    RX = _mm512_add_epi32(RX, fromX);
    RY = _mm512_add_epi32(RY, fromY);
    const __m512i at = _mm512_ternarylogic_epi32(RX, _mm512_slli_epi32(RY, 4), rowBits, 0xf8);
    const __m512i picks = _mm512_add_epi32(_mm512_multishift_epi64_epi8(atBits, at), neighbours);
    __m512i q = _mm512_permutex2var_epi8(topA, picks, bottomA);
    if constexpr (!One)
      q = _mm512_mask_blend_epi32(kUpper, q, _mm512_permutex2var_epi8(topB, picks, bottomB));
    // the weights: a whole texel or less of fraction is all the words above 9 bits hold
    const __m512i U = Across ? RY : RX, V = Across ? RX : RY;
    __m512i wx = _mm512_shuffle_epi8(_mm512_srli_epi16(U, 16 - kWeightBits), fourBytes);
    wx = _mm512_mask_sub_epi8(wx, kEvenBytes, one28, wx);
    __m512i wy = _mm512_shuffle_epi8(_mm512_srli_epi16(V, 16 - kWeightBits), twoWords);
    wy = _mm512_mask_sub_epi16(wy, kEvenWords, one28w, wy);
    const __m512i rows =
        _mm512_srai_epi16(_mm512_maddubs_epi16(wx, _mm512_xor_si512(q, flip)), kWeightBits);
    const __m512i a = _mm512_multishift_epi64_epi8(sampleBits, _mm512_madd_epi16(rows, wy));
    // (a ^ 0x80) & keep
    __m512i s = _mm512_ternarylogic_epi32(a, flip, keep, 0x28);
    const __mmask16 live = n == 16 ? __mmask16(0xffff) : __mmask16((1u << n) - 1);
    const __m512i d = n == 16 ? _mm512_loadu_si512(out) : _mm512_maskz_loadu_epi32(live, out);
    __m512i result;
    if constexpr (Opaque) {
      // 255 - alpha in both words: (a ^ 0x7f) & 0x00ff00ff
      const __m512i ia = _mm512_ternarylogic_epi32(a, _mm512_set1_epi32(0x7f7f7f7f), low, 0x28);
      const __m512i rb = _mm512_mulhi_epu16(
          _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(d, low), ia), half), ones);
      const __m512i ag = _mm512_mulhi_epu16(
          _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(d, 8), ia), half), ones);
      result = _mm512_adds_epu8(s, _mm512_permutex2var_epi8(rb, interleave, ag));
    } else {
      if (!full) {
        __m512i rb = scale16(_mm512_and_si512(s, low), strengthRB);
        __m512i ag = scale16(_mm512_and_si512(_mm512_srli_epi32(s, 8), low), strengthAG);
        s = _mm512_or_si512(rb, _mm512_slli_epi32(ag, 8));
      }
      result = blend16(s, d, blend);
    }
    if (n == 16)
      _mm512_storeu_si512(out, result);
    else
      _mm512_mask_storeu_epi32(out, live, result);
  };

  for (size_t k = 0; k < count; ++k) {
    const Segment& g = segments[k];
    if (!segmentInside(c, g, 16)) {
      segmentCoveragePlain(c, g, strength, blend);
      continue;
    }
    const int64_t px0 = Across ? g.v : g.u, py0 = Across ? g.u : g.v;
    const int groups = (g.xe - g.xs + 15) / 16;
    // the next row's target on its way while this one is drawn, a line a group
    const uint32_t* const ahead = k + 1 < count ? segments[k + 1].out : g.out;
    for (int first = 0; first < groups; first += 16) {
      const __mmask16 valid =
          groups - first >= 16 ? __mmask16(0xffff) : __mmask16((1u << (groups - first)) - 1);
      const int64_t px = px0 + first * stepX, py = py0 + first * stepY;
      Windows a, b;
      uint32_t drawn = look(px, py, valid, a);
      if constexpr (!One) drawn |= look(px + 8 * across, py + 8 * down, valid, b);
      // each group's texels on their way while the one before it is drawn
      if (!drawn) continue;
      int j = __builtin_ctz(drawn);
      Texels next = load(a, b, j);
      while (drawn) {
        const int at = j;
        const Texels t = next;
        drawn &= drawn - 1;
        if (drawn) {
          j = __builtin_ctz(drawn);
          next = load(a, b, j);
        }
        const int x = g.xs + 16 * (first + at);
        _mm_prefetch(reinterpret_cast<const char*>(ahead + x), _MM_HINT_T0);
        group(g.out + x, std::min(16, g.xe - x), a, b, at, t);
      }
    }
  }
}

// sixteen pixels a step where a segment reads inside the border (the segments a row's spans
// give do, but for steps near the longest); one by one elsewhere
template <bool Opaque>
BV_VBMI void coverageRows16(const Coverage& c, const Segment* segments, size_t count,
                            Strength strength, Blend blend) {
  const int64_t du = segments[0].du, dv = segments[0].dv;
  // sixteen lanes' texels span 15 steps and a neighbour, and the first may sit anywhere in its
  // texel: at most three rows or columns more than fifteen steps' whole texels, so one window of
  // 8 x 16 holds them where fifteen steps stay under six texels one way and fourteen the other
  auto fits = [](int64_t along, int64_t down) {
    return 15 * std::abs(down) < (8 - 2) * 65536 && 15 * std::abs(along) < (16 - 2) * 65536;
  };
  if (fits(du, dv))
    return coverageSegments16<true, false, Opaque>(c, segments, count, strength, blend);
  if (fits(dv, du))
    return coverageSegments16<true, true, Opaque>(c, segments, count, strength, blend);
  // a window for each eight lanes, in the plane their steps run along the less
  if (stepsFitWindow(du, dv))
    return coverageSegments16<false, false, Opaque>(c, segments, count, strength, blend);
  coverageSegments16<false, true, Opaque>(c, segments, count, strength, blend);
}

BV_VBMI void coverageRowsWide(const Coverage& c, const Segment* segments, size_t count,
                              Strength strength, Blend blend) {
  if (strength.full() && blend == Blend::Over)
    return coverageRows16<true>(c, segments, count, strength, blend);
  coverageRows16<false>(c, segments, count, strength, blend);
}
#undef BV_VBMI
#undef BV_VBMI_LAMBDA
#undef BV_512
#undef BV_512_LAMBDA
#pragma GCC diagnostic pop

#undef BV_WIDE
#undef BV_WIDE_LAMBDA

bool wideSupported() {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported;
}

bool blend16Supported() {
  static const bool supported =
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
  return supported;
}

bool coverageWideSupported() {
  static const bool supported =
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512vbmi");
  return supported;
}
#endif

#if defined(__aarch64__)
// four pixels at a time on ARM: the same sums as the one-by-one path, in the same 16-bit halves
// (two channels a lane) as the x86 path uses, so both give exactly its pixels

// x * a / 255 in each 16-bit half, rounded: (t + (t >> 8)) >> 8 with t = x * a + 128
inline uint16x8_t scaleNeon(uint16x8_t x, uint16x8_t a) {
  uint16x8_t t = vmlaq_u16(vdupq_n_u16(0x80), x, a);
  return vshrq_n_u16(vsraq_n_u16(t, t, 8), 8);
}

// (x * (128 - w) + y * w) >> 7 as x + ((y - x) * w >> 7), the shift flooring
inline uint16x8_t mixNeon(uint16x8_t x, uint16x8_t y, uint16x8_t w) {
  int16x8_t d = vsubq_s16(vreinterpretq_s16_u16(y), vreinterpretq_s16_u16(x));
  return vreinterpretq_u16_s16(vaddq_s16(vreinterpretq_s16_u16(x),
                                         vshrq_n_s16(vmulq_s16(d, vreinterpretq_s16_u16(w)),
                                                     kWeightBits)));
}

// blue and red, and green and alpha, of each pixel in the halves of its lane
inline uint16x8_t lowHalves(uint32x4_t p) {
  return vreinterpretq_u16_u32(vandq_u32(p, vdupq_n_u32(kLow)));
}
inline uint16x8_t highHalves(uint32x4_t p) {
  return vreinterpretq_u16_u32(vandq_u32(vshrq_n_u32(p, 8), vdupq_n_u32(kLow)));
}
inline uint32x4_t joined(uint16x8_t rb, uint16x8_t ag) {
  return vorrq_u32(vreinterpretq_u32_u16(rb), vshlq_n_u32(vreinterpretq_u32_u16(ag), 8));
}

// `s` (strength applied) blended onto the target's pixels `d`
inline uint32x4_t blendNeon(uint32x4_t s, uint32x4_t d, Blend blend) {
  if (blend == Blend::Add)
    return vreinterpretq_u32_u8(vqaddq_u8(vreinterpretq_u8_u32(s), vreinterpretq_u8_u32(d)));
  uint32x4_t a = vshrq_n_u32(s, 24);
  uint16x8_t ia = vsubq_u16(vdupq_n_u16(255), vreinterpretq_u16_u32(vorrq_u32(a, vshlq_n_u32(a, 16))));
  uint32x4_t below = joined(scaleNeon(lowHalves(d), ia), scaleNeon(highHalves(d), ia));
  return vreinterpretq_u32_u8(vqaddq_u8(vreinterpretq_u8_u32(s), vreinterpretq_u8_u32(below)));
}

inline uint32x4_t strengthenNeon(uint32x4_t s, Strength k) {
  const uint16x8_t rb = vreinterpretq_u16_u32(vdupq_n_u32(k.b | uint32_t(k.r) << 16));
  const uint16x8_t ag = vreinterpretq_u16_u32(vdupq_n_u32(k.g | uint32_t(k.a) << 16));
  return joined(scaleNeon(lowHalves(s), rb), scaleNeon(highHalves(s), ag));
}

void segmentNeon(const Pixels& src, const Segment& g, Strength strength, Blend blend, Edge edge) {
  const int W = src.width, H = src.height;
  const bool full = strength.full();
  int x = g.xs;
  for (; x + 4 <= g.xe; x += 4) {
    alignas(16) uint32_t tl[4], tr[4], bl[4], br[4], wx[4], wy[4];
    uint32_t any = 0;
    for (int i = 0; i < 4; ++i) {
      int64_t u = g.u + int64_t(x + i - g.xs) * g.du, v = g.v + int64_t(x + i - g.xs) * g.dv;
      int px = int(u >> 16), py = int(v >> 16);
      wx[i] = uint32_t(u >> (16 - kWeightBits)) & (kWeightOne - 1);
      wy[i] = uint32_t(v >> (16 - kWeightBits)) & (kWeightOne - 1);
      if (px >= 0 && px + 1 < W && py >= 0 && py + 1 < H) {
        const uint32_t* row = src.data + size_t(py) * size_t(src.stride) + size_t(px);
        tl[i] = row[0];
        tr[i] = row[1];
        bl[i] = row[src.stride];
        br[i] = row[src.stride + 1];
      } else if (edge == Edge::Clear && (px < -1 || px >= W || py < -1 || py >= H)) {
        tl[i] = tr[i] = bl[i] = br[i] = 0;
      } else {
        // on the picture's edge: the neighbours outside it are transparent, or its edge again
        auto texel = [&](int qx, int qy) -> uint32_t {
          if (edge == Edge::Clamp) {
            qx = std::clamp(qx, 0, W - 1);
            qy = std::clamp(qy, 0, H - 1);
          } else if (qx < 0 || qy < 0 || qx >= W || qy >= H) {
            return 0;
          }
          return src.data[size_t(qy) * size_t(src.stride) + size_t(qx)];
        };
        tl[i] = texel(px, py);
        tr[i] = texel(px + 1, py);
        bl[i] = texel(px, py + 1);
        br[i] = texel(px + 1, py + 1);
      }
      any |= tl[i] | tr[i] | bl[i] | br[i];
    }
    if (!any) continue;
    uint32x4_t TL = vld1q_u32(tl), TR = vld1q_u32(tr), BL = vld1q_u32(bl), BR = vld1q_u32(br);
    uint32x4_t WX = vld1q_u32(wx), WY = vld1q_u32(wy);
    uint16x8_t wxh = vreinterpretq_u16_u32(vorrq_u32(WX, vshlq_n_u32(WX, 16)));
    uint16x8_t wyh = vreinterpretq_u16_u32(vorrq_u32(WY, vshlq_n_u32(WY, 16)));
    uint16x8_t rb = mixNeon(mixNeon(lowHalves(TL), lowHalves(TR), wxh),
                            mixNeon(lowHalves(BL), lowHalves(BR), wxh), wyh);
    uint16x8_t ag = mixNeon(mixNeon(highHalves(TL), highHalves(TR), wxh),
                            mixNeon(highHalves(BL), highHalves(BR), wxh), wyh);
    uint32x4_t s = joined(rb, ag);
    if (!full) s = strengthenNeon(s, strength);
    uint32_t* out = g.out + x;
    vst1q_u32(out, blendNeon(s, vld1q_u32(out), blend));
  }
  // the last few pixels one by one
  if (x < g.xe) segmentPlain(src, restOf(g, x), strength, blend, edge);
}

// four lanes at a time, two fours a group: the window's rows 0-3 and 4-7 are two tables that
// pick each lane's four neighbours, the same bytes the x86 permute picks
// `Across` reads the plane of swapped rows and columns, for steps that run further down the
// picture than along it
template <bool Across>
void segmentCoverageNeon(const Coverage& c, const Segment& g, Strength strength, Blend blend) {
  const bool full = strength.full();
  const Coverage::Plane& plane = Across ? c.across : c.plane;
  const size_t S = size_t(plane.stride);
  const int32x4_t lane = {0, 1, 2, 3};
  const uint32x4_t keep = vdupq_n_u32(0xff000000u | c.channels), byte = vdupq_n_u32(0xff);
  const int32x4_t stepU = vdupq_n_s32(int32_t(g.du)), stepV = vdupq_n_s32(int32_t(g.dv));
  if (!segmentInside(c, g, 8)) return segmentCoveragePlain(c, g, strength, blend);
  int x = g.xs;
  for (; x + 8 <= g.xe; x += 8) {
    const int64_t u0 = g.u + int64_t(x - g.xs) * g.du, v0 = g.v + int64_t(x - g.xs) * g.dv;
    int x0, y0;
    windowCorner(u0, v0, g, x0, y0);
    if constexpr (Across) std::swap(x0, y0);
    if (plane.windowClear(x0, y0)) continue;
    const uint8_t* r = plane.at(x0, y0);
    const uint8x16x4_t top = {{vld1q_u8(r), vld1q_u8(r + S), vld1q_u8(r + 2 * S), vld1q_u8(r + 3 * S)}};
    const uint8x16x4_t bottom = {
        {vld1q_u8(r + 4 * S), vld1q_u8(r + 5 * S), vld1q_u8(r + 6 * S), vld1q_u8(r + 7 * S)}};
    for (int half = 0; half < 2; ++half) {
      const int64_t uh = u0 + 4 * half * g.du, vh = v0 + 4 * half * g.dv;
      const int32x4_t U = vmlaq_s32(vdupq_n_s32(int32_t(uh)), lane, stepU);
      const int32x4_t V = vmlaq_s32(vdupq_n_s32(int32_t(vh)), lane, stepV);
      // each lane's texel within its window, row by 16; the four neighbours in the picture's
      // order (the next texel along a picture row is the next one down the swapped plane)
      const int32x4_t PX = Across ? V : U, PY = Across ? U : V;
      const int32x4_t at = vaddq_s32(vshlq_n_s32(vsubq_s32(vshrq_n_s32(PY, 16), vdupq_n_s32(y0)), 4),
                                     vsubq_s32(vshrq_n_s32(PX, 16), vdupq_n_s32(x0)));
      const uint8x16_t picks = vreinterpretq_u8_u32(
          vaddq_u32(vmulq_n_u32(vreinterpretq_u32_s32(at), 0x01010101u),
                    vdupq_n_u32(Across ? 0x11011000u : 0x11100100u)));
      // rows 4-7 answer the picks of 64 and up; the others are out of their range and stay
      const uint8x16_t q8 =
          vqtbx4q_u8(vqtbl4q_u8(top, picks), bottom, vsubq_u8(picks, vdupq_n_u8(64)));
      const uint32x4_t q = vreinterpretq_u32_u8(q8);
      if (vmaxvq_u32(q) == 0) continue;
      const int32x4_t tl = vreinterpretq_s32_u32(vandq_u32(q, byte));
      const int32x4_t tr = vreinterpretq_s32_u32(vandq_u32(vshrq_n_u32(q, 8), byte));
      const int32x4_t bl = vreinterpretq_s32_u32(vandq_u32(vshrq_n_u32(q, 16), byte));
      const int32x4_t br = vreinterpretq_s32_u32(vshrq_n_u32(q, 24));
      const int32x4_t wx = vreinterpretq_s32_u32(
          vandq_u32(vshrq_n_u32(vreinterpretq_u32_s32(U), 16 - kWeightBits), vdupq_n_u32(kWeightOne - 1)));
      const int32x4_t wy = vreinterpretq_s32_u32(
          vandq_u32(vshrq_n_u32(vreinterpretq_u32_s32(V), 16 - kWeightBits), vdupq_n_u32(kWeightOne - 1)));
      // x + ((y - x) * w >> 7), flooring: the products stay within 16 signed bits, as in mix()
      auto mix4 = [](int32x4_t a, int32x4_t b, int32x4_t wt) {
        return vaddq_s32(a, vshrq_n_s32(vmulq_s32(vsubq_s32(b, a), wt), kWeightBits));
      };
      const uint32x4_t a = vreinterpretq_u32_s32(mix4(mix4(tl, tr, wx), mix4(bl, br, wx), wy));
      uint32x4_t sv = vorrq_u32(a, vshlq_n_u32(a, 8));
      sv = vandq_u32(vorrq_u32(sv, vshlq_n_u32(sv, 16)), keep);
      if (!full) sv = strengthenNeon(sv, strength);
      uint32_t* out = g.out + x + 4 * half;
      vst1q_u32(out, blendNeon(sv, vld1q_u32(out), blend));
    }
  }
  // the last few pixels one by one
  if (x < g.xe) segmentCoveragePlain(c, restOf(g, x), strength, blend);
}

void blendNeonRows(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int w, int h,
                   Strength strength, Blend blend, bool oneColour) {
  const bool full = strength.full();
  const uint32x4_t colour = vdupq_n_u32(src[0]);
  for (int y = 0; y < h; ++y) {
    const uint32_t* in = src + size_t(y) * size_t(srcStride);
    uint32_t* out = dst + size_t(y) * size_t(dstStride);
    int x = 0;
    // the next row on its way, a line at a time, as the x86 blends have it
    const size_t inAhead = y + 1 < h ? size_t(srcStride) : 0;
    const size_t outAhead = y + 1 < h ? size_t(dstStride) : 0;
    for (; x + 4 <= w; x += 4) {
      if (x % 16 == 0) {
        __builtin_prefetch(in + x + inAhead);
        __builtin_prefetch(out + x + outAhead);
      }
      uint32x4_t s = oneColour ? colour : vld1q_u32(in + x);
      if (vmaxvq_u32(s) == 0) continue;
      if (!full) s = strengthenNeon(s, strength);
      if (blend == Blend::Over && vminvq_u32(vshrq_n_u32(s, 24)) == 255) {
        vst1q_u32(out + x, s);  // all opaque: what lies below is hidden
        continue;
      }
      vst1q_u32(out + x, blendNeon(s, vld1q_u32(out + x), blend));
    }
    for (; x < w; ++x) {
      uint32_t s = oneColour ? src[0] : in[x];
      if (s) out[x] = blendOne(s, out[x], strength, blend);
    }
  }
}
#endif

void blendPlain(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int w, int h,
                Strength strength, Blend blend, bool oneColour) {
  for (int y = 0; y < h; ++y) {
    const uint32_t* in = src + size_t(y) * size_t(srcStride);
    uint32_t* out = dst + size_t(y) * size_t(dstStride);
    for (int x = 0; x < w; ++x) {
      uint32_t s = oneColour ? src[0] : in[x];
      if (s) out[x] = blendOne(s, out[x], strength, blend);
    }
  }
}

bool useWide(Path path) {
#if defined(__x86_64__)
  return path != Path::Plain && wideSupported();
#elif defined(__aarch64__)
  return path != Path::Plain;  // every 64-bit ARM processor has NEON
#else
  return false;
#endif
}

}  // namespace

void blendPixels(const uint32_t* source, int sourceStride, uint32_t* target, int targetStride,
                 int w, int h, Strength strength, Blend blend, Path path) {
  if (w <= 0 || h <= 0) return;
#if defined(__x86_64__)
  if (path == Path::Fastest && blend16Supported())
    return blendWide16(source, sourceStride, target, targetStride, w, h, strength, blend);
  if (useWide(path))
    return blendWide(source, sourceStride, target, targetStride, w, h, strength, blend);
#elif defined(__aarch64__)
  if (useWide(path))
    return blendNeonRows(source, sourceStride, target, targetStride, w, h, strength, blend, false);
#endif
  blendPlain(source, sourceStride, target, targetStride, w, h, strength, blend, false);
}

void blendColour(uint32_t colour, uint32_t* target, int targetStride, int w, int h, Blend blend,
                 Path path) {
  if (w <= 0 || h <= 0 || colour == 0) return;
#if defined(__x86_64__)
  if (path == Path::Fastest && blend16Supported())
    return fillWide16(colour, target, targetStride, w, h, blend);
  if (useWide(path)) return fillWide(colour, target, targetStride, w, h, blend);
#elif defined(__aarch64__)
  if (useWide(path)) return blendNeonRows(&colour, 0, target, targetStride, w, h, {}, blend, true);
#endif
  blendPlain(&colour, 0, target, targetStride, w, h, {}, blend, true);
}

namespace {

// Walks the rows of target pixels [x0, x1) x [y0, y1) that a W x H picture can reach, handing
// `draw` one segment at a time.
// `reach`, when given: u + v within (reach[0], reach[1]) and u - v within (reach[2], reach[3])
// wherever a sample can show.
template <class Draw>
void walkTilted(const double m[6], int W, int H, Pixels& dst, int x0, int y0, int x1, int y1,
                Edge edge, const double* reach, Draw&& draw) {
  const double A = m[0], B = m[1], C = m[2], D = m[3], TX = m[4], TY = m[5];
  const int64_t du = fixed(A * 65536.0), dv = fixed(B * 65536.0);
  // the part of each row the picture can reach
  // kept between calls: particles come by the hundred
  thread_local std::vector<std::pair<int, int>> spans;
  spans.assign(size_t(y1 - y0), {0, 0});
  const Step alongU(A), alongV(B), alongSum(A + B), alongDifference(A - B);
  for (int y = y0; y < y1; ++y) {
    double yc = y + 0.5;
    // sample positions with texel centres on whole numbers
    double u0 = C * yc + TX - 0.5, v0 = D * yc + TY - 0.5;
    if (edge == Edge::Clamp) {
      spans[size_t(y - y0)] = {x0, x1};  // every pixel samples something
      continue;
    }
    double ulo, uhi, vlo, vhi;
    if (!spanOf(alongU, u0, W, ulo, uhi) || !spanOf(alongV, v0, H, vlo, vhi)) continue;
    double lo = std::max(ulo, vlo), hi = std::min(uhi, vhi);
    if (reach) {
      // the diagonals as spans of their own: s - low - 1 within (-1, high - low - 1)
      double slo, shi, dlo, dhi;
      if (!spanOf(alongSum, u0 + v0 - reach[0] - 1, reach[1] - reach[0] - 1, slo, shi) ||
          !spanOf(alongDifference, u0 - v0 - reach[2] - 1, reach[3] - reach[2] - 1, dlo, dhi))
        continue;
      lo = std::max({lo, slo, dlo});
      hi = std::min({hi, shi, dhi});
    }
    if (lo > hi) continue;
    // a pixel of slack each side; the bounds tests have the last word
    int xs = std::max(x0, floorOf(std::max(lo, -1e8)) - 1);
    int xe = std::min(x1, -floorOf(-std::min(hi, 1e8)) + 2);
    if (xs < xe) spans[size_t(y - y0)] = {xs, xe};
  }

  // blocks of target pixels keep the source reads close together, whatever the angle. Their
  // columns lie on a grid of the target, not of the clip: each block's first column is where
  // the stepping starts from a rounded position, so a pixel samples the same source position
  // whatever part of the target is being drawn (a redraw of a part matches a full redraw).
  constexpr int kBlockRows = 8, kBlockColumns = 512;
  for (int by = y0; by < y1; by += kBlockRows) {
    int byEnd = std::min(y1, by + kBlockRows);
    int left = x1, right = x0;
    for (int y = by; y < byEnd; ++y) {
      auto [xs, xe] = spans[size_t(y - y0)];
      if (xs >= xe) continue;
      left = std::min(left, xs);
      right = std::max(right, xe);
    }
    for (int bx = left - left % kBlockColumns; bx < right; bx += kBlockColumns) {
      for (int y = by; y < byEnd; ++y) {
        auto [xs, xe] = spans[size_t(y - y0)];
        xs = std::max(xs, bx);
        xe = std::min(xe, bx + kBlockColumns);
        if (xs >= xe) continue;
        double yc = y + 0.5;
        draw(Segment{dst.data + size_t(y) * size_t(dst.stride), xs, xe,
                     fixed((A * (bx + 0.5) + C * yc + TX - 0.5) * 65536.0) + du * (xs - bx),
                     fixed((B * (bx + 0.5) + D * yc + TY - 0.5) * 65536.0) + dv * (xs - bx),
                     du, dv});
      }
    }
  }
}

bool clipTo(const Pixels& dst, int& x0, int& y0, int& x1, int& y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, dst.width);
  y1 = std::min(y1, dst.height);
  return x0 < x1 && y0 < y1;
}

}  // namespace

void drawTilted(const Pixels& src, const double m[6], Pixels& dst, int x0, int y0, int x1, int y1,
                Strength strength, Blend blend, Edge edge, Path path) {
  if (!clipTo(dst, x0, y0, x1, y1) || src.width <= 0 || src.height <= 0) return;
  const int W = src.width, H = src.height;
#if defined(__x86_64__)
  const int64_t du = fixed(m[0] * 65536.0), dv = fixed(m[1] * 65536.0);
  // 16.16 positions in 32-bit lanes: fine for any picture a game holds
  if (useWide(path) && W >= 2 && H >= 2 && W < 16384 && H < 16384 && std::abs(du) < (1 << 20) &&
      std::abs(dv) < (1 << 20)) {
    // all the rows at once: the lanes' set-up is the same for every row of the picture
    thread_local std::vector<Segment> rows;
    rows.clear();
    walkTilted(m, W, H, dst, x0, y0, x1, y1, edge, nullptr,
               [&](const Segment& g) { rows.push_back(g); });
    if (rows.empty()) return;
    if (path == Path::Fastest && blend16Supported())
      return segmentsWide16(src, rows.data(), rows.size(), strength, blend, edge);
    return segmentsWide(src, rows.data(), rows.size(), strength, blend, edge);
  }
#endif
#if defined(__aarch64__)
  if (useWide(path)) {
    walkTilted(m, W, H, dst, x0, y0, x1, y1, edge, nullptr,
               [&](const Segment& g) { segmentNeon(src, g, strength, blend, edge); });
    return;
  }
#endif
  walkTilted(m, W, H, dst, x0, y0, x1, y1, edge, nullptr,
             [&](const Segment& g) { segmentPlain(src, g, strength, blend, edge); });
}

namespace {

// Bytes 16 at a time in GCC's vector extensions (one 128-bit register, x86 and ARM alike): the
// optimiser does not turn these loops into vectors itself
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
constexpr size_t kBytes = 16;
inline Bytes16 load16(const uint8_t* p) {
  Bytes16 v;
  std::memcpy(&v, p, kBytes);
  return v;
}
inline void store16(uint8_t* p, Bytes16 v) { std::memcpy(p, &v, kBytes); }

// 16 rows of 16 bytes turned over their diagonal: four rounds of interleaving row i with row
// i + 8 leave row j holding what was column j
void transpose16(const uint8_t* from, size_t fromStride, uint8_t* to, size_t toStride) {
  Bytes16 rows[16], next[16];
  for (int i = 0; i < 16; ++i) rows[i] = load16(from + size_t(i) * fromStride);
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 8; ++i) {
      next[2 * i] = __builtin_shufflevector(rows[i], rows[i + 8], 0, 16, 1, 17, 2, 18, 3, 19, 4,
                                            20, 5, 21, 6, 22, 7, 23);
      next[2 * i + 1] = __builtin_shufflevector(rows[i], rows[i + 8], 8, 24, 9, 25, 10, 26, 11,
                                                27, 12, 28, 13, 29, 14, 30, 15, 31);
    }
    std::copy(next, next + 16, rows);
  }
  for (int i = 0; i < 16; ++i) store16(to + size_t(i) * toStride, rows[i]);
}

// Which windows of 8 x 16 texels hold a texel that shows: along each row, whether any of the
// 16 from each texel does, then down each column, whether any of the 8 rows from it does. Each
// is a few passes that widen a reach by doubling it (1, 2, 4, 8 texels on), row by row, so that
// the work runs along memory in whole vectors; past the plane's last row and column nothing
// shows.
void measureWindows(Coverage::Plane& c, int rows) {
  const size_t w = size_t(c.stride), h = size_t(rows);
  const size_t whole = (w + kBytes - 1) / kBytes * kBytes;  // a row in whole vectors
  // a row of flags for each texel, 1 where its window shows, with room past the last row for
  // a whole vector and for the bytes packed eight at a time
  std::vector<uint8_t> along(h * w + kBytes + 8, 0);
  std::vector<uint8_t> a(whole + kBytes, 0), b(whole + kBytes, 0);
  const Bytes16 one = Bytes16{} + 1;
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* row = c.alpha.data() + y * w;
    // the plane's rows run on into the next (or the spare bytes past the last): flags past the
    // row's end are cleared before they are read
    for (size_t x = 0; x < whole; x += kBytes)
      store16(a.data() + x, (load16(row + x) != 0) & one);
    std::fill(a.begin() + ptrdiff_t(w), a.end(), 0);
    uint8_t* from = a.data();
    uint8_t* to = b.data();
    for (size_t reach = 1; reach < 16; reach *= 2) {
      for (size_t x = 0; x < whole; x += kBytes)
        store16(to + x, load16(from + x) | load16(from + x + reach));
      std::swap(from, to);
    }
    std::copy_n(from, w, along.data() + y * w);
  }
  for (size_t reach = 1; reach < 8; reach *= 2)
    for (size_t y = 0; y + reach < h; ++y) {
      uint8_t* row = along.data() + y * w;
      const uint8_t* below = row + reach * w;
      size_t x = 0;
      for (; x + kBytes <= w; x += kBytes) store16(row + x, load16(row + x) | load16(below + x));
      for (; x < w; ++x) row[x] |= below[x];
    }
  // a bit a texel, eight to a byte, the first in the lowest bit
  c.shows.assign((w * h + 7) / 8, 0);
  for (size_t i = 0; i < c.shows.size(); ++i) {
    uint64_t eight;
    std::memcpy(&eight, along.data() + 8 * i, 8);
    c.shows[i] = uint8_t((eight * 0x0102040810204080ull) >> 56);
  }
}

// a w x h alpha with its border, its rows and columns made up to whole tiles of 16 (planes are
// turned over a tile at a time); and a window's rows and width to spare past the last row: a
// window starts at its least texel and reads its whole 8 x 16 on, beyond what its lanes need
constexpr int tiles16(int n) { return (n + 15) / 16 * 16; }
void makePlane(Coverage::Plane& p, int w, int h) {
  constexpr int kB = Coverage::kBorder;
  p.stride = tiles16(w + 2 * kB);
  p.alpha.assign(size_t(p.stride) * size_t(tiles16(h + 2 * kB) + 8) + 16, 0);
}

// the channels of a colour whose byte is not zero
inline uint32_t channelsShown(uint32_t v) {
  uint32_t m = 0;
  for (uint32_t k = 0xffu; k <= 0xff0000u; k <<= 8)
    if (v & k) m |= k;
  return m;
}

}  // namespace

bool coverageOf(const Pixels& src, Coverage& out) {
  // each colour channel equals alpha in every pixel, or is zero in every one: the channels that
  // ever differ from alpha, and those that ever show, gathered a row at a time (a clear pixel
  // is both)
  typedef uint32_t Pixels4 __attribute__((vector_size(16)));
  uint32_t differ = 0, shown = 0;
  for (int y = 0; y < src.height; ++y) {
    const uint32_t* row = src.data + size_t(y) * size_t(src.stride);
    Pixels4 differs{}, shows{};
    int x = 0;
    for (; x + 4 <= src.width; x += 4) {
      Pixels4 p;
      std::memcpy(&p, row + x, sizeof p);
      differs |= p ^ ((p >> 24) * 0x010101u);
      shows |= p;
    }
    for (int k = 0; k < 4; ++k) {
      differ |= differs[k];
      shown |= shows[k];
    }
    for (; x < src.width; ++x) {
      const uint32_t p = row[x];
      differ |= p ^ ((p >> 24) * 0x010101u);
      shown |= p;
    }
    const uint32_t equal = ~channelsShown(differ), zero = ~channelsShown(shown);
    if (((equal | zero) & 0x00ffffffu) != 0x00ffffffu) return false;
  }
  if (shown == 0 || src.width >= 16384 || src.height >= 16384) return false;
  out.width = src.width;
  out.height = src.height;
  out.channels = ~channelsShown(differ) & 0x00ffffffu;
  out.reach = Texture::diagonalsOf(src.data, src.width, src.height, src.stride);
  constexpr int kB = Coverage::kBorder;
  makePlane(out.plane, src.width, src.height);
  // the alpha byte of each pixel, sixteen at a time
  typedef uint32_t Pixels16 __attribute__((vector_size(64)));
  for (int y = 0; y < src.height; ++y) {
    const uint32_t* row = src.data + size_t(y) * size_t(src.stride);
    uint8_t* to = out.plane.alpha.data() + size_t(y + kB) * size_t(out.plane.stride) + kB;
    int x = 0;
    for (; x + 16 <= src.width; x += 16) {
      Pixels16 p;
      std::memcpy(&p, row + x, sizeof p);
      store16(to + x, __builtin_convertvector(p >> 24, Bytes16));
    }
    for (; x < src.width; ++x) to[x] = uint8_t(row[x] >> 24);
  }
  // the same turned over its diagonal, border and all, a tile of 16 x 16 texels at a time
  makePlane(out.across, src.height, src.width);
  const size_t from = size_t(out.plane.stride), into = size_t(out.across.stride);
  for (int y = 0; y < tiles16(src.height + 2 * kB); y += 16)
    for (int x = 0; x < out.plane.stride; x += 16)
      transpose16(out.plane.alpha.data() + size_t(y) * from + size_t(x), from,
                  out.across.alpha.data() + size_t(x) * into + size_t(y), into);
  measureWindows(out.plane, src.height + 2 * kB);
  measureWindows(out.across, src.width + 2 * kB);
  return true;
}

bool drawTiltedCoverage(const Coverage& c, const double m[6], Pixels& dst, int x0, int y0, int x1,
                        int y1, Strength strength, Blend blend, Path path) {
  const int64_t du = fixed(m[0] * 65536.0), dv = fixed(m[1] * 65536.0);
  // eight steps in a window of the picture's plane, or of the swapped one where they run
  // further down the picture than along it
  const bool along = stepsFitWindow(du, dv);
  const bool windows = along || stepsFitWindow(dv, du);
  bool wide = false;
#if defined(__x86_64__)
  wide = path == Path::Fastest && windows && coverageWideSupported();
#elif defined(__aarch64__)
  wide = path == Path::Fastest && windows;
#endif
  if (!wide && path == Path::Fastest) return false;
  if (!clipTo(dst, x0, y0, x1, y1) || c.width <= 0 || c.height <= 0) return true;
  // texel (i, j) shows in samples within a texel of it: u + v within (i + j - 2, i + j + 2)
  const Texture::Diagonals& d = c.reach;
  const double reach[4] = {d.sumMin - 2.0, d.sumMax + 2.0, d.diffMin - 2.0, d.diffMax + 2.0};
#if defined(__x86_64__)
  if (wide) {
    // all the rows at once: their lanes' set-up is the same
    thread_local std::vector<Segment> rows;
    rows.clear();
    walkTilted(m, c.width, c.height, dst, x0, y0, x1, y1, Edge::Clear, reach,
               [&](const Segment& g) { rows.push_back(g); });
    if (!rows.empty()) coverageRowsWide(c, rows.data(), rows.size(), strength, blend);
    return true;
  }
#endif
  auto draw = [&](const Segment& g) {
#if defined(__aarch64__)
    if (wide)
      return along ? segmentCoverageNeon<false>(c, g, strength, blend)
                   : segmentCoverageNeon<true>(c, g, strength, blend);
#endif
    segmentCoveragePlain(c, g, strength, blend);
  };
  walkTilted(m, c.width, c.height, dst, x0, y0, x1, y1, Edge::Clear, reach, draw);
  return true;
}

}  // namespace bv::sampling
