// Every benchmark moment of the game (the screens around the levels and each level mid-play),
// at the design size and on a 1080 x 2340 phone, drawn by the OpenGL ES renderer through Mesa's
// software rasteriser and by the compositor: the frames agree within the tolerance, a frame
// takes at most 20 draw calls, a frame drawn again sends nothing to the GPU, and a context lost
// and made again draws the same frame.
#include <gtest/gtest.h>

#include <string>

#include "bench/perf_stage.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/EglOffscreen.h"
#include "engine/render/gl/GlRenderer.h"
#include "tests/support/FrameCompare.h"

namespace {

struct Screen {
  int width, height;
};

struct Case {
  perf::Moment moment;
  Screen screen;
};

std::vector<Case> cases() {
  std::vector<Case> out;
  for (const perf::Moment& m : perf::moments())
    for (Screen s : {Screen{640, 1136}, Screen{1080, 2340}}) out.push_back({m, s});
  return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.moment.name + "_" + std::to_string(info.param.screen.width) + "x" +
         std::to_string(info.param.screen.height);
}

class GameFrames : public ::testing::TestWithParam<Case> {};

constexpr size_t kFrames = 3;
constexpr int kMostDrawCalls = 20;

}  // namespace

TEST_P(GameFrames, DrawnOnTheGpuAsTheCompositorDrawsThem) {
  const Case& c = GetParam();
  const std::string name = caseName({c, 0});
  perf::Recording r = perf::recordMoment(c.moment, c.screen.width, c.screen.height, kFrames);
  ASSERT_EQ(r.frames.size(), kFrames) << "the moment was not reached";

  bv::EglOffscreen egl(r.width, r.height);
  ASSERT_TRUE(egl.ok()) << egl.why();
  bv::GlRenderer gl;
  bv::Compositor compositor;
  bv::CompositorRenderer cpu(compositor);
  bv::Framebuffer expected, actual;
  cpu.setTarget(&expected);
  for (size_t k = 0; k < r.frames.size(); ++k) {
    const bv::DrawList& list = r.frames[k].list;
    cpu.drawFrame(list, r.view, r.width, r.height);
    bv::FrameReport report = gl.drawFrame(list, r.view, r.width, r.height);
    ASSERT_TRUE(egl.read(actual));
    EXPECT_TRUE(support::framesMatch(actual, expected, name + "_frame" + std::to_string(k)));
    EXPECT_LE(report.drawCalls, kMostDrawCalls) << name << " frame " << k;
  }
  // the last frame again: everything is on the GPU already
  bv::FrameReport steady =
      gl.drawFrame(r.frames.back().list, r.view, r.width, r.height);
  EXPECT_EQ(steady.uploadedBytes, 0u) << name;
  EXPECT_FALSE(steady.changed) << name;

  // the context goes (the phone's surface with it) and comes back: drawn again from the pictures
  ASSERT_TRUE(egl.recreate()) << egl.why();
  gl.contextLost();
  gl.drawFrame(r.frames.back().list, r.view, r.width, r.height);
  ASSERT_TRUE(egl.read(actual));
  EXPECT_TRUE(support::framesMatch(actual, expected, name + "_context_lost"));
}

INSTANTIATE_TEST_SUITE_P(EveryMoment, GameFrames, ::testing::ValuesIn(cases()), caseName);
