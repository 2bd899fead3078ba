// The one-pass sampler of tilted pictures against a plain double-precision bilinear reference,
// over a sweep of angles, scales, opacities and blends; and its eight-at-a-time path against
// its one-at-a-time path, which must agree exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "PixelTestUtil.h"
#include "engine/render/AffineSampler.h"
#include "engine/render/PixelBounds.h"

using namespace bv;
using namespace rt;

namespace {

// a picture with hard edges, soft alpha and a transparent hole
std::vector<uint32_t> testPicture(int w, int h) {
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t a = uint32_t(40 + (x * 37 + y * 11) % 216);
      if ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < 4) a = 0;
      uint32_t r = a * uint32_t(x * 255 / std::max(1, w - 1)) / 255;
      uint32_t g = a * uint32_t(y * 255 / std::max(1, h - 1)) / 255;
      uint32_t b = a / 2;
      px[size_t(y) * size_t(w) + size_t(x)] = argb(a, r, g, b);
    }
  return px;
}

// target pixels to source pixels: a sw x sh picture turned by `angle` degrees and scaled about
// its centre, which lands on (cx, cy) of the target
void turnedAbout(double angle, double scale, double sw, double sh, double cx, double cy,
                 double out[6]) {
  const double rad = angle * std::numbers::pi / 180, inv = 1 / scale;
  const double a = std::cos(rad) * inv, b = -std::sin(rad) * inv, c = std::sin(rad) * inv,
               d = std::cos(rad) * inv;
  const double m[6] = {a, b, c, d, sw / 2 - (a * cx + c * cy), sh / 2 - (b * cx + d * cy)};
  std::copy_n(m, 6, out);
}

uint32_t channel(uint32_t p, int shift) { return p >> shift & 0xff; }

// bilinear at texel-centre coordinates (u, v), transparent outside, then blended
uint32_t reference(const std::vector<uint32_t>& src, int w, int h, double u, double v,
                   uint32_t below, const double strength[4], sampling::Blend blend,
                   sampling::Edge edge) {
  int x0 = int(std::floor(u)), y0 = int(std::floor(v));
  double fx = u - x0, fy = v - y0;
  auto texel = [&](int x, int y) -> uint32_t {
    if (edge == sampling::Edge::Clamp) {
      x = std::clamp(x, 0, w - 1);
      y = std::clamp(y, 0, h - 1);
    }
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return src[size_t(y) * size_t(w) + size_t(x)];
  };
  double s[4];
  for (int k = 0; k < 4; ++k) {
    int shift = k * 8;
    double top = channel(texel(x0, y0), shift) * (1 - fx) + channel(texel(x0 + 1, y0), shift) * fx;
    double bot =
        channel(texel(x0, y0 + 1), shift) * (1 - fx) + channel(texel(x0 + 1, y0 + 1), shift) * fx;
    s[k] = (top * (1 - fy) + bot * fy) * strength[k];
  }
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    double d = channel(below, k * 8);
    double v2 = blend == sampling::Blend::Add ? s[k] + d : s[k] + d * (1 - s[3] / 255.0);
    out |= uint32_t(std::clamp(std::lround(v2), 0L, 255L)) << (k * 8);
  }
  return out;
}

struct Shot {
  double angle, scale;
  sampling::Strength strength;  // premultiplied tint and opacity
  sampling::Blend blend;
  sampling::Edge edge = sampling::Edge::Clear;
};

}  // namespace

