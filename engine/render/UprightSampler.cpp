#include "engine/render/UprightSampler.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace bv::sampling {

namespace {

enum class Way { None, Plain, Avx2, Avx512, Neon };

// None where only Plain is left and was not asked for: pixman samples faster than it
Way wayFor(UprightPath path) {
  if (path == UprightPath::Plain) return Way::Plain;
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") &&
                             __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vbmi");
  if (avx512 && path == UprightPath::Fastest) return Way::Avx512;
  if (avx2) return Way::Avx2;
  return Way::None;
#elif defined(__aarch64__)
  return Way::Neon;  // every 64-bit ARM processor has NEON
#else
  return Way::None;
#endif
}

// pixels a step; the tables are padded to whole steps
int stepOf(Way way) {
  switch (way) {
    case Way::Avx512: return 16;
    case Way::Avx2: return 8;
    case Way::Neon: return 4;
    case Way::Plain:
    case Way::None: break;
  }
  return 1;
}

// x86 reads the texels of a step out of a window of this many, held in registers (two, four)
int windowOf(Way way) {
  switch (way) {
    case Way::Avx512: return 64;
    case Way::Avx2: return 16;
    default: break;
  }
  return 0;
}

// Where pixel k of a step keeps its weights and its mixed channels. x86 interleaves a step's
// texel pairs within 128-bit lanes, which puts pixels 0, 1, 4, 5, 8, 9... in its first half and
// 2, 3, 6, 7... in its second; packing the results back to bytes restores the order.
int slotOf(Way way, int k) {
  if (way != Way::Avx2 && way != Way::Avx512) return k;
  const int step = way == Way::Avx2 ? 8 : 16, i = k & (step - 1), pair = i >> 1;
  return (k - i) + (pair & 1) * (step / 2) + (pair >> 1) * 2 + (i & 1);
}

// the tables of a box's columns, which depend on where and how wide it is, not on its rows
struct Columns {
  std::vector<int32_t> left, right;  // per target column: the texels mixed (clamped)
  std::vector<uint64_t> weights;     // per column, at its slot: bytes (left, right) four times
  // x86, per step: the first texel of the window of the source row it reads, its texels then
  // counted from there; -1 where they lie too far apart (a picture scaled well down), which
  // reads them one by one
  std::vector<int32_t> windows;
  // per step, how far into its window it reads: a quarter, half of it, or beyond
  enum Reach : uint8_t { Quarter, Half, Whole };
  std::vector<uint8_t> reach;
  bool allQuarter = false;  // every step within a quarter (a picture scaled up)
  // AVX-512, per step within the first half of its window: the window's bytes that make its
  // two vectors of texel pairs (the pairs' bytes interleaved as the weights are), 128 a step
  std::vector<uint8_t> picks;
  int first = 0, last = 0;  // the texels the columns read, leftmost and rightmost
  // what they were made for
  struct Key {
    int64_t u0 = 0, du = 0;
    int x0 = 0, x1 = 0, width = 0;
    Way way = Way::None;
    bool operator==(const Key&) const = default;
  } key;
  uint64_t used = 0;  // when last used, to let the longest unused go
};

// everything one call works with, kept per thread between calls (copies are made on workers)
struct Work {
  // A frame draws its pictures along the same columns as the frame before, or once a band
  // along the same columns: the tables of the last pictures are kept, enough of them that
  // particles moving every frame (new tables each) do not push out the rest
  static constexpr int kSets = 16, kWays = 4;
  Columns kept[kSets * kWays];
  uint64_t calls = 0;
  const Columns* columns = nullptr;
  std::vector<int32_t> top, bottom;  // per target row: the mixed rows it mixes
  std::vector<uint8_t> rowWeight;    // of the bottom row; 0 when the top row alone serves
  std::vector<uint8_t> pairsNext;    // 1 where the row and the next mix as a pair (see Rows)
  std::vector<uint16_t> mixed[2];    // two source rows, their texel pairs mixed, 4 channels a pixel
  int mixedRow[2] = {-1, -1};
};

bool fitsFixed(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The texels and weight of a position along an axis of n texels, edges repeated. A weight of 0
// (or both texels the same after clamping) mixes the one texel with itself at half and half,
// which gives the same sum and keeps every weight within a signed byte.
struct Tap {
  int32_t first, second;
  uint32_t weight;  // of the second, 0-127
};
inline Tap tapOf(int64_t pos, int n) {
  const int64_t i = pos >> 16;
  const uint32_t w = uint32_t(pos >> (16 - kWeightBits)) & (kWeightOne - 1);
  const int32_t a = int32_t(std::clamp<int64_t>(i, 0, n - 1));
  const int32_t b = int32_t(std::clamp<int64_t>(i + 1, 0, n - 1));
  if (w == 0 || a == b) return {a, a, 0};
  return {a, b, w};
}

// The bytes a step of sixteen pixels takes out of its window of 32 texels for its first vector of
// texel pairs and its second, in the order x86's byte interleaving within 128-bit lanes gives:
// lane q holds pixels 4q and 4q + 1 in the first, 4q + 2 and 4q + 3 in the second, each as the
// bytes (left, right) of blue, green, red, alpha.
void picksOf(const int32_t* left, const int32_t* right, uint8_t* out) {
  // for each byte: which texel of the step (pixel, left or right) and which channel
  struct Pick {
    uint8_t pixel, right, channel;
  };
  static const auto order = [] {
    std::array<Pick, 128> o{};
    for (int j = 0; j < 128; ++j) {
      const int half = j / 64, lane = j % 64 / 16, t = j % 16;
      o[size_t(j)] = {uint8_t(4 * lane + 2 * half + t / 8), uint8_t(t % 2), uint8_t(t % 8 / 2)};
    }
    return o;
  }();
  for (int j = 0; j < 128; ++j) {
    const Pick& p = order[size_t(j)];
    out[j] = uint8_t(4 * (p.right ? right[p.pixel] : left[p.pixel]) + p.channel);
  }
}

// the column tables of a box w pixels wide (padded to whole steps) whose first column samples at
// uFirst
void makeColumns(Columns& k, const Pixels& src, int64_t uFirst, int64_t du, int w, int padded,
                 Way way) {
  const int step = stepOf(way);
  k.left.resize(size_t(padded));
  k.right.resize(size_t(padded));
  k.weights.resize(size_t(padded));
  for (int i = 0; i < padded; ++i) {
    // the padding repeats the last column, so the last step reads where its columns do
    Tap t = tapOf(uFirst + int64_t(std::min(i, w - 1)) * du, src.width);
    uint64_t pair = t.weight == 0 ? (kWeightOne / 2) * 0x0101u
                                  : (kWeightOne - t.weight) | uint64_t(t.weight) << 8;
    k.left[size_t(i)] = t.first;
    k.right[size_t(i)] = t.weight == 0 ? t.first : t.second;
    k.weights[size_t(slotOf(way, i))] = pair * 0x0001000100010001ull;
  }
  k.first = *std::min_element(k.left.begin(), k.left.begin() + w);
  k.last = *std::max_element(k.right.begin(), k.right.begin() + w);
  if (const int window = windowOf(way)) {
    k.windows.resize(size_t(padded / step));
    k.reach.resize(size_t(padded / step));
    k.allQuarter = true;
    if (way == Way::Avx512) k.picks.resize(size_t(padded / step) * 128);
    for (int g = 0; g < padded / step; ++g) {
      int32_t* l = k.left.data() + g * step;
      int32_t* r = k.right.data() + g * step;
      const int lo = *std::min_element(l, l + step), hi = *std::max_element(r, r + step);
      if (hi - lo >= window) {
        k.windows[size_t(g)] = -1;
        k.allQuarter = false;
        continue;
      }
      // a row shorter than the window is read under a mask, from its start
      const int base = std::min(lo, std::max(0, src.width - window));
      k.windows[size_t(g)] = base;
      const uint8_t reach = hi - base < window / 4   ? Columns::Quarter
                            : hi - base < window / 2 ? Columns::Half
                                                     : Columns::Whole;
      k.reach[size_t(g)] = reach;
      k.allQuarter = k.allQuarter && reach == Columns::Quarter;
      for (int i = 0; i < step; ++i) {
        l[i] -= base;
        r[i] -= base;
      }
      if (way == Way::Avx512 && reach != Columns::Whole) picksOf(l, r, k.picks.data() + g * 128);
    }
  }
}

// the tables for the box; false when a position does not fit pixman's 16.16
bool prepare(Work& k, const Pixels& src, const UprightMap& m, int x0, int y0, int x1, int y1,
             Way way) {
  const int64_t uFirst = m.u0 + int64_t(x0) * m.du, uLast = m.u0 + int64_t(x1 - 1) * m.du;
  const int64_t vFirst = m.v0 + int64_t(y0) * m.dv, vLast = m.v0 + int64_t(y1 - 1) * m.dv;
  if (!fitsFixed(uFirst) || !fitsFixed(uLast) || !fitsFixed(vFirst) || !fitsFixed(vLast))
    return false;
  const int step = stepOf(way);
  const int w = x1 - x0, padded = (w + step - 1) / step * step;
  const Columns::Key key{m.u0, m.du, x0, x1, src.width, way};
  // looked for among the few of its set only
  uint64_t hash = uint64_t(m.u0) * 0x9e3779b97f4a7c15ull ^ uint64_t(m.du) * 0xc2b2ae3d27d4eb4full ^
                  (uint64_t(uint32_t(x0)) << 32 | uint32_t(x1)) * 0x165667b19e3779f9ull ^
                  uint64_t(src.width) << 8 ^ uint64_t(way);
  hash ^= hash >> 29;
  Columns* set = k.kept + (hash % Work::kSets) * Work::kWays;
  Columns* found = nullptr;
  for (int i = 0; i < Work::kWays; ++i)
    if (set[i].used && set[i].key == key) {
      found = &set[i];
      break;
    }
  if (!found) {
    found = std::min_element(set, set + Work::kWays,
                             [](const Columns& a, const Columns& b) { return a.used < b.used; });
    makeColumns(*found, src, uFirst, m.du, w, padded, way);
    found->key = key;
  }
  found->used = ++k.calls;
  k.columns = found;
  const int h = y1 - y0;
  k.top.resize(size_t(h));
  k.bottom.resize(size_t(h));
  k.rowWeight.resize(size_t(h));
  k.pairsNext.resize(size_t(h));
  for (int i = 0; i < h; ++i) {
    const Tap t = tapOf(vFirst + int64_t(i) * m.dv, src.height);
    k.top[size_t(i)] = t.first;
    k.bottom[size_t(i)] = t.second;
    k.rowWeight[size_t(i)] = uint8_t(t.weight);
  }
  // Rows pair up only where a picture is scaled up (a row apart, less than a texel): both mix
  // in some of the second source row, and neither one half of it (weights 0 and 64 are the
  // multiples of 64 below 128)
  std::fill(k.pairsNext.begin(), k.pairsNext.end(), uint8_t(0));
  if (std::abs(m.dv) < 0x10000)
    for (int i = 0; i + 1 < h; ++i)
      k.pairsNext[size_t(i)] = k.top[size_t(i)] == k.top[size_t(i + 1)] &&
                               k.bottom[size_t(i)] == k.bottom[size_t(i + 1)] &&
                               (k.rowWeight[size_t(i)] & (kWeightOne / 2 - 1)) != 0 &&
                               (k.rowWeight[size_t(i + 1)] & (kWeightOne / 2 - 1)) != 0;
  for (auto& row : k.mixed) row.resize(size_t(padded) * 4);
  k.mixedRow[0] = k.mixedRow[1] = -1;
  return true;
}

// ---- mixing a source row's texel pairs: left * wl + right * wr per channel, 15 bits

void mixRowPlain(const Columns& k, const uint32_t* row, int, uint16_t* out, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t l = row[k.left[size_t(i)]], r = row[k.right[size_t(i)]];
    const uint32_t wl = uint32_t(k.weights[size_t(i)] & 0xff),
                   wr = uint32_t(k.weights[size_t(i)] >> 8 & 0xff);
    for (int c = 0; c < 4; ++c)
      out[4 * i + c] = uint16_t((l >> (8 * c) & 0xff) * wl + (r >> (8 * c) & 0xff) * wr);
  }
}

// ---- mixing two mixed rows: (a * (128 - w) + b * w) >> 14 per channel, rounded down

void mixRowsPlain(const uint16_t* a, const uint16_t* b, uint32_t w, uint32_t* out, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t p = 0;
    for (int c = 0; c < 4; ++c) {
      const uint32_t s = b ? (a[4 * i + c] * (kWeightOne - w) + b[4 * i + c] * w)
                           : uint32_t(a[4 * i + c]) * kWeightOne;
      p |= (s >> (2 * kWeightBits)) << (8 * c);
    }
    out[i] = p;
  }
}

