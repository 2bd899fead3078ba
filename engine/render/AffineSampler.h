// Compositor-private: a tilted picture sampled bilinearly and blended straight into the target
// in one pass, a row span at a time; and the plain blends of pixels and of one colour, eight
// pixels at a time where the processor can. Each row visits only the pixels the picture can reach
// (a turned picture fills about half of its bounding box) and skips transparent neighbourhoods.
// Outside the picture samples are transparent, so its edges fade over one pixel, or they repeat
// its edge pixels (a quarter-turned background keeps a solid border, as an upright one does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Texture.h"

namespace bv::sampling {

// bilinear weights of 7 bits, as pixman's filter takes them from 16.16 positions: every sampler
// here does its sums with these, so every machine and path draws the same pixels
constexpr int kWeightBits = 7;
constexpr int kWeightOne = 1 << kWeightBits;

struct Pixels {
  uint32_t* data;  // premultiplied ARGB32
  int width, height;
  int stride;  // pixels from one row to the next
};

enum class Blend { Over, Add };
enum class Edge { Clear, Clamp };

// what each channel of a sample is multiplied by (x / 255): the premultiplied tint colour and
// the opacity; all 255 draws the picture as it is
struct Strength {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool full() const { return (r & g & b & a) == 255; }
};
// eight pixels at a time where the processor can (AVX2; the plain blends and the tilted
// sampler sixteen with AVX-512), or one by one; every way gives the same pixels, so the others
// only serve to check that. Eight: no wider than eight lanes where wider ones are there (the
// coverage sampler draws it as Plain).
enum class Path { Fastest, Eight, Plain };

// `toSource` maps target pixel coordinates to source pixel coordinates (a, b, c, d, tx, ty as
// in AffineTransform; pixel centres sit at +0.5). Draws inside target pixels [x0, x1) x [y0, y1).
void drawTilted(const Pixels& source, const double toSource[6], Pixels& target, int x0, int y0,
                int x1, int y1, Strength strength, Blend blend, Edge edge = Edge::Clear,
                Path path = Path::Fastest);

// A picture whose pixels are all one colour at their own coverage: each of red, green and blue
// equal to the pixel's alpha, or zero, the same way in every pixel (white rays, black shadows).
// Its alpha alone, with a clear border, samples in a fraction of the time and gives exactly the
// pixels drawTilted gives for the picture.
struct Coverage {
  // clear texels round the picture: the neighbours of its edge, and the reads past it of a
  // segment's last group, whose lanes run on to sixteen
  static constexpr int kBorder = 32;
  // the alpha of a picture with its clear border, and a bit for each of its texels: set where
  // the window of 8 rows of 16 texels from it holds a texel that shows (a group of samples whose
  // window is clear draws nothing, and is passed over without reading it: the gaps between rays)
  struct Plane {
    std::vector<uint8_t> alpha, shows;
    int stride = 0;
    const uint8_t* at(int x, int y) const {
      return alpha.data() + size_t(y + kBorder) * size_t(stride) + size_t(x + kBorder);
    }
    bool windowClear(int x, int y) const {
      const size_t i = size_t(y + kBorder) * size_t(stride) + size_t(x + kBorder);
      return (shows[i >> 3] >> (i & 7) & 1) == 0;
    }
  };
  // the picture's alpha, and the same with rows and columns swapped: a picture turned nearer
  // upright than level is read down the columns of the one and along the rows of the other,
  // whichever keeps a group of samples within one window
  Plane plane, across;
  int width = 0, height = 0;
  uint32_t channels = 0;  // the colour channels that equal alpha: 0x00ffffff white, 0 black
  // how far the texels that show reach along the diagonals: rows are walked only where these
  // can be reached (a turned disc leaves its rectangle's corners unvisited)
  Texture::Diagonals reach;
  const uint8_t* at(int x, int y) const { return plane.at(x, y); }
  size_t bytes() const {
    return plane.alpha.capacity() + plane.shows.capacity() + across.alpha.capacity() +
           across.shows.capacity();
  }
};
// the picture's coverage into `out`; false when some pixel is not the colour at its alpha
bool coverageOf(const Pixels& source, Coverage& out);
// draws what drawTilted draws with Edge::Clear, from the coverage alone; false, drawing nothing,
// when no fast way takes steps this long on this machine (drawTilted draws the picture then).
// Path::Plain always draws, one pixel at a time.
bool drawTiltedCoverage(const Coverage& source, const double toSource[6], Pixels& target, int x0,
                        int y0, int x1, int y1, Strength strength, Blend blend,
                        Path path = Path::Fastest);

// the source's pixels blended 1:1 onto w x h target pixels (whole-pixel shifts and resampled
// copies), each scaled by `strength` first
void blendPixels(const uint32_t* source, int sourceStride, uint32_t* target, int targetStride,
                 int w, int h, Strength strength, Blend blend, Path path = Path::Fastest);

// one premultiplied colour blended onto w x h target pixels
void blendColour(uint32_t colour, uint32_t* target, int targetStride, int w, int h, Blend blend,
                 Path path = Path::Fastest);

}  // namespace bv::sampling
