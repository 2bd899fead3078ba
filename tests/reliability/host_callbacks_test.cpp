// Host callbacks with the arguments a host should never send: the banner squeeze keeps the
// game on screen whatever height it is told.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ads/HostCallbacks.h"
#include "engine/core/Director.h"
#include "kit/NativeBridge.h"
#include "tests/reliability/Reliability.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Banner {
  float height;   // device pixels, on a window 1136 pixels high
  float scaleY;   // of the running scene once the squeeze has run; NaN: the height is refused
};

TEST(BannerHeights, SqueezeTheSceneOnlyForAHeightThatFitsTheScreen) {
  const Banner rows[] = {
      {0, 1},          {150, 1 - 150 / 1136.0f}, {1135, 1 - 1135 / 1136.0f}, {-0.0f, 1},
      {-1, kNaN},      {-150, kNaN},             {1136, kNaN},       {2272, kNaN},
      {1e30f, kNaN},   {-1e30f, kNaN},           {kNaN, kNaN},       {kInf, kNaN},
      {-kInf, kNaN},
  };
  for (const Banner& b : rows) {
    reltest::TempDir dir;
    reltest::GameRun run(reltest::GameRun::config(dir.file("settings.db")));
    app::GameApp& game = run.game();
    game.launch();
    game.step(1.0 / 60);
    game.director().makeCurrent();
    callbacks::bannerAdScaleGet(b.height);
    for (int i = 0; i < 75; ++i) game.step(1.0 / 60);  // the squeeze takes 1 s

    bv::Scene* scene = game.director().getRunningScene();
    ASSERT_NE(scene, nullptr);
    if (std::isnan(b.scaleY)) {
      EXPECT_EQ(scene->getScaleY(), 1.0f) << "height " << b.height;
      EXPECT_EQ(NativeBridge::GetPrefsFloat("AdScale"), 1.0f) << "height " << b.height;
      EXPECT_TRUE(game.log().contains("not a banner height")) << "height " << b.height;
    } else {
      EXPECT_FLOAT_EQ(scene->getScaleY(), b.scaleY) << "height " << b.height;
      EXPECT_FLOAT_EQ(NativeBridge::GetPrefsFloat("AdScale"), b.scaleY) << "height " << b.height;
      EXPECT_FALSE(game.log().contains("not a banner height")) << "height " << b.height;
    }
    EXPECT_EQ(scene->getScaleX(), 1.0f);
  }
}

}  // namespace