// In 16 bits: a * (128 - w) + b * w = 128 * (a + d * w / 128) + r with d = b - a and r < 128, so
// the result is (a + floor(d * w / 128)) >> 7; the high half of d * (w << 9) is that floor, while
// w << 9 fits a signed 16-bit word (w < 64; beyond half the roles of a and b swap; at one half
// the sum (a + b) >> 8 serves).
struct RowMix {
  enum class Kind { One, Low, Half, High } kind;
  int16_t factor;
};
inline RowMix rowMixOf(const uint16_t* b, uint32_t w) {
  if (!b || w == 0) return {RowMix::Kind::One, 0};
  if (w < 64) return {RowMix::Kind::Low, int16_t(w << 9)};
  if (w == 64) return {RowMix::Kind::Half, 0};
  return {RowMix::Kind::High, int16_t((kWeightOne - w) << 9)};
}

// One or two target rows that mix the same two source rows (a picture scaled up gives most of
// its rows in such pairs): the rows' loads are shared. Two only where both rows mix in some of
// the second source row, and not one half of it.
struct Rows {
  const uint16_t* a;
  const uint16_t* b;  // a where the row mixes one source row alone
  uint32_t weight[2];
  uint32_t* out[2];
  int count;
};

// calls f.template operator()<K0, K1, Two>(factor0, factor1) with the rows' kinds as constants
template <class F>
inline void withKinds(const Rows& r, F&& f) {
  using K = RowMix::Kind;
  const RowMix m0 = rowMixOf(r.b, r.weight[0]);
  if (r.count == 1) {
    switch (m0.kind) {
      case K::One: return f.template operator()<K::One, K::One, false>(m0.factor, 0);
      case K::Low: return f.template operator()<K::Low, K::One, false>(m0.factor, 0);
      case K::Half: return f.template operator()<K::Half, K::One, false>(m0.factor, 0);
      case K::High: return f.template operator()<K::High, K::One, false>(m0.factor, 0);
    }
  }
  const RowMix m1 = rowMixOf(r.b, r.weight[1]);
  const bool high1 = m1.kind == K::High;
  if (m0.kind == K::Low)
    return high1 ? f.template operator()<K::Low, K::High, true>(m0.factor, m1.factor)
                 : f.template operator()<K::Low, K::Low, true>(m0.factor, m1.factor);
  return high1 ? f.template operator()<K::High, K::High, true>(m0.factor, m1.factor)
               : f.template operator()<K::High, K::Low, true>(m0.factor, m1.factor);
}

