// The OpenGL ES renderer against the compositor, through Mesa's software rasteriser: small
// frames of each thing a draw item can ask for, what goes up to the GPU and when, batching, and
// a lost context.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/gl/EglOffscreen.h"
#include "engine/render/gl/GlRenderer.h"
#include "tests/render/PixelTestUtil.h"
#include "tests/support/FrameCompare.h"

using namespace bv;
using namespace rt;

namespace {

// Size in pixels of the offscreen surface. The default view comes from kH, so a test that resizes
// the surface has to pass its own view.
constexpr int kW = 96, kH = 64;

// a soft disc of colour on a picture with transparent surroundings (trimmed when stored)
Ptr<Texture> disc(int w, int h, uint32_t r, uint32_t g, uint32_t b) {
  std::vector<uint32_t> px(size_t(w) * size_t(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Distances from the centre in thirds of the picture's size, taken at pixel centres. Alpha
      // is full up to 0.75 and gone at 1: with w = 40 the disc is opaque for 10 pixels either side
      // and ends at 13.3, leaving over 6 clear columns at each edge.
      double dx = (x + 0.5 - w / 2.0) / (w / 3.0), dy = (y + 0.5 - h / 2.0) / (h / 3.0);
      double a = std::clamp((1.0 - std::hypot(dx, dy)) * 4.0, 0.0, 1.0);
      uint32_t A = uint32_t(a * 255 + 0.5);
      // Colours are stored premultiplied: 250 at alpha 128 becomes 125. Pixels of zero alpha stay
      // 0.
      if (A) px[size_t(y) * size_t(w) + size_t(x)] = argb(A, r * A / 255, g * A / 255, b * A / 255);
    }
  return Texture::fromPixels(w, h, px);
}

// stripes to the edge, so that clamping and fading at the picture's border show
Ptr<Texture> stripes(int w, int h) {
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  // Blocks 3 wide and 2 high alternate: (0, 0) is blue, (3, 0) red, (3, 2) blue again.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[size_t(y) * size_t(w) + size_t(x)] = (x / 3 + y / 2) % 2 ? kRed : argb(255, 20, 90, 200);
  return make<Texture>(w, h, PixelRect{0, 0, w, h}, std::move(px));
}

DrawItem at(Ptr<Texture> tex, AffineTransform world) {
  DrawItem item = itemAt(std::move(tex), 0, 0);
  item.world = world;
  return item;
}

DrawList listOf(std::vector<DrawItem> items) {
  DrawList list;
  for (DrawItem& i : items) list.add(std::move(i));
  return list;
}

// The rotation applies first, then the move, so the picture's own origin lands on (x, y). Positive
// angles turn counterclockwise with y up: turned(90, 60, 10) takes (20, 0) to (60, 30).
AffineTransform turned(float degrees, float x, float y) {
  return AffineTransform::translation(x, y) * AffineTransform::rotation(degrees * 3.14159265f / 180);
}

// Draws one list through both renderers at the surface's current size. The GPU renderer lives for
// a whole test, so its uploads and its last frame carry over from one gpu() call to the next.
class GlFrames : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without a context.
  void SetUp() override { ASSERT_TRUE(egl.ok()) << egl.why(); }

  // A fresh compositor and framebuffer each time, so no earlier frame can influence the reference.
  Framebuffer cpu(const DrawList& list, AffineTransform view = screenView(kH)) {
    Framebuffer fb;
    fb.resize(egl.width(), egl.height());
    Compositor().compose(list, view, fb);
    return fb;
  }
  // Overwrites last, so check the report before the next call. The surface is read back even when
  // the renderer chose to draw nothing.
  Framebuffer gpu(const DrawList& list, AffineTransform view = screenView(kH)) {
    last = gl.drawFrame(list, view, egl.width(), egl.height());
    Framebuffer fb;
    EXPECT_TRUE(egl.read(fb));
    return fb;
  }

  // Declared before gl, so that it is constructed first and destroyed after the renderer.
  EglOffscreen egl{kW, kH};
  GlRenderer gl;
  FrameReport last;
};

}  // namespace