TEST(TiltedSampler, MatchesABilinearReferenceAndBothPathsAgree) {
  const int sw = 23, sh = 17, tw = 64, th = 64;
  std::vector<uint32_t> src = testPicture(sw, sh);
  sampling::Pixels source{src.data(), sw, sh, sw};
  std::vector<Shot> shots;
  for (double angle = 3; angle < 360; angle += 29)
    for (double scale : {0.7, 1.0, 2.3})
      shots.push_back(
          {angle, scale, {}, angle < 180 ? sampling::Blend::Over : sampling::Blend::Add});
  shots.push_back({45, 1.5, {128, 128, 128, 128}, sampling::Blend::Over});
  shots.push_back({200, 1.5, {64, 64, 64, 64}, sampling::Blend::Add});
  shots.push_back({70, 1.2, {255, 40, 0, 255}, sampling::Blend::Over});  // tinted orange
  shots.push_back({130, 0.8, {20, 100, 90, 120}, sampling::Blend::Add});
  // quarter turns keep their edge pixels
  shots.push_back({90, 2.1, {}, sampling::Blend::Over, sampling::Edge::Clamp});
  shots.push_back({270, 0.9, {200, 200, 200, 200}, sampling::Blend::Add, sampling::Edge::Clamp});

  for (const Shot& shot : shots) {
    const sampling::Strength& k = shot.strength;
    SCOPED_TRACE(::testing::Message()
                 << "angle " << shot.angle << " scale " << shot.scale << " strength " << int(k.r)
                 << "," << int(k.g) << "," << int(k.b) << "," << int(k.a));
    // the picture's centre on the target's centre, turned and scaled about it
    double toSource[6];
    turnedAbout(shot.angle, shot.scale, sw, sh, tw / 2.0, th / 2.0, toSource);
    std::vector<uint32_t> below(size_t(tw) * size_t(th));
    for (size_t i = 0; i < below.size(); ++i) below[i] = argb(255, uint32_t(i % 200), 90, 30);
    std::vector<uint32_t> fast = below, eight = below, plain = below;
    sampling::Pixels fastTarget{fast.data(), tw, th, tw}, eightTarget{eight.data(), tw, th, tw},
        plainTarget{plain.data(), tw, th, tw};
    sampling::drawTilted(source, toSource, fastTarget, 0, 0, tw, th, k, shot.blend, shot.edge);
    sampling::drawTilted(source, toSource, eightTarget, 0, 0, tw, th, k, shot.blend, shot.edge,
                         sampling::Path::Eight);
    sampling::drawTilted(source, toSource, plainTarget, 0, 0, tw, th, k, shot.blend, shot.edge,
                         sampling::Path::Plain);
    ASSERT_EQ(eight, plain);
    const double strength[4] = {k.b / 255.0, k.g / 255.0, k.r / 255.0, k.a / 255.0};
    int off = 0;
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        size_t i = size_t(y) * size_t(tw) + size_t(x);
        ASSERT_EQ(fast[i], plain[i]) << x << "," << y;
        double u = toSource[0] * (x + 0.5) + toSource[2] * (y + 0.5) + toSource[4] - 0.5;
        double v = toSource[1] * (x + 0.5) + toSource[3] * (y + 0.5) + toSource[5] - 0.5;
        uint32_t want = reference(src, sw, sh, u, v, below[i], strength, shot.blend, shot.edge);
        off += !pixelNear(fast[i], want, 4);
      }
    EXPECT_EQ(off, 0);
  }
}

// Small pictures (particles) sample near their edges in most groups of pixels: every way of
// sampling them gives the pixels of the one-by-one path, at the narrowest sizes the faster
// ways take, turned every way, edges clear or repeated, over a box that starts anywhere.
TEST(TiltedSampler, SmallPicturesDrawTheSamePixelsEveryWay) {
  struct Size {
    int w, h;
  };
  const int tw = 48, th = 48;
  int shots = 0;
  for (Size size : {Size{2, 2}, Size{2, 9}, Size{7, 2}, Size{5, 5}, Size{18, 30}}) {
    // soft alpha, and a clear texel where there is room for one
    std::vector<uint32_t> src(size_t(size.w) * size_t(size.h));
    for (int y = 0; y < size.h; ++y)
      for (int x = 0; x < size.w; ++x) {
        const uint32_t a = (x == 1 && y == 1 && size.w > 2 && size.h > 2) ? 0 : 60 + (x * 53 + y * 31) % 196;
        src[size_t(y) * size_t(size.w) + size_t(x)] = argb(a, a * uint32_t(x % 3) / 2, a / 3, a);
      }
    sampling::Pixels source{src.data(), size.w, size.h, size.w};
    for (double angle = 11; angle < 360; angle += 37)
      for (double scale : {0.6, 1.7, 4.5})
        for (sampling::Edge edge : {sampling::Edge::Clear, sampling::Edge::Clamp}) {
          SCOPED_TRACE(::testing::Message() << size.w << "x" << size.h << " angle " << angle
                                            << " scale " << scale << " clamped "
                                            << (edge == sampling::Edge::Clamp));
          // off the target's centre by a fraction, so edges fall between pixels
          double toSource[6];
          turnedAbout(angle, scale, size.w, size.h, tw / 2.0 + 0.3, th / 2.0 - 0.2, toSource);
          const sampling::Strength strength =
              shots % 3 == 0 ? sampling::Strength{} : sampling::Strength{200, 90, 40, 210};
          const sampling::Blend blend = shots % 2 ? sampling::Blend::Add : sampling::Blend::Over;
          const int x0 = shots % 5, y0 = shots % 7;
          ++shots;
          std::vector<uint32_t> below(size_t(tw) * th);
          for (size_t i = 0; i < below.size(); ++i) below[i] = argb(200, uint32_t(i % 150), 60, 20);
          std::vector<uint32_t> plain = below;
          sampling::Pixels plainT{plain.data(), tw, th, tw};
          sampling::drawTilted(source, toSource, plainT, x0, y0, tw, th, strength, blend, edge,
                               sampling::Path::Plain);
          EXPECT_NE(plain, below);
          for (sampling::Path path : {sampling::Path::Fastest, sampling::Path::Eight}) {
            std::vector<uint32_t> fast = below;
            sampling::Pixels fastT{fast.data(), tw, th, tw};
            sampling::drawTilted(source, toSource, fastT, x0, y0, tw, th, strength, blend, edge,
                                 path);
            ASSERT_EQ(fast, plain) << (path == sampling::Path::Eight ? "eight lanes" : "fastest");
          }
        }
  }
}