#if defined(__x86_64__)

#define BV_AVX2 __attribute__((target("avx2")))
#define BV_AVX2_INLINE __attribute__((target("avx2"), always_inline))
#define BV_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi")))
#define BV_AVX512_LAMBDA \
  __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"), always_inline))

// the texels at `at` out of the window w0:w1 (sixteen texels)
BV_AVX2 inline __m256i pick(__m256i w0, __m256i w1, __m256i at) {
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(w0, at),
                            _mm256_permutevar8x32_epi32(w1, at),
                            _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7)));
}

BV_AVX2 void mixRowAvx2(const Columns& k, const uint32_t* row, int width, uint16_t* out, int n) {
  const int* texels = reinterpret_cast<const int*>(row);
  const bool shortRow = width < 16;
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i mask0 = _mm256_cmpgt_epi32(_mm256_set1_epi32(width), lane);
  const __m256i mask1 = _mm256_cmpgt_epi32(_mm256_set1_epi32(width - 8), lane);
  // in registers: a store through `out` could alias the tables' fields
  const int32_t* const left = k.left.data();
  const int32_t* const right = k.right.data();
  const int32_t* const windows = k.windows.data();
  const uint64_t* const weights = k.weights.data();
  for (int i = 0; i < n; i += 8) {
    const __m256i li = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(left + i));
    const __m256i ri = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(right + i));
    const int base = windows[i / 8];
    __m256i l, r;
    if (base >= 0) {
      __m256i w0, w1;
      if (shortRow) {
        w0 = _mm256_maskload_epi32(texels, mask0);
        w1 = _mm256_maskload_epi32(texels + 8, mask1);
      } else {
        w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + base));
        w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + base + 8));
      }
      l = pick(w0, w1, li);
      r = pick(w0, w1, ri);
    } else {
      l = _mm256_i32gather_epi32(texels, li, 4);
      r = _mm256_i32gather_epi32(texels, ri, 4);
    }
    const __m256i* w = reinterpret_cast<const __m256i*>(weights + i);
    __m256i* o = reinterpret_cast<__m256i*>(out + 4 * i);
    _mm256_storeu_si256(o, _mm256_maddubs_epi16(_mm256_unpacklo_epi8(l, r), _mm256_loadu_si256(w)));
    _mm256_storeu_si256(
        o + 1, _mm256_maddubs_epi16(_mm256_unpackhi_epi8(l, r), _mm256_loadu_si256(w + 1)));
  }
}

