// Frames drawn the way the frame loop draws them: one compositor into the same framebuffer,
// redrawing only what changed, compared with full redraws of the same frames.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "SceneStage.h"
#include "engine/core/Action.h"
#include "engine/render/PixelBounds.h"
#include "engine/render/RenderTexture.h"
#include "engine/media/ScrollView.h"
#include "engine/render/Sprite.h"

using namespace bv;
using namespace rt;

namespace {

// a phone-shaped window at 1.6875 device pixels per design unit, as on a 1080-wide screen
constexpr int kW = 108, kH = 234;
constexpr float kScale = 1.6875f;

// a 64 x 139 picture, opaque and in diagonal stripes of four colours, so that a picture drawn a
// pixel off would show
std::vector<std::string> diagonals(int across, int down) {
  std::vector<std::string> rows;
  for (int y = 0; y < 139; ++y) {
    std::string row;
    for (int x = 0; x < 64; ++x) row += "rgbw"[(x / across + y / down) % 4];
    rows.push_back(row);
  }
  return rows;
}

struct Busy {
  SceneStage stage{kW, kH, kScale};
  Sprite* button = nullptr;
  Sprite* walker = nullptr;
  Sprite* spinner = nullptr;
  Sprite* below = nullptr;
  Sprite* background = nullptr;

  Busy() {
    stage.writePicture("bg.png", diagonals(3, 5));
    stage.writePicture("button.png", {"..rrrr..", ".rrggrr.", "rrggggrr", "rrggggrr", "rrggggrr",
                                      "rrggggrr", ".rrggrr.", "..rrrr.."});
    stage.writePicture("spark.png", {".ww.", "wbbw", "wbbw", ".ww."});
    stage.writePicture("leaf.png", {"gggggggggg..", "gggbbbbggg..", "ggggggggggww"});
    // drawn under the opaque background, so it never shows, whatever it does
    auto hidden = Sprite::create("leaf.png");
    hidden->setPosition(20, 20);
    hidden->runAction(repeatForever(rotateBy(1.0, 360)));
    below = hidden.get();
    stage.scene->addChild(hidden, -2);
    auto bg = Sprite::create("bg.png");
    bg->setPosition(32, 69.5f);
    background = bg.get();
    stage.scene->addChild(bg, -1);

    auto b = Sprite::create("button.png");
    b->setPosition(16.25f, 100.5f);
    b->setScale(3);
    b->runAction(repeatForever(sequence({scaleTo(0.3, 3.6f), scaleTo(0.3, 3)})));
    button = b.get();
    stage.scene->addChild(b);

    auto w = Sprite::create("leaf.png");
    w->setPosition(5, 30);
    w->runAction(moveTo(1.0, {55, 40}));
    walker = w.get();
    stage.scene->addChild(w);

    auto s = Sprite::create("leaf.png");
    s->setPosition(40, 100);
    s->setScale(2);
    s->setOpacity(180);
    s->runAction(repeatForever(rotateBy(2.0, -360)));
    spinner = s.get();
    stage.scene->addChild(s);
  }

  DrawList list() {
    DrawList l;
    stage.director->drawFrame(l);
    return l;
  }
  AffineTransform view() const { return screenView(kH, kScale); }
};

// a leaf turning once every two seconds, over what lies below it: a change every frame
Sprite* addSpinner(SceneStage& stage, Vec2 at, int z) {
  auto spinner = Sprite::create("leaf.png");
  spinner->setPosition(at.x, at.y);
  spinner->setScale(2);
  spinner->runAction(repeatForever(rotateBy(2.0, -360)));
  Sprite* raw = spinner.get();
  stage.scene->addChild(spinner, z);
  return raw;
}

// the list drawn whole by a compositor of its own onto a cleared framebuffer
Framebuffer drawnAfresh(const DrawList& list, const AffineTransform& view) {
  Framebuffer fb;
  fb.resize(kW, kH);
  Compositor().compose(list, view, fb);
  return fb;
}

}  // namespace

