// Helpers of the render tests: pixels, small fixtures, a temporary content folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/DrawList.h"
#include "engine/core/Texture.h"
#include "engine/render/Compositor.h"

namespace rt {

constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}
constexpr uint32_t kClear = 0;
constexpr uint32_t kRed = argb(255, 255, 0, 0);
constexpr uint32_t kGreen = argb(255, 0, 255, 0);
constexpr uint32_t kBlue = argb(255, 0, 0, 255);
constexpr uint32_t kWhite = argb(255, 255, 255, 255);

inline std::string hex(uint32_t p) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", p);
  return buf;
}

// each channel within `tol` of the expected one
inline ::testing::AssertionResult pixelNear(uint32_t actual, uint32_t expected, int tol = 2) {
  for (int shift = 0; shift < 32; shift += 8) {
    int a = int(actual >> shift & 0xff), e = int(expected >> shift & 0xff);
    if (std::abs(a - e) > tol)
      return ::testing::AssertionFailure()
             << "pixel " << hex(actual) << ", expected " << hex(expected) << " (tolerance " << tol
             << ")";
  }
  return ::testing::AssertionSuccess();
}

// framebuffer pixels: x to the right, y down from the top row
inline uint32_t at(const bv::Framebuffer& fb, int x, int y) {
  return fb.pixels[size_t(y) * size_t(fb.width) + size_t(x)];
}

// the view of a screenshot: design origin bottom-left, pixels top-left
inline bv::AffineTransform screenView(int height, float scale = 1) {
  return {scale, 0, 0, -scale, 0, float(height)};
}

inline bv::Ptr<bv::Texture> solidTexture(int w, int h, uint32_t px) {
  return bv::Texture::fromPixels(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), px));
}

// a picture given row by row from the top, one character a pixel: '.' clear, 'r', 'g', 'b', 'w'
inline bv::Ptr<bv::Texture> pictureOf(const std::vector<std::string>& rows) {
  int h = int(rows.size()), w = int(rows[0].size());
  std::vector<uint32_t> px;
  for (const auto& row : rows)
    for (char c : row)
      px.push_back(c == 'r' ? kRed : c == 'g' ? kGreen : c == 'b' ? kBlue : c == 'w' ? kWhite : 0);
  return bv::Texture::fromPixels(w, h, px);
}

// a picture drawn with its full size as quad, bottom-left corner at (x, y) in world units
inline bv::DrawItem itemAt(bv::Ptr<bv::Texture> tex, float x, float y) {
  bv::DrawItem item;
  if (tex) item.quad = bv::Rect(0, 0, tex->size().width, tex->size().height);
  item.texture = std::move(tex);
  item.world = bv::AffineTransform::translation(x, y);
  return item;
}

// a solid quad of `colour` (no picture)
inline bv::DrawItem solid(bv::Rect quad, bv::Color4B colour, bv::AffineTransform world = {}) {
  bv::DrawItem item;
  item.quad = quad;
  item.color = colour;
  item.world = world;
  return item;
}

// how many pixels two frames of one size differ in
inline size_t differing(const bv::Framebuffer& a, const bv::Framebuffer& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

// a content folder of its own under the system's temporary folder, removed afterwards
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bv-render-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(file(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::vector<uint8_t> read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string path_;
};

}  // namespace rt
