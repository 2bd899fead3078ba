// The game drawn frame after frame into a host's GL surface as a phone's render thread draws
// it, through a level mid-play: the surface's context lost and made again draws the frame it
// drew before, and frames that bring nothing new draw nothing and say what the host may do.
#include <gtest/gtest.h>

#include "app/GlSurface.h"
#include "bench/perf_stage.h"
#include "engine/render/gl/EglOffscreen.h"
#include "tests/support/FrameCompare.h"

namespace {

perf::Moment level(const std::string& sceneClass) {
  for (const perf::Moment& m : perf::moments())
    if (m.name == sceneClass) return m;
  return {};
}

}  // namespace

TEST(GlSurface, ALevelDrawnThroughTheSurfaceSurvivesItsContextLostMidPlay) {
  perf::GameStage stage(640, 1136);
  bv::EglOffscreen egl(640, 1136);
  ASSERT_TRUE(egl.ok()) << egl.why();
  app::GlSurface surface;
  surface.created(false);
  surface.changed(640, 1136);
  // drawn from a little before the level's busy moment on, as the render thread would have
  long step = 0, from = -1;
  const long lostAt = 30;
  bool compared = false;
  bv::Framebuffer before, after, cpu;
  stage.director().afterStep = [&](bv::Director&) {
    ++step;
    if (from < 0 || step < from || step - from > lostAt) return;
    surface.draw(stage.game());
    if (step - from != lostAt) return;
    ASSERT_TRUE(egl.read(before));
    // the phone pauses the app: the context goes with the surface, another one comes
    ASSERT_TRUE(egl.recreate()) << egl.why();
    surface.contextLost();
    surface.created(false);
    surface.changed(640, 1136);
    EXPECT_EQ(surface.draw(stage.game()), app::GlSurface::Next::Frame)
        << "a new surface holds nothing of the last frame";
    EXPECT_GT(surface.lastFrame().uploadedBytes, 0u) << "every picture goes up again";
    ASSERT_TRUE(egl.read(after));
    stage.game().draw(cpu);
    compared = true;
  };
  ASSERT_TRUE(perf::reachMoment(stage, level("Spa_View"), 120, [&](int in) {
    from = step + in - 10;
  }));
  stage.director().afterStep = nullptr;
  ASSERT_TRUE(compared);
  EXPECT_TRUE(support::framesMatch(after, before, "surface context lost mid-level"));
  EXPECT_TRUE(support::framesMatch(after, cpu, "surface frame against the compositor"));
}

TEST(GlSurface, AFrameWithNothingNewDrawsNothingWhereTheSurfaceKeepsItsPixels) {
  perf::GameStage stage(640, 1136);
  bv::EglOffscreen egl(640, 1136);
  ASSERT_TRUE(egl.ok()) << egl.why();
  app::GlSurface surface;
  surface.created(true);
  surface.changed(640, 1136);
  ASSERT_TRUE(stage.waitForScene("Main_Screen", 30));
  EXPECT_EQ(surface.draw(stage.game()), app::GlSurface::Next::Frame);
  // no step between: the same frame, nothing drawn, nothing sent, and the game still busy with
  // the home screen's pulses
  EXPECT_NE(surface.draw(stage.game()), app::GlSurface::Next::Frame);
  EXPECT_FALSE(surface.lastFrame().drawn);
  EXPECT_EQ(surface.lastFrame().drawCalls, 0);
  EXPECT_EQ(surface.lastFrame().uploadedBytes, 0u);
  EXPECT_EQ(surface.draw(stage.game()), app::GlSurface::Next::Unchanged);
}

TEST(GlSurface, WithNothingUnderWayTheHostMayWaitForInput) {
  // a game with no scene yet: nothing runs
  perf::ScratchFolder folder;
  app::GameConfig cfg;
  cfg.contentDir = BV_CONTENT_DIR;
  cfg.storeFile = folder.path + "/settings.db";
  cfg.logToStderr = false;
  app::GameApp game(cfg);
  bv::EglOffscreen egl(640, 1136);
  ASSERT_TRUE(egl.ok()) << egl.why();
  app::GlSurface surface;
  surface.created(true);
  surface.changed(640, 1136);
  EXPECT_EQ(surface.draw(game), app::GlSurface::Next::Frame) << "the first frame is new";
  EXPECT_EQ(surface.draw(game), app::GlSurface::Next::Idle);
  game.touch(bv::TouchPhase::Began, {100, 100});
  EXPECT_EQ(surface.draw(game), app::GlSurface::Next::Unchanged) << "a touch waits to be run";
  game.step(1.0 / 60);
  EXPECT_EQ(surface.draw(game), app::GlSurface::Next::Idle);
}