template <RowMix::Kind K>
BV_AVX2_INLINE inline __m256i mixWords(__m256i a, __m256i b, __m256i factor) {
  using Kind = RowMix::Kind;
  if constexpr (K == Kind::One) return _mm256_srli_epi16(a, kWeightBits);
  if constexpr (K == Kind::Low)
    return _mm256_srli_epi16(_mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_sub_epi16(b, a), factor)),
                             kWeightBits);
  if constexpr (K == Kind::Half) return _mm256_srli_epi16(_mm256_add_epi16(a, b), kWeightBits + 1);
  return _mm256_srli_epi16(_mm256_add_epi16(b, _mm256_mulhi_epi16(_mm256_sub_epi16(a, b), factor)),
                           kWeightBits);
}

BV_AVX2 void mixRowsAvx2(const Rows& r, int n) {
  withKinds(r, [&]<RowMix::Kind K0, RowMix::Kind K1, bool Two>(int16_t m0, int16_t m1) BV_AVX2 {
    const __m256i f0 = _mm256_set1_epi16(m0), f1 = _mm256_set1_epi16(m1);
    // in registers: a store through the rows could alias the fields of `r` and `n`
    const uint16_t* const a = r.a;
    const uint16_t* const b = r.b;
    uint32_t* const out0 = r.out[0];
    uint32_t* const out1 = r.out[1];
    const int count = n;
    // the pixels i to i + 8 of each row, handed to `put`
    auto step = [&](int i, auto&& put) BV_AVX2_INLINE {
      const __m256i* pa = reinterpret_cast<const __m256i*>(a + 4 * i);
      const __m256i* pb = reinterpret_cast<const __m256i*>(b + 4 * i);
      const __m256i alo = _mm256_loadu_si256(pa), ahi = _mm256_loadu_si256(pa + 1);
      const __m256i blo = _mm256_loadu_si256(pb), bhi = _mm256_loadu_si256(pb + 1);
      put(out0 + i, _mm256_packus_epi16(mixWords<K0>(alo, blo, f0), mixWords<K0>(ahi, bhi, f0)));
      if constexpr (Two)
        put(out1 + i, _mm256_packus_epi16(mixWords<K1>(alo, blo, f1), mixWords<K1>(ahi, bhi, f1)));
    };
    int i = 0;
    for (; i + 8 <= count; i += 8)
      step(i, [](uint32_t* to, __m256i p) BV_AVX2_INLINE {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), p);
      });
    if (i < count) {
      const __m256i tail = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i),
                                              _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
      step(i, [&](uint32_t* to, __m256i p) BV_AVX2_INLINE {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(to), tail, p);
      });
    }
  });
}

