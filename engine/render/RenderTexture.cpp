#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/render/Compositor.h"

namespace bv {

namespace {

// one compositor per thread serves every render texture: it holds only scratch space
Compositor& bakeCompositor() {
  thread_local Compositor compositor;
  return compositor;
}

}  // namespace

Ptr<RenderTexture> RenderTexture::create(int width, int height) {
  return make<RenderTexture>(width, height);
}

RenderTexture::RenderTexture(int width, int height)
    : texture_(make<Texture>(std::max(width, 0), std::max(height, 0))) {
  texture_->setName("");
  Size s = texture_->size();
  setContentSize(s);
  // texture row 0 holds the top of the design area it was drawn from, just as a picture file
  // does, so the sprite shows it unflipped; centred in this node, which the node's own anchor
  // then places
  auto sprite = Sprite::createWithTexture(texture_);
  sprite->setPosition(s.width / 2, s.height / 2);
  sprite_ = sprite.get();
  addChild(sprite);
}

Texture* RenderTexture::getTexture() const { return texture_.get(); }

void RenderTexture::clear(Color4B color) {
  texture_->dropDeferredWork();  // whatever it would have drawn is cleared away
  uint32_t a = color.a;
  auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
  uint32_t value = a << 24 | pm(color.r) << 16 | pm(color.g) << 8 | pm(color.b);
  auto& px = texture_->pixelVector();
  std::fill(px.begin(), px.end(), value);
}

void RenderTexture::begin() {
  open_ = true;
  batch_.clear();
}

void RenderTexture::drawNode(Node* node) {
  if (!node) return;
  Node* parent = node->getParent();
  DrawContext ctx{.list = batch_,
                  .transform = parent ? parent->nodeToWorldTransform() : AffineTransform::identity(),
                  .parentOpacity = 255,
                  .clipped = false,
                  .clip = {},
                  .director = Director::current()};
  batch_.clear();
  node->visit(ctx);
  batch_.sort();
  // pictures still decoding (a scene built this frame) are waited for at the first look at the
  // pixels rather than now; pictures that are render targets themselves are read as they are now
  bool waiting = texture_->hasDeferredWork(), readsTarget = false;
  for (const DrawItem& item : batch_.items) {
    if (!item.texture || item.texture.get() == texture_.get()) continue;
    waiting = waiting || item.texture->isPending();
    readsTarget = readsTarget || item.texture->isRenderTarget();
  }
  if (waiting && !readsTarget) {
    Texture* target = texture_.get();  // the work lives in the texture itself
    texture_->deferUntilLooked(
        [batch = std::move(batch_), target] { bakeCompositor().composeInto(batch, *target); });
  } else {
    bakeCompositor().composeInto(batch_, *texture_);
  }
  batch_.clear();
}

void RenderTexture::end() {
  open_ = false;
  batch_.clear();
}

float RenderTexture::coverage(uint8_t threshold) const {
  const PixelRect& s = texture_->stored();
  size_t total = size_t(texture_->width()) * size_t(texture_->height());
  if (total == 0) return 0;
  size_t count = 0;
  const uint32_t* p = texture_->pixels();
  size_t n = size_t(s.width) * size_t(s.height);
  for (size_t i = 0; i < n; ++i)
    if ((p[i] >> 24) > threshold) ++count;
  return float(double(count) / double(total));
}

}  // namespace bv