TEST(TiltedSampler, DrawsOnlyInsideItsBox) {
  const int sw = 12, sh = 12, tw = 40, th = 40;
  std::vector<uint32_t> src(size_t(sw) * sh, kWhite);
  sampling::Pixels source{src.data(), sw, sh, sw};
  std::vector<uint32_t> target(size_t(tw) * th, 0);
  sampling::Pixels t{target.data(), tw, th, tw};
  // a turned picture centred on the target, drawn into its left half only
  double r = std::numbers::pi / 5, a = std::cos(r) * 0.5, b = -std::sin(r) * 0.5,
         c = std::sin(r) * 0.5, d = std::cos(r) * 0.5;
  double toSource[6] = {a, b, c, d, 6 - (a * 20 + c * 20), 6 - (b * 20 + d * 20)};
  sampling::drawTilted(source, toSource, t, 0, 0, 20, 40, {}, sampling::Blend::Over);
  int left = 0, right = 0;
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) (x < 20 ? left : right) += target[size_t(y) * tw + size_t(x)] != 0;
  EXPECT_GT(left, 100);
  EXPECT_EQ(right, 0);
  EXPECT_EQ(target[size_t(20) * tw + 19], kWhite);  // inside the picture, full strength
  EXPECT_EQ(target[0], 0u);                         // the box's corner stays clear
}