// GCC 12's 512-bit gathers start from an undefined register, which it then warns of
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
BV_AVX512 void mixRowAvx512(const Columns& k, const uint32_t* row, int width, uint16_t* out, int n) {
  const bool shortRow = width < 64;
  __mmask16 masks[4];
  for (int q = 0; q < 4; ++q) masks[q] = __mmask16((1u << std::clamp(width - 16 * q, 0, 16)) - 1);
  const int32_t* left = k.left.data();
  const int32_t* right = k.right.data();
  const int32_t* windows = k.windows.data();
  const uint64_t* weights = k.weights.data();
  const uint8_t* picks = k.picks.data();
  const uint8_t* reach = k.reach.data();
  const __m512i upper = _mm512_set1_epi32(32);
  if (k.allQuarter) {
    // a picture scaled up: each step's texels lie within sixteen, one vector, so its pairs are
    // picked out of that one
    for (int i = 0; i < n; i += 16) {
      const __m512i w0 = shortRow ? _mm512_maskz_loadu_epi32(masks[0], row)
                                  : _mm512_loadu_si512(row + windows[i / 16]);
      const uint8_t* pick = picks + size_t(i / 16) * 128;
      const __m512i lo = _mm512_permutexvar_epi8(_mm512_loadu_si512(pick), w0);
      const __m512i hi = _mm512_permutexvar_epi8(_mm512_loadu_si512(pick + 64), w0);
      _mm512_storeu_si512(out + 4 * i, _mm512_maddubs_epi16(lo, _mm512_loadu_si512(weights + i)));
      _mm512_storeu_si512(out + 4 * i + 32,
                          _mm512_maddubs_epi16(hi, _mm512_loadu_si512(weights + i + 8)));
    }
    return;
  }
  for (int i = 0; i < n; i += 16) {
    const int base = windows[i / 16];
    const uint32_t* at = row + base;
    auto quarter = [&](int q) BV_AVX512_LAMBDA {
      return shortRow ? _mm512_maskz_loadu_epi32(masks[q], row + 16 * q)
                      : _mm512_loadu_si512(at + 16 * q);
    };
    const uint64_t* wt = weights + i;
    if (base >= 0 && reach[i / 16] != Columns::Whole) {
      // within the window's first half (a picture scaled up, or down by less than half): the
      // bytes of the texel pairs picked straight out of it
      const __m512i w0 = quarter(0), w1 = quarter(1);
      const uint8_t* pick = picks + size_t(i / 16) * 128;
      const __m512i lo = _mm512_permutex2var_epi8(w0, _mm512_loadu_si512(pick), w1);
      const __m512i hi = _mm512_permutex2var_epi8(w0, _mm512_loadu_si512(pick + 64), w1);
      _mm512_storeu_si512(out + 4 * i, _mm512_maddubs_epi16(lo, _mm512_loadu_si512(wt)));
      _mm512_storeu_si512(out + 4 * i + 32, _mm512_maddubs_epi16(hi, _mm512_loadu_si512(wt + 8)));
      continue;
    }
    const __m512i li = _mm512_loadu_si512(left + i);
    const __m512i ri = _mm512_loadu_si512(right + i);
    __m512i l, r;
    if (base >= 0) {
      // all four quarters of the window, where the step reads beyond its first half
      const __m512i w0 = quarter(0), w1 = quarter(1);
      l = _mm512_permutex2var_epi32(w0, li, w1);
      r = _mm512_permutex2var_epi32(w0, ri, w1);
      const __m512i w2 = quarter(2), w3 = quarter(3);
      l = _mm512_mask_blend_epi32(_mm512_test_epi32_mask(li, upper), l,
                                  _mm512_permutex2var_epi32(w2, li, w3));
      r = _mm512_mask_blend_epi32(_mm512_test_epi32_mask(ri, upper), r,
                                  _mm512_permutex2var_epi32(w2, ri, w3));
    } else {
      l = _mm512_i32gather_epi32(li, row, 4);
      r = _mm512_i32gather_epi32(ri, row, 4);
    }
    _mm512_storeu_si512(out + 4 * i,
                        _mm512_maddubs_epi16(_mm512_unpacklo_epi8(l, r), _mm512_loadu_si512(wt)));
    _mm512_storeu_si512(out + 4 * i + 32, _mm512_maddubs_epi16(_mm512_unpackhi_epi8(l, r),
                                                               _mm512_loadu_si512(wt + 8)));
  }
}

