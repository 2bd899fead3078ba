// The headless driver's screenshots drawn through the GPU path (--renderer gl) show what the
// compositor's show.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/Options.h"
#include "app/headless/HeadlessRunner.h"
#include "bench/scratch_folder.h"
#include "engine/render/TextureCache.h"
#include "tests/support/FrameCompare.h"

namespace {

// Decodes a PNG file into a framebuffer that framesMatch can compare. It returns false when the
// decoder yields no texture, and out then keeps its old size and pixels.
bool readShot(const std::string& path, bv::Framebuffer& out) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string why;
  bv::Ptr<bv::Texture> t = bv::decodePng(bytes.data(), bytes.size(), &why);
  if (!t) return false;
  out.resize(t->width(), t->height());
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x)
      out.pixels[size_t(y) * size_t(t->width()) + size_t(x)] = t->pixelAt(x, y);
  return true;
}

}  // namespace

TEST(HeadlessShots, TheGpuPathDrawsTheScreenshotsTheCompositorDraws) {
  perf::ScratchFolder folder;
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // runHeadless opens the script.
  std::ofstream(folder.path + "/shots.txt") << "wait 4\nscreenshot " << folder.path
                                            << "/home.png\nwait 4\ntap 320 400\nwait 2\n"
                                            << "screenshot " << folder.path << "/later.png\n";
  // Both passes use the same script and seed 5, and each has its own fresh store, so nothing saved
  // by the cpu pass can show up in the gl shots.
  for (const char* renderer : {"cpu", "gl"}) {
    std::string err;
    auto o = app::parseOptions({"--headless", "--quiet", "--seed", "5", "--content",
                                BV_CONTENT_DIR, "--store", folder.path + "/" + renderer + ".db",
                                "--store-fresh", "--renderer", renderer, "--script",
                                folder.path + "/shots.txt"},
                               err);
    ASSERT_TRUE(o) << err;
    ASSERT_EQ(app::runHeadless(*o), 0) << renderer;
    // The script names the same two files in both passes. They are renamed here, or the gl pass
    // would overwrite the cpu shots. A shot that was not written makes rename throw.
    for (const char* shot : {"home", "later"})
      std::filesystem::rename(folder.path + "/" + shot + ".png",
                              folder.path + "/" + shot + "-" + renderer + ".png");
  }
  for (const char* shot : {"home", "later"}) {
    bv::Framebuffer cpu, gl;
    ASSERT_TRUE(readShot(folder.path + "/" + shot + "-cpu.png", cpu)) << shot;
    ASSERT_TRUE(readShot(folder.path + "/" + shot + "-gl.png", gl)) << shot;
    EXPECT_TRUE(support::framesMatch(gl, cpu, std::string("headless shot ") + shot));
  }
}
