// Compositor-private: an upright picture (scaled and moved, never turned) sampled bilinearly with
// its edge pixels repeated, giving exactly the pixels pixman's bilinear filter gives for it.
//
// The filter is separable in whole numbers: each channel is the sum of the four texels times
// products of 7-bit weights, divided by 16384 and rounded down, so the texel pairs of a source
// row are mixed once (a scaled-up picture reuses each such row for several target rows) and
// then pairs of rows are mixed per target row. For a scale and a shift, where a target column
// samples depends on neither the row nor where the box drawn starts, so a table of columns and
// one of rows serve the whole box.
#pragma once

#include <cstdint>

#include "engine/render/AffineSampler.h"

namespace bv::sampling {

// where target pixels sample the source: column x at u0 + x * du, row y at v0 + y * dv, in
// 16.16 with texel centres on whole numbers (pixman's positions less half a texel)
struct UprightMap {
  int64_t u0 = 0, v0 = 0;
  int64_t du = 0, dv = 0;
};

// Fastest: the widest the processor has (AVX-512 with its byte permutes, else AVX2, NEON on ARM).
// Narrow: no wider than 256 bits (AVX2 where Fastest would take AVX-512; Fastest elsewhere).
// Plain: one pixel at a time, the reference the others are held to.
// All give the same pixels. Where the processor has none of the wide ways, Fastest and Narrow
// sample nothing and return false (pixman, which the caller has at hand, is faster than Plain).
enum class UprightPath { Fastest, Narrow, Plain };

// The samples for target pixels [x0, x1) x [y0, y1) written as they are to `out` (the box's
// first pixel; rows `outStride` pixels apart). False, writing nothing, when a position lies
// outside what 16.16 in 32 bits holds (where pixman would not sample either), or when the path
// asked for is not on this machine.
bool sampleUpright(const Pixels& source, const UprightMap& map, uint32_t* out, int outStride,
                   int x0, int y0, int x1, int y1, UprightPath path = UprightPath::Fastest);

// The samples blended onto target pixels [x0, x1) x [y0, y1) (inside the target), each
// multiplied by `strength` first, as blendPixels blends them. False as sampleUpright.
bool drawUpright(const Pixels& source, const UprightMap& map, Pixels& target, int x0, int y0,
                 int x1, int y1, Strength strength, Blend blend,
                 UprightPath path = UprightPath::Fastest);

}  // namespace bv::sampling