TEST(CompositorRedraw, RedrawingWhatChangedGivesTheSamePixelsAsAFullRedraw) {
  Busy s;
  Compositor incremental;
  Framebuffer kept;
  kept.resize(kW, kH);
  auto sparkAt = [&](float x, float y) {
    auto spark = Sprite::create("spark.png");
    spark->setPosition(x, y);
    spark->setBlendFunc(BlendFunc::additive());
    spark->setScale(2.5f);
    s.stage.scene->addChild(spark);
    return spark.get();
  };
  Sprite* spark = nullptr;
  auto bake = RenderTexture::create(30, 30);
  bake->setPosition(44, 40);
  s.stage.scene->addChild(bake);

  for (int frame = 0; frame < 90; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // what a level does between frames: items come and go, fade, turn colour, paint
    if (frame == 10) spark = sparkAt(30, 60);
    if (frame == 14) sparkAt(50, 20);
    if (frame == 20) spark->removeFromParent();
    if (frame == 25) s.walker->setColor({255, 120, 0});
    if (frame == 30) s.button->setVisible(false);
    if (frame == 33) s.button->setVisible(true);
    if (frame >= 40 && frame < 50) s.spinner->setOpacity(180 - (frame - 40) * 15);
    if (frame == 60) {
      bake->begin();
      bake->drawNode(s.walker);
      bake->end();
    }
    if (frame > 60 && frame < 68) {
      // painting: a stamp a frame, a little further each time
      auto stamp = Sprite::create("spark.png");
      stamp->setPosition(5 + float(frame - 60) * 2, 15);
      if (frame % 3 == 0) stamp->setBlendFunc(BlendFunc::erase());
      s.stage.scene->addChild(stamp);
      bake->begin();
      bake->drawNode(stamp.get());
      bake->end();
      stamp->removeFromParent();
    }
    if (frame == 70) s.stage.scene->setScale(1, 0.9f);  // the banner squeeze
    s.stage.director->step(1.0 / 60.0);
    DrawList list = s.list();
    incremental.compose(list, s.view(), kept);
    ASSERT_EQ(differing(kept, drawnAfresh(list, s.view())), 0u);
  }
}

// Backgrounds that stay put for many frames under things that move: the compositor keeps them
// composed aside and redraws only what lies over them, mending them where one of them changes.
TEST(CompositorRedraw, BackgroundsKeptAsideDrawAsAFullRedrawWhateverChangesInThem) {
  SceneStage stage{kW, kH, kScale};
  stage.writePicture("sky.png", diagonals(2, 3));
  stage.writePicture("wave1.png", {"bbbbbbbb", "b.b.b.b.", "........"});
  stage.writePicture("wave2.png", {"........", ".b.b.b.b", "bbbbbbbb"});
  stage.writePicture("leaf.png", {"gggggggggg..", "gggbbbbggg..", "ggggggggggww"});
  stage.writePicture("spark.png", {".ww.", "wbbw", "wbbw", ".ww."});

  auto sky = Sprite::create("sky.png");
  sky->setPosition(32, 69.5f);
  stage.scene->addChild(sky);
  auto wave = Sprite::create("wave1.png");
  wave->setPosition(30, 40.25f);
  wave->setScale(4);
  stage.scene->addChild(wave);
  // an opaque pool over the whole width of the sky, its picture swapped too: what it hides of
  // the sky is left undrawn where it is mended, and must still show nowhere
  stage.writePicture("pool1.png", {"bbbbbbbb", "gggggggg", "bbbbbbbb"});
  stage.writePicture("pool2.png", {"gggggggg", "bbbbbbbb", "gggggggg"});
  auto pool = Sprite::create("pool1.png");
  pool->setPosition(32, 75.5f);
  pool->setScale(8, 12);
  stage.scene->addChild(pool);
  std::vector<Sprite*> leaves;
  for (int i = 0; i < 4; ++i) {
    auto leaf = Sprite::create("leaf.png");
    leaf->setPosition(10.5f + float(i) * 13, 90 + float(i) * 7);
    leaf->setScale(1.5f + float(i) * 0.25f);
    leaf->setOpacity(uint8_t(150 + i * 30));
    leaves.push_back(leaf.get());
    stage.scene->addChild(leaf);
  }
  // over them, every frame: a spinner and a drifting additive spark
  addSpinner(stage, {40, 100}, 5);
  auto spark = Sprite::create("spark.png");
  spark->setBlendFunc(BlendFunc::additive());
  spark->setScale(2.5f);
  stage.scene->addChild(spark, 6);

  // a fade over all of it now and then: frames drawn whole, where the backgrounds are set aside
  stage.writePicture("dim.png", {"bb", "bb"});
  auto dim = Sprite::create("dim.png");
  dim->setPosition(32, 69.5f);
  dim->setScale(40, 70);
  stage.scene->addChild(dim, 10);
  auto fading = [](int frame) { return frame < 45 || (frame >= 165 && frame < 200); };

  Compositor incremental;
  Framebuffer kept;
  kept.resize(kW, kH);
  Ptr<Sprite> lifted;
  for (int frame = 0; frame < 240; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    dim->setVisible(fading(frame));
    dim->setOpacity(uint8_t(40 + (frame * 7) % 160));
    spark->setPosition(5 + float(frame % 50), 20 + float(frame % 30) * 0.7f);
    // the water's picture swaps now and then, as an animation between long still spells
    if (frame % 23 == 0) wave->setPicture(frame % 46 == 0 ? "wave2.png" : "wave1.png");
    if (frame % 31 == 0) pool->setPicture(frame % 62 == 0 ? "pool2.png" : "pool1.png");
    if (frame == 70) leaves[1]->setColor({255, 100, 100});
    if (frame == 100) {
      // one taken out: every later item moves up a place
      lifted = leaves[2];
      leaves[2]->removeFromParent();
    }
    if (frame == 130) stage.scene->addChild(lifted);
    if (frame == 160) sky->setPosition(33, 69.5f);  // most of what it holds changes
    if (frame == 200) stage.scene->setScale(1, 0.9f);  // the banner squeeze
    stage.director->step(1.0 / 60.0);
    DrawList list;
    stage.director->drawFrame(list);
    incremental.compose(list, screenView(kH, kScale), kept);
    ASSERT_EQ(differing(kept, drawnAfresh(list, screenView(kH, kScale))), 0u);
  }
}