template <RowMix::Kind K>
BV_AVX512_LAMBDA inline __m512i mixWords(__m512i a, __m512i b, __m512i factor) {
  using Kind = RowMix::Kind;
  if constexpr (K == Kind::One) return _mm512_srli_epi16(a, kWeightBits);
  if constexpr (K == Kind::Low)
    return _mm512_srli_epi16(_mm512_add_epi16(a, _mm512_mulhi_epi16(_mm512_sub_epi16(b, a), factor)),
                             kWeightBits);
  if constexpr (K == Kind::Half) return _mm512_srli_epi16(_mm512_add_epi16(a, b), kWeightBits + 1);
  return _mm512_srli_epi16(_mm512_add_epi16(b, _mm512_mulhi_epi16(_mm512_sub_epi16(a, b), factor)),
                           kWeightBits);
}

BV_AVX512 void mixRowsAvx512(const Rows& r, int n) {
  withKinds(r, [&]<RowMix::Kind K0, RowMix::Kind K1, bool Two>(int16_t m0, int16_t m1) BV_AVX512 {
    const __m512i f0 = _mm512_set1_epi16(m0), f1 = _mm512_set1_epi16(m1);
    // in registers: a store through the rows could alias the fields of `r` and `n`
    const uint16_t* const a = r.a;
    const uint16_t* const b = r.b;
    uint32_t* const out0 = r.out[0];
    uint32_t* const out1 = r.out[1];
    const int count = n;
    // the pixels i to i + 16 of each row, handed to `put`
    auto step = [&](int i, auto&& put) BV_AVX512_LAMBDA {
      const __m512i alo = _mm512_loadu_si512(a + 4 * i);
      const __m512i ahi = _mm512_loadu_si512(a + 4 * i + 32);
      const __m512i blo = _mm512_loadu_si512(b + 4 * i);
      const __m512i bhi = _mm512_loadu_si512(b + 4 * i + 32);
      put(out0 + i, _mm512_packus_epi16(mixWords<K0>(alo, blo, f0), mixWords<K0>(ahi, bhi, f0)));
      if constexpr (Two)
        put(out1 + i, _mm512_packus_epi16(mixWords<K1>(alo, blo, f1), mixWords<K1>(ahi, bhi, f1)));
    };
    int i = 0;
    for (; i + 16 <= count; i += 16)
      step(i, [](uint32_t* to, __m512i p) BV_AVX512_LAMBDA { _mm512_storeu_si512(to, p); });
    if (i < count) {
      const __mmask16 tail = __mmask16((1u << (count - i)) - 1);
      step(i, [&](uint32_t* to, __m512i p) BV_AVX512_LAMBDA {
        _mm512_mask_storeu_epi32(to, tail, p);
      });
    }
  });
}

#pragma GCC diagnostic pop

#undef BV_AVX2
#undef BV_AVX2_INLINE
#undef BV_AVX512
#undef BV_AVX512_LAMBDA

#elif defined(__aarch64__)

