#include "app/headless/Shots.h"

#include <algorithm>
#include <cstdio>

#include "app/GameApp.h"
#include "engine/render/Compositor.h"
#include "engine/render/TextureCache.h"

namespace app {

namespace {

// a sheet tile never needs more than this many pixels on the longer side
constexpr int kLongest = 1200;
// kept copies of one level at most; past it every other one goes and the spacing doubles
constexpr size_t kKept = 24;

}  // namespace

Shots::Picture Shots::small() {
  bv::Framebuffer fb;
  game_.draw(fb);
  int k = 1;
  while (std::max(fb.width, fb.height) / k > kLongest) k *= 2;
  Picture p;
  p.width = fb.width / k;
  p.height = fb.height / k;
  p.pixels.resize(size_t(p.width) * p.height);
  // box filter over premultiplied channels
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
          uint32_t v = fb.pixels[size_t(y * k + j) * fb.width + size_t(x * k + i)];
          for (int c = 0; c < 4; ++c) sum[c] += (v >> (8 * c)) & 0xff;
        }
      uint32_t out = 0;
      for (int c = 0; c < 4; ++c) out |= (sum[c] / uint32_t(k * k)) << (8 * c);
      p.pixels[size_t(y) * p.width + x] = out;
    }
  return p;
}

void Shots::write(const Picture& p, const std::string& name) {
  std::string path = dir_ + "/" + name + ".png";
  if (!bv::writePng(path, p.pixels.data(), p.width, p.height, p.width)) {
    std::fprintf(stderr, "bloomveil: cannot write shot '%s'\n", path.c_str());
    failed_ = true;
  }
}

void Shots::shot(const std::string& name) { write(small(), name); }

void Shots::keep(bool on) {
  keeping_ = on;
  kept_.clear();
  every_ = 30;
  sinceKept_ = 0;
}

void Shots::frame() {
  if (!keeping_ || ++sinceKept_ < every_) return;
  sinceKept_ = 0;
  kept_.push_back(small());
  if (kept_.size() < kKept) return;
  std::vector<Picture> halved;
  for (size_t i = 0; i < kept_.size(); i += 2) halved.push_back(std::move(kept_[i]));
  kept_ = std::move(halved);
  every_ *= 2;
}

void Shots::keptMiddle(const std::string& name) {
  if (!kept_.empty()) write(kept_[kept_.size() / 2], name);
  keep(false);
}

}  // namespace app