// The bounds a turned picture's damage and drawing keep to, from the diagonals of its pixels
// that show: every pixel the sampler changes inside the turned rectangle's bounds (the part a
// compositor ever drew of it) lies inside them. Shapes
// whose clear corners differ, turned and scaled every way, whole or a part of the stored pixels.
TEST(TiltedSampler, ChangesNothingOutsideTheReachOfItsShowingPixels) {
  struct Shape {
    const char* name;
    int w, h;
    bool (*shows)(int x, int y, int w, int h);
  };
  const Shape shapes[] = {
      {"disc", 31, 31,
       [](int x, int y, int w, int h) {
         double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0;
         return dx * dx + dy * dy < 14.0 * 14.0;
       }},
      {"off-centre blob", 27, 19,
       [](int x, int y, int, int) { return (x - 20) * (x - 20) + (y - 5) * (y - 5) < 30; }},
      {"diagonal line", 24, 24, [](int x, int y, int, int) { return x == y; }},
      {"one corner pixel", 16, 12, [](int x, int y, int, int) { return x == 15 && y == 0; }},
      {"full", 9, 14, [](int, int, int, int) { return true; }},
  };
  const int tw = 160, th = 160;  // room for the largest turned shape
  for (const Shape& shape : shapes) {
    std::vector<uint32_t> px(size_t(shape.w) * size_t(shape.h));
    for (int y = 0; y < shape.h; ++y)
      for (int x = 0; x < shape.w; ++x)
        if (shape.shows(x, y, shape.w, shape.h))
          px[size_t(y) * size_t(shape.w) + size_t(x)] = argb(255, 255, uint32_t(x * 9 % 256), 40);
    Texture tex(shape.w, shape.h, {0, 0, shape.w, shape.h}, px);
    const Texture::Diagonals& reach = tex.diagonals();
    // the whole picture, and a part of it starting inside (a cropped frame)
    struct Part {
      int ox, oy, w, h;
    };
    for (Part part : {Part{0, 0, shape.w, shape.h}, Part{3, 2, shape.w - 5, shape.h - 4}})
      for (double angle = 0; angle < 360; angle += 17)
        for (double scale : {0.6, 1.0, 2.7}) {
          SCOPED_TRACE(::testing::Message() << shape.name << " part at " << part.ox << ","
                                            << part.oy << " angle " << angle << " scale " << scale);
          const double r = angle * std::numbers::pi / 180;
          // source pixels to target pixels: turned and scaled about the target's centre
          compositing::Affine m{std::cos(r) * scale, std::sin(r) * scale, -std::sin(r) * scale,
                                std::cos(r) * scale, 0, 0};
          double cx, cy;
          m.apply(part.w / 2.0, part.h / 2.0, cx, cy);
          m.tx = tw / 2.0 - cx + 0.3;
          m.ty = th / 2.0 - cy - 0.2;
          double toSource[6];
          compositing::inverseOf(m, toSource);
          std::vector<uint32_t> target(size_t(tw) * th, 0);
          sampling::Pixels source{px.data() + size_t(part.oy) * size_t(shape.w) + size_t(part.ox),
                                  part.w, part.h, shape.w};
          sampling::Pixels t{target.data(), tw, th, tw};
          sampling::drawTilted(source, toSource, t, 0, 0, tw, th, {}, sampling::Blend::Over);
          const compositing::Box box =
              compositing::reachOf(m, part.w, part.h, reach, part.ox, part.oy);
          const compositing::Box rect =
              compositing::boundsOf(m, part.w, part.h) & compositing::Box{0, 0, tw, th};
          int outside = 0, changed = 0;
          for (int y = rect.y0; y < rect.y1; ++y)
            for (int x = rect.x0; x < rect.x1; ++x) {
              if (target[size_t(y) * tw + size_t(x)] == 0) continue;
              ++changed;
              outside += x < box.x0 || x >= box.x1 || y < box.y0 || y >= box.y1;
            }
          EXPECT_EQ(outside, 0) << "of " << changed << " changed pixels; box " << box.x0 << ","
                                << box.y0 << " to " << box.x1 << "," << box.y1;
        }
  }
  // nothing shows: nothing is reached
  Texture clear(8, 8, {0, 0, 8, 8}, std::vector<uint32_t>(64, 0));
  EXPECT_TRUE(compositing::reachOf({}, 8, 8, clear.diagonals(), 0, 0).empty());
}

