/*
 * Turns a percentage into a cropped draw item: draw() shows that share of the picture's pixels and
 * shrinks the quad by the same ratio, so the visible part keeps its scale. Without a texture
 * nothing is drawn. The timed action only feeds setPercentage(); the next draw() picks the value
 * up.
 */
#include "engine/render/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/TimedAction.h"
#include "engine/render/TextureCache.h"

namespace bv {

Ptr<ProgressBar> ProgressBar::create(const std::string& picture, Direction dir) {
  auto bar = make<ProgressBar>();
  bar->picture_ = picture;
  bar->direction_ = dir;
  Director* d = Director::current();
  if (d && !picture.empty()) bar->texture_ = TextureCache::of(*d).request(picture);
  if (bar->texture_) bar->setContentSize(bar->texture_->size());
  return bar;
}

void ProgressBar::setPercentage(float percent) {
  // NaN is tested first because std::clamp would hand it back unchanged.
  percent_ = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 100.f);
}

void ProgressBar::draw(DrawContext& ctx) {
  if (!texture_ || percent_ <= 0) return;
  int w = texture_->width(), h = texture_->height();
  Size s = getContentSize();
  DrawItem item;
  item.texture = texture_;
  item.cropped = true;
  // whole pixels of the picture: the bar grows in steps of one pixel, never a smeared half one
  if (direction_ == Direction::FromLeft) {
    // A picture 200 wide at 33.3 gives lround(66.6) = 67 columns; a share below half a pixel
    // rounds to 0 and adds no item.
    int shown = int(std::lround(w * percent_ / 100.f));
    if (shown <= 0) return;
    item.crop = {0, 0, shown, h};
    item.quad = Rect(0, 0, s.width * float(shown) / float(w), s.height);
  } else {
    int shown = int(std::lround(h * percent_ / 100.f));
    if (shown <= 0) return;
    // Crop rows count from the picture's top, so with h = 100 and 30 rows shown the crop starts at
    // row 70.
    item.crop = {0, h - shown, w, shown};
    item.quad = Rect(0, 0, s.width, s.height * float(shown) / float(h));
  }
  item.world = ctx.transform;
  Color3B c = getColor();
  item.color = {c.r, c.g, c.b, uint8_t(getOpacity() * ctx.parentOpacity / 255)};
  item.clipped = ctx.clipped;
  item.clip = ctx.clip;
  item.globalZ = getGlobalZOrder();
  ctx.list.add(std::move(item));
}


IntervalPtr progressFromTo(double seconds, float fromPercent, float toPercent) {
  return timed(seconds, [fromPercent, toPercent](Node& n) {
    ProgressBar* bar = targetAs<ProgressBar>(n, "progressFromTo");
    return progress([=](Node&, float t) {
      if (bar) bar->setPercentage(lerp(fromPercent, toPercent, t));
    });
  });
}

}  // namespace bv
