// Sprites in a running scene, drawn through the director and the compositor.
#include <gtest/gtest.h>

#include "SceneStage.h"
#include "engine/render/Sprite.h"

using namespace bv;
using namespace rt;

// Builds small scenes from pictures written on the spot and checks the sprites' sizes, the log
// and, after the first test, single pixels of rendered frames. Each test owns its SceneStage, so
// log counts start afresh. A picture has to be written before a sprite names it, since a name with
// no file gives size zero, and the sprite must hang under stage.scene before frame() is called.
// Positions count y upward from the bottom while at() counts rows downward: design y 3..6 on an 8
// high stage is rows 2..4. Expected colours are premultiplied by alpha.
TEST(Sprite, ContentSizeIsTheFullPicture) {
  SceneStage stage(32, 32);
  stage.writePicture("dot.png", {"......", "..ww..", "......"});
  auto s = Sprite::create("dot.png");
  EXPECT_EQ(s->getContentSize(), Size(6, 3));
  EXPECT_EQ(s->getPicture(), "dot.png");
  // The visible pixels are columns 2..3 of row 1; the stored part is that box grown by one pixel
  // on each side, columns 1..4 and rows 0..2, while the content size stays 6 x 3.
  EXPECT_EQ(s->getTexture()->stored(), (PixelRect{1, 0, 4, 3}));
  auto blank = Sprite::create("");
  EXPECT_EQ(blank->getContentSize(), Size(0, 0));
  EXPECT_EQ(stage.log.lines().size(), 0u) << "a blank sprite is not a missing file";
}

TEST(Sprite, MissingOrCorruptPictureIsLoggedOnceAndDrawsNothing) {
  SceneStage stage(16, 16);
  // Starts like a PNG but ends after twelve bytes, before any width or height, so the size falls
  // back to zero.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
  stage.dir.write("corrupt.png", png);
  for (const char* name : {"absent.png", "corrupt.png"}) {
    SCOPED_TRACE(name);
    for (int i = 0; i < 2; ++i) {
      auto s = Sprite::create(name);
      EXPECT_EQ(s->getContentSize(), Size(0, 0));
      EXPECT_EQ(s->getPicture(), name) << "the name stays for diagnostics";
      s->setPosition(8, 8);
      stage.scene->addChild(s);
    }
    // Two sprites asked for the same name, so a count of one shows that the second failure stays
    // silent.
    EXPECT_EQ(stage.logLinesWith(std::string("CONTENT: [") + name + "]"), 1u);
  }
  auto fb = stage.frame();
  for (uint32_t p : fb.pixels) ASSERT_EQ(p, 0u);
}

TEST(Sprite, PictureSwapFollowsTheNewPicture) {
  SceneStage stage(16, 16);
  stage.writeSolid("small.png", 2, 2, kRed);
  stage.writeSolid("big.png", 8, 4, kBlue);
  auto s = Sprite::create("small.png");
  s->setAnchorPoint({0, 0});
  stage.scene->addChild(s);
  s->setPicture("big.png");
  EXPECT_EQ(s->getContentSize(), Size(8, 4));
  auto fb = stage.frame();
  // With its anchor at the origin the 8 x 4 picture covers columns 0..7 and rows 12..15. This is
  // its top right corner, which the old 2 x 2 size would not reach.
  EXPECT_TRUE(pixelNear(at(fb, 7, 12), kBlue, 0));
  EXPECT_TRUE(pixelNear(at(fb, 8, 12), kClear, 0));
  s->setPicture("gone.png");
  EXPECT_EQ(s->getContentSize(), Size(0, 0));
  fb = stage.frame();
  // This pixel lay inside both earlier pictures, so it is clear only if neither is still drawn.
  EXPECT_TRUE(pixelNear(at(fb, 1, 15), kClear, 0));
}