// Pictures of one colour at their own coverage, drawn from their alpha alone: every way of
// doing so gives exactly the pixels the one-by-one sampler gives for the full picture, whatever
// the colour, angle, scale, strength, blend and box. Faster ways may decline long steps.
TEST(CoverageSampler, DrawsExactlyThePixelsOfTheFullPicture) {
  struct Colour {
    const char* name;
    uint32_t channels;  // which of red, green, blue equal alpha
  };
  const Colour colours[] = {{"white", 0x00ffffff}, {"black", 0}, {"red", 0x00ff0000},
                            {"cyan", 0x0000ffff}};
  // soft wedges with hard edges, a clear ring, alpha from 1 to 255, the picture's own edge; and
  // the same cut to a disc, whose clear corners are left unvisited
  const int sw = 90, sh = 70;
  std::vector<uint8_t> alpha(size_t(sw) * sh), disc(alpha.size());
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      double dx = x + 0.5 - sw / 2.0, dy = y + 0.5 - sh / 2.0, r = std::hypot(dx, dy);
      double turn = std::atan2(dy, dx) / std::numbers::pi * 8;
      bool wedge = int(std::floor(turn)) % 2 == 0, ring = r > 20 && r < 23;
      const size_t i = size_t(y) * sw + size_t(x);
      alpha[i] = ring ? 0 : uint8_t(wedge ? std::clamp(255 - int(r * 6), 1, 255) : (x + y) % 3 * 40);
      disc[i] = r < 33 ? alpha[i] : 0;
    }
  const int tw = 150, th = 130;
  struct Shot {
    double angle, scale;
    sampling::Strength strength;
    sampling::Blend blend;
    int x0, y0, x1, y1;  // the box drawn
  };
  std::vector<Shot> shots;
  for (double angle = 7; angle < 360; angle += 31)
    for (double scale : {0.45, 0.95, 1.0, 1.69, 3.2})
      shots.push_back({angle, scale, {}, sampling::Blend::Over, 0, 0, tw, th});
  shots.push_back({40, 1.69, {128, 128, 128, 128}, sampling::Blend::Over, 0, 0, tw, th});
  shots.push_back({200, 1.3, {255, 40, 0, 255}, sampling::Blend::Add, 0, 0, tw, th});
  shots.push_back({123, 2.0, {20, 100, 90, 120}, sampling::Blend::Over, 0, 0, tw, th});
  // boxes starting inside the picture, as a redraw of a part draws it
  shots.push_back({33, 1.69, {}, sampling::Blend::Over, 37, 21, 101, 90});
  shots.push_back({290, 2.5, {}, sampling::Blend::Add, 3, 60, 149, 61});

  int fastDrawn = 0;
  // steps of about a texel turned nearer upright than level (a landscape screen's rays): too
  // long down the picture for its own plane's windows, drawn from the swapped plane's
  int steepDrawn = 0, steepShots = 0;
  struct Picture {
    const std::vector<uint8_t>* cover;
    Colour colour;
  };
  std::vector<Picture> pictures;
  for (const auto* cover : {&alpha, &disc})
    for (const Colour& colour : colours) pictures.push_back({cover, colour});
  for (const Picture& picture : pictures) {
    const Colour& colour = picture.colour;
    const std::vector<uint8_t>& cover = *picture.cover;
    std::vector<uint32_t> px(cover.size());
    for (size_t i = 0; i < px.size(); ++i)
      px[i] = uint32_t(cover[i]) << 24 | (cover[i] * 0x010101u & colour.channels);
    sampling::Pixels source{px.data(), sw, sh, sw};
    sampling::Coverage coverage;
    ASSERT_TRUE(sampling::coverageOf(source, coverage)) << colour.name;
    EXPECT_EQ(coverage.channels, colour.channels) << colour.name;
    for (const Shot& shot : shots) {
      SCOPED_TRACE(::testing::Message() << (picture.cover == &disc ? "disc, " : "") << colour.name
                                        << " angle " << shot.angle << " scale "
                                        << shot.scale << " box " << shot.x0 << "," << shot.y0);
      double toSource[6];
      turnedAbout(shot.angle, shot.scale, sw, sh, tw / 2.0, th / 2.0, toSource);
      std::vector<uint32_t> below(size_t(tw) * th);
      for (size_t i = 0; i < below.size(); ++i)
        below[i] = argb(i % 7 == 0 ? 255 : 180, uint32_t(i % 180), 90, 30 + uint32_t(i % 5));
      std::vector<uint32_t> want = below, plain = below, fast = below;
      sampling::Pixels wantT{want.data(), tw, th, tw}, plainT{plain.data(), tw, th, tw},
          fastT{fast.data(), tw, th, tw};
      sampling::drawTilted(source, toSource, wantT, shot.x0, shot.y0, shot.x1, shot.y1,
                           shot.strength, shot.blend, sampling::Edge::Clear, sampling::Path::Plain);
      ASSERT_TRUE(sampling::drawTiltedCoverage(coverage, toSource, plainT, shot.x0, shot.y0,
                                               shot.x1, shot.y1, shot.strength, shot.blend,
                                               sampling::Path::Plain));
      EXPECT_EQ(plain, want) << "one by one";
      const double across = std::abs(toSource[0]), down = std::abs(toSource[1]);
      const bool steep = down > 0.85 && down <= 1.85 && across <= 0.85;
      steepShots += steep;
      if (sampling::drawTiltedCoverage(coverage, toSource, fastT, shot.x0, shot.y0, shot.x1,
                                       shot.y1, shot.strength, shot.blend)) {
        ++fastDrawn;
        steepDrawn += steep;
        EXPECT_EQ(fast, want) << "the fastest way";
      } else {
        EXPECT_EQ(fast, below) << "declined, yet drew";
      }
    }
  }
  ASSERT_GT(steepShots, 0);
#if defined(__aarch64__)
  EXPECT_GT(fastDrawn, 0) << "the fast way never drew";
  EXPECT_EQ(steepDrawn, steepShots) << "steep steps left to the slow way";
#elif defined(__x86_64__)
  if (__builtin_cpu_supports("avx512vbmi")) {
    EXPECT_EQ(steepDrawn, steepShots) << "steep steps left to the slow way";
  }
#endif
}