TEST_F(GlFrames, EachKindOfItemDrawsAsTheCompositorDrawsIt) {
  Ptr<Texture> base = stripes(kW, kH);
  Ptr<Texture> blob = disc(40, 30, 250, 200, 40);
  Ptr<Texture> edge = stripes(20, 14);
  // The striped base gives blending and erasing something to act on.
  auto over = [&](DrawItem item) { return listOf({at(base, {}), std::move(item)}); };
  DrawItem tinted = at(blob, AffineTransform::translation(20, 10));
  tinted.color = {120, 255, 60, 180};
  DrawItem added = at(blob, AffineTransform::translation(30, 20));
  added.blend = BlendFunc::additive();
  DrawItem erased = at(blob, AffineTransform::translation(10, 5) * AffineTransform::scaling(1.5f, 1.5f));
  erased.blend = BlendFunc::erase();
  DrawItem clipped = at(edge, AffineTransform::translation(30, 20) * AffineTransform::scaling(2, 2));
  clipped.clipped = true;
  // The item covers x 30..70, y 20..48 and the clip x 35..57, y 25..42, so all four sides are cut.
  clipped.clip = Rect(35, 25, 22, 17);
  DrawItem cropped = at(edge, AffineTransform::translation(10, 10) * AffineTransform::scaling(3, 2));
  cropped.cropped = true;
  // Takes columns 4..12 and rows 2..9. The quad has the crop's size, so the scale alone stretches
  // it, to 27 by 16.
  cropped.crop = {4, 2, 9, 8};
  cropped.quad = Rect(0, 0, 9, 8);
  // x runs from 70 down to 18, so the mirrored picture still lies inside the frame.
  DrawItem flipped = at(blob, AffineTransform{-1.3f, 0, 0, 1.3f, 70, 8});
  struct Case {
    const char* name;
    DrawList list;
  };
  Case cases[] = {
      {"upright scaled up, edges clamped", listOf({at(edge, AffineTransform::scaling(4.3f, 3.1f))})},
      {"scaled down", listOf({at(base, AffineTransform::scaling(0.61f, 0.73f))})},
      {"trimmed picture at its stored offset", over(at(blob, AffineTransform::translation(11.5f, 7.25f)))},
      {"tilted picture with fading edges", over(at(edge, turned(27, 40, 12) * AffineTransform::scaling(2, 2)))},
      {"tilted trimmed picture", over(at(blob, turned(-40, 30, 20)))},
      {"quarter turn", over(at(edge, turned(90, 60, 10) * AffineTransform::scaling(2, 1.5f)))},
      {"mirrored", over(std::move(flipped))},
      {"tint and opacity", over(std::move(tinted))},
      {"additive", over(std::move(added))},
      {"erasing stamp", over(std::move(erased))},
      {"clip box", over(std::move(clipped))},
      {"cropped part of a picture", over(std::move(cropped))},
      {"solid box at opacity", over(solid(Rect(10.4f, 6.6f, 50, 30), {30, 200, 90, 140}))},
      {"turned solid with soft edges", over(solid(Rect(0, 0, 40, 16), {255, 255, 255, 255}, turned(33, 40, 14)))},
  };
  for (Case& c : cases) {
    for (float scale : {1.0f, 1.7f}) {
      // Sizes round down, 163 by 108 at 1.7, so the view is built from the surface's real height.
      egl.resize(int(kW * scale), int(kH * scale));
      AffineTransform view = screenView(egl.height(), scale);
      EXPECT_TRUE(support::framesMatch(gpu(c.list, view), cpu(c.list, view),
                                       std::string("gl item ") + c.name + " x" +
                                           std::to_string(scale)));
    }
  }
}