TEST(Sprite, OpacityColourAndCascade) {
  SceneStage stage(16, 16);
  stage.writeSolid("w.png", 4, 4, kWhite);
  struct Case {
    const char* name;
    int opacity;
    Color3B color;
    int parentOpacity;
    bool cascade;
    uint32_t expected;
  } cases[] = {
      {"plain", 255, Color3B::white(), 255, false, kWhite},
      {"own opacity", 128, Color3B::white(), 255, false, argb(128, 128, 128, 128)},
      {"colour", 255, {255, 0, 0}, 255, false, kRed},
      {"parent opacity does not cascade by default", 255, Color3B::white(), 100, false, kWhite},
      {"cascading parent", 255, {0, 0, 255}, 128, true, argb(128, 0, 0, 128)},
      {"both", 128, Color3B::white(), 128, true, argb(64, 64, 64, 64)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A sprite left from the case before would show through the translucent ones and change their
    // colour.
    stage.scene->removeAllChildren();
    auto parent = Node::create();
    parent->setOpacity(c.parentOpacity);
    parent->setCascadeOpacityEnabled(c.cascade);
    auto s = Sprite::create("w.png");
    s->setPosition(8, 8);
    s->setOpacity(c.opacity);
    s->setColor(c.color);
    parent->addChild(s);
    stage.scene->addChild(parent);
    auto fb = stage.frame();
    EXPECT_TRUE(pixelNear(at(fb, 7, 7), c.expected, 1));
  }
}

TEST(Sprite, RotationPivotsAboutTheAnchor) {
  // an 8 x 2 bar, red half next to its anchor at the left end, turned 90 degrees clockwise:
  // it hangs down from the anchor point
  SceneStage stage(32, 32);
  stage.writePicture("bar.png", {"rrrrgggg", "rrrrgggg"});
  auto s = Sprite::create("bar.png");
  s->setAnchorPoint({0, 0.5f});
  s->setPosition(16, 16);
  s->setRotation(90);
  stage.scene->addChild(s);
  auto fb = stage.frame();
  // design x 15..17, y 8..16: columns 15..16, rows 16..23, red rows 16..19
  EXPECT_TRUE(pixelNear(at(fb, 15, 16), kRed));
  EXPECT_TRUE(pixelNear(at(fb, 16, 19), kRed));
  EXPECT_TRUE(pixelNear(at(fb, 15, 20), kGreen));
  EXPECT_TRUE(pixelNear(at(fb, 16, 23), kGreen));
  // The clear probes lie just past the top, bottom and right edges. A bar turned the other way
  // would hang upward and fill this one.
  EXPECT_TRUE(pixelNear(at(fb, 15, 15), kClear));
  EXPECT_TRUE(pixelNear(at(fb, 16, 24), kClear));
  EXPECT_TRUE(pixelNear(at(fb, 17, 18), kClear));

  // scaled by 2 about the same anchor, no rotation: x 16..32, y 14..18
  s->setRotation(0);
  s->setScale(2);
  fb = stage.frame();
  EXPECT_TRUE(pixelNear(at(fb, 16, 14), kRed));
  EXPECT_TRUE(pixelNear(at(fb, 21, 17), kRed));  // away from the filtered seam at 24
  EXPECT_TRUE(pixelNear(at(fb, 26, 14), kGreen));
  EXPECT_TRUE(pixelNear(at(fb, 31, 17), kGreen));
  EXPECT_TRUE(pixelNear(at(fb, 15, 15), kClear));
}

TEST(Sprite, FlipsMirrorInPlace) {
  SceneStage stage(8, 8);
  stage.writePicture("corner.png", {"r...", "....", "...."});
  struct Case {
    bool x, y;
    int px, py;  // where the red pixel lands (design box x 2..6, y 3..6 -> rows 2..4)
  } cases[] = {{false, false, 2, 2}, {true, false, 5, 2}, {false, true, 2, 4}, {true, true, 5, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flip x " << c.x << " y " << c.y);
    stage.scene->removeAllChildren();
    auto s = Sprite::create("corner.png");
    // With the anchor in a corner, mirroring about the anchor instead of the middle of the picture
    // would throw the pixel out of the box.
    s->setAnchorPoint({0, 0});
    s->setPosition(2, 3);
    s->setFlippedX(c.x);
    s->setFlippedY(c.y);
    stage.scene->addChild(s);
    auto fb = stage.frame();
    EXPECT_TRUE(pixelNear(at(fb, c.px, c.py), kRed, 0));
    int count = 0;
    for (uint32_t p : fb.pixels) count += p != 0;
    // Exactly one lit pixel rules out a second copy or a smeared edge.
    EXPECT_EQ(count, 1);
  }
}

TEST(Sprite, GlobalZOrderAndBlendReachTheFrame) {
  SceneStage stage(8, 8);
  stage.writeSolid("red.png", 8, 8, kRed);
  stage.writeSolid("blue.png", 8, 8, argb(128, 0, 0, 128));
  auto back = Sprite::create("red.png");
  auto front = Sprite::create("blue.png");
  back->setPosition(4, 4);
  front->setPosition(4, 4);
  back->setGlobalZOrder(5);  // added first, drawn last
  stage.scene->addChild(back);
  stage.scene->addChild(front);
  EXPECT_TRUE(pixelNear(at(stage.frame(), 3, 3), kRed, 0));
  // With equal global order the order of adding decides again, so blue lands on red: red 255 + 0,
  // blue 0 + 128, and alpha 255 + 128 stops at 255.
  back->setGlobalZOrder(0);
  front->setBlendFunc(BlendFunc::additive());
  EXPECT_TRUE(pixelNear(at(stage.frame(), 3, 3), argb(255, 255, 0, 128), 1));
}

TEST(Sprite, UnsupportedBlendIsDrawnNormallyAndLoggedOnce) {
  SceneStage stage(8, 8);
  stage.writeSolid("half.png", 8, 8, argb(128, 0, 128, 0));
  for (int i = 0; i < 2; ++i) {
    auto s = Sprite::create("half.png");
    s->setPosition(4, 4);
    s->setBlendFunc({gl::ONE_MINUS_DST_COLOR, gl::ONE_MINUS_DST_ALPHA});
    stage.scene->addChild(s);
  }
  // Two half covering sprites stack as in normal blending: 128 + 128 * (1 - 128 / 255) is about
  // 192.
  for (int frame = 0; frame < 2; ++frame)
    EXPECT_TRUE(pixelNear(at(stage.frame(), 3, 3), argb(192, 0, 192, 0), 1));
  // Two sprites over two frames use the pair four times, yet it is reported once, by the numeric
  // values of its factors.
  EXPECT_EQ(stage.logLinesWith("RENDER: blend (775, 773)"), 1u);
}
