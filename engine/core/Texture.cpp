#include "engine/core/Texture.h"

#include <cstring>

#include <algorithm>

namespace bv {

Texture::Texture(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      stored_{0, 0, width_, height_},
      pixels_(size_t(width_) * size_t(height_), 0u),
      renderTarget_(true) {}

Texture::Texture(int width, int height, PixelRect stored, std::vector<uint32_t> pixels)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), pixels_(std::move(pixels)) {
  // a stored part that does not fit its pixels is treated as empty rather than read past the end
  if (!stored.empty() && pixels_.size() >= size_t(stored.width) * size_t(stored.height)) {
    stored_ = stored;
  } else {
    stored_ = {};
    pixels_.clear();
  }
}

Texture::~Texture() {
  if (backendImage && backendFree) backendFree(backendImage);
}

Ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint32_t> pixels) {
  if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height))
    return make<Texture>(width, height, PixelRect{}, std::vector<uint32_t>{});
  int minX = width, minY = height, maxX = -1, maxY = -1;
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels.data() + size_t(y) * size_t(width);
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x)
      if (row[x]) { first = x; break; }
    if (first < 0) continue;
    for (int x = width - 1; x >= first; --x)
      if (row[x]) { last = x; break; }
    minX = std::min(minX, first);
    maxX = std::max(maxX, last);
    minY = std::min(minY, y);
    maxY = y;
  }
  if (maxX < 0) return make<Texture>(width, height, PixelRect{}, std::vector<uint32_t>{});
  // one transparent pixel is kept around a trimmed side, so filtering at that edge still
  // blends into transparency as it would with the whole picture
  minX = std::max(0, minX - 1);
  minY = std::max(0, minY - 1);
  maxX = std::min(width - 1, maxX + 1);
  maxY = std::min(height - 1, maxY + 1);
  PixelRect part{minX, minY, maxX - minX + 1, maxY - minY + 1};
  if (part == PixelRect{0, 0, width, height})
    return make<Texture>(width, height, part, std::move(pixels));
  std::vector<uint32_t> kept(size_t(part.width) * size_t(part.height));
  for (int y = 0; y < part.height; ++y) {
    const uint32_t* src = pixels.data() + size_t(part.y + y) * size_t(width) + size_t(part.x);
    std::copy(src, src + part.width, kept.data() + size_t(y) * size_t(part.width));
  }
  return make<Texture>(width, height, part, std::move(kept));
}

namespace {

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// enough for the few frames between two looks at a render target
constexpr size_t kRememberedChanges = 16;

}  // namespace

void Texture::changed(const PixelRect& area) {
  ++version_;
  if (changes_.size() == kRememberedChanges) changes_.erase(changes_.begin());
  changes_.emplace_back(version_, area);
}

PixelRect Texture::changedSince(uint64_t version) const {
  if (version == version_) return {};
  // the oldest remembered change must be the one right after `version`
  if (version > version_ || changes_.empty() || changes_.front().first > version + 1)
    return whole();
  PixelRect area;
  for (const auto& [v, a] : changes_)
    if (v > version) area = unite(area, a);
  return area;
}

bool Texture::settle() {
  if (pending_) {
    std::shared_ptr<PendingPixels> pending = std::move(pending_);
    pending_ = nullptr;
    DecodedPixels d;
    bool taken = pending->take(d);
    bool fits = d.stored.empty() ||
                (d.pixels.size() >= size_t(d.stored.width) * size_t(d.stored.height) &&
                 d.stored.x >= 0 && d.stored.y >= 0 && d.stored.x + d.stored.width <= width_ &&
                 d.stored.y + d.stored.height <= height_);
    if (taken && fits) {
      stored_ = d.stored.empty() ? PixelRect{} : d.stored;
      if (d.stored.empty()) d.pixels.clear();
      pixels_ = std::move(d.pixels);
    } else {
      broken_ = true;
      d.analysed = false;
    }
    changed(whole());
    if (d.analysed) {
      analysedVersion_ = version_;
      opaque_ = d.opaque;
      uniform_ = d.uniform;
      uniformColour_ = uniform_ ? pixels_[0] : 0;
    }
  }
  if (!deferred_.empty()) {
    // taken out first: the work itself looks at the pixels
    std::vector<std::function<void()>> work;
    work.swap(deferred_);
    for (auto& w : work) w();
  }
  return !broken_;
}

namespace {

// narrows `opaque` (full alpha everywhere) and `uniform` (every pixel `colour`) to what holds
// over w x h pixels, rows `stride` apart: eight pixels a step in two vectors of four (the width
// every 64-bit processor has), row by row, done as soon as neither holds
void narrowAnalysis(const uint32_t* pixels, int w, int h, size_t stride, uint32_t colour,
                    bool& opaque, bool& uniform) {
  typedef uint32_t Lanes __attribute__((vector_size(16)));
  const Lanes colours = {colour, colour, colour, colour};
  for (int y = 0; y < h && (opaque || uniform); ++y) {
    const uint32_t* row = pixels + size_t(y) * stride;
    Lanes all0 = ~Lanes{}, all1 = all0, differ0 = {}, differ1 = {};
    int x = 0;
    for (; x + 8 <= w; x += 8) {
      Lanes p0, p1;
      std::memcpy(&p0, row + x, sizeof p0);
      std::memcpy(&p1, row + x + 4, sizeof p1);
      all0 &= p0;
      all1 &= p1;
      differ0 |= p0 ^ colours;
      differ1 |= p1 ^ colours;
    }
    const Lanes all = all0 & all1, differ = differ0 | differ1;
    uint32_t a = all[0] & all[1] & all[2] & all[3], d = differ[0] | differ[1] | differ[2] | differ[3];
    for (; x < w; ++x) {
      a &= row[x];
      d |= row[x] ^ colour;
    }
    opaque = opaque && a >> 24 == 255;
    uniform = uniform && d == 0;
  }
}

}  // namespace