// Particles all over a larger screen, turning and drifting over backgrounds kept aside: the
// frame redraws the boxes they left and reached, not the tiles round them nor the whole screen,
// and still gives the pixels of a full redraw, while the backgrounds are mended under them.
TEST(CompositorRedraw, ScatteredParticlesOverKeptBackgroundsRedrawOnlyWhereTheyWere) {
  constexpr int w = 540, h = 780;
  SceneStage stage{w, h, 1.5f};
  stage.writePicture("sky.png", diagonals(2, 3));
  stage.writePicture("wave1.png", {"bbbbbbbb", "b.b.b.b.", "........"});
  stage.writePicture("wave2.png", {"........", ".b.b.b.b", "bbbbbbbb"});
  stage.writePicture("spark.png", {".ww.", "wbbw", "wbbw", ".ww."});
  auto sky = Sprite::create("sky.png");
  sky->setPosition(160, 240);
  sky->setScale(5, 3.5f);
  stage.scene->addChild(sky);
  auto wave = Sprite::create("wave1.png");
  wave->setPosition(100, 300);
  wave->setScale(8);
  stage.scene->addChild(wave);
  struct Drift {
    Sprite* sprite;
    float x, y, dx, dy;
  };
  std::vector<Drift> sparks;
  // on every other corner of the 64-pixel grid, each over the four squares round it: squares
  // round what changed would add up to most of the screen. None reaches the right-hand column
  // of squares, where a mark shows what was redrawn.
  for (int i = 0; i < 24; ++i) {
    auto spark = Sprite::create("spark.png");
    spark->setScale(2 + float(i % 4) * 0.5f);
    spark->setOpacity(uint8_t(120 + i * 5));
    if (i % 3 == 0) spark->setBlendFunc(BlendFunc::additive());
    spark->runAction(repeatForever(rotateBy(0.5f + float(i % 5) * 0.3f, i % 2 ? 360 : -360)));
    const float px = 64 + float(i % 4) * 128, py = 64 + float(i / 4) * 128;
    sparks.push_back({spark.get(), px / 1.5f, (h - py) / 1.5f, float(i % 3) * 0.02f - 0.02f,
                      float(i % 5) * 0.01f - 0.02f});
    stage.scene->addChild(spark, 2);
  }
  Compositor incremental;
  Framebuffer kept;
  kept.resize(w, h);
  const AffineTransform view = screenView(h, 1.5f);
  const size_t corner = size_t(h - 3) * w + (w - 3);
  int marksKept = 0;
  for (int frame = 0; frame < 100; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (Drift& d : sparks) d.sprite->setPosition(d.x += d.dx, d.y += d.dy);
    if (frame % 17 == 0) wave->setPicture(frame % 34 == 0 ? "wave2.png" : "wave1.png");
    if (frame == 70) sparks[4].sprite->setVisible(false);
    if (frame == 80) sparks[4].sprite->setVisible(true);
    stage.director->step(1.0 / 60.0);
    DrawList list;
    stage.director->drawFrame(list);
    // a mark where nothing changes: a frame that redraws only what changed leaves it
    const uint32_t under = kept.pixels[corner];
    if (frame >= 50) kept.pixels[corner] = argb(255, 1, 2, 3);
    incremental.compose(list, view, kept);
    if (frame >= 50) {
      marksKept += kept.pixels[corner] == argb(255, 1, 2, 3);
      kept.pixels[corner] = under;
    }
    Framebuffer fresh;
    fresh.resize(w, h);
    Compositor().compose(list, view, fresh);
    ASSERT_EQ(differing(kept, fresh), 0u);
  }
  // the backgrounds are kept aside by then, and the particles' boxes are few for this screen
  EXPECT_EQ(marksKept, 50);
}

