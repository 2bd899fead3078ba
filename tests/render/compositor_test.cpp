// Pixel tests of the compositor on hand-made draw lists.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "PixelTestUtil.h"
#include "engine/render/Compositor.h"

using namespace bv;
using namespace rt;

namespace {

Framebuffer filled(int w, int h, uint32_t px) {
  Framebuffer fb;
  fb.resize(w, h);
  std::fill(fb.pixels.begin(), fb.pixels.end(), px);
  return fb;
}

}  // namespace

TEST(Compositor, PictureRowsRunTopToBottomOnScreen) {
  auto tex = pictureOf({"rrrr", "rrrr", "bbbb", "bbbb"});
  DrawList list;
  list.add(itemAt(tex, 0, 0));
  Framebuffer fb;
  fb.resize(4, 4);
  Compositor().compose(list, screenView(4), fb);
  EXPECT_TRUE(pixelNear(at(fb, 1, 0), kRed, 0));
  EXPECT_TRUE(pixelNear(at(fb, 2, 1), kRed, 0));
  EXPECT_TRUE(pixelNear(at(fb, 1, 2), kBlue, 0));
  EXPECT_TRUE(pixelNear(at(fb, 3, 3), kBlue, 0));
}

TEST(Compositor, ScaledViewKeepsSolidEdgesAndBlendsInside) {
  // 2 x 2 picture on a 2x view: the outer pixels keep full colour (no fade at the frame's
  // border), the seam between red and blue is filtered
  auto tex = pictureOf({"rb", "rb"});
  DrawList list;
  list.add(itemAt(tex, 0, 0));
  Framebuffer fb;
  fb.resize(4, 4);
  Compositor().compose(list, screenView(4, 2), fb);
  EXPECT_TRUE(pixelNear(at(fb, 0, 0), kRed, 0));
  EXPECT_TRUE(pixelNear(at(fb, 3, 3), kBlue, 0));
  EXPECT_TRUE(pixelNear(at(fb, 1, 1), argb(255, 191, 0, 64), 2));
  EXPECT_TRUE(pixelNear(at(fb, 2, 1), argb(255, 64, 0, 191), 2));
}

