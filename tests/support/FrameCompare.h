// Two renderers' frames compared within a tolerance: each channel within `channels`, and at most
// `share` of the pixels beyond it. A failure saves a difference image to look at.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/render/Compositor.h"

namespace support {

struct FrameTolerance {
  int channels = 3;
  double share = 0.005;
};

struct FrameDifference {
  long differing = 0;  // pixels with a channel beyond the tolerance
  long pixels = 0;
  int worst = 0;       // the largest channel difference
};

FrameDifference compareFrames(const bv::Framebuffer& actual, const bv::Framebuffer& expected,
                              int channels);

// the expected frame, the actual one and their difference (magnified, red where beyond the
// tolerance) side by side, as PNG
bool writeDifferenceImage(const std::string& path, const bv::Framebuffer& actual,
                          const bv::Framebuffer& expected, int channels);

// passes within the tolerance; otherwise says by how much, and where the difference image went
// (under the build folder's "frame-differences", named by `name`)
::testing::AssertionResult framesMatch(const bv::Framebuffer& actual,
                                       const bv::Framebuffer& expected, const std::string& name,
                                       FrameTolerance tolerance = {});

}  // namespace support