// A big picture magnified has rows of hundreds of pixels: more groups than one lookup of
// which windows show takes at once, running across the walk's blocks of columns. The fastest
// way still gives the one-by-one sampler's pixels of the full picture, at turns read from one
// window a group, two, and the swapped plane's two.
TEST(CoverageSampler, LongRowsDrawExactlyThePixelsOfTheFullPicture) {
  const int sw = 300, sh = 300, tw = 1100, th = 560;
  // soft rays, clear between them and outside their disc
  std::vector<uint32_t> px(size_t(sw) * sh);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      const double dx = x + 0.5 - sw / 2.0, dy = y + 0.5 - sh / 2.0, r = std::hypot(dx, dy);
      const bool ray = int(std::floor(std::atan2(dy, dx) / std::numbers::pi * 12 + 12)) % 2 == 0;
      const uint32_t a = ray && r < sw / 2.0 ? uint32_t(std::clamp(255 - int(r * 1.6), 1, 255)) : 0;
      px[size_t(y) * sw + size_t(x)] = a * 0x01010101u;
    }
  sampling::Coverage coverage;
  ASSERT_TRUE(sampling::coverageOf({px.data(), sw, sh, sw}, coverage));
  const sampling::Pixels source{px.data(), sw, sh, sw};
  struct Turn {
    double angle, scale;
  };
  const Turn turns[] = {{3, 1.69}, {30, 1.69}, {44, 1.69}, {46, 1.69}, {62, 1.69},
                        {135, 1.69}, {224, 1.69}, {300, 1.69}, {80, 0.95}};
  int fastDrawn = 0;
  for (const Turn& turn : turns) {
    SCOPED_TRACE(::testing::Message() << "angle " << turn.angle << " scale " << turn.scale);
    double toSource[6];
    turnedAbout(turn.angle, turn.scale, sw, sh, tw / 2.0, th / 2.0, toSource);
    std::vector<uint32_t> below(size_t(tw) * th);
    for (size_t i = 0; i < below.size(); ++i)
      below[i] = argb(i % 5 == 0 ? 255 : 200, uint32_t(i % 200), 70, uint32_t(i % 3) * 9);
    std::vector<uint32_t> want = below, fast = below;
    sampling::Pixels wantT{want.data(), tw, th, tw}, fastT{fast.data(), tw, th, tw};
    sampling::drawTilted(source, toSource, wantT, 0, 0, tw, th, {}, sampling::Blend::Over,
                         sampling::Edge::Clear, sampling::Path::Plain);
    if (sampling::drawTiltedCoverage(coverage, toSource, fastT, 0, 0, tw, th, {},
                                     sampling::Blend::Over)) {
      ++fastDrawn;
      EXPECT_EQ(fast, want);
    } else {
      EXPECT_EQ(fast, below) << "declined, yet drew";
    }
  }
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512vbmi")) {
    EXPECT_EQ(fastDrawn, int(std::size(turns)));
  }
#elif defined(__aarch64__)
  EXPECT_EQ(fastDrawn, int(std::size(turns)));
#endif
}

