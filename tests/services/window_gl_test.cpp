// The window drawing through SDL's OpenGL ES context (SDL's offscreen video driver, Mesa's
// software rasteriser): the GPU path is taken when asked for, draws at the window's scale what
// the compositor draws, and lets go of its objects before the context goes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/desktop/WindowRunner.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "tests/support/FrameCompare.h"

namespace {

bv::Ptr<bv::Texture> checker(int w, int h) {
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[size_t(y) * size_t(w) + size_t(x)] = (x / 8 + y / 8) % 2 ? 0xffe04060u : 0xff2080c0u;
  return bv::make<bv::Texture>(w, h, bv::PixelRect{0, 0, w, h}, std::move(px));
}

}  // namespace

TEST(WindowGl, DrawsTheGameThroughOpenGlEsAtTheWindowsScale) {
  // the one video driver here that offers OpenGL ES without a display
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  bv::DrawList list;
  bv::DrawItem item;
  item.texture = checker(200, 150);
  item.quad = bv::Rect(0, 0, 200, 150);
  item.world = bv::AffineTransform::rotation(0.2f) * bv::AffineTransform::scaling(1.2f, 1.2f);
  list.add(item);

  app::WindowConfig cfg{.width = 400, .height = 300, .gl = true};
  app::WindowApp a;
  int cpuDraws = 0, glDraws = 0;
  bool gone = false;
  std::unique_ptr<bv::GlRenderer> gl;
  bv::Framebuffer shown, expected;
  a.draw = [&](bv::Framebuffer&) { ++cpuDraws; };
  a.drawGl = [&](int x, int y, int w, int h) {
    if (!gl) gl = std::make_unique<bv::GlRenderer>();
    gl->setOrigin(x, y);
    // design units of 2 pixels of the game's 400 x 300, scaled to the window's picture
    float s = 2.0f * float(w) / 400.0f;
    bv::AffineTransform view{s, 0, 0, -s, 0, float(h)};
    gl->drawFrame(list, view, w, h);
    ++glDraws;
    ASSERT_TRUE(bv::GlRenderer::readFrame(w, h, shown, x, y));
    expected.resize(w, h);
    bv::Compositor().compose(list, view, expected);
    // a window has no alpha of its own: premultiplied pixels show as they are over black
    for (uint32_t& p : expected.pixels) p |= 0xff000000u;
  };
  a.glGone = [&] {
    gone = true;
    gl.reset();
  };
  a.wantsQuit = [&] { return glDraws >= 2; };
  ASSERT_EQ(app::runWindow(cfg, a), 0);
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);

  EXPECT_EQ(cpuDraws, 0);
  EXPECT_GE(glDraws, 2);
  EXPECT_TRUE(gone);
  EXPECT_TRUE(support::framesMatch(shown, expected, "window gl"));
}
