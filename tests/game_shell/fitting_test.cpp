// Launch fits the 640 x 1136 design to the window and publishes the fitting globals; the
// engine's view must agree with them.
#include <gtest/gtest.h>

#include "kit/NativeBridge.h"
#include "state/Globals.h"
#include "tests/game_shell/ShellFixture.h"

namespace {

// Launches the game in windows of many shapes and compares the published globals, and the
// director's own view, with figures worked out by hand. Each row gives a window in pixels and the
// results in design units, except the policy, which selects the formula for the expected view
// scale. The last tests launch directly, to check what a launch overwrites in the store and in
// globals left by an earlier launch.
struct FitCase {
  const char* what;
  bv::Size window;
  // The design size, turned to 1136 x 640 when the window is not taller than it is wide; the
  // square row counts as turned.
  bv::Size screen;
  bv::Size visible;
  // The offsets centre a 640 x 1136 area in the visible one: the tablet gives (852 - 640) / 2 =
  // 106. They keep to that upright area even where the screen size is turned.
  float offsetX, offsetY, longShift;
  bv::ResolutionPolicy policy;
};

class Fitting : public shelltest::ShellTest, public ::testing::WithParamInterface<FitCase> {
 protected:
  // The window has to reach the fixture at construction, because the fit is computed during
  // launch.
  Fitting() : ShellTest(GetParam().window) {}
};

TEST_P(Fitting, PublishesTheFittingGlobals) {
  const FitCase& c = GetParam();
  launch();
  constexpr float kTol = 0.01f;
  EXPECT_EQ(screenSize, c.screen);
  EXPECT_EQ(CurscreenSize, c.window);
  EXPECT_EQ(deviceResolutionSize, c.window);
  EXPECT_NEAR(ViewResolutionSize.width, c.visible.width, kTol);
  EXPECT_NEAR(ViewResolutionSize.height, c.visible.height, kTol);
  EXPECT_NEAR(GameLayerPositionX, c.offsetX, kTol);
  EXPECT_NEAR(GameLayerPositionY, c.offsetY, kTol);
  EXPECT_EQ(LongdeviceScaleYDiff, c.longShift);
  EXPECT_FLOAT_EQ(deviceResolutionScale, c.window.width / c.window.height);
  EXPECT_FLOAT_EQ(designResolutionScale, 640.0f / 1136.0f);

  // the engine shows exactly the area the scenes lay themselves out on
  bv::Director& d = h().director();
  EXPECT_NEAR(d.getVisibleSize().width, c.visible.width, kTol);
  EXPECT_NEAR(d.getVisibleSize().height, c.visible.height, kTol);
  // Pixels per design unit: fixed width gives 1080 / 640 = 1.6875 for the long phone, fixed height
  // gives 2048 / 1136, about 1.803, for the tablet.
  EXPECT_NEAR(d.getViewScale(), c.policy == bv::ResolutionPolicy::FixedWidth
                                    ? c.window.width / 640.0f
                                    : c.window.height / 1136.0f,
              1e-5f);
}

using P = bv::ResolutionPolicy;
// For the long phone, 2340 / 1.6875 = 1386.667 units are visible and half of the extra 250.667 is
// the offset 125.333. The 1280 x 2342 row has scale 2 and so 1171 visible units, which shows that
// the long-screen limit is compared in units, not pixels.
INSTANTIATE_TEST_SUITE_P(
    Windows, Fitting,
    ::testing::Values(
        FitCase{"design aspect", {640, 1136}, {640, 1136}, {640, 1136}, 0, 0, 0, P::FixedWidth},
        FitCase{"long phone", {1080, 2340}, {640, 1136}, {640, 1386.667f}, 0, 125.333f, 38,
                P::FixedWidth},
        FitCase{"tablet", {1536, 2048}, {640, 1136}, {852, 1136}, 106, 0, 0, P::FixedHeight},
        FitCase{"square", {1000, 1000}, {1136, 640}, {1136, 1136}, 248, 0, 0, P::FixedHeight},
        FitCase{"landscape", {2340, 1080}, {1136, 640}, {2461.333f, 1136}, 910.667f, 0, 0,
                P::FixedHeight},
        // the long-screen shift starts above 1136 + 35 visible units
        FitCase{"visible 1171", {640, 1171}, {640, 1136}, {640, 1171}, 0, 17.5f, 0,
                P::FixedWidth},
        FitCase{"visible 1172", {640, 1172}, {640, 1136}, {640, 1172}, 0, 18, 38,
                P::FixedWidth},
        FitCase{"visible 1171 on a wider phone", {1280, 2342}, {640, 1136}, {640, 1171}, 0,
                17.5f, 0, P::FixedWidth}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
      std::string name = info.param.what;
      // GoogleTest accepts only letters, digits and underscores in these names, and they must stay
      // unique after the replacement. The cast matters because isalnum is undefined for negative
      // char values.
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

class Launch : public shelltest::ShellTest {};

TEST_F(Launch, StoresTheBannerScalesEveryTimeAndRunsTheFirstScene) {
  // Values other than 1 are stored beforehand, so the later checks can pass only if the launch
  // overwrites them.
  store().setFloat("AdScale", 0.8f);
  store().setFloat("AdScaleRatio", 0.5f);
  AppDelegate* app = game::startApplication(h().director());
  EXPECT_TRUE(app->applicationDidFinishLaunching());
  EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
  EXPECT_EQ(store().getFloat("AdScaleRatio"), 1.0f);
  EXPECT_DOUBLE_EQ(h().director().getAnimationInterval(), 1.0 / 60.0);
  EXPECT_EQ(h().director().getContentScaleFactor(), 1.0f);
  ASSERT_NE(h().scene(), nullptr);
  EXPECT_STREQ(h().scene()->mainLayer()->kindName(), "Layer");
}

TEST_F(Launch, AgainInTheSameProcessRefitsFromScratch) {
  restart({1536, 2048});
  launch();
  // Proves that the tablet offset was really set; without it, the zero expected after the second
  // launch would show nothing. That launch follows with no restart between, so the globals still
  // hold the tablet's values when it begins.
  ASSERT_EQ(GameLayerPositionX, 106);
  // the host restarts the game in a long portrait window: no offset of the tablet is left
  h().director().setFrameSize({1080, 2340});
  launch();
  EXPECT_EQ(GameLayerPositionX, 0);
  EXPECT_NEAR(GameLayerPositionY, 125.333f, 0.01f);
  EXPECT_EQ(LongdeviceScaleYDiff, 38);
  EXPECT_EQ(ViewResolutionSize.width, 640);
}

}  // namespace