// What a frame redraws is the union of the boxes that changed, as boxes that do not overlap,
// in bands down the target: each pixel of the union in exactly one box, none outside it.
TEST(DamageBoxes, MergeIntoTheirUnionWithoutOverlapInBandsDownTheTarget) {
  using compositing::Box;
  struct Case {
    const char* name;
    std::vector<Box> boxes;
  };
  std::vector<Case> cases = {
      {"none", {}},
      {"empty ones only", {{5, 5, 5, 9}, {3, 8, 9, 8}}},
      {"nested", {{10, 10, 60, 60}, {20, 20, 30, 30}}},
      {"the same twice", {{4, 4, 40, 30}, {4, 4, 40, 30}}},
      {"edge to edge", {{0, 0, 20, 20}, {20, 0, 40, 20}, {0, 20, 40, 40}}},
      {"side by side in one band", {{0, 10, 5, 20}, {50, 10, 60, 20}, {100, 10, 110, 20}}},
      {"staggered", {{0, 0, 30, 30}, {10, 10, 40, 40}, {20, 20, 50, 50}, {35, 5, 45, 15}}},
  };
  std::mt19937 rng(11);
  for (int n : {17, 40, 300}) {
    // particles, old and new places overlapping, and the odd large one
    Case c{n == 300 ? "300 at random" : "a few dozen at random", {}};
    for (int i = 0; i < n; ++i) {
      const int x = int(rng() % 190), y = int(rng() % 190), s = 1 + int(rng() % 25);
      c.boxes.push_back({x, y, std::min(200, x + s), std::min(200, y + s + int(rng() % 9))});
      if (i % 3 == 0) c.boxes.push_back({x + 2, y + 1, std::min(200, x + s + 2), std::min(200, y + s)});
    }
    c.boxes.push_back({0, 150, 200, 170});
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> want(200 * 200, 0), got(200 * 200, 0);
    for (const Box& b : c.boxes)
      for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) want[size_t(y) * 200 + size_t(x)] = 1;
    const std::vector<Box> out = compositing::merged(c.boxes);
    for (size_t k = 0; k < out.size(); ++k) {
      const Box& b = out[k];
      ASSERT_FALSE(b.empty());
      for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) ++got[size_t(y) * 200 + size_t(x)];
      if (k == 0) continue;
      // the next box lies on the same rows further right, or below all rows before
      const Box& a = out[k - 1];
      const bool sameBand = a.y0 == b.y0 && a.y1 == b.y1 && a.x1 < b.x0;
      EXPECT_TRUE(sameBand || b.y0 >= a.y1) << "box " << k;
    }
    EXPECT_EQ(got, want);
  }
}

TEST(CompositorRedraw, PixelsOutsideWhatChangedAreLeftAlone) {
  Busy s;
  s.walker->stopAllActions();
  s.spinner->stopAllActions();
  s.below->stopAllActions();
  Compositor comp;
  Framebuffer fb;
  fb.resize(kW, kH);
  for (int i = 0; i < 3; ++i) {
    s.stage.director->step(1.0 / 60.0);
    comp.compose(s.list(), s.view(), fb);
  }
  // a mark far from the pulsing button, which nothing of the next frame covers anew
  const size_t corner = size_t(kH - 2) * kW + (kW - 2);
  fb.pixels[corner] = argb(255, 1, 2, 3);
  s.stage.director->step(1.0 / 60.0);
  comp.compose(s.list(), s.view(), fb);
  EXPECT_EQ(fb.pixels[corner], argb(255, 1, 2, 3));

  // told that its pixels were drawn on, the compositor draws the whole frame again
  fb.invalidate();
  s.stage.director->step(1.0 / 60.0);
  comp.compose(s.list(), s.view(), fb);
  Framebuffer full = drawnAfresh(s.list(), s.view());
  EXPECT_EQ(fb.pixels[corner], full.pixels[corner]);
  EXPECT_NE(fb.pixels[corner], argb(255, 1, 2, 3));
}

TEST(CompositorRedraw, AFrameNothingChangedInLeavesThePixelsAsTheyAre) {
  Busy s;
  s.button->stopAllActions();
  s.walker->stopAllActions();
  s.spinner->stopAllActions();
  s.below->stopAllActions();
  Compositor comp;
  Framebuffer fb;
  fb.resize(kW, kH);
  DrawList list = s.list();
  comp.compose(list, s.view(), fb);
  Framebuffer before = fb;
  fb.pixels[0] = argb(255, 9, 9, 9);  // would be painted over by any redraw
  comp.compose(s.list(), s.view(), fb);
  EXPECT_EQ(fb.pixels[0], argb(255, 9, 9, 9));
  fb.pixels[0] = before.pixels[0];
  EXPECT_EQ(differing(fb, before), 0u);
}