TEST(CoverageSampler, OnlyPicturesOfOneColourAtTheirCoverageHaveOne) {
  struct Case {
    const char* name;
    std::vector<uint32_t> pixels;  // premultiplied, a row of them
    bool has;
  };
  const Case cases[] = {
      {"white and clear", {0, 0xffffffff, 0x80808080, 0x01010101}, true},
      {"black shadow", {0x40000000, 0xff000000, 0}, true},
      {"blue at its alpha", {0x80000080, 0xff0000ff}, true},
      {"a colour below its alpha", {0xff7f7f7f}, false},
      {"white in one, red in another", {0xffffffff, 0xffff0000}, false},
      {"one channel neither alpha nor zero", {0x80808040}, false},
      {"nothing shows", {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> px = c.pixels;
    sampling::Coverage coverage;
    EXPECT_EQ(sampling::coverageOf({px.data(), int(px.size()), 1, int(px.size())}, coverage), c.has)
        << c.name;
  }
}

// The faster ways pass over a group of samples whose window of 8 rows of 16 texels is clear
// without reading it, and read the picture turned over its diagonal where it stands nearer
// upright: both must hold exactly what the picture does, to its last row and column
TEST(CoverageSampler, WindowsAndTheTurnedPlaneHoldWhatThePictureDoes) {
  struct Case {
    const char* name;
    int w, h;
    std::vector<std::pair<int, int>> shown;  // texels that show; all others are clear
  };
  std::vector<Case> cases = {
      {"one texel", 1, 1, {{0, 0}}},
      {"corners of an odd size", 37, 23, {{0, 0}, {36, 0}, {0, 22}, {36, 22}}},
      {"a whole tile", 16, 16, {{15, 15}, {3, 9}}},
      {"a tall strip", 5, 61, {{4, 60}, {2, 30}, {0, 17}}},
  };
  Case scattered{"scattered", 90, 70, {}};
  std::mt19937 rng(5);
  for (int i = 0; i < 60; ++i) scattered.shown.push_back({int(rng() % 90), int(rng() % 70)});
  cases.push_back(scattered);
  constexpr int kB = sampling::Coverage::kBorder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> px(size_t(c.w) * size_t(c.h), 0);
    for (auto [x, y] : c.shown) px[size_t(y) * size_t(c.w) + size_t(x)] = uint32_t(40 + x % 200) * 0x01010101u;
    sampling::Coverage coverage;
    ASSERT_TRUE(sampling::coverageOf({px.data(), c.w, c.h, c.w}, coverage));
    auto alpha = [&](int x, int y) -> int {
      return x < 0 || y < 0 || x >= c.w || y >= c.h ? 0 : int(px[size_t(y) * size_t(c.w) + size_t(x)] >> 24);
    };
    // a plane of w x h texels, texel (x, y) of which is `at(x, y)`, against what it holds
    int wrong = 0;
    auto check = [&](const sampling::Coverage::Plane& plane, int w, int h, auto&& at) {
      for (int y = -kB; y < h + kB; ++y)
        for (int x = -kB; x < w + kB; ++x) {
          bool shows = false;
          for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 16; ++i) shows = shows || at(x + i, y + j) != 0;
          wrong += *plane.at(x, y) != at(x, y);
          wrong += plane.windowClear(x, y) == shows;
        }
    };
    check(coverage.plane, c.w, c.h, alpha);
    check(coverage.across, c.h, c.w, [&](int x, int y) { return alpha(y, x); });
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PlainBlends, BothPathsAgreeWithTheBlendFormulas) {
  // rows of every kind of pixel: clear, opaque, translucent; widths with and without a tail
  auto pixel = [](int i) -> uint32_t {
    switch (i % 5) {
      case 0:
        return 0;
      case 1:
        return kRed;
      case 2:
        return argb(128, 100, 20, 60);
      case 3:
        return argb(255, 10, 200, 30);
      default:
        return argb(uint32_t(i * 7 % 256), 0, uint32_t(i * 7 % 256) / 2, 0);
    }
  };
  struct Case {
    int w;
    sampling::Strength strength;
    sampling::Blend blend;
  } cases[] = {
      {16, {}, sampling::Blend::Over},
      {13, {}, sampling::Blend::Over},
      {5, {128, 128, 128, 128}, sampling::Blend::Over},
      {21, {255, 40, 0, 255}, sampling::Blend::Over},
      {19, {}, sampling::Blend::Add},
      {8, {60, 90, 120, 150}, sampling::Blend::Add},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.w << " blend " << int(c.blend));
    const int h = 3;
    std::vector<uint32_t> src(size_t(c.w) * h), below(size_t(c.w) * h);
    for (size_t i = 0; i < src.size(); ++i) {
      src[i] = pixel(int(i));
      below[i] = argb(255, uint32_t(i * 11 % 256), 77, 200);
    }
    std::vector<uint32_t> fast = below, plain = below;
    sampling::blendPixels(src.data(), c.w, fast.data(), c.w, c.w, h, c.strength, c.blend);
    sampling::blendPixels(src.data(), c.w, plain.data(), c.w, c.w, h, c.strength, c.blend,
                          sampling::Path::Plain);
    const double k[4] = {c.strength.b / 255.0, c.strength.g / 255.0, c.strength.r / 255.0,
                         c.strength.a / 255.0};
    for (size_t i = 0; i < src.size(); ++i) {
      ASSERT_EQ(fast[i], plain[i]) << "pixel " << i;
      uint32_t want = 0;
      double sa = channel(src[i], 24) * k[3];
      for (int ch = 0; ch < 4; ++ch) {
        double s = channel(src[i], ch * 8) * k[ch], d = channel(below[i], ch * 8);
        double v = c.blend == sampling::Blend::Add ? s + d : s + d * (1 - sa / 255.0);
        want |= uint32_t(std::clamp(std::lround(v), 0L, 255L)) << (ch * 8);
      }
      EXPECT_TRUE(pixelNear(fast[i], want, 2)) << "pixel " << i;
    }

    for (uint32_t colour : {kRed, argb(158, 19, 9, 16), 0u}) {
      std::vector<uint32_t> f = below, p = below;
      sampling::blendColour(colour, f.data(), c.w, c.w, h, c.blend);
      sampling::blendColour(colour, p.data(), c.w, c.w, h, c.blend, sampling::Path::Plain);
      EXPECT_EQ(f, p);
    }
  }
}

