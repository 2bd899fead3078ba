// Render textures (bake, erase, coverage) and progress bars, in a running scene.
#include <gtest/gtest.h>

#include "SceneStage.h"
#include "engine/core/Action.h"
#include "engine/render/ProgressBar.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

using namespace bv;
using namespace rt;

// Compares what render textures and progress bars draw with expected pixels, on a small stage.
// Pictures are written to the stage first, sprites and bars are created from them by name and
// added to the scene, and stage.frame returns the pixels. Drawing into a render texture goes
// between begin and end; source nodes that are in the scene are then hidden, so the next frame
// shows the baked copy alone. Coverage is the share of the texture's pixels whose alpha lies above
// a threshold. A bar's percentage, set directly or by an action, decides how much of its picture
// is lit.
TEST(RenderTexture, BakedNodesLookTheSameAsTheNodesThemselves) {
  SceneStage stage(32, 32);
  stage.writeSolid("bg.png", 32, 32, argb(255, 40, 80, 120));
  stage.writePicture("tile.png", {"rrggbb....", "rrggbbwwww", "wwwwbbggrr", "....bbggrr"});
  auto bg = Sprite::create("bg.png");
  bg->setPosition(16, 16);
  stage.scene->addChild(bg, -1);
  auto a = Sprite::create("tile.png");
  a->setPosition(11.5f, 9.25f);
  a->setRotation(30);
  a->setScale(1.5f, 2);
  a->setOpacity(200);
  auto b = Sprite::create("tile.png");
  b->setAnchorPoint({0, 0});
  b->setPosition(14, 15);
  b->setColor({255, 128, 0});
  stage.scene->addChild(a);
  stage.scene->addChild(b);
  auto direct = stage.frame();

  auto rtex = RenderTexture::create(32, 32);
  rtex->setPosition(16, 16);  // centred on the area it was drawn from
  stage.scene->addChild(rtex);
  rtex->clear();
  rtex->begin();
  rtex->drawNode(a);
  rtex->drawNode(b);
  rtex->end();
  // Left visible, the nodes would be drawn along with their baked copy, and the translucent one
  // would come out denser than in the direct frame.
  a->setVisible(false);
  b->setVisible(false);
  auto baked = stage.frame();
  // Baked pixels are blended into the texture and then over the background, which rounds
  // differently from drawing straight onto it, hence the tolerance of 2.
  int differing = 0;
  for (size_t i = 0; i < direct.pixels.size(); ++i)
    differing += !pixelNear(baked.pixels[i], direct.pixels[i], 2);
  EXPECT_EQ(differing, 0);
  EXPECT_GT(rtex->coverage(), 0.05f);
}

TEST(RenderTexture, ErasingStampRevealsTheMaskBelow) {
  SceneStage stage(32, 32);
  stage.writeSolid("mask.png", 32, 32, kRed);
  stage.writeSolid("face.png", 32, 32, kBlue);
  stage.writeSolid("dot.png", 4, 4, kWhite);
  auto mask = Sprite::create("mask.png");
  mask->setPosition(16, 16);
  stage.scene->addChild(mask, 0);
  auto face = Sprite::create("face.png");
  face->setPosition(16, 16);
  stage.scene->addChild(face, 0);
  auto rtex = RenderTexture::create(32, 32);
  rtex->setPosition(16, 16);
  stage.scene->addChild(rtex, 2);
  rtex->clear();
  rtex->begin();
  rtex->drawNode(face);
  rtex->end();
  // With the face hidden, blue in the later frame can come only from the texture, and an erased
  // spot can show the red mask.
  face->setVisible(false);
  EXPECT_FLOAT_EQ(rtex->coverage(), 1.0f);

  // stamps that are not in the tree, as a brush stroke makes them
  rtex->begin();
  // The stamps are 4 wide and centred 4 apart, so they meet at x 8 without overlapping. No clear
  // precedes this second begin, so the baked face has to survive it.
  for (float x : {6.f, 10.f}) {
    auto stamp = Sprite::create("dot.png");
    stamp->setBlendFunc(BlendFunc::erase());
    stamp->setPosition(x, 20);
    rtex->drawNode(stamp);
  }
  rtex->end();
  auto fb = stage.frame();
  // stamps cover design x 4..12, y 18..22 -> columns 4..11, rows 10..13
  EXPECT_TRUE(pixelNear(at(fb, 4, 10), kRed, 0));
  EXPECT_TRUE(pixelNear(at(fb, 11, 13), kRed, 0));
  EXPECT_TRUE(pixelNear(at(fb, 3, 11), kBlue, 0));
  EXPECT_TRUE(pixelNear(at(fb, 12, 11), kBlue, 0));
  EXPECT_TRUE(pixelNear(at(fb, 8, 9), kBlue, 0));
  EXPECT_TRUE(pixelNear(at(fb, 8, 14), kBlue, 0));
  // The hole is 8 x 4 = 32 of the texture's 32 x 32 = 1024 pixels.
  EXPECT_FLOAT_EQ(rtex->coverage(), 1.0f - 32.0f / 1024.0f);
}