// A background in opaque pieces is not cleared under first; what lies between and beside the
// pieces still is, whatever the framebuffer held before.
TEST(CompositorRedraw, AFrameOnOldPixelsClearsWhatNoOpaquePiecePaints) {
  SceneStage stage{kW, kH, kScale};
  stage.writePicture("top.png", diagonals(2, 3));
  stage.writePicture("leaf.png", {"gggggggggg..", "gggbbbbggg..", "ggggggggggww"});
  // two halves with a gap of a few pixels between them and none below the lower one
  auto top = Sprite::create("top.png");
  top->setScale(1, 0.45f);
  top->setPosition(32, 138.7f - 139 * 0.45f / 2);
  stage.scene->addChild(top);
  auto bottom = Sprite::create("top.png");
  bottom->setScale(0.8f, 0.4f);
  bottom->setPosition(30.5f, 30.25f);
  stage.scene->addChild(bottom);
  auto leaf = Sprite::create("leaf.png");
  leaf->setPosition(20, 70);
  leaf->setScale(3);
  leaf->setOpacity(140);  // over the gap: blended onto what the clear left
  stage.scene->addChild(leaf);
  stage.director->step(1.0 / 60.0);
  DrawList list;
  stage.director->drawFrame(list);

  Framebuffer old;
  old.resize(kW, kH);
  std::fill(old.pixels.begin(), old.pixels.end(), argb(255, 7, 7, 7));
  Compositor().compose(list, screenView(kH, kScale), old);
  Framebuffer fresh = drawnAfresh(list, screenView(kH, kScale));
  EXPECT_EQ(differing(old, fresh), 0u);
  EXPECT_EQ(at(fresh, 2, kH - 1), 0u);  // below the lower half: cleared
}

TEST(CompositorRedraw, OtherTargetsAndViewsGetAFullRedraw) {
  Busy s;
  Compositor comp;
  Framebuffer a, b;
  a.resize(kW, kH);
  b.resize(kW, kH);
  comp.compose(s.list(), s.view(), a);
  // another framebuffer, even right after, starts from nothing
  std::fill(b.pixels.begin(), b.pixels.end(), argb(255, 7, 7, 7));
  comp.compose(s.list(), s.view(), b);
  EXPECT_EQ(differing(a, b), 0u);
  // the same framebuffer under another view
  AffineTransform shifted = s.view();
  shifted.tx += 3;
  Framebuffer moved = drawnAfresh(s.list(), shifted);
  comp.compose(s.list(), shifted, a);
  EXPECT_EQ(differing(a, moved), 0u);
  // drawing over existing pixels leaves nothing to compare the next frame with
  comp.compose(s.list(), shifted, a, false);
  EXPECT_EQ(a.stamp, 0u);
}

TEST(Texture, OpaqueOnlyWhenEveryPixelIsAndNothingIsTrimmed) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    bool opaque;
  } cases[] = {
      {"all opaque", {"rgb", "bwr"}, true},
      {"one clear pixel", {"rgb", "bw."}, false},
      {"trimmed border", {"....", ".rr.", "...."}, false},
      {"all clear", {"..", ".."}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pictureOf(c.rows)->isOpaque(), c.opaque);
  }
  // a render target becomes opaque once painted over, and clear again when cleared
  auto target = make<Texture>(2, 2);
  EXPECT_FALSE(target->isOpaque());
  std::fill(target->pixelVector().begin(), target->pixelVector().end(), kRed);
  EXPECT_TRUE(target->isOpaque());
  target->mutablePixels()[3] = 0;
  EXPECT_FALSE(target->isOpaque());
}

