// The upright sampler against pixman's bilinear filter with its edges repeated, pixel for pixel:
// the samples as they are (resampled copies, opaque pictures) and blended with an opacity, a tint,
// over or added (direct draws, which pixman drew through a mask). Every path the machine has is
// held to pixman, over a table of the cases that matter and a run of random transforms; and the
// compositor's upright scaled pictures to what pixman drew of them.
#include <gtest/gtest.h>
#include <pixman.h>

#include <random>
#include <string>
#include <vector>

#include "PixelTestUtil.h"
#include "engine/render/CompositorImpl.h"
#include "engine/render/ResampleJobs.h"
#include "engine/render/UprightSampler.h"

using namespace bv;
using namespace rt;

namespace {

constexpr sampling::UprightPath kPaths[] = {
    sampling::UprightPath::Fastest, sampling::UprightPath::Narrow, sampling::UprightPath::Plain};

// whether the machine has a wide path (else only Plain samples; the others leave it to pixman)
bool hasWide() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2");
#elif defined(__aarch64__)
  return true;
#else
  return false;
#endif
}

const char* nameOf(sampling::UprightPath p) {
  switch (p) {
    case sampling::UprightPath::Fastest: return "fastest";
    case sampling::UprightPath::Narrow: return "narrow";
    case sampling::UprightPath::Plain: break;
  }
  return "plain";
}

// premultiplied pixels of every kind: clear, opaque, soft, with sharp steps between neighbours
uint32_t texel(std::mt19937& rng) {
  uint32_t a;
  switch (rng() % 4) {
    case 0: a = 0; break;
    case 1: a = 255; break;
    default: a = rng() % 256; break;
  }
  auto c = [&] { return a ? uint32_t(rng() % (a + 1)) : 0u; };
  uint32_t r = c(), g = c();
  return argb(a, r, g, c());
}

// a stored picture and the part of it drawn (all of it, or a rectangle inside it)
struct Picture {
  std::vector<uint32_t> stored;
  int storedWidth = 0;
  sampling::Pixels part;
};
Picture pictureOf(int w, int h, int marginX, int marginY, unsigned seed, bool opaque = false) {
  std::mt19937 rng(seed);
  Picture p;
  p.storedWidth = w + 2 * marginX;
  p.stored.resize(size_t(p.storedWidth) * size_t(h + 2 * marginY));
  for (uint32_t& px : p.stored) {
    px = texel(rng);
    if (opaque) px |= 0xff000000u;
  }
  p.part = {p.stored.data() + size_t(marginY) * size_t(p.storedWidth) + size_t(marginX), w, h,
            p.storedWidth};
  return p;
}

pixman_image_t* imageOver(const sampling::Pixels& p) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, p.width, p.height, p.data, p.stride * 4);
}

pixman_color_t colour16(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return {uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), uint16_t(a * 257)};
}

// what pixman draws for target box [x0, x1) x [y0, y1) of `target` (w pixels wide): with no
// strength the samples replace what is there; else they are blended as direct draws did it
void pixmanDraws(const sampling::Pixels& source, const pixman_transform_t& toSource,
                 std::vector<uint32_t>& target, int w, int x0, int y0, int x1, int y1,
                 const sampling::Strength* strength, sampling::Blend blend) {
  pixman_image_t* src = imageOver(source);
  pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
  pixman_image_set_transform(src, &toSource);
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  const int h = int(target.size()) / w;
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, target.data(), w * 4);
  const int bw = x1 - x0, bh = y1 - y0;
  const pixman_op_t op = blend == sampling::Blend::Add ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
  if (!strength) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, x0, y0, 0, 0, x0, y0, bw, bh);
  } else if (strength->r == strength->a && strength->g == strength->a &&
             strength->b == strength->a) {
    pixman_color_t c = colour16(strength->a, strength->a, strength->a, strength->a);
    pixman_image_t* mask = strength->a < 255 ? pixman_image_create_solid_fill(&c) : nullptr;
    pixman_image_composite32(op, src, mask, dst, x0, y0, 0, 0, x0, y0, bw, bh);
    if (mask) pixman_image_unref(mask);
  } else {
    pixman_color_t c = colour16(strength->r, strength->g, strength->b, strength->a);
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(mask, 1);
    if (op == PIXMAN_OP_ADD) {
      pixman_image_composite32(op, src, mask, dst, x0, y0, 0, 0, x0, y0, bw, bh);
    } else {
      // a tint multiplies colour, not coverage: tinted samples first, then blended over
      std::vector<uint32_t> tinted(size_t(bw) * size_t(bh));
      pixman_image_t* tmp =
          pixman_image_create_bits(PIXMAN_a8r8g8b8, bw, bh, tinted.data(), bw * 4);
      pixman_image_composite32(PIXMAN_OP_SRC, src, mask, tmp, x0, y0, 0, 0, 0, 0, bw, bh);
      pixman_image_composite32(op, tmp, nullptr, dst, 0, 0, 0, 0, x0, y0, bw, bh);
      pixman_image_unref(tmp);
    }
    pixman_image_unref(mask);
  }
  pixman_image_unref(dst);
  pixman_image_unref(src);
}

