// In landscape a background is widened by margins made from its own edge, the first time it is
// drawn. The next scene is drawn ahead during a fade to get its pictures ready; that look must
// not wait for a background still decoding, and the margins come once its pixels are in.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/core/DrawList.h"
#include "engine/core/Texture.h"
#include "engine/render/Sprite.h"
#include "kit/Stage.h"
#include "tests/game_shell/ShellFixture.h"

namespace {

// a background whose decode ends when the test says so
class Decoding final : public bv::PendingPixels {
 public:
  Decoding(int w, int h) : w_(w), h_(h) {}
  bool take(bv::DecodedPixels& out) override {
    ++takes;
    out.stored = {0, 0, w_, h_};
    out.pixels.assign(size_t(w_) * size_t(h_), 0xff336699u);
    return true;
  }
  bool ready() override { return done; }
  std::atomic<bool> done = false;
  int takes = 0;

 private:
  int w_, h_;
};

class Margins : public shelltest::ShellTest {
 protected:
  Margins() : ShellTest({2340, 1080}) {}

  // a launched game with a widened background whose picture is still decoding, in the middle
  // of the screen (the visible area wider than it either side)
  void widenDecodingBackground() {
    launch();
    pending = std::make_shared<Decoding>(640, 1136);
    texture = bv::make<bv::Texture>(640, 1136, bv::PixelRect{}, std::vector<uint32_t>{});
    texture->setPending(pending);
    background = bv::Sprite::createWithTexture(texture);
    background->setPosition(h().director().getVisibleSize().width / 2, 568);
    kit::widenBackground(*background);
  }
  // the items one look at the background gives
  size_t draw(bool ahead) {
    bv::DrawList list;
    bv::DrawContext ctx{list, bv::AffineTransform::identity(), 255, false, {}, &h().director(),
                        ahead};
    background->visit(ctx);
    return list.items.size();
  }

  std::shared_ptr<Decoding> pending;
  bv::Ptr<bv::Texture> texture;
  bv::Ptr<bv::Sprite> background;
};

TEST_F(Margins, ADrawAheadLeavesABackgroundStillDecodingAndTheMarginsComeOnceItIsIn) {
  widenDecodingBackground();
  // drawn ahead while decoding: the background alone, and nothing waited for its pixels
  EXPECT_EQ(draw(true), 1u);
  EXPECT_EQ(pending->takes, 0);
  EXPECT_TRUE(texture->isPending());
  // decoded: the look ahead takes the pixels in and makes both margins
  pending->done = true;
  EXPECT_EQ(draw(true), 3u);
  EXPECT_EQ(pending->takes, 1);
  EXPECT_FALSE(texture->isPending());
  // a shown frame draws them as made
  EXPECT_EQ(draw(false), 3u);
}

TEST_F(Margins, AShownFrameMakesTheMarginsOfABackgroundStillDecoding) {
  widenDecodingBackground();
  // the frame is to show the background now, margins and all: its pixels are waited for
  EXPECT_EQ(draw(false), 3u);
  EXPECT_EQ(pending->takes, 1);
}

}  // namespace