// A render target painted a stroke at a time is looked at again only where each stroke landed:
// what that tells holds for the whole picture, at every step
TEST(Texture, OpaqueAndOneColourFollowAPictureThatChangesAPartAtATime) {
  constexpr int W = 40, H = 30;
  const uint32_t kHalf = 0x80800000u;
  auto target = make<Texture>(W, H);
  auto paint = [&](PixelRect area, uint32_t colour) {
    uint32_t* p = target->mutablePixels(area);
    for (int y = area.y; y < area.y + area.height; ++y)
      std::fill_n(p + size_t(y) * W + size_t(area.x), size_t(area.width), colour);
  };
  auto expect = [&](const char* step, bool opaque, bool uniform, uint32_t colour) {
    SCOPED_TRACE(step);
    EXPECT_EQ(target->isOpaque(), opaque);
    bool one = false;
    EXPECT_EQ(target->uniformColor(one), uniform ? colour : 0u);
    EXPECT_EQ(one, uniform);
  };
  expect("blank", false, true, 0);
  paint({0, 0, W, H}, kRed);
  expect("painted over", true, true, kRed);
  paint({3, 4, 5, 6}, kRed);
  expect("a stroke of the same colour", true, true, kRed);
  paint({10, 20, 4, 2}, kBlue);
  expect("a stroke of another colour", true, false, 0);
  paint({39, 29, 1, 1}, kHalf);
  expect("a translucent stroke in the last corner", false, false, 0);
  paint({39, 29, 1, 1}, kRed);
  paint({10, 20, 4, 2}, kRed);
  expect("both strokes painted over again", true, true, kRed);
  paint({0, 0, 1, 1}, kBlue);
  paint({0, 0, 1, 1}, kRed);
  expect("the first pixel changed and changed back", true, true, kRed);
  // more strokes than the picture remembers: looked at whole
  for (int i = 0; i < 40; ++i) paint({i % W, 0, 1, 1}, kBlue);
  paint({0, 0, W, 1}, kRed);
  expect("after many strokes", true, true, kRed);
}

TEST(Texture, RemembersWhereItsPixelsChanged) {
  auto target = make<Texture>(40, 30);
  uint64_t start = target->version();
  EXPECT_TRUE(target->changedSince(start).empty());
  target->mutablePixels({2, 3, 4, 5});
  uint64_t first = target->version();
  target->mutablePixels({10, 10, 2, 2});
  EXPECT_EQ(target->changedSince(first), (PixelRect{10, 10, 2, 2}));
  EXPECT_EQ(target->changedSince(start), (PixelRect{2, 3, 10, 9}));
  // a change with no area named counts as the whole picture
  uint64_t second = target->version();
  target->touch();
  EXPECT_EQ(target->changedSince(second), (PixelRect{0, 0, 40, 30}));
  // too far back to know
  uint64_t old = target->version();
  for (int i = 0; i < 40; ++i) target->mutablePixels({0, 0, 1, 1});
  EXPECT_EQ(target->changedSince(old), (PixelRect{0, 0, 40, 30}));
}

TEST(CompositorRedraw, AListGotReadyAheadDrawsAsItWouldHaveDirectly) {
  Busy old;
  Busy next;  // the scene to come, its pictures resampled ahead while the old one shows
  auto target = RenderTexture::create(30, 30);
  target->setPosition(20, 100);
  next.stage.scene->addChild(target);
  auto paint = [&](float x) {
    auto stamp = Sprite::create("spark.png");
    stamp->setPosition(x, 12);
    next.stage.scene->addChild(stamp);
    target->begin();
    target->drawNode(stamp.get());
    target->end();
    stamp->removeFromParent();
  };
  paint(6);
  Compositor comp;
  Framebuffer fb;
  fb.resize(kW, kH);
  for (int i = 0; i < 4; ++i) {
    old.stage.director->step(1.0 / 60.0);
    comp.compose(old.list(), old.view(), fb);
    comp.prepare(next.list(), next.view(), kW, kH);
  }
  paint(14);  // painted after its copy was got ready: that part is resampled again
  DrawList list = next.list();
  comp.compose(list, next.view(), fb);
  EXPECT_EQ(differing(fb, drawnAfresh(list, next.view())), 0u);
}