pixman_transform_t scaleAndShift(double sx, double sy, double tx, double ty) {
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  t.matrix[0][0] = pixman_double_to_fixed(sx);
  t.matrix[1][1] = pixman_double_to_fixed(sy);
  t.matrix[0][2] = pixman_double_to_fixed(tx);
  t.matrix[1][2] = pixman_double_to_fixed(ty);
  return t;
}

struct Shot {
  std::string name;
  int w, h;               // the picture drawn
  int marginX, marginY;   // of the stored picture round it
  double sx, sy, tx, ty;  // target pixels to source pixels
  int x0, y0, x1, y1;     // the box drawn, in a target of kTargetW x kTargetH
};
constexpr int kTargetW = 150, kTargetH = 90;

// every path, as they are and blended, held to pixman; the first mismatch is reported
void expectAsPixman(const Shot& s, unsigned seed) {
  const Picture pic = pictureOf(s.w, s.h, s.marginX, s.marginY, seed);
  const pixman_transform_t t = scaleAndShift(s.sx, s.sy, s.tx, s.ty);
  sampling::UprightMap map;
  ASSERT_TRUE(uprightMapOf(t, map));
  std::mt19937 rng(seed * 7 + 1);
  std::vector<uint32_t> below(size_t(kTargetW) * kTargetH);
  for (uint32_t& px : below) px = texel(rng);

  std::vector<uint32_t> want = below;
  pixmanDraws(pic.part, t, want, kTargetW, s.x0, s.y0, s.x1, s.y1, nullptr, {});
  struct Blended {
    sampling::Strength strength;
    sampling::Blend blend;
  };
  const Blended blends[] = {{{}, sampling::Blend::Over},
                            {{}, sampling::Blend::Add},
                            {{100, 100, 100, 100}, sampling::Blend::Over},
                            {{255, 40, 0, 255}, sampling::Blend::Over},   // tinted orange
                            {{20, 100, 90, 120}, sampling::Blend::Over},  // tinted, translucent
                            {{60, 90, 120, 150}, sampling::Blend::Add}};
  std::vector<std::vector<uint32_t>> wantBlended;
  for (const Blended& b : blends) {
    wantBlended.push_back(below);
    pixmanDraws(pic.part, t, wantBlended.back(), kTargetW, s.x0, s.y0, s.x1, s.y1, &b.strength,
                b.blend);
  }

  for (sampling::UprightPath path : kPaths) {
    SCOPED_TRACE(nameOf(path));
    if (path != sampling::UprightPath::Plain && !hasWide()) continue;
    std::vector<uint32_t> got = below;
    ASSERT_TRUE(sampling::sampleUpright(pic.part, map,
                                        got.data() + size_t(s.y0) * kTargetW + size_t(s.x0),
                                        kTargetW, s.x0, s.y0, s.x1, s.y1, path));
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != want[i])
        FAIL() << "as they are, pixel " << i % kTargetW << "," << i / kTargetW << ": "
               << hex(got[i]) << ", pixman " << hex(want[i]);
    for (size_t k = 0; k < std::size(blends); ++k) {
      got = below;
      sampling::Pixels target{got.data(), kTargetW, kTargetH, kTargetW};
      ASSERT_TRUE(sampling::drawUpright(pic.part, map, target, s.x0, s.y0, s.x1, s.y1,
                                        blends[k].strength, blends[k].blend, path));
      for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != wantBlended[k][i])
          FAIL() << "blend " << k << ", pixel " << i % kTargetW << "," << i / kTargetW << ": "
                 << hex(got[i]) << ", pixman " << hex(wantBlended[k][i]);
    }
  }
}

}  // namespace

