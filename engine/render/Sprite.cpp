#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/TimedAction.h"
#include "engine/render/TextureCache.h"

namespace bv {

namespace {

Ptr<Texture> lookUp(const std::string& picture) {
  if (picture.empty()) return nullptr;  // a deliberately blank sprite, not a missing file
  Director* d = Director::current();
  if (!d) {
    logf("CONTENT: [%s] asked for with no director to load it", picture.c_str());
    return nullptr;
  }
  // sized at once, decoded on a worker: a scene built during a fade is ready when it shows
  return TextureCache::of(*d).request(picture);
}

}  // namespace

Ptr<Sprite> Sprite::create(const std::string& picture) {
  auto s = make<Sprite>();
  s->setPicture(picture);
  return s;
}

Ptr<Sprite> Sprite::createWithTexture(Ptr<Texture> texture) {
  auto s = make<Sprite>();
  s->setTexture(std::move(texture));
  return s;
}

void Sprite::setPicture(const std::string& picture) {
  Ptr<Texture> tex = lookUp(picture);
  texture_ = tex;
  picture_ = picture;
  setContentSize(tex ? tex->size() : Size{});
}

void Sprite::setTexture(Ptr<Texture> texture) {
  picture_ = texture ? texture->name() : std::string();
  setContentSize(texture ? texture->size() : Size{});
  texture_ = std::move(texture);
}

void Sprite::draw(DrawContext& ctx) {
  if (!texture_) return;
  Size s = getContentSize();
  DrawItem item;
  item.texture = texture_;
  item.quad = Rect(0, 0, s.width, s.height);
  item.world = ctx.transform;
  if (flippedX_ || flippedY_) {
    // mirror inside the content box, so a flipped sprite stays where it was
    item.world = item.world * AffineTransform{flippedX_ ? -1.f : 1.f, 0, 0, flippedY_ ? -1.f : 1.f,
                                              flippedX_ ? s.width : 0.f,
                                              flippedY_ ? s.height : 0.f};
  }
  Color3B c = getColor();
  item.color = {c.r, c.g, c.b, uint8_t(getOpacity() * ctx.parentOpacity / 255)};
  item.blend = blend_;
  item.clipped = ctx.clipped;
  item.clip = ctx.clip;
  item.globalZ = getGlobalZOrder();
  ctx.list.add(std::move(item));
}

IntervalPtr animate(std::vector<std::string> frames, double perFrame, bool restoreFirst) {
  if (perFrame < 0) perFrame = 0;
  double seconds = perFrame * static_cast<double>(frames.size());
  return timed(seconds, [frames = std::move(frames), restoreFirst](Node& n) {
    Sprite* sprite = frames.empty() ? nullptr : targetAs<Sprite>(n, "animate");
    std::string original = sprite ? sprite->getPicture() : std::string();
    // every frame's picture asked for at the start and held while the animation runs, so that
    // the workers decode the later ones meanwhile rather than the frame that first shows each
    std::vector<Ptr<Texture>> ahead;
    if (sprite)
      for (const std::string& f : frames) ahead.push_back(lookUp(f));
    return progress([&frames, sprite, original, restoreFirst, ahead = std::move(ahead),
                     shown = -1](Node&, float t) mutable {
      if (!sprite) return;
      if (t == 1 && restoreFirst) {
        sprite->setPicture(original);
        return;
      }
      auto count = static_cast<int>(frames.size());
      // frame i from i * perFrame on; the small slack absorbs float error at the boundaries
      int i = std::min(count - 1, static_cast<int>(std::floor(t * static_cast<float>(count) + 1e-4f)));
      if (i != shown) {
        shown = i;
        sprite->setPicture(frames[static_cast<size_t>(i)]);
      }
    });
  });
}

}  // namespace bv