TEST(Compositor, BlendStates) {
  const uint32_t halfRed = argb(128, 128, 0, 0);  // premultiplied
  struct Case {
    const char* name;
    BlendFunc blend;
    uint32_t below, expected;
  } cases[] = {
      {"premultiplied over", {gl::ONE, gl::ONE_MINUS_SRC_ALPHA}, kBlue, argb(255, 128, 0, 127)},
      {"alpha over", {gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA}, kBlue, argb(255, 128, 0, 127)},
      {"over nothing", {gl::ONE, gl::ONE_MINUS_SRC_ALPHA}, kClear, halfRed},
      {"additive", {gl::SRC_ALPHA, gl::ONE}, argb(255, 100, 0, 255), argb(255, 228, 0, 255)},
      {"one one", {gl::ONE, gl::ONE}, argb(100, 100, 0, 0), argb(228, 228, 0, 0)},
      {"erase", {gl::ZERO, gl::ONE_MINUS_SRC_ALPHA}, kBlue, argb(127, 0, 0, 127)},
      {"unsupported falls back to over", {gl::DST_COLOR, gl::ZERO}, kBlue, argb(255, 128, 0, 127)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Framebuffer fb = filled(4, 4, c.below);
    DrawList list;
    DrawItem item = itemAt(solidTexture(4, 4, halfRed), 0, 0);
    item.blend = c.blend;
    list.add(item);
    Compositor().compose(list, screenView(4), fb, false);
    EXPECT_TRUE(pixelNear(at(fb, 1, 1), c.expected));
    EXPECT_TRUE(pixelNear(at(fb, 3, 0), c.expected));
  }
}

TEST(Compositor, ErasingStampRevealsWhatLiesBelow) {
  // the face baked into a target, a stamp erases a hole, the target drawn over a red mask
  auto layer = make<Texture>(8, 8);
  DrawList bake;
  bake.add(itemAt(solidTexture(8, 8, kBlue), 0, 0));
  DrawItem dot = itemAt(pictureOf({"....", ".ww.", ".ww.", "...."}), 2, 2);
  dot.blend = BlendFunc::erase();
  bake.add(dot);
  Compositor comp;
  comp.composeInto(bake, *layer);
  DrawList scene;
  scene.add(itemAt(solidTexture(8, 8, kRed), 0, 0));
  scene.add(itemAt(layer, 0, 0));
  Framebuffer fb;
  fb.resize(8, 8);
  comp.compose(scene, screenView(8), fb);
  // the stamp's opaque part covers design x 3..5, y 3..5 -> columns 3..4, rows 3..4
  for (auto [x, y] : {std::pair{3, 3}, {4, 3}, {3, 4}, {4, 4}})
    EXPECT_TRUE(pixelNear(at(fb, x, y), kRed, 0)) << x << "," << y;
  for (auto [x, y] : {std::pair{2, 3}, {5, 4}, {3, 2}, {4, 5}, {0, 0}})
    EXPECT_TRUE(pixelNear(at(fb, x, y), kBlue, 0)) << x << "," << y;
}

TEST(Compositor, OpacityAndTint) {
  const BlendFunc over = BlendFunc::alphaPremultiplied(), add = BlendFunc::additive(),
                  erase = BlendFunc::erase();
  struct Case {
    const char* name;
    uint32_t source;
    Color4B color;
    BlendFunc blend;
    uint32_t below, expected;
  } cases[] = {
      {"opacity alone", kWhite, {255, 255, 255, 128}, over, kClear, argb(128, 128, 128, 128)},
      {"opacity zero draws nothing", kWhite, {255, 255, 255, 0}, over, kBlue, kBlue},
      {"tint", kWhite, {255, 0, 0, 255}, over, kClear, kRed},
      {"tint and opacity", kWhite, {0, 255, 0, 128}, over, kClear, argb(128, 0, 128, 0)},
      // the tint changes colour, never coverage: nothing of the blue below may show
      {"tint keeps coverage", kWhite, {255, 0, 0, 255}, over, kBlue, kRed},
      {"black tint on half alpha", argb(128, 128, 128, 128), {0, 0, 0, 255}, over, kBlue,
       argb(255, 0, 0, 127)},
      {"tinted additive", kWhite, {255, 0, 0, 255}, add, kBlue, argb(255, 255, 0, 255)},
      {"tinted additive with opacity", kWhite, {0, 255, 0, 128}, add, argb(255, 0, 0, 100),
       argb(255, 0, 128, 100)},
      // an erasing stamp takes only its alpha: a dark stamp erases as fully as a white one
      {"tinted erase", kWhite, {0, 0, 0, 255}, erase, kBlue, kClear},
      {"erase at half opacity", kWhite, {255, 255, 255, 128}, erase, kBlue, argb(127, 0, 0, 127)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Framebuffer fb = filled(4, 4, c.below);
    DrawList list;
    DrawItem item = itemAt(solidTexture(4, 4, c.source), 0, 0);
    item.color = c.color;
    item.blend = c.blend;
    list.add(item);
    Compositor().compose(list, screenView(4), fb, false);
    EXPECT_TRUE(pixelNear(at(fb, 2, 2), c.expected));
  }
}

TEST(Compositor, QuarterTurnAboutTheCentre) {
  // a bar 8 x 2, red on its left half, turned 90 degrees clockwise about its centre at (8, 8):
  // red ends up on top
  auto bar = pictureOf({"rrrrgggg", "rrrrgggg"});
  DrawItem item = itemAt(bar, 0, 0);
  item.world = AffineTransform::translation(8, 8) *
               AffineTransform::rotation(float(-std::numbers::pi / 2)) *
               AffineTransform::translation(-4, -1);
  DrawList list;
  list.add(item);
  Framebuffer fb;
  fb.resize(16, 16);
  Compositor().compose(list, screenView(16), fb);
  // design x 7..9, y 4..12: pixel columns 7..8, rows 4..11 (red rows 4..7)
  EXPECT_TRUE(pixelNear(at(fb, 7, 4), kRed));
  EXPECT_TRUE(pixelNear(at(fb, 8, 7), kRed));
  EXPECT_TRUE(pixelNear(at(fb, 7, 8), kGreen));
  EXPECT_TRUE(pixelNear(at(fb, 8, 11), kGreen));
  EXPECT_TRUE(pixelNear(at(fb, 6, 6), kClear));
  EXPECT_TRUE(pixelNear(at(fb, 9, 6), kClear));
  EXPECT_TRUE(pixelNear(at(fb, 7, 3), kClear));
  EXPECT_TRUE(pixelNear(at(fb, 8, 12), kClear));
}

TEST(Compositor, TiltedPictureCoversItsRotatedShapeOnly) {
  // a 45 degree turn: the centre is covered, the corners of the bounding box are not
  DrawItem item = itemAt(solidTexture(10, 10, kWhite), 0, 0);
  item.world = AffineTransform::translation(16, 16) *
               AffineTransform::rotation(float(std::numbers::pi / 4)) *
               AffineTransform::translation(-5, -5);
  DrawList list;
  list.add(item);
  Framebuffer fb;
  fb.resize(32, 32);
  Compositor().compose(list, screenView(32), fb);
  EXPECT_TRUE(pixelNear(at(fb, 16, 16), kWhite, 0));
  EXPECT_TRUE(pixelNear(at(fb, 16, 10), kWhite, 0));  // along the diagonal, 6 units up
  EXPECT_TRUE(pixelNear(at(fb, 10, 10), kClear, 0));  // the box's corner
  EXPECT_TRUE(pixelNear(at(fb, 22, 22), kClear, 0));
}

TEST(Compositor, ClipRectangleLimitsDrawing) {
  DrawItem item = itemAt(solidTexture(16, 16, kGreen), 0, 0);
  item.clipped = true;
  item.clip = Rect(4, 4, 8, 6);  // design x 4..12, y 4..10 -> columns 4..11, rows 6..11
  DrawList list;
  list.add(item);
  Framebuffer fb;
  fb.resize(16, 16);
  Compositor().compose(list, screenView(16), fb);
  EXPECT_TRUE(pixelNear(at(fb, 4, 6), kGreen, 0));
  EXPECT_TRUE(pixelNear(at(fb, 11, 11), kGreen, 0));
  EXPECT_TRUE(pixelNear(at(fb, 3, 8), kClear, 0));
  EXPECT_TRUE(pixelNear(at(fb, 12, 8), kClear, 0));
  EXPECT_TRUE(pixelNear(at(fb, 8, 5), kClear, 0));
  EXPECT_TRUE(pixelNear(at(fb, 8, 12), kClear, 0));
}

TEST(Compositor, SolidQuads) {
  // null texture: a rectangle of the item's colour, upright and tilted, clipped too
  Framebuffer fb;
  fb.resize(32, 32);
  DrawList list;
  list.add(solid(Rect(0, 0, 8, 4), {0, 0, 255, 128}, AffineTransform::translation(2, 2)));
  DrawItem tilted = solid(Rect(-5, -5, 10, 10), {255, 0, 0, 255},
                          AffineTransform::translation(20, 20) *
                              AffineTransform::rotation(float(std::numbers::pi / 4)));
  tilted.clipped = true;
  tilted.clip = Rect(0, 0, 20, 32);  // keeps only the left half
  list.add(tilted);
  Compositor().compose(list, screenView(32), fb);
  // design (2..10, 2..6) -> columns 2..9, rows 26..29
  EXPECT_TRUE(pixelNear(at(fb, 2, 29), argb(128, 0, 0, 128), 1));
  EXPECT_TRUE(pixelNear(at(fb, 9, 26), argb(128, 0, 0, 128), 1));
  EXPECT_TRUE(pixelNear(at(fb, 10, 27), kClear, 0));
  EXPECT_TRUE(pixelNear(at(fb, 5, 25), kClear, 0));
  // tilted square about design (20, 20) -> pixel (20, 12)
  EXPECT_TRUE(pixelNear(at(fb, 18, 12), kRed, 0));
  EXPECT_TRUE(pixelNear(at(fb, 21, 12), kClear, 0));   // clipped away
  EXPECT_TRUE(pixelNear(at(fb, 14, 6), kClear, 0));    // outside the diamond
}

TEST(Compositor, TrimmedPictureKeepsFullSizeAndDrawsAsTheWhole) {
  std::vector<uint32_t> full(size_t(16) * 12, 0);
  for (int y = 5; y < 8; ++y)
    for (int x = 9; x < 13; ++x) full[size_t(y) * 16 + size_t(x)] = argb(200, 10, 20, 200);
  auto trimmed = Texture::fromPixels(16, 12, full);
  EXPECT_EQ(trimmed->size(), Size(16, 12));
  // the opaque box plus its transparent margin pixel
  EXPECT_EQ(trimmed->stored(), (PixelRect{8, 4, 6, 5}));
  EXPECT_EQ(trimmed->pixelAt(9, 5), argb(200, 10, 20, 200));
  EXPECT_EQ(trimmed->pixelAt(0, 0), 0u);
  auto whole = make<Texture>(16, 12, PixelRect{0, 0, 16, 12}, full);

  // drawn scaled and at a fractional place, trimmed and untrimmed pictures give the same pixels
  for (auto [scale, x] : {std::pair{1.0f, 0.0f}, {1.6875f, 3.25f}, {0.5f, 1.5f}}) {
    SCOPED_TRACE(scale);
    Framebuffer a, b;
    a.resize(40, 40);
    b.resize(40, 40);
    DrawList la, lb;
    la.add(itemAt(trimmed, x, 2));
    lb.add(itemAt(whole, x, 2));
    Compositor comp;
    comp.compose(la, screenView(40, scale), a);
    comp.compose(lb, screenView(40, scale), b);
    for (size_t i = 0; i < a.pixels.size(); ++i)
      ASSERT_TRUE(pixelNear(a.pixels[i], b.pixels[i], 1)) << "pixel " << i;
  }
}

TEST(Compositor, EmptyAndFarAwayItemsDrawNothing) {
  DrawList list;
  list.add(itemAt(Texture::fromPixels(640, 1136, std::vector<uint32_t>(640 * 1136, 0)), 0, 0));
  list.add(itemAt(solidTexture(8, 8, kRed), 100000, 100000));  // parked out of play
  DrawItem flat = itemAt(solidTexture(8, 8, kRed), 2, 2);
  flat.world = flat.world * AffineTransform::scaling(0, 1);  // scaled to nothing
  list.add(flat);
  list.add(itemAt(nullptr, 0, 0));  // a solid quad of no size
  for (bool solid : {false, true}) {  // a transform gone bad (a division by zero upstream)
    DrawItem broken = itemAt(solid ? nullptr : solidTexture(8, 8, kRed), 0, 0);
    broken.quad = Rect(0, 0, 8, 8);
    broken.world.tx = std::nanf("");
    list.add(broken);
  }
  Framebuffer fb;
  fb.resize(16, 16);
  Compositor().compose(list, screenView(16), fb);
  for (uint32_t p : fb.pixels) ASSERT_EQ(p, 0u);
}

TEST(Compositor, ComposeIntoTextureHasItsOriginBottomLeft) {
  Texture target(8, 6);
  DrawList list;
  list.add(itemAt(solidTexture(2, 2, kGreen), 1, 0));  // bottom rows of the texture
  uint64_t before = target.version();
  Compositor().composeInto(list, target);
  EXPECT_NE(target.version(), before);
  EXPECT_EQ(target.pixelAt(1, 5), kGreen);
  EXPECT_EQ(target.pixelAt(2, 4), kGreen);
  EXPECT_EQ(target.pixelAt(1, 3), 0u);
  EXPECT_EQ(target.pixelAt(0, 5), 0u);
}

TEST(Texture, TheLargestOpaqueRectangleOfItsPixels) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;  // 'w' opaque, 'h' half, '.' clear
    PixelRect want;
  };
  const Case cases[] = {
      {"all opaque", {"www", "www"}, {0, 0, 3, 2}},
      {"none", {"hh.", ".hh"}, {0, 0, 0, 0}},
      {"a half-clear ring", {"hhhhh", "hwwwh", "hwwwh", "hhhhh"}, {1, 1, 3, 2}},
      {"an L: its longer leg", {"w....", "w....", "w....", "wwwww"}, {0, 3, 5, 1}},
      {"a wide bar beats a tall one", {"..w..", "wwwww", "wwwww", "..w.."}, {0, 1, 5, 2}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> px;
    for (const auto& row : c.rows)
      for (char ch : row) px.push_back(ch == 'w' ? kWhite : ch == 'h' ? argb(128, 128, 128, 128) : 0);
    const int w = int(c.rows[0].size()), h = int(c.rows.size());
    EXPECT_EQ(Texture::opaqueInteriorOf(px.data(), w, h, w), c.want) << c.name;
  }
}

TEST(Compositor, WhatAnOpaqueMiddleHidesIsLeftUndrawnWithoutChangingAPixel) {
  // an emblem with an opaque middle and a soft rim over a turning picture, a quad and a
  // scaled picture: drawn with the list, or drawn on its own over the rest, the same pixels
  constexpr int kW = 220, kH = 220;
  std::vector<uint32_t> disc(140 * 140), stripes(80 * 80);
  for (int y = 0; y < 140; ++y)
    for (int x = 0; x < 140; ++x) {
      const double r = std::hypot(x + 0.5 - 70, y + 0.5 - 70);
      const uint32_t a = r < 60 ? 255 : r < 68 ? 128 : 0;
      disc[size_t(y) * 140 + size_t(x)] =
          a == 0 ? 0 : argb(a, uint32_t(x * 2) * a / 255, uint32_t(y * 2) * a / 255, 90 * a / 255);
    }
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x)
      stripes[size_t(y) * 80 + size_t(x)] = (x + y) / 6 % 2 ? argb(200, 200, 20, 0) : argb(90, 0, 90, 40);
  auto emblem = Texture::fromPixels(140, 140, disc);
  auto striped = Texture::fromPixels(80, 80, stripes);
  auto turned = [&](float degrees) {
    DrawItem item = itemAt(striped, 0, 0);
    item.world = AffineTransform::translation(110, 110) *
                 AffineTransform::rotation(float(degrees * std::numbers::pi / 180)) *
                 AffineTransform::translation(-40, -40);
    return item;
  };
  struct Case {
    const char* name;
    AffineTransform place;  // the emblem's, about its centre
  };
  const Case cases[] = {
      {"as it is", AffineTransform::translation(40, 40)},
      {"magnified off the grid", AffineTransform::translation(110.3f, 109.6f) *
                                     AffineTransform::scaling(1.6875f, 1.6875f) *
                                     AffineTransform::translation(-70, -70)},
      {"mirrored and shrunk", AffineTransform::translation(100.5f, 120) *
                                  AffineTransform::scaling(-0.9f, 0.97f) *
                                  AffineTransform::translation(-70, -70)},
      {"a quarter turn", AffineTransform::translation(111, 107) *
                             AffineTransform::rotation(float(std::numbers::pi / 2)) *
                             AffineTransform::scaling(1.3f, 1.2f) *
                             AffineTransform::translation(-70, -70)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawItem top = itemAt(emblem, 0, 0);
    top.world = c.place;
    auto below = [&](float degrees) {
      DrawList list;
      list.add(
          solid(Rect(0, 0, 120, 70), {30, 60, 200, 160}, AffineTransform::translation(50, 60)));
      DrawItem scaled = itemAt(striped, 0, 0);
      scaled.world = AffineTransform::translation(20.25f, 30.5f) * AffineTransform::scaling(1.37f, 1.11f);
      list.add(scaled);
      list.add(turned(degrees));
      return list;
    };
    auto reference = [&](float degrees) {
      Framebuffer fb;
      fb.resize(kW, kH);
      Compositor().compose(below(degrees), screenView(kH), fb);
      DrawList alone;
      alone.add(top);
      Compositor().compose(alone, screenView(kH), fb, false);
      return fb.pixels;
    };
    // whole frames, and a second frame redrawn where the turning picture changed
    Compositor comp;
    Framebuffer fb;
    fb.resize(kW, kH);
    for (float degrees : {30.0f, 33.0f}) {
      DrawList list = below(degrees);
      list.add(top);
      comp.compose(list, screenView(kH), fb);
      const std::vector<uint32_t> want = reference(degrees);
      size_t differ = 0;
      for (size_t i = 0; i < want.size(); ++i) differ += fb.pixels[i] != want[i];
      EXPECT_EQ(differ, 0u) << "pixels differ at " << degrees << " degrees";
    }
  }
}

TEST(Compositor, LayersSeveralDeepGiveThePixelsOfDrawingThemOneAtATime) {
  // a backdrop, a large turning picture and a dimming layer over all of a tall frame (drawn in
  // bands of rows), against each item drawn on its own over what the ones before it left
  constexpr int kW = 150, kH = 300;
  std::vector<uint32_t> stripes(60 * 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      stripes[size_t(y) * 60 + size_t(x)] =
          (x / 5 + y / 7) % 3 == 0 ? argb(255, 250, 120, 30) : argb(255, 20, 90, 200);
  auto opaque = Texture::fromPixels(60, 60, stripes);
  for (uint32_t& p : stripes) p = (p & 0xff) > 100 ? argb(120, 60, 10, 120) : 0;
  auto soft = Texture::fromPixels(60, 60, stripes);
  DrawList list;
  DrawItem backdrop = itemAt(opaque, 0, 0);
  backdrop.world = AffineTransform::scaling(2.6f, 5.1f);
  list.add(backdrop);
  DrawItem turning = itemAt(soft, 0, 0);
  turning.world = AffineTransform::translation(75.5f, 151.2f) *
                  AffineTransform::rotation(0.35f) * AffineTransform::scaling(4.2f, 4.2f) *
                  AffineTransform::translation(-30, -30);
  list.add(turning);
  list.add(solid(Rect(0, 0, kW, kH), {0, 0, 0, 150}));
  DrawItem small = itemAt(soft, 10, 200);
  list.add(small);

  Framebuffer whole;
  whole.resize(kW, kH);
  Compositor().compose(list, screenView(kH), whole);
  Framebuffer one;
  one.resize(kW, kH);
  for (size_t i = 0; i < list.items.size(); ++i) {
    DrawList alone;
    alone.add(list.items[i]);
    Compositor().compose(alone, screenView(kH), one, i > 0 ? false : true);
  }
  EXPECT_EQ(differing(whole, one), 0u);

  // a smaller picture turning on over the same layers: the next frame redraws one box of
  // them, band by band, and gives what a full redraw of that frame gives
  Compositor comp;
  Framebuffer redrawn;
  redrawn.resize(kW, kH);
  auto turnedBy = [&](float angle) {
    DrawList l = list;
    l.items[1].world = AffineTransform::translation(70.5f, 140.2f) *
                       AffineTransform::rotation(angle) * AffineTransform::scaling(1.4f, 1.4f) *
                       AffineTransform::translation(-30, -30);
    return l;
  };
  comp.compose(turnedBy(0.35f), screenView(kH), redrawn);
  comp.compose(turnedBy(0.61f), screenView(kH), redrawn);
  ASSERT_GT(redrawn.changed.width, 0);
  ASSERT_LT(redrawn.changed.width * redrawn.changed.height, kW * kH / 2);  // a part, not all
  Framebuffer fresh;
  fresh.resize(kW, kH);
  Compositor().compose(turnedBy(0.61f), screenView(kH), fresh);
  EXPECT_EQ(differing(redrawn, fresh), 0u);
}