TEST(UprightSampler, GivesPixmansPixelsAtTheEdgesAndScalesThatMatter) {
  const Shot shots[] = {
      // the map's pictures: scaled up, moved by a fraction of a pixel
      {"scaled up, fractional shift", 60, 40, 0, 0, 0.59259, 0.59259, 3.3, -7.81, 0, 0, 150, 90},
      {"scaled up a lot", 9, 7, 0, 0, 0.09, 0.13, 0.2, 0.1, 3, 2, 141, 88},
      // rows longer than the widest window, each step's texels within one vector of them
      {"scaled up, rows of many texels", 110, 60, 0, 0, 0.59259, 0.61, 7.4, 3.21, 0, 0, 150, 90},
      {"scaled down by half", 200, 120, 0, 0, 2.0, 2.0, 0.25, 0.75, 0, 0, 97, 59},
      {"scaled down a little", 180, 100, 0, 0, 1.3, 1.17, -4.4, 2.06, 5, 1, 133, 77},
      // steps too far apart for one window of texels
      {"scaled well down", 128, 128, 0, 0, 3.9, 4.45, 1.1, -3.0, 0, 0, 40, 33},
      {"scale 1, half a pixel over", 120, 70, 0, 0, 1.0, 1.0, 0.5, -0.5, 0, 0, 150, 90},
      {"scale 1, a sliver over", 120, 70, 0, 0, 1.0, 1.0, 17.0 / 65536, 0.99, 0, 0, 150, 90},
      // every target pixel beyond the picture on some side: its edge pixels repeat
      {"beyond all four sides", 30, 20, 0, 0, 0.4, 0.5, -12.2, -9.7, 0, 0, 150, 90},
      {"far left and above", 30, 20, 0, 0, 0.8, 0.8, -300.4, -200.3, 0, 0, 150, 90},
      {"far right and below", 30, 20, 0, 0, 0.8, 0.8, 400.4, 300.3, 0, 0, 150, 90},
      // a partial redraw: the box starts in the picture's middle, at odd places
      {"box mid-picture", 90, 60, 0, 0, 0.61, 0.73, -2.37, 4.91, 37, 23, 102, 61},
      {"box of one pixel", 90, 60, 0, 0, 0.61, 0.73, -2.37, 4.91, 77, 45, 78, 46},
      {"box one column wide", 90, 60, 0, 0, 0.61, 0.73, -2.37, 4.91, 77, 3, 78, 86},
      {"box one row high", 90, 60, 0, 0, 0.61, 0.73, -2.37, 4.91, 1, 45, 149, 46},
      // mirrored
      {"mirrored both ways", 70, 50, 0, 0, -0.55, -0.66, 69.3, 49.1, 0, 0, 150, 90},
      // rows shorter than a step, and than the windows the wide paths read
      {"one texel", 1, 1, 0, 0, 0.3, 0.2, 0.4, 0.1, 0, 0, 150, 90},
      {"a short row", 3, 2, 0, 0, 0.05, 0.07, -0.2, 0.3, 0, 0, 150, 90},
      {"rows of 20", 20, 9, 0, 0, 0.2, 0.11, -1.5, 0.3, 0, 0, 150, 90},
      // the part drawn lies inside a larger stored picture (its rows further apart)
      {"part of a stored picture", 50, 40, 7, 5, 0.45, 0.52, -3.3, 2.2, 0, 0, 150, 90},
      {"part of a stored picture, scaled down", 80, 60, 13, 9, 1.7, 1.4, 0.3, -0.6, 2, 3, 61, 57},
  };
  unsigned seed = 1;
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.name);
    expectAsPixman(s, seed++);
    if (HasFatalFailure()) return;
  }
}

TEST(UprightSampler, GivesPixmansPixelsForRandomScalesShiftsAndBoxes) {
  std::mt19937 rng(20261226);
  auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  };
  for (int run = 0; run < 120; ++run) {
    Shot s;
    s.name = "run " + std::to_string(run);
    s.w = 1 + int(rng() % 90);
    s.h = 1 + int(rng() % 70);
    s.marginX = int(rng() % 3) * 5;
    s.marginY = int(rng() % 2) * 3;
    // scaled up to 8x, down to a third, now and then mirrored
    auto scale = [&] { return (rng() % 8 == 0 ? -1 : 1) * std::exp(uniform(-2.1, 1.2)); };
    s.sx = scale();
    s.sy = rng() % 4 == 0 ? s.sx : scale();
    s.tx = uniform(-1.5, 1.5) * s.w - (s.sx < 0 ? s.sx * kTargetW : 0);
    s.ty = uniform(-1.5, 1.5) * s.h - (s.sy < 0 ? s.sy * kTargetH : 0);
    s.x0 = int(rng() % kTargetW);
    s.y0 = int(rng() % kTargetH);
    s.x1 = s.x0 + 1 + int(rng() % unsigned(kTargetW - s.x0));
    s.y1 = s.y0 + 1 + int(rng() % unsigned(kTargetH - s.y0));
    SCOPED_TRACE(::testing::Message() << s.name << ": " << s.w << "x" << s.h << " scale " << s.sx
                                      << "," << s.sy << " shift " << s.tx << "," << s.ty << " box "
                                      << s.x0 << "," << s.y0 << "-" << s.x1 << "," << s.y1);
    expectAsPixman(s, unsigned(run) + 100);
    if (HasFatalFailure()) return;
  }
}

