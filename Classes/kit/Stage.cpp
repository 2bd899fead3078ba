#include "kit/Stage.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/DrawList.h"
#include "engine/render/Sprite.h"
#include "kit/ScreenKit.h"
#include "state/Globals.h"

namespace kit {

namespace {

constexpr float kDesignWidth = 640;
// pixels of the background's outer edge whose mean colour each row of a margin continues
constexpr int kStripPixels = 24;
constexpr int kBlurRows = 40;
// a margin picture: this many pixels across, stretched over the margin, row for row the
// background's own; index 0 touches the column
constexpr int kSidePixels = 64;
// the veil that softens the margins: lighter away from the column
constexpr uint32_t kVeil = 0xfffafc;
constexpr float kVeilNear = 0.18f, kVeilFar = 0.5f;
// the shadow the column casts on a margin: pixels, and how dark right at the column
constexpr int kShadowPixels = 5;
constexpr float kShadowDepth = 0.28f;

bv::Rect overlap(const bv::Rect& a, const bv::Rect& b) {
  float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
  float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

float visibleWidth() {
  bv::Director* d = director();
  return d ? d->getVisibleSize().width : ViewResolutionSize.width;
}

uint32_t channel(uint32_t v, int c) { return v >> (8 * c) & 0xff; }

// the margin picture of one side: each row the mean of the background's outer strip, under the
// veil and the column's shadow (premultiplied ARGB throughout). Drawn on the frame that first
// shows the background, so it works from whole rows and running sums.
bv::Ptr<bv::Texture> sidePicture(const bv::Texture& bg, bool rightSide, bool soften) {
  const int h = bg.height(), strip = std::min(kStripPixels, bg.width());
  const int x0 = rightSide ? bg.width() - strip : 0;
  // the strip's channel sums, row by row, run on from the top (pixels outside what the
  // texture stores are clear)
  const bv::PixelRect& stored = bg.stored();
  const uint32_t* pixels = bg.pixels();
  const int from = std::max(x0, stored.x), to = std::min(x0 + strip, stored.x + stored.width);
  std::vector<std::array<uint64_t, 4>> run(size_t(h) + 1, {0, 0, 0, 0});
  for (int y = 0; y < h; ++y) {
    std::array<uint64_t, 4> row{0, 0, 0, 0};
    if (y >= stored.y && y < stored.y + stored.height)
      for (int x = from; x < to; ++x) {
        const uint32_t p = pixels[size_t(y - stored.y) * size_t(stored.width) + size_t(x - stored.x)];
        for (int c = 0; c < 4; ++c) row[size_t(c)] += channel(p, c);
      }
    for (int c = 0; c < 4; ++c) run[size_t(y) + 1][size_t(c)] = run[size_t(y)][size_t(c)] + row[size_t(c)];
  }
  // across the margin, what of the row's colour and of the veil each pixel keeps: less colour
  // and more veil away from the column, all of it darker in the column's shadow
  std::array<float, kSidePixels> keep, veil;
  for (int u = 0; u < kSidePixels; ++u) {
    const float t = kVeilNear + (kVeilFar - kVeilNear) * float(u) / float(kSidePixels - 1);
    const float shade = soften && u < kShadowPixels
                            ? 1.f - kShadowDepth * float(kShadowPixels - u) / float(kShadowPixels)
                            : 1.f;
    keep[size_t(u)] = (1 - t) * shade;
    veil[size_t(u)] = t * shade;
  }
  std::vector<uint32_t> out(size_t(kSidePixels) * size_t(h));
  for (int y = 0; y < h; ++y) {
    // a few rows either side blended in, so that a dot on the edge does not become a streak
    const int first = std::max(0, y - kBlurRows), last = std::min(h - 1, y + kBlurRows);
    const double texels = double(strip) * double(last - first + 1);
    float sum[4];
    for (int c = 0; c < 4; ++c)
      sum[c] = float(double(run[size_t(last) + 1][size_t(c)] - run[size_t(first)][size_t(c)]) / texels);
    const float a = sum[3] / 255.f;
    // channel by channel across the row, so that each runs in whole vectors
    std::array<uint32_t, kSidePixels> pixel;
    pixel.fill(uint32_t(sum[3] + 0.5f) << 24);
    for (int c = 0; c < 3; ++c) {
      const float colour = sum[c], veiled = float(channel(kVeil, c)) * a;
      for (int u = 0; u < kSidePixels; ++u) {
        const float v = colour * keep[size_t(u)] + veiled * veil[size_t(u)];
        pixel[size_t(u)] |= uint32_t(std::clamp(v, 0.f, sum[3]) + 0.5f) << (8 * c);
      }
    }
    uint32_t* row = out.data() + size_t(y) * kSidePixels;
    for (int u = 0; u < kSidePixels; ++u) row[rightSide ? u : kSidePixels - 1 - u] = pixel[size_t(u)];
  }
  return bv::Texture::fromPixels(kSidePixels, h, std::move(out));
}

// draws the margins beside its parent, a background sprite, in the parent's own space
class SideBackdrop final : public bv::Node {
 public:
  SideBackdrop(bv::Sprite& background, bool soften) : background_(background), soften_(soften) {}
  const char* kindName() const override { return "SideBackdrop"; }

  void draw(bv::DrawContext& ctx) override {
    bv::Texture* tex = background_.getTexture();
    if (!tex || ctx.transform.a <= 0) return;
    // a background still decoding while the next scene is drawn ahead (to get its pictures
    // ready during a fade) has its margins made once it is in: that look must not wait
    if (ctx.ahead && tex->isPending() && !tex->isReadyToSettle()) return;
    bv::Size s = background_.getContentSize();
    // the screen's edges in the background's space (upright backgrounds only)
    bv::AffineTransform toLocal = ctx.transform.inverted();
    float left = toLocal.apply({0, 0}).x, right = toLocal.apply({visibleWidth(), 0}).x;
    Sides& made = sidesOf(*tex);
    if (left < 0) add(ctx, made.left, {left, 0, -left, s.height});
    if (right > s.width) add(ctx, made.right, {s.width, 0, right - s.width, s.height});
  }

 private:
  struct Sides {
    const bv::Texture* from = nullptr;
    bv::Ptr<bv::Texture> left, right;
  };

  // made when first drawn, once for every picture the background shows (a water animation
  // cycles through a few)
  Sides& sidesOf(const bv::Texture& tex) {
    for (auto& m : made_)
      if (m.from == &tex) return m;
    made_.push_back({&tex, sidePicture(tex, false, soften_), sidePicture(tex, true, soften_)});
    return made_.back();
  }

  void add(bv::DrawContext& ctx, const bv::Ptr<bv::Texture>& picture, bv::Rect quad) {
    bv::DrawItem item;
    item.texture = picture;
    item.quad = quad;
    item.world = ctx.transform;
    uint8_t opacity = uint8_t(background_.getOpacity() * ctx.parentOpacity / 255);
    item.color = {255, 255, 255, opacity};
    item.clipped = ctx.clipped;
    item.clip = ctx.clip;
    item.globalZ = background_.getGlobalZOrder();
    ctx.list.add(std::move(item));
  }

  bv::Sprite& background_;
  bool soften_;
  std::vector<Sides> made_;
};

}  // namespace

bool hasStageMargins() { return !isPortrait(); }

bv::Ptr<StageLayer> StageLayer::create() { return bv::make<StageLayer>(); }

void StageLayer::visit(bv::DrawContext& ctx) {
  if (!hasStageMargins()) {
    Layer::visit(ctx);
    return;
  }
  bv::DrawContext clipped = ctx;
  const bv::AffineTransform world = ctx.transform * nodeToParentTransform();
  // the column's width, every height: only the sides are cut
  bv::Rect column = world.applyToRect(bv::Rect(0, -1e5f, kDesignWidth, 2e5f));
  clipped.clip = ctx.clipped ? overlap(ctx.clip, column) : column;
  clipped.clipped = true;
  Layer::visit(clipped);
}

void widenBackground(bv::Sprite& background, bool soften) {
  if (!hasStageMargins() || !background.getTexture()) return;
  // no size of its own: it draws in the background's space from the background's corner
  auto side = bv::make<SideBackdrop>(background, soften);
  background.addChild(side, -1);
}

void spanVisibleWidth(bv::Sprite& dimmer) {
  float w = dimmer.getContentSize().width;
  if (w <= 0) return;
  // a little over the width, so that no seam of the screen's edge shows
  float wanted = visibleWidth() + 8;
  if (wanted > w) dimmer.setScaleX(wanted / w);
}

}  // namespace kit