// A map under a finger: the scaled background follows it, pauses while the finger rests, and
// moves on. The pause has the background's copy made on a worker (its frames draw it directly
// meanwhile), a longer rest draws from that copy, and moving on lets the copy go.
TEST(CompositorRedraw, APictureThatPausesWhileMovingHasItsCopyMadeAsideAndLetGo) {
  Busy busy;
  Compositor comp;
  Framebuffer fb;
  fb.resize(kW, kH);
  float y = 69.5f;
  auto frame = [&](float dy) {
    y += dy;
    busy.background->setPosition(32, y);
    busy.stage.director->step(1.0 / 60.0);
    DrawList list = busy.list();
    comp.compose(list, busy.view(), fb);
    return differing(fb, drawnAfresh(list, busy.view()));
  };
  for (int i = 0; i < 4; ++i) EXPECT_EQ(frame(-0.37f), 0u) << "moving, frame " << i;
  // the first frame of the pause redraws a part: it leaves the copy to a worker
  EXPECT_EQ(frame(0), 0u);
  EXPECT_EQ(comp.memoryUse().copies, 0u) << "the paused frame made the copy itself";
  // resting on: the worker's copy is taken up once it is done
  for (int i = 0; i < 400 && comp.memoryUse().copies == 0; ++i) {
    EXPECT_EQ(frame(0), 0u) << "resting, frame " << i;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GT(comp.memoryUse().copies, 0u) << "the worker's copy never came";
  EXPECT_EQ(frame(0), 0u);
  // moving on at once after a pause, and then again after a longer rest
  EXPECT_EQ(frame(-0.5f), 0u);
  EXPECT_EQ(comp.memoryUse().copies, 0u) << "the copy of a place left is kept";
  EXPECT_EQ(frame(0), 0u);
  EXPECT_EQ(frame(0), 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(0.61f), 0u) << "moving on, frame " << i;
  EXPECT_EQ(comp.memoryUse().copies, 0u);
}

// an opaque scaled sky and a cloud over it, still, under a fade over everything (frames drawn
// whole, where a backdrop is made)
struct SkyUnderAFade {
  SceneStage stage{kW, kH, kScale};
  Sprite* sky = nullptr;
  Sprite* cloud = nullptr;
  Sprite* dim = nullptr;
  SkyUnderAFade() {
    stage.writePicture("sky.png", diagonals(2, 3));
    stage.writePicture("cloud.png", {"..ww..", ".wwww.", "wwwwww", ".wwww."});
    stage.writePicture("dim.png", {"bb", "bb"});
    sky = place("sky.png", {32, 69.5f}, 1, 0);
    cloud = place("cloud.png", {30.3f, 100.6f}, 6, 0);
    dim = place("dim.png", {32, 69.5f}, 1, 10);
    dim->setScale(40, 70);
  }
  // frame n as the frame loop draws it, the fade a little stronger or weaker, against a full
  // redraw
  void frame(Compositor& comp, Framebuffer& fb, int n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    dim->setOpacity(uint8_t(40 + (n * 7) % 160));
    stage.director->step(1.0 / 60.0);
    DrawList list;
    stage.director->drawFrame(list);
    comp.compose(list, screenView(kH, kScale), fb);
    EXPECT_EQ(differing(fb, drawnAfresh(list, screenView(kH, kScale))), 0u);
  }
  Sprite* place(const char* picture, Vec2 at, float scale, int z) {
    auto sprite = Sprite::create(picture);
    sprite->setPosition(at.x, at.y);
    sprite->setScale(scale);
    Sprite* raw = sprite.get();
    stage.scene->addChild(sprite, z);
    return raw;
  }
};

// Scaled backgrounds kept aside in the backdrop, which then keeps still: their copies would only
// serve its mending, so they go; a mend afterwards samples the pictures where it mends, and a
// background that moves draws as before. A backdrop dropped and not made again gives its pixels
// back after a while. Every frame gives a full redraw's pixels.
TEST(CompositorRedraw, CopiesOfPicturesTheBackdropHoldsGoOnceItKeepsStill) {
  SkyUnderAFade scene;
  SceneStage& stage = scene.stage;
  Sprite *sky = scene.sky, *cloud = scene.cloud, *dim = scene.dim;
  cloud->setOpacity(200);
  stage.writePicture("leaf.png", {"gggggggggg..", "gggbbbbggg..", "ggggggggggww"});
  addSpinner(stage, {40, 60}, 5);

  Compositor comp;
  Framebuffer fb;
  fb.resize(kW, kH);
  auto frame = [&](int n) {
    dim->setVisible(n < 40);
    scene.frame(comp, fb, n);
  };
  int n = 0;
  for (; n < 40; ++n) frame(n);
  EXPECT_GT(comp.memoryUse().copies, 0u) << "no copies to begin with";
  for (; n < 160; ++n) frame(n);
  EXPECT_GT(comp.memoryUse().backdrop, 0u);
  EXPECT_EQ(comp.memoryUse().copies, 0u) << "the held pictures' copies were kept";
  cloud->setColor({255, 180, 180});  // a mend, sampling the cloud where it mends
  for (; n < 170; ++n) frame(n);
  EXPECT_EQ(comp.memoryUse().copies, 0u) << "the mend made a copy again";
  sky->setPosition(33.4f, 69.5f);  // most of what the backdrop holds changes: it is dropped
  for (; n < 200; ++n) frame(n);
  EXPECT_GT(comp.memoryUse().backdrop, 0u) << "a dropped backdrop's pixels went at once";
  // none made again for a second: its pixels go back
  for (; n < 240; ++n) frame(n);
  EXPECT_EQ(comp.memoryUse().backdrop, 0u);
}

// While the next scene is being got ready (a fade to it under way), the scene going makes no
// backdrop of its leading items: they are about to go, and a screen's worth of pixels with them
TEST(CompositorRedraw, ASceneBeingReplacedKeepsNoBackdrop) {
  SkyUnderAFade scene;
  Busy next;

  Compositor comp;
  Framebuffer fb;
  fb.resize(kW, kH);
  auto frame = [&](int n, bool replacing) {
    scene.frame(comp, fb, n);
    if (replacing) comp.prepare(next.list(), next.view(), kW, kH);
  };
  int n = 0;
  for (; n < 80; ++n) frame(n, true);
  EXPECT_EQ(comp.memoryUse().backdrop, 0u) << "a backdrop made for a scene being replaced";
  // the same frames with no scene to come: the leading items are kept aside
  for (; n < 120; ++n) frame(n, false);
  EXPECT_GT(comp.memoryUse().backdrop, 0u);
}

// A map under a finger: a scroll view's content (two opaque halves, tokens scaled, faded and
// tinted, a leaf turning) moves while a button stays over it. Frames whose content moved by
// whole pixels move the last frame's pixels and draw again only what did not move with them
// (the edge that came in, the button, the leaf); every frame is what a full redraw gives.
TEST(CompositorRedraw, AScrolledViewMovesTheLastFramesPixelsAndDrawsTheRest) {
  SceneStage stage{kW, kH, kScale};
  stage.writePicture("bg.png", diagonals(3, 5));
  stage.writePicture("token.png", {"..rrrr..", ".rrggrr.", "rrggggrr", "rrbbbbrr", "rrggggrr",
                                   "rrggggrr", ".rrggrr.", "..rrrr.."});
  stage.writePicture("leaf.png", {"gggggggggg..", "gggbbbbggg..", "ggggggggggww"});
  const Size visible = stage.director->getVisibleSize();
  auto view = ScrollView::create({.viewSize = visible, .contentSize = {64, 278}});
  stage.scene->addChild(view);
  for (float y : {69.5f, 208.5f}) {
    auto half = Sprite::create("bg.png");
    half->setPosition(32, y);
    view->addToContent(half);
  }
  const struct {
    Vec2 at;
    float scale;
    uint8_t opacity;
    Color3B tint;
  } tokens[] = {{{12.3f, 40.7f}, 2.3f, 255, {255, 255, 255}},
                {{47.9f, 120.2f}, 1.7f, 200, {255, 255, 255}},
                {{30.1f, 200.45f}, 3.1f, 255, {255, 140, 90}}};
  for (const auto& t : tokens) {
    auto token = Sprite::create("token.png");
    token->setPosition(t.at.x, t.at.y);
    token->setScale(t.scale);
    token->setOpacity(t.opacity);
    token->setColor(t.tint);
    view->addToContent(token);
  }
  auto leaf = Sprite::create("leaf.png");
  leaf->setPosition(40, 90);
  leaf->setScale(2);
  leaf->runAction(repeatForever(rotateBy(2.0, -360)));
  view->addToContent(leaf);
  auto button = Sprite::create("token.png");
  button->setPosition(10.5f, 10.5f);
  button->setScale(2.5f);
  stage.scene->addChild(button, 5);

  Compositor comp;
  Framebuffer kept;
  kept.resize(kW, kH);
  const AffineTransform pixels = screenView(kH, kScale);
  // steps of the offset in design units: slow and fast, up and down, less than a pixel, none,
  // and a jump of most of the screen
  const float steps[] = {0,     3.3f,  7.9f, 0.2f, 0.3f,  12.5f, 0,    -4.1f, -15.2f, 0.05f,
                         80.0f, -9.6f, 2.2f, 2.2f, -0.7f, 30.3f, 6.1f, -1.3f, 0,      -22.4f};
  float y = -139.33f;
  int moves = 0;
  double drawnBefore = 0;
  for (size_t k = 0; k < std::size(steps); ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    y += steps[k];
    view->setContentOffset({0, y});
    stage.director->step(1.0 / 60.0);
    DrawList list;
    stage.director->drawFrame(list, kScale);
    comp.compose(list, pixels, kept);
    ASSERT_EQ(differing(kept, drawnAfresh(list, pixels)), 0u);
    // where the first half is drawn, in target rows
    const double drawn = double(list.items[0].world.ty) * -kScale;
    if (kept.movedY != 0) {
      ++moves;
      EXPECT_EQ(kept.movedX, 0);
      EXPECT_NEAR(kept.movedY, drawn - drawnBefore, 1e-3);
      EXPECT_EQ(kept.changed, (PixelRect{0, 0, kW, kH}));
    }
    drawnBefore = drawn;
  }
  // every step of a pixel or more but the jump moves the frame
  EXPECT_GE(moves, 13);
}