void Texture::analysePixels(const PixelRect& stored, int width, int height,
                            const std::vector<uint32_t>& pixels, bool& opaque, bool& uniform) {
  bool whole = stored == PixelRect{0, 0, width, height} && !stored.empty() && !pixels.empty();
  opaque = uniform = whole;
  if (!whole) return;
  narrowAnalysis(pixels.data(), stored.width, stored.height, size_t(stored.width), pixels[0],
                 opaque, uniform);
}

void Texture::analyse() const {
  settled();
  if (analysedVersion_ == version_) return;
  // a render target painted a stroke at a time: what held of all its pixels can only have been
  // undone where they changed, so only that part is looked at again
  const PixelRect area = intersect(changedSince(analysedVersion_), whole());
  if ((opaque_ || uniform_) && stored_ == whole() && !(area == whole())) {
    narrowAnalysis(pixels_.data() + size_t(area.y) * size_t(width_) + size_t(area.x), area.width,
                   area.height, size_t(width_), uniformColour_, opaque_, uniform_);
  } else {
    analysePixels(stored_, width_, height_, pixels_, opaque_, uniform_);
    uniformColour_ = uniform_ ? pixels_[0] : 0;
  }
  analysedVersion_ = version_;
}

bool Texture::isOpaque() const {
  analyse();
  return opaque_;
}

uint32_t Texture::uniformColor(bool& uniform) const {
  analyse();
  uniform = uniform_;
  return uniform_ ? uniformColour_ : 0;
}

const Texture::Diagonals& Texture::diagonals() const {
  settled();
  if (diagonalsVersion_ == version_) return diagonals_;
  diagonalsVersion_ = version_;
  diagonals_ = diagonalsOf(pixels_.data(), stored_.width, stored_.height, stored_.width);
  return diagonals_;
}

Texture::Diagonals Texture::diagonalsOf(const uint32_t* pixels, int w, int h, int stride) {
  Diagonals d;
  for (int y = 0; y < h && w > 0; ++y) {
    const uint32_t* row = pixels + size_t(y) * size_t(stride);
    int first = 0, last = w - 1;
    while (first < w && row[first] == 0) ++first;
    if (first == w) continue;
    while (row[last] == 0) --last;
    // along a row, x + y and x - y are least at its first pixel and most at its last
    if (!d.any) d = {true, first + y, last + y, first - y, last - y};
    d.sumMin = std::min(d.sumMin, first + y);
    d.sumMax = std::max(d.sumMax, last + y);
    d.diffMin = std::min(d.diffMin, first - y);
    d.diffMax = std::max(d.diffMax, last - y);
  }
  return d;
}

const PixelRect& Texture::opaqueInterior() const {
  settled();
  if (interiorVersion_ == version_) return interior_;
  interiorVersion_ = version_;
  interior_ = opaqueInteriorOf(pixels_.data(), stored_.width, stored_.height, stored_.width);
  return interior_;
}

PixelRect Texture::opaqueInteriorOf(const uint32_t* pixels, int w, int h, int stride) {
  // row by row, each column's run of opaque pixels ending on the row; the largest rectangle
  // under that skyline, by a stack of rising heights
  PixelRect best{0, 0, 0, 0};
  if (w <= 0 || h <= 0) return best;
  std::vector<int> height(size_t(w) + 1, 0);
  std::vector<int> rising;
  rising.reserve(size_t(w) + 1);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = pixels + size_t(y) * size_t(stride);
    for (int x = 0; x < w; ++x) height[size_t(x)] = row[x] >> 24 == 0xff ? height[size_t(x)] + 1 : 0;
    rising.clear();
    for (int x = 0; x <= w; ++x) {
      const int here = height[size_t(x)];  // the extra last column is 0 and closes every run
      while (!rising.empty() && height[size_t(rising.back())] >= here) {
        const int tall = height[size_t(rising.back())];
        rising.pop_back();
        const int left = rising.empty() ? 0 : rising.back() + 1;
        if (int64_t(tall) * (x - left) > int64_t(best.width) * best.height)
          best = {left, y - tall + 1, x - left, tall};
      }
      rising.push_back(x);
    }
  }
  return best;
}

uint32_t Texture::pixelAt(int x, int y) const {
  settled();
  int sx = x - stored_.x, sy = y - stored_.y;
  if (sx < 0 || sy < 0 || sx >= stored_.width || sy >= stored_.height) return 0;
  return pixels_[size_t(sy) * size_t(stored_.width) + size_t(sx)];
}

}  // namespace bv