TEST(UprightSampler, LeavesToPixmanWhatItCannotTakeAsPixmanDoes) {
  // without a wide path the machine samples faster with pixman than one pixel at a time
  {
    const Picture pic = pictureOf(8, 8, 0, 0, 3);
    sampling::UprightMap map;
    ASSERT_TRUE(uprightMapOf(scaleAndShift(0.5, 0.5, 0.25, 0.25), map));
    std::vector<uint32_t> out(16 * 16);
    EXPECT_EQ(sampling::sampleUpright(pic.part, map, out.data(), 16, 0, 0, 16, 16), hasWide());
  }
  sampling::UprightMap map;
  // turned, or not affine: not upright
  pixman_transform_t turned = scaleAndShift(0.5, 0.5, 0, 0);
  turned.matrix[0][1] = 1;
  EXPECT_FALSE(uprightMapOf(turned, map));
  pixman_transform_t projective = scaleAndShift(0.5, 0.5, 0, 0);
  projective.matrix[2][0] = 3;
  EXPECT_FALSE(uprightMapOf(projective, map));
  // positions beyond 16.16 in 32 bits: drawn by nothing, pixman included
  const Picture pic = pictureOf(8, 8, 0, 0, 5);
  ASSERT_TRUE(uprightMapOf(scaleAndShift(30000, 1, 0, 0), map));
  std::vector<uint32_t> out(100 * 4, 0x12345678u);
  for (sampling::UprightPath path : kPaths)
    EXPECT_FALSE(sampling::sampleUpright(pic.part, map, out.data(), 100, 0, 0, 100, 4, path));
  EXPECT_EQ(out, std::vector<uint32_t>(100 * 4, 0x12345678u));
}

