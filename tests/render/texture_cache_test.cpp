// The texture cache: decoded once by name, missing and broken files logged once, preloading.
#include <gtest/gtest.h>

#include <algorithm>

#include "ContentFolderTest.h"
#include "PixelTestUtil.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Content.h"
#include "engine/services/Log.h"

using namespace bv;
using namespace rt;

namespace {

class TextureCacheTest : public ContentFolderTest {
 protected:
  TextureCache cache{&content, &log};
};

}  // namespace

TEST_F(TextureCacheTest, DecodesOnceAndSharesTheTexture) {
  writePicture("leaf.png", 6, 4, kGreen);
  auto a = cache.get("leaf.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name(), "leaf.png");
  EXPECT_EQ(a->size(), Size(6, 4));
  // a changed file on disk is not read again: the first decode stands
  writePicture("leaf.png", 2, 2, kRed);
  auto b = cache.get("leaf.png");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_TRUE(cache.has("leaf.png"));
  EXPECT_EQ(cache.byteSize(), 6u * 4u * 4u);
  cache.purge();
  EXPECT_FALSE(cache.has("leaf.png"));
  EXPECT_EQ(a->size(), Size(6, 4)) << "a texture in use outlives the purge";
  EXPECT_EQ(cache.get("leaf.png")->size(), Size(2, 2));
}

TEST_F(TextureCacheTest, MissingAndBrokenPicturesAreLoggedOnceAndRemembered) {
  std::vector<uint8_t> broken = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3};
  dir.write("broken.png", broken);
  dir.write("text.png", {'h', 'e', 'l', 'l', 'o'});
  for (const char* name : {"missing.png", "broken.png", "text.png"}) {
    SCOPED_TRACE(name);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(cache.get(name));
    EXPECT_FALSE(cache.has(name));
    EXPECT_EQ(linesAbout(name), 1u);
  }
  // once failed, a name is not retried even if the file turns up later
  writePicture("missing.png", 2, 2, kRed);
  EXPECT_FALSE(cache.get("missing.png"));
  EXPECT_EQ(linesAbout("missing.png"), 1u);
}

TEST_F(TextureCacheTest, PreloadDecodesAheadOnWorkers) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) {
    names.push_back("tile_" + std::to_string(i) + ".png");
    writePicture(names.back(), 8 + i, 8, argb(255, uint32_t(i * 20), 0, 0));
  }
  names.push_back("absent.png");
  names.push_back("tile_0.png");  // asked twice, decoded once
  cache.preload(names);
  // a get() racing a worker for the same name waits for it and gets the same texture
  auto first = cache.get("tile_3.png");
  cache.waitForPreload();
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), cache.get("tile_3.png").get());
  for (int i = 0; i < 12; ++i) {
    auto tex = cache.get(names[size_t(i)]);
    ASSERT_TRUE(tex) << names[size_t(i)];
    EXPECT_EQ(tex->width(), 8 + i);
    EXPECT_EQ(tex->pixelAt(1, 1), argb(255, uint32_t(i * 20), 0, 0));
  }
  EXPECT_FALSE(cache.has("absent.png"));
  EXPECT_EQ(linesAbout("absent.png"), 1u);
  cache.preload(names);  // everything known already: nothing to do
  cache.waitForPreload();
  EXPECT_EQ(linesAbout("absent.png"), 1u);
}
