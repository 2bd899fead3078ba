// Decoding on worker threads: pictures handed out at once with the size of their header, pixels
// taken in at the first look; broken pixels behind a good header; the cache let go of pictures
// nothing holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "ContentFolderTest.h"
#include "PixelTestUtil.h"
#include "SceneStage.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Content.h"
#include "engine/services/Log.h"

using namespace bv;
using namespace rt;

namespace {

// pictures of the test's own content folder
using TextureDecodeTest = ContentFolderTest;

}  // namespace

TEST_F(TextureDecodeTest, RequestedPicturesComeSizedAndTheirPixelsFollow) {
  TextureCache cache(&content, &log);
  for (int i = 0; i < 10; ++i)
    writePicture("tile_" + std::to_string(i) + ".png", 30 + i, 20,
                 argb(255, uint32_t(i * 25), 0, 9));
  std::vector<Ptr<Texture>> tiles;
  for (int i = 0; i < 10; ++i) tiles.push_back(cache.request("tile_" + std::to_string(i) + ".png"));
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(tiles[size_t(i)]);
    EXPECT_EQ(tiles[size_t(i)]->size(), Size(float(30 + i), 20));  // from the header, at once
  }
  // the first look at the pixels waits for them, whichever thread decodes them
  for (int i = 9; i >= 0; --i) {
    EXPECT_EQ(tiles[size_t(i)]->pixelAt(3, 3), argb(255, uint32_t(i * 25), 0, 9));
    EXPECT_FALSE(tiles[size_t(i)]->isPending());
  }
  EXPECT_EQ(cache.get("tile_4.png").get(), tiles[4].get());
  EXPECT_EQ(cache.byteSize(), size_t(30 + 31 + 32 + 33 + 34 + 35 + 36 + 37 + 38 + 39) * 20 * 4);
}

TEST_F(TextureDecodeTest, BrokenPixelsBehindAGoodHeaderDrawNothing) {
  writePicture("torn.png", 40, 40, argb(255, 10, 200, 30));
  std::vector<uint8_t> bytes = dir.read("torn.png");
  for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 8; ++i) bytes[i] ^= 0x5a;
  dir.write("torn.png", bytes);

  SceneStage stage(40, 40);
  stage.dir.write("torn.png", bytes);
  auto sprite = Sprite::create("torn.png");
  EXPECT_EQ(sprite->getContentSize(), Size(40, 40));  // sized from the header for layout
  sprite->setPosition(20, 20);
  stage.scene->addChild(sprite);
  Framebuffer fb = stage.frame();
  for (uint32_t p : fb.pixels) ASSERT_EQ(p, 0u);
  EXPECT_EQ(stage.logLinesWith("CONTENT: [torn.png]"), 1u);

  TextureCache cache(&content, &log);
  EXPECT_FALSE(cache.get("torn.png"));
  EXPECT_FALSE(cache.has("torn.png"));
  EXPECT_FALSE(cache.get("torn.png"));
  EXPECT_EQ(linesAbout("torn.png"), 1u);
}

TEST_F(TextureDecodeTest, PicturesStillBeingDecodedOutliveTheirCache) {
  for (int i = 0; i < 16; ++i) writePicture("p" + std::to_string(i) + ".png", 64, 64, kBlue);
  std::vector<Ptr<Texture>> held;
  {
    TextureCache cache(&content, &log);
    for (int i = 0; i < 16; ++i) held.push_back(cache.request("p" + std::to_string(i) + ".png"));
  }
  for (auto& t : held) EXPECT_EQ(t->pixelAt(10, 10), kBlue);
}

TEST_F(TextureDecodeTest, TrimForgetsWhatNothingHoldsAndKeepsTheMostUsed) {
  TextureCache cache(&content, &log);
  // 4 KB each
  for (const char* name : {"map.png", "level_a.png", "level_b.png", "level_c.png"})
    writePicture(name, 32, 32, kGreen);
  // room for one loose picture throughout
  auto map = cache.get("map.png");
  cache.trim(4096);
  cache.trim(4096);  // the map is held in two rounds, as the screen between levels is
  map = nullptr;
  auto levelA = cache.get("level_a.png");
  cache.trim(4096);
  levelA = nullptr;
  auto levelB = cache.get("level_b.png");
  cache.trim(4096);  // the loose picture held in more rounds stays
  EXPECT_TRUE(cache.has("map.png"));
  EXPECT_FALSE(cache.has("level_a.png"));
  EXPECT_TRUE(cache.has("level_b.png")) << "held pictures are never let go";
  cache.trim(0);
  EXPECT_FALSE(cache.has("map.png"));
  EXPECT_TRUE(cache.has("level_b.png"));
  EXPECT_EQ(cache.byteSize(), 32u * 32u * 4u);
  // a forgotten picture is read again when asked for
  EXPECT_EQ(cache.get("map.png")->pixelAt(0, 0), kGreen);
}

TEST_F(TextureDecodeTest, DrawingIntoATargetWaitsForItsPicturesUntilTheTargetIsLookedAt) {
  SceneStage stage(32, 32);
  stage.writeSolid("face.png", 32, 32, kBlue);
  stage.writeSolid("dot.png", 4, 4, kWhite);
  auto face = Sprite::create("face.png");  // still decoding
  face->setPosition(16, 16);
  stage.scene->addChild(face);
  auto target = RenderTexture::create(32, 32);
  target->setPosition(16, 16);
  stage.scene->addChild(target);
  target->begin();
  target->drawNode(face.get());
  target->end();
  face->setPosition(100, 100);  // moved after the drawing: the drawing keeps where it was
  EXPECT_TRUE(target->getTexture()->hasDeferredWork() || !face->getTexture()->isPending());
  EXPECT_FLOAT_EQ(target->coverage(), 1.0f);  // a look at the pixels does the drawing
  EXPECT_FALSE(target->getTexture()->hasDeferredWork());

  // a clear throws away drawing still put off
  auto second = RenderTexture::create(32, 32);
  stage.scene->addChild(second);
  auto dot = Sprite::create("dot.png");
  dot->setPosition(8, 8);
  second->begin();
  second->drawNode(dot.get());
  second->end();
  second->clear();
  EXPECT_FLOAT_EQ(second->coverage(), 0.0f);

  // another target drawn in is read as it is at the time of drawing
  auto copy = RenderTexture::create(32, 32);
  stage.scene->addChild(copy);
  auto fresh = Sprite::create("dot.png");
  fresh->setPosition(24, 24);
  copy->begin();
  copy->drawNode(fresh.get());     // put off: the dot is decoding
  copy->drawNode(target.get());    // a render target: everything is drawn now, in order
  copy->end();
  EXPECT_FALSE(copy->getTexture()->hasDeferredWork());
  target->clear();
  EXPECT_FLOAT_EQ(copy->coverage(), 1.0f);
}