TEST(RenderTexture, ClearAndCoverage) {
  SceneStage stage(8, 8);
  auto rtex = RenderTexture::create(10, 4);
  EXPECT_EQ(rtex->getContentSize(), Size(10, 4));
  EXPECT_EQ(rtex->getSprite()->getContentSize(), Size(10, 4));
  // Read before any clear: a new texture already starts out transparent.
  EXPECT_FLOAT_EQ(rtex->coverage(), 0.0f);
  rtex->clear({255, 0, 0, 100});
  // The clear colour is given unpremultiplied and stored premultiplied: red 255 * 100 / 255 = 100.
  // Pixel (9, 3) is the last one of the 10 x 4 texture.
  EXPECT_EQ(rtex->getTexture()->pixelAt(9, 3), argb(100, 100, 0, 0));
  // The threshold is exclusive: alpha 100 counts above 99 but not above 100.
  EXPECT_FLOAT_EQ(rtex->coverage(99), 1.0f);
  EXPECT_FLOAT_EQ(rtex->coverage(100), 0.0f);
  rtex->clear();
  EXPECT_FLOAT_EQ(rtex->coverage(), 0.0f);
}

TEST(ProgressBar, RevealsFromTheLeftOrFromTheBottom) {
  // a 20 x 10 bar centred at (16, 16): its full box is design x 6..26, y 11..21, that is
  // columns 6..25 and rows 11..20
  struct Case {
    ProgressBar::Direction dir;
    float percent;
    // 25 percent of 20 columns is 5, so columns 6 to 10 are lit; 30 percent of 10 rows is 3,
    // counted from the bottom, so rows 18 to 20. All zeros make an empty range, for bars that
    // light nothing.
    int x0, x1, y0, y1;  // the lit pixels, ends excluded
  } cases[] = {
      {ProgressBar::Direction::FromLeft, 25, 6, 11, 11, 21},
      {ProgressBar::Direction::FromLeft, 50, 6, 16, 11, 21},
      {ProgressBar::Direction::FromLeft, 150, 6, 26, 11, 21},
      {ProgressBar::Direction::FromLeft, 0, 0, 0, 0, 0},
      {ProgressBar::Direction::FromBottom, 30, 6, 26, 18, 21},
      {ProgressBar::Direction::FromBottom, 100, 6, 26, 11, 21},
      {ProgressBar::Direction::FromBottom, -5, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.dir == ProgressBar::Direction::FromLeft ? "left " : "bottom ")
                                    << c.percent);
    SceneStage stage(32, 32);
    stage.writeSolid("bar.png", 20, 10, kGreen);
    auto bar = ProgressBar::create("bar.png", c.dir);
    EXPECT_EQ(bar->getContentSize(), Size(20, 10));
    bar->setPosition(16, 16);
    bar->setPercentage(c.percent);
    // Out-of-range values read back clamped: 150 as 100 and -5 as 0.
    EXPECT_FLOAT_EQ(bar->getPercentage(), std::clamp(c.percent, 0.f, 100.f));
    stage.scene->addChild(bar);
    auto fb = stage.frame();
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        bool lit = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        wrong += !pixelNear(at(fb, x, y), lit ? kGreen : kClear, 0);
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(ProgressBar, ProgressActionDrivesIt) {
  SceneStage stage(32, 32);
  stage.writeSolid("bar.png", 20, 10, kGreen);
  auto bar = ProgressBar::create("bar.png", ProgressBar::Direction::FromLeft);
  bar->setPosition(16, 16);
  stage.scene->addChild(bar);
  bar->runAction(progressFromTo(1.0, 0, 100));
  // 30 steps of 1/60 are half of the one-second action, so the bar stands at 50, give or take the
  // rounding of the summed steps.
  for (int i = 0; i < 30; ++i) stage.director->step(1.0 / 60);
  EXPECT_NEAR(bar->getPercentage(), 50, 0.01);
  auto fb = stage.frame();
  // Half of 20 columns is 10, so column 15 is the last lit one and 16 the first clear one.
  EXPECT_TRUE(pixelNear(at(fb, 15, 15), kGreen, 0));
  EXPECT_TRUE(pixelNear(at(fb, 16, 15), kClear, 0));
  // 70 steps in all run past the action's 60, and the bar has to rest at exactly 100.
  for (int i = 0; i < 40; ++i) stage.director->step(1.0 / 60);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
}

TEST(ProgressBar, MissingPictureDrawsNothing) {
  SceneStage stage(16, 16);
  auto bar = ProgressBar::create("none.png", ProgressBar::Direction::FromBottom);
  // At full percentage an empty frame must be due to the missing picture, not to a bar that
  // reveals nothing.
  bar->setPercentage(100);
  bar->setPosition(8, 8);
  stage.scene->addChild(bar);
  auto fb = stage.frame();
  for (uint32_t p : fb.pixels) ASSERT_EQ(p, 0u);
  EXPECT_EQ(bar->pictureName(), "none.png");
  EXPECT_EQ(stage.logLinesWith("CONTENT: [none.png]"), 1u);
}
