/*
 * Compares two frames pixel by pixel and turns the count of differing pixels into a test result.
 * framesMatch takes its figures from compareFrames, and only when they exceed the tolerance does
 * it have writeDifferenceImage save a picture. Both judge a pixel by its worst channel, so the red
 * pixels in the picture are the ones that were counted.
 */
#include "tests/support/FrameCompare.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/render/TextureCache.h"

namespace support {

namespace {

int channelDifference(uint32_t a, uint32_t b) {
  int worst = 0;
  // The bytes become int before the subtraction, since an unsigned one would wrap below zero. For
  // 0xff102030 and 0xff102530 the differences are 0, 5, 0 and 0, so the result is 5.
  for (int shift = 0; shift < 32; shift += 8)
    worst = std::max(worst, std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)));
  return worst;
}

}  // namespace

FrameDifference compareFrames(const bv::Framebuffer& actual, const bv::Framebuffer& expected,
                              int channels) {
  FrameDifference d;
  if (actual.width != expected.width || actual.height != expected.height) {
    // Frames of different sizes count as wholly different; the minimum of 1 keeps that true when
    // the expected frame is empty.
    d.differing = d.pixels = std::max<long>(1, long(expected.pixels.size()));
    d.worst = 255;
    return d;
  }
  d.pixels = long(expected.pixels.size());
  for (size_t k = 0; k < expected.pixels.size(); ++k) {
    int diff = channelDifference(actual.pixels[k], expected.pixels[k]);
    d.worst = std::max(d.worst, diff);
    if (diff > channels) ++d.differing;
  }
  return d;
}

bool writeDifferenceImage(const std::string& path, const bv::Framebuffer& actual,
                          const bv::Framebuffer& expected, int channels) {
  const int w = expected.width, h = expected.height;
  if (w <= 0 || h <= 0 || actual.width != w || actual.height != h) return false;
  std::vector<uint32_t> sheet(size_t(w) * 3 * size_t(h), 0xff000000u);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t k = size_t(y) * size_t(w) + size_t(x);
      uint32_t* row = sheet.data() + size_t(y) * size_t(w) * 3;
      row[x] = expected.pixels[k] | 0xff000000u;
      row[w + x] = actual.pixels[k] | 0xff000000u;
      int diff = channelDifference(actual.pixels[k], expected.pixels[k]);
      // Magnified 16 times: a difference of 3 becomes grey 48, and 16 or more is clamped to 255.
      uint32_t grey = uint32_t(std::min(255, diff * 16));
      row[2 * w + x] = diff > channels ? 0xffff0000u : 0xff000000u | grey << 16 | grey << 8 | grey;
    }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return bv::writePng(path, sheet.data(), w * 3, h, w * 3);
}

::testing::AssertionResult framesMatch(const bv::Framebuffer& actual,
                                       const bv::Framebuffer& expected, const std::string& name,
                                       FrameTolerance tolerance) {
  FrameDifference d = compareFrames(actual, expected, tolerance.channels);
  // Two empty frames of equal size fail here, as nothing was compared. With the default share, 640
  // by 1136 gives 727040 pixels and a limit of 3635.2, so 3635 differing pixels pass and 3636
  // fail.
  if (d.pixels > 0 && double(d.differing) <= tolerance.share * double(d.pixels))
    return ::testing::AssertionSuccess();
  std::string file = name;
  std::replace_if(file.begin(), file.end(), [](char c) { return c == '/' || c == ' '; }, '_');
  std::string path = std::string(BV_BUILD_DIR) + "/frame-differences/" + file + ".png";
  bool saved = writeDifferenceImage(path, actual, expected, tolerance.channels);
  return ::testing::AssertionFailure()
         << name << ": " << d.differing << " of " << d.pixels << " pixels differ by more than "
         << tolerance.channels << " (worst " << d.worst << "); "
         << (saved ? "expected | actual | difference in " + path
                   : std::string("frames of different sizes"));
}

}  // namespace support
