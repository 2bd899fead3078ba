// The picture cache and the font faces: one of each per director, side by side.
#include <gtest/gtest.h>

#include "engine/media/Label.h"
#include "engine/render/TextureCache.h"
#include "tests/support/SceneHarness.h"

namespace {

TEST(DirectorCaches, EachDirectorKeepsOneOfEach) {
  bvtest::SceneHarness a;
  bvtest::SceneHarness b;
  bv::TextureCache& pictures = bv::TextureCache::of(a.director());
  bv::FontCache& fonts = bv::FontCache::of(a.director());
  EXPECT_EQ(&bv::TextureCache::of(a.director()), &pictures);
  EXPECT_EQ(&bv::FontCache::of(a.director()), &fonts);
  EXPECT_NE(&bv::TextureCache::of(b.director()), &pictures);
  EXPECT_NE(&bv::FontCache::of(b.director()), &fonts);

  // what a sprite or a label loads lands in its own director's cache
  a.director().makeCurrent();
  auto label = bv::Label::create("Hi", {});
  EXPECT_GT(label->getContentSize().width, 0);
  ASSERT_TRUE(pictures.get("BS_Bg.png"));
  EXPECT_TRUE(pictures.has("BS_Bg.png"));
  EXPECT_FALSE(bv::TextureCache::of(b.director()).has("BS_Bg.png"));
}

}  // namespace