TEST(UprightSampler, TheCompositorsScaledPicturesAreWhatPixmanDrew) {
  constexpr int W = 120, H = 90;
  const BlendFunc over = BlendFunc::alphaPremultiplied(), add = BlendFunc::additive();
  struct Case {
    const char* name;
    int w, h;
    bool opaque;
    float scale, x, y;  // the view's scale; the picture's place in design units
    Color4B color;
    BlendFunc blend;
    bool cropped = false, clipped = false;
  } cases[] = {
      // drawn as it is, hiding what lies below
      {"opaque, scaled up, a fraction of a pixel off",
       40,
       30,
       true,
       1.6875f,
       0.3f,
       0.71f,
       {},
       over},
      {"opaque at an opacity", 40, 30, true, 1.6875f, 2.3f, 1.1f, {255, 255, 255, 200}, over},
      {"opaque and tinted", 40, 30, true, 1.6875f, 2.3f, 1.1f, {255, 120, 40, 255}, over},
      {"translucent at an opacity", 30, 20, false, 2.25f, 1.37f, 3.9f, {255, 255, 255, 100}, over},
      {"tinted over", 30, 20, false, 2.25f, 1.37f, 3.9f, {90, 255, 30, 160}, over},
      {"added", 30, 20, false, 1.5f, 4.1f, 2.2f, {}, add},
      {"tinted, added", 30, 20, false, 1.5f, 4.1f, 2.2f, {200, 60, 255, 180}, add},
      {"scaled down", 150, 100, false, 0.75f, 1.2f, 2.6f, {}, over},
      {"scale 1, half a pixel over", 60, 40, false, 1.0f, 10.5f, 7.25f, {}, over},
      {"over the screen's edges", 90, 70, false, 1.6875f, -20.4f, -9.3f, {}, over},
      {"cropped out of a larger picture", 60, 50, false, 1.6875f, 3.3f, 2.1f, {}, over, true},
      {"clipped: drawn from the picture's middle",
       60,
       50,
       true,
       1.6875f,
       3.3f,
       2.1f,
       {},
       over,
       false,
       true},
  };
  unsigned seed = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(seed++);
    std::vector<uint32_t> px(size_t(c.w) * size_t(c.h));
    for (uint32_t& p : px) p = c.opaque ? texel(rng) | 0xff000000u : texel(rng);
    // no clear border, so the stored picture is the whole one
    for (int x = 0; x < c.w; ++x)
      px[size_t(x)] |= 0xff000000u, px[px.size() - 1 - size_t(x)] |= 0xff000000u;
    for (int y = 0; y < c.h; ++y)
      px[size_t(y) * size_t(c.w)] |= 0xff000000u,
          px[size_t(y) * size_t(c.w) + size_t(c.w - 1)] |= 0xff000000u;
    Ptr<Texture> tex = Texture::fromPixels(c.w, c.h, px);
    DrawItem item = itemAt(tex, c.x, c.y);
    item.color = c.color;
    item.blend = c.blend;
    if (c.cropped) {
      item.cropped = true;
      item.crop = {7, 5, 31, 23};
      item.quad = Rect(0, 0, 31, 23);
    }
    if (c.clipped) {
      item.clipped = true;
      item.clip = Rect(c.x + 11.3f, c.y + 6.2f, 21, 17);
    }
    const AffineTransform view = screenView(H, c.scale);

    Framebuffer fb;
    fb.resize(W, H);
    std::vector<uint32_t> below(size_t(W) * H);
    for (uint32_t& p : below) p = texel(rng);
    fb.pixels = below;
    DrawList list;
    list.add(item);
    Compositor().compose(list, view, fb, false);

    // pixman, through the same transform and box as the compositor works out
    placement::Placement placed;
    ASSERT_TRUE(placement::placePicture(item, placed));
    const placement::Affine m =
        placement::Affine::of(view) * placement::Affine::of(item.world) * placed.pictureToQuad;
    pixman_transform_t toSource;
    ASSERT_TRUE(compositing::inverseOf(m, toSource));
    Box box = compositing::centresOf(m, placed.src.width, placed.src.height) & Box{0, 0, W, H};
    if (c.clipped) {
      Rect r = view.applyToRect(item.clip);
      box = box & Box{int(std::lround(r.getMinX())), int(std::lround(r.getMinY())),
                      int(std::lround(r.getMaxX())), int(std::lround(r.getMaxY()))};
    }
    const PixelRect& stored = tex->stored();
    ASSERT_EQ(stored, (PixelRect{0, 0, c.w, c.h}));
    const sampling::Pixels part{
        px.data() + size_t(placed.src.y) * size_t(c.w) + size_t(placed.src.x), placed.src.width,
        placed.src.height, c.w};
    const uint32_t a = c.color.a;
    auto premul = [&](uint32_t v) { return uint8_t((v * a + 127) / 255); };
    const sampling::Strength strength{premul(c.color.r), premul(c.color.g), premul(c.color.b),
                                      uint8_t(a)};
    std::vector<uint32_t> want = below;
    pixmanDraws(part, toSource, want, W, box.x0, box.y0, box.x1, box.y1, &strength,
                c.blend == add ? sampling::Blend::Add : sampling::Blend::Over);
    for (size_t i = 0; i < want.size(); ++i)
      if (fb.pixels[i] != want[i])
        FAIL() << "pixel " << i % W << "," << i / W << ": " << hex(fb.pixels[i]) << ", pixman "
               << hex(want[i]);
  }
}

// A copy given up before a worker took it is never made, by the worker or by whoever lets it
// go; one already made stays as it was.
TEST(ResampleJob, OneGivenUpBeforeAWorkerStartsIsNeverMade) {
  std::vector<uint32_t> pixels(8 * 8, 0xff336699u);
  auto image = [&] {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, 8, 8, pixels.data(), 8 * 4);
  };
  pixman_transform_t half;
  pixman_transform_init_scale(&half, pixman_fixed_1 / 2, pixman_fixed_1 / 2);

  ResampleJob waiting(image(), half, 0, 0, 16, 16);
  EXPECT_TRUE(waiting.cancel());
  EXPECT_FALSE(waiting.claim()) << "a worker would still make it";
  EXPECT_TRUE(waiting.done());
  EXPECT_TRUE(waiting.take().empty());

  ResampleJob made(image(), half, 0, 0, 16, 16);
  ASSERT_TRUE(made.claim());
  made.run();
  EXPECT_TRUE(made.cancel());
  EXPECT_EQ(made.take(), std::vector<uint32_t>(16 * 16, 0xff336699u));
}
