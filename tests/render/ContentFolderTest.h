// A fixture with a content folder of its own, its log kept for the lines it gets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PixelTestUtil.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Content.h"
#include "engine/services/Log.h"

namespace rt {

class ContentFolderTest : public ::testing::Test {
 protected:
  // a w x h PNG of one colour
  void writePicture(const std::string& name, int w, int h, uint32_t px) {
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), px);
    ASSERT_TRUE(bv::writePng(dir.file(name), pixels.data(), w, h, w));
  }
  // the log lines naming this content file
  size_t linesAbout(const std::string& name) const {
    auto lines = log.lines();
    return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find("CONTENT: [" + name + "]") != std::string::npos;
    }));
  }

  TempDir dir;
  bv::Log log{false};
  bv::Content content{dir.path(), &log};
};

}  // namespace rt