TEST_F(GlFrames, AFrameThatChangesNothingUploadsNothingAndDrawsNothingWhereThePixelsStay) {
  DrawList list = listOf({at(stripes(kW, kH), {}), at(disc(40, 30, 200, 40, 40), AffineTransform::translation(9, 9))});
  Framebuffer first = gpu(list);
  EXPECT_GT(last.uploadedBytes, 0u);
  EXPECT_TRUE(last.changed);

  // a host that shows whatever the buffer holds gets the frame again, but nothing goes up
  Framebuffer again = gpu(list);
  EXPECT_EQ(last.uploadedBytes, 0u);
  EXPECT_FALSE(last.changed);
  EXPECT_TRUE(last.drawn);
  EXPECT_TRUE(support::framesMatch(again, first, "gl steady frame redrawn"));

  // where the pixels stay, nothing is drawn at all
  gl.setTargetKeepsPixels(true);
  // This reads a surface the renderer left alone, so a match shows the first frame is still there.
  Framebuffer kept = gpu(list);
  EXPECT_FALSE(last.drawn);
  EXPECT_EQ(last.drawCalls, 0);
  EXPECT_EQ(last.textureBinds, 0);
  EXPECT_TRUE(support::framesMatch(kept, first, "gl steady frame kept"));

  // a moved item is a change again
  list.items[1].world = AffineTransform::translation(12, 9);
  Framebuffer moved = gpu(list);
  EXPECT_TRUE(last.changed);
  EXPECT_TRUE(last.drawn);
  // Only the transform changed, and the pictures are already on the GPU.
  EXPECT_EQ(last.uploadedBytes, 0u);
  EXPECT_TRUE(support::framesMatch(moved, cpu(list), "gl moved item"));
}

TEST_F(GlFrames, APaintedRenderTargetSendsOnlyItsChangedRectangle) {
  Ptr<Texture> target = make<Texture>(60, 40);
  DrawList list = listOf({at(stripes(kW, kH), {}), at(target, AffineTransform::translation(10, 10))});
  // Gets the first full upload out of the way, so the next report counts the stroke alone.
  gpu(list);
  // a stroke painted into part of it, as the spa's face is
  uint32_t* px = target->mutablePixels({12, 8, 10, 6});
  for (int y = 8; y < 14; ++y)
    for (int x = 12; x < 22; ++x) px[size_t(y) * 60 + size_t(x)] = argb(200, 0, 180, 60);
  Framebuffer painted = gpu(list);
  // 240 bytes, against 9600 for the whole target.
  EXPECT_EQ(last.uploadedBytes, size_t(10 * 6 * 4));
  EXPECT_TRUE(support::framesMatch(painted, cpu(list), "gl painted render target"));
}

TEST_F(GlFrames, ItemsBatchAcrossPicturesAndSolidsAndBreakWhereTheBlendChanges) {
  std::vector<Ptr<Texture>> pictures;
  for (int k = 0; k < 40; ++k) pictures.push_back(disc(12 + k % 7, 10 + k % 5, 40 + k * 5, 200, 90));
  DrawList list;
  for (int k = 0; k < 40; ++k) {
    // Places are 11 by 12 apart and pictures at least 12 wide, so neighbours in a row overlap and
    // the drawing order matters.
    list.add(at(pictures[size_t(k)], AffineTransform::translation(float(k % 8) * 11, float(k / 8) * 12)));
    if (k % 10 == 0) list.add(solid(Rect(float(k), 2, 6, 4), {255, 0, 255, 120}));
  }
  Framebuffer one = gpu(list);
  EXPECT_EQ(last.drawCalls, 1) << "pictures on one atlas page and solids share one draw";
  EXPECT_TRUE(support::framesMatch(one, cpu(list), "gl batched pictures"));

  // Items 0, 12, 24 and 36 of the 44 turn additive, which cuts the list into 8 runs: 1, 11, 1, 11,
  // 1, 11, 1 and 7 items.
  for (size_t k = 0; k < list.items.size(); k += 12) list.items[k].blend = BlendFunc::additive();
  Framebuffer mixed = gpu(list);
  int runs = 1;
  for (size_t k = 1; k < list.items.size(); ++k)
    runs += !(list.items[k].blend == list.items[k - 1].blend);
  EXPECT_EQ(last.drawCalls, runs);
  EXPECT_TRUE(support::framesMatch(mixed, cpu(list), "gl batches by blend"));
}