void mixRowNeon(const Columns& k, const uint32_t* row, int, uint16_t* out, int n) {
  for (int i = 0; i < n; i += 4) {
    const int32_t* li = k.left.data() + i;
    const int32_t* ri = k.right.data() + i;
    uint32x4_t l = vdupq_n_u32(row[li[0]]), r = vdupq_n_u32(row[ri[0]]);
    l = vsetq_lane_u32(row[li[1]], l, 1);
    l = vsetq_lane_u32(row[li[2]], l, 2);
    l = vsetq_lane_u32(row[li[3]], l, 3);
    r = vsetq_lane_u32(row[ri[1]], r, 1);
    r = vsetq_lane_u32(row[ri[2]], r, 2);
    r = vsetq_lane_u32(row[ri[3]], r, 3);
    // the weight bytes alternate left, right: split into each texel's own
    const uint8x16x2_t w = vld2q_u8(reinterpret_cast<const uint8_t*>(k.weights.data() + i));
    const uint8x16_t lb = vreinterpretq_u8_u32(l), rb = vreinterpretq_u8_u32(r);
    vst1q_u16(out + 4 * i, vmlal_u8(vmull_u8(vget_low_u8(lb), vget_low_u8(w.val[0])),
                                    vget_low_u8(rb), vget_low_u8(w.val[1])));
    vst1q_u16(out + 4 * i + 8, vmlal_high_u8(vmull_high_u8(lb, w.val[0]), rb, w.val[1]));
  }
}

// the high half of the product, as x86's signed multiply-high gives it: exact, rounded down
inline uint16x8_t mulHighNeon(uint16x8_t d, int16_t f) {
  int32x4_t lo = vmull_n_s16(vget_low_s16(vreinterpretq_s16_u16(d)), f);
  int32x4_t hi = vmull_high_n_s16(vreinterpretq_s16_u16(d), f);
  return vreinterpretq_u16_s16(vcombine_s16(vshrn_n_s32(lo, 16), vshrn_n_s32(hi, 16)));
}

template <RowMix::Kind K>
inline uint16x8_t mixWordsNeon(uint16x8_t a, uint16x8_t b, int16_t factor) {
  using Kind = RowMix::Kind;
  if constexpr (K == Kind::One) return vshrq_n_u16(a, kWeightBits);
  if constexpr (K == Kind::Low)
    return vshrq_n_u16(vaddq_u16(a, mulHighNeon(vsubq_u16(b, a), factor)), kWeightBits);
  if constexpr (K == Kind::Half) return vshrq_n_u16(vaddq_u16(a, b), kWeightBits + 1);
  return vshrq_n_u16(vaddq_u16(b, mulHighNeon(vsubq_u16(a, b), factor)), kWeightBits);
}

void mixRowsNeon(const Rows& r, int n) {
  withKinds(r, [&]<RowMix::Kind K0, RowMix::Kind K1, bool Two>(int16_t f0, int16_t f1) {
    // in registers: a store through the rows could alias the fields of `r` and `n`
    const uint16_t* const a = r.a;
    const uint16_t* const b = r.b;
    uint32_t* const out0 = r.out[0];
    uint32_t* const out1 = r.out[1];
    const int count = n;
    auto put = [&](uint32_t* to, int i, uint16x8_t lo, uint16x8_t hi) {
      const uint32x4_t p = vreinterpretq_u32_u8(vcombine_u8(vmovn_u16(lo), vmovn_u16(hi)));
      if (i + 4 <= count) {
        vst1q_u32(to + i, p);
      } else {
        uint32_t last[4];
        vst1q_u32(last, p);
        std::memcpy(to + i, last, size_t(count - i) * 4);
      }
    };
    for (int i = 0; i < count; i += 4) {
      const uint16x8_t alo = vld1q_u16(a + 4 * i), ahi = vld1q_u16(a + 4 * i + 8);
      const uint16x8_t blo = vld1q_u16(b + 4 * i), bhi = vld1q_u16(b + 4 * i + 8);
      put(out0, i, mixWordsNeon<K0>(alo, blo, f0), mixWordsNeon<K0>(ahi, bhi, f0));
      if constexpr (Two)
        put(out1, i, mixWordsNeon<K1>(alo, blo, f1), mixWordsNeon<K1>(ahi, bhi, f1));
    }
  });
}

#endif

void mixRow(Way way, const Columns& k, const uint32_t* row, int width, uint16_t* out, int n) {
  switch (way) {
#if defined(__x86_64__)
    case Way::Avx512: return mixRowAvx512(k, row, width, out, n);
    case Way::Avx2: return mixRowAvx2(k, row, width, out, n);
#elif defined(__aarch64__)
    case Way::Neon: return mixRowNeon(k, row, width, out, n);
#endif
    default: return mixRowPlain(k, row, width, out, n);
  }
}

void mixRowsPlain(const Rows& r, int n) {
  for (int j = 0; j < r.count; ++j)
    mixRowsPlain(r.a, r.b == r.a ? nullptr : r.b, r.weight[j], r.out[j], n);
}

// writes exactly n pixels a row (the mixed rows are padded to whole steps)
void mixRows(Way way, const Rows& rows, int n) {
  switch (way) {
#if defined(__x86_64__)
    case Way::Avx512: return mixRowsAvx512(rows, n);
    case Way::Avx2: return mixRowsAvx2(rows, n);
#elif defined(__aarch64__)
    case Way::Neon: return mixRowsNeon(rows, n);
#endif
    default: return mixRowsPlain(rows, n);
  }
}

