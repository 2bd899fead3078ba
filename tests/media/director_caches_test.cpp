// The picture cache and the font faces: one of each per director, side by side.
#include <gtest/gtest.h>

#include "engine/media/Label.h"
#include "engine/render/TextureCache.h"
#include "tests/media/MediaTestUtil.h"

namespace {

TEST(DirectorCaches, EachDirectorKeepsOneOfEach) {
  bvtest::MediaStage a;
  bvtest::MediaStage b;
  bv::Director& da = a.harness.director();
  bv::Director& db = b.harness.director();
  bv::TextureCache& pictures = bv::TextureCache::of(da);
  bv::FontCache& fonts = bv::FontCache::of(da);
  EXPECT_EQ(&bv::TextureCache::of(da), &pictures);
  EXPECT_EQ(&bv::FontCache::of(da), &fonts);
  EXPECT_NE(&bv::TextureCache::of(db), &pictures);
  EXPECT_NE(&bv::FontCache::of(db), &fonts);

  // a picture a director loads lands in its own cache alone
  a.writePicture("p.png", 4, 4);
  ASSERT_TRUE(pictures.get("p.png"));
  EXPECT_TRUE(pictures.has("p.png"));
  EXPECT_FALSE(bv::TextureCache::of(db).has("p.png"));
}

}  // namespace