TEST_F(GlFrames, PicturesThatComeAndGoLeaveTheirPlaceForOthers) {
  // scene after scene of large pictures: the pages hold what is shown, not all that ever was
  size_t most = 0;
  for (int scene = 0; scene < 40; ++scene) {
    // Released at the end of each pass, so only one such picture is alive at a time.
    Ptr<Texture> big = disc(900, 700, 30, 60, uint32_t(scene * 6));
    DrawList list = listOf({at(big, AffineTransform::scaling(0.1f, 0.1f))});
    gpu(list);
    most = std::max(most, gl.gpuBytes());
  }
  // Two squares of 2048 at four bytes a pixel, about 33.5 MB. Trimmed, each disc takes about 1.1
  // MB, so keeping all 40 would need some 45 MB and fail.
  EXPECT_LE(most, size_t(2) * 2048 * 2048 * 4);
}

TEST_F(GlFrames, ALostContextMadeAgainDrawsTheSameFrame) {
  Ptr<Texture> target = make<Texture>(30, 30);
  std::fill_n(target->mutablePixels(), 30 * 30, argb(255, 10, 200, 30));
  DrawList list = listOf({at(stripes(kW, kH), {}), at(disc(40, 30, 200, 40, 40), turned(15, 20, 5)),
                          at(target, AffineTransform::translation(50, 20))});
  Framebuffer before = gpu(list);
  ASSERT_TRUE(egl.recreate()) << egl.why();
  // Called once the new context exists and before anything is drawn in it.
  gl.contextLost();
  // With kept pixels an unchanged list would be skipped, so this frame is drawn only if the loss
  // also made the renderer forget its last one.
  gl.setTargetKeepsPixels(true);
  Framebuffer after = gpu(list);
  EXPECT_TRUE(last.drawn) << "a new context holds nothing of the last frame";
  EXPECT_GT(last.uploadedBytes, 0u);
  EXPECT_TRUE(support::framesMatch(after, before, "gl context lost"));
}

TEST_F(GlFrames, TheNextScenesPicturesGoUpWhileTheLastOneStillShows) {
  DrawList shown = listOf({at(stripes(kW, kH), {})});
  DrawList next = listOf({at(disc(60, 50, 90, 200, 40), {}), at(stripes(30, 20), turned(20, 30, 10))});
  gpu(shown);
  // Takes the same view and size as the frame to come. The pictures go up here, which is why that
  // frame reports no bytes.
  gl.prepare(next, screenView(kH), kW, kH);
  Framebuffer first = gpu(next);
  EXPECT_EQ(last.uploadedBytes, 0u);
  EXPECT_TRUE(support::framesMatch(first, cpu(next), "gl next scene got ready"));
}

// a picture made where a gone one was (same address, same version, same place) is another
// picture: a renderer that kept its last frame must draw this one. The pictures are small, so
// that their pixels never take the freed texture's place in the allocator before it does.
TEST(FrameMemory, APictureMadeWhereAGoneOneWasIsAChange) {
  FrameMemory memory;
  bool reused = false;
  // Reuse is up to the allocator, so it tries until one address comes back.
  for (int attempt = 0; attempt < 50 && !reused; ++attempt) {
    Ptr<Texture> first = solidTexture(3, 3, kRed);
    // A plain pointer, since a Ptr would keep the texture alive and its address taken.
    const Texture* address = first.get();
    DrawList list = listOf({itemAt(first, 0, 0)});
    memory.sameAsLast(list, screenView(8), 8, 8);
    // Both the list and first hold the texture, so both must let go before second is made.
    list.clear();
    first = nullptr;
    Ptr<Texture> second = solidTexture(3, 3, kBlue);
    reused = second.get() == address;
    EXPECT_FALSE(memory.sameAsLast(listOf({itemAt(second, 0, 0)}), screenView(8), 8, 8));
  }
  EXPECT_TRUE(reused) << "the allocator never reused the address, so the case went untried";
}