// the source row j mixed, from the two kept (a scaled-up picture's target rows share them);
// the row `keep` stays among them
const uint16_t* mixedRowOf(Work& k, Way way, const Pixels& src, int j, int keep) {
  if (k.mixedRow[0] == j) return k.mixed[0].data();
  if (k.mixedRow[1] == j) return k.mixed[1].data();
  const int s = k.mixedRow[0] == keep ? 1 : 0;
  mixRow(way, *k.columns, src.data + size_t(j) * size_t(src.stride), src.width,
         k.mixed[s].data(), int(k.columns->left.size()));
  k.mixedRow[s] = j;
  return k.mixed[s].data();
}

// The samples of the box row by row: row i's go to `outFor(i)`, and `done(i)` is called once
// they are there. Two rows may be written before either is done.
template <class Out, class Done>
bool sampleRows(const Pixels& src, const UprightMap& m, int x0, int y0, int x1, int y1,
                UprightPath path, Out&& outFor, Done&& done) {
  if (x1 <= x0 || y1 <= y0 || src.width <= 0 || src.height <= 0) return true;
  const Way way = wayFor(path);
  if (way == Way::None) return false;
  thread_local Work work;
  Work& k = work;
  if (!prepare(k, src, m, x0, y0, x1, y1, way)) return false;
  const int n = x1 - x0, h = y1 - y0;
  // Source rows are read once each, over a few kilobytes, and a row's pages are new to the
  // processor's own prefetching: the rows a few target rows on are asked for ahead
  constexpr int kAhead = 3;
  const Columns& c = *k.columns;
  const size_t texels = size_t(c.last - c.first + 1);
  int asked = -1;
  auto ask = [&](int row) {
    if (row == asked) return;
    asked = row;
    const char* p = reinterpret_cast<const char*>(src.data + size_t(row) * size_t(src.stride) +
                                                  size_t(c.first));
    for (size_t b = 0; b < texels * 4; b += 64) __builtin_prefetch(p + b);
  };
  for (int i = 0; i < h;) {
    const int top = k.top[size_t(i)], bottom = k.bottom[size_t(i)];
    const uint32_t w = k.rowWeight[size_t(i)];
    const uint16_t* a = mixedRowOf(k, way, src, top, w ? bottom : top);
    const uint16_t* b = w ? mixedRowOf(k, way, src, bottom, top) : a;
    if (k.pairsNext[size_t(i)]) {
      if (i + kAhead < h) ask(k.bottom[size_t(i + kAhead)]);
      if (i + kAhead + 1 < h) ask(k.bottom[size_t(i + kAhead + 1)]);
      mixRows(way, {a, b, {w, k.rowWeight[size_t(i + 1)]}, {outFor(i), outFor(i + 1)}, 2}, n);
      done(i);
      done(i + 1);
      i += 2;
    } else {
      if (i + kAhead < h) ask(k.bottom[size_t(i + kAhead)]);
      mixRows(way, {a, b, {w, 0}, {outFor(i), nullptr}, 1}, n);
      done(i);
      ++i;
    }
  }
  return true;
}

}  // namespace

bool sampleUpright(const Pixels& source, const UprightMap& map, uint32_t* out, int outStride,
                   int x0, int y0, int x1, int y1, UprightPath path) {
  return sampleRows(
      source, map, x0, y0, x1, y1, path,
      [&](int i) { return out + size_t(i) * size_t(outStride); }, [](int) {});
}

bool drawUpright(const Pixels& source, const UprightMap& map, Pixels& target, int x0, int y0,
                 int x1, int y1, Strength strength, Blend blend, UprightPath path) {
  thread_local std::vector<uint32_t> lines[2];
  for (auto& line : lines) line.resize(size_t(std::max(0, x1 - x0)));
  const Path blends = path == UprightPath::Plain ? Path::Plain : Path::Fastest;
  // the target's rows were written long before (the picture below was drawn whole first) and
  // are read a row at a time here: the rows a few on are asked for ahead
  constexpr int kAhead = 2;
  return sampleRows(
      source, map, x0, y0, x1, y1, path, [&](int i) { return lines[i % 2].data(); },
      [&](int i) {
        uint32_t* row = target.data + size_t(y0 + i) * size_t(target.stride) + size_t(x0);
        if (i + kAhead < y1 - y0)
          for (int x = 0; x < x1 - x0; x += 16)
            __builtin_prefetch(row + size_t(kAhead) * size_t(target.stride) + size_t(x), 1);
        blendPixels(lines[i % 2].data(), 0, row, 0, x1 - x0, 1, strength, blend, blends);
      });
}

}  // namespace bv::sampling