// Every way of blending gives the plain blend's pixels exactly, whatever lies where: runs of
// clear, opaque and translucent pixels long enough for whole groups of each kind and short
// enough to split them, rows that start anywhere (target and source misaligned with the lanes),
// widths round every group size, each strength and blend
TEST(PlainBlends, EveryPathMatchesThePlainOne) {
  enum class Runs { Clear, Opaque, Translucent, Mixed, Short };
  auto pixelOf = [](Runs runs, int x, int y) -> uint32_t {
    const uint32_t a = uint32_t(1 + (x * 29 + y * 7) % 254);
    const uint32_t soft = argb(a, a * 3 / 4, a / 2, a / 5);
    const uint32_t solid = argb(255, uint32_t(x * 5 % 256), 90, uint32_t(y * 40 % 256));
    switch (runs) {
      case Runs::Clear: return 0;
      case Runs::Opaque: return solid;
      case Runs::Translucent: return soft;
      case Runs::Mixed: {
        // runs of 40: whole groups of one kind, and groups cut between kinds
        const int run = (x + y * 3) / 40 % 3;
        return run == 0 ? 0u : run == 1 ? solid : soft;
      }
      case Runs::Short: {
        const int k = (x * 7 + y) % 5;
        return k < 2 ? 0u : k < 4 ? solid : soft;
      }
    }
    return 0;
  };
  const sampling::Strength strengths[] = {
      {}, {124, 124, 124, 124}, {255, 40, 0, 255}, {60, 90, 120, 150}, {0, 0, 0, 0}};
  const int widths[] = {1, 7, 8, 9, 15, 16, 17, 31, 33, 45, 130};
  const Runs runsOf[] = {Runs::Clear, Runs::Opaque, Runs::Translucent, Runs::Mixed, Runs::Short};
  const int h = 3, stride = 150;
  for (sampling::Blend blend : {sampling::Blend::Over, sampling::Blend::Add})
    for (const sampling::Strength& k : strengths)
      for (Runs runs : runsOf)
        for (int w : widths)
          for (int offset : {0, 3}) {
            SCOPED_TRACE(::testing::Message()
                         << "blend " << int(blend) << " strength " << int(k.r) << "," << int(k.g)
                         << "," << int(k.b) << "," << int(k.a) << " runs " << int(runs)
                         << " width " << w << " offset " << offset);
            std::vector<uint32_t> src(size_t(stride) * h), below(src.size());
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < stride; ++x) {
                src[size_t(y * stride + x)] = pixelOf(runs, x, y);
                below[size_t(y * stride + x)] =
                    argb(uint32_t(120 + x % 136), uint32_t(x * 11 % 120), 77, uint32_t(y * 50));
              }
            // the source and target rows start at different places in their lanes
            const uint32_t* from = src.data() + offset;
            std::vector<uint32_t> plain = below;
            sampling::blendPixels(from, stride, plain.data() + 1 + offset, stride, w, h, k, blend,
                                  sampling::Path::Plain);
            for (sampling::Path path : {sampling::Path::Fastest, sampling::Path::Eight}) {
              std::vector<uint32_t> fast = below;
              sampling::blendPixels(from, stride, fast.data() + 1 + offset, stride, w, h, k,
                                    blend, path);
              ASSERT_EQ(fast, plain) << "path " << int(path);
            }
          }
  // one colour, of every kind, over rows that start anywhere
  for (sampling::Blend blend : {sampling::Blend::Over, sampling::Blend::Add})
    for (uint32_t colour : {kRed, argb(158, 19, 9, 16), argb(1, 1, 0, 0), 0u})
      for (int w : widths) {
        SCOPED_TRACE(::testing::Message() << "colour " << colour << " width " << w);
        std::vector<uint32_t> below(size_t(stride) * h);
        for (size_t i = 0; i < below.size(); ++i)
          below[i] = argb(uint32_t(i % 256), uint32_t(i * 3 % 256), 40, 200);
        std::vector<uint32_t> plain = below;
        sampling::blendColour(colour, plain.data() + 5, stride, w, h, blend, sampling::Path::Plain);
        for (sampling::Path path : {sampling::Path::Fastest, sampling::Path::Eight}) {
          std::vector<uint32_t> fast = below;
          sampling::blendColour(colour, fast.data() + 5, stride, w, h, blend, path);
          ASSERT_EQ(fast, plain) << "path " << int(path);
        }
      }
}
