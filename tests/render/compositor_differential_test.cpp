// Random frames drawn the way the frame loop draws them (one compositor, one framebuffer,
// redrawing what changed) against full redraws of the same lists, pixel for pixel. Each seed
// is a list of items that move, fade, turn, come, go, swap pictures and change tint or blend,
// over a painted render target. BV_REDRAW_SEEDS sets how many seeds (scripts/redraw runs many).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "PixelTestUtil.h"

using namespace bv;
using namespace rt;

namespace {

// wider than the sampler's blocks of columns, so redrawn parts start inside and across them
constexpr int kW = 200, kH = 300;
constexpr float kScale = 1.5f;
constexpr int kItems = 25, kFrames = 120;

int seedsToRun() {
  const char* v = std::getenv("BV_REDRAW_SEEDS");
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 40;
}

using Rng = std::mt19937;
int below(Rng& rng, int n) { return int(rng() % uint32_t(n)); }
float between(Rng& rng, float lo, float hi) {
  return lo + (hi - lo) * float(rng() % 100001u) / 100000.0f;
}

uint32_t randomPixel(Rng& rng) {
  switch (below(rng, 4)) {
    case 0: return 0;
    case 1: return argb(255, uint32_t(below(rng, 256)), uint32_t(below(rng, 256)),
                        uint32_t(below(rng, 256)));
    default: {
      uint32_t a = uint32_t(below(rng, 256));
      auto c = [&] { return uint32_t(below(rng, int(a) + 1)); };  // premultiplied
      return argb(a, c(), c(), c());
    }
  }
}

// pictures of several kinds: opaque, with clear parts, of one colour, thin, and discs (clear
// corners, so a turned one changes less than its rectangle's bounds)
std::vector<Ptr<Texture>> pictures(Rng& rng) {
  std::vector<Ptr<Texture>> out;
  for (int i = 0; i < 10; ++i) {
    int w = 1 + below(rng, 40), h = 1 + below(rng, 40);
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    const int kind = i % 5;
    uint32_t one = argb(255, uint32_t(below(rng, 256)), 40, 200);
    for (size_t k = 0; k < px.size(); ++k) {
      uint32_t& p = px[k];
      if (kind == 0) p = argb(255, uint32_t(below(rng, 256)), uint32_t(below(rng, 256)), 90);
      else if (kind == 1) p = one;
      else p = randomPixel(rng);
      if (kind == 4) {
        // off-centre, so the corners it leaves clear differ
        double dx = double(k % size_t(w)) - w * 0.4, dy = double(k / size_t(w)) - h * 0.6;
        if (dx * dx + dy * dy > 0.2 * (w * w + h * h) / 4) p = 0;
      }
    }
    out.push_back(Texture::fromPixels(w, h, std::move(px)));
  }
  // a large picture of one colour at its coverage: turned, it is drawn from its alpha alone
  const int w = 70 + below(rng, 30), h = 64 + below(rng, 30);
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  const uint32_t channels = below(rng, 2) ? 0x00ffffffu : 0;
  for (auto& p : px) {
    const uint32_t a = below(rng, 3) ? uint32_t(below(rng, 256)) : 0;
    p = a << 24 | (a * 0x010101u & channels);
  }
  out.push_back(Texture::fromPixels(w, h, std::move(px)));
  return out;
}

struct Thing {
  DrawItem item;
  float x, y, angle, sx, sy;
  void place() {
    item.world = AffineTransform::translation(x, y) * AffineTransform::rotation(angle) *
                 AffineTransform::scaling(sx, sy) *
                 AffineTransform::translation(-item.quad.size.width / 2,
                                              -item.quad.size.height / 2);
  }
};

// some seeds are a scrolled view's content: upright items only, so that most of a frame moves
// by whole pixels and is moved rather than drawn again
bool uprightOnly = false;

Thing randomThing(Rng& rng, const std::vector<Ptr<Texture>>& pics, const Ptr<Texture>& painted) {
  Thing t;
  int pick = below(rng, int(pics.size()) + 2);
  if (pick < int(pics.size())) t.item.texture = pics[size_t(pick)];
  else if (pick == int(pics.size())) t.item.texture = painted;
  // else a solid quad
  Size s = t.item.texture ? t.item.texture->size() : Size{float(1 + below(rng, 30)), 12};
  t.item.quad = Rect(0, 0, s.width, s.height);
  t.x = between(rng, -10, 140);
  t.y = between(rng, -10, 210);
  // upright half the time: pictures that keep their place get resampled copies
  t.angle = below(rng, 2) || uprightOnly ? 0 : between(rng, -3.2f, 3.2f);
  t.sx = below(rng, 3) ? between(rng, 0.3f, 3) : 1;
  t.sy = below(rng, 3) ? between(rng, 0.3f, 3) : t.sx;
  t.item.color = {255, 255, 255, uint8_t(below(rng, 3) ? 255 : below(rng, 256))};
  // some inside a window, as a scrolled view's content is
  if (!below(rng, 4)) {
    t.item.clipped = true;
    t.item.clip = Rect(12.3f, 20, 100, 150.6f);
  }
  if (!below(rng, 6)) t.item.color = {uint8_t(below(rng, 256)), 120, 255, t.item.color.a};
  if (!below(rng, 6)) t.item.blend = BlendFunc::additive();
  t.place();
  return t;
}

// one frame's random changes, a few items at a time
void change(Rng& rng, std::vector<Thing>& things, const std::vector<Ptr<Texture>>& pics,
            const Ptr<Texture>& painted, Thing& back) {
  if (!below(rng, 3)) {
    // all of it scrolled by whole pixels, up to a few dozen either way (or less than one)
    const float dx = below(rng, 3) ? 0.0f : float(below(rng, 21) - 10) / kScale;
    const float dy = below(rng, 5) ? float(below(rng, 61) - 30) / kScale : between(rng, -1, 1);
    for (Thing* t : {&back}) t->x += dx, t->y += dy, t->place();
    for (Thing& t : things) {
      // a few stay where they are (a button over the view)
      if (below(rng, 8)) t.x += dx, t.y += dy;
      t.place();
    }
    // a frame of its own mostly, as a finger dragging a map gives
    if (below(rng, 4)) return;
  }
  for (int n = below(rng, 5); n-- > 0;) {
    Thing& t = things[size_t(below(rng, int(things.size())))];
    switch (below(rng, 8)) {
      case 0: t.x += between(rng, -4, 4); t.y += between(rng, -4, 4); break;
      case 1:
        if (!uprightOnly) t.angle += between(rng, -0.2f, 0.2f);
        break;
      case 2: t.item.color.a = uint8_t(below(rng, 256)); break;
      case 3: t.sx *= between(rng, 0.8f, 1.25f); break;
      case 4:
        if (t.item.texture) {
          t.item.texture = pics[size_t(below(rng, int(pics.size())))];
          t.item.quad = Rect(0, 0, t.item.texture->size().width, t.item.texture->size().height);
        }
        break;
      case 5: t.item.color.r = uint8_t(below(rng, 256)); break;
      case 6: t.item.blend = below(rng, 2) ? BlendFunc::additive() : BlendFunc{}; break;
      case 7: t.x += float(below(rng, 3) - 1); break;  // whole design units
    }
    t.place();
  }
  if (things.size() > 1 && !below(rng, 4)) things.erase(things.begin() + below(rng, int(things.size())));
  while (things.size() < size_t(kItems) && below(rng, 2))
    things.insert(things.begin() + below(rng, int(things.size()) + 1),
                  randomThing(rng, pics, painted));
  if (!below(rng, 3)) {
    // painting: a few pixels of the render target, the part saying where
    int x = below(rng, 28), y = below(rng, 28), w = 1 + below(rng, 4), h = 1 + below(rng, 4);
    uint32_t* px = painted->mutablePixels({x, y, w, h});
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) px[size_t(yy) * 32 + size_t(xx)] = randomPixel(rng);
  }
  if (!below(rng, 5)) std::swap(things[0], things[size_t(below(rng, int(things.size())))]);
}

}  // namespace

TEST(CompositorDifferential, RedrawingWhatChangedMatchesAFullRedrawForRandomFrames) {
  const AffineTransform view = screenView(kH, kScale);
  const int seeds = seedsToRun();
  for (int seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Rng rng{uint32_t(seed)};
    uprightOnly = seed % 4 == 1;
    auto pics = pictures(rng);
    auto painted = make<Texture>(32, 32);
    for (auto& p : painted->pixelVector()) p = randomPixel(rng);
    std::vector<Thing> things;
    for (int i = 0; i < kItems; ++i) things.push_back(randomThing(rng, pics, painted));
    // an opaque background under it all in some seeds, so the backdrop and the covered-start
    // paths get their turns
    Thing back;
    back.item.texture = solidTexture(8, 8, argb(255, 30, 60, 90));
    back.item.quad = Rect(0, 0, 8, 8);
    back.x = 66.7f, back.y = 100, back.angle = 0, back.sx = 17, back.sy = 26;
    back.place();
    const bool withBack = seed % 2 == 0;

    // the reference draws every frame whole: its framebuffer never holds its last frame
    Compositor incremental, whole;
    Framebuffer kept, fresh;
    kept.resize(kW, kH);
    fresh.resize(kW, kH);
    for (int frame = 0; frame < kFrames; ++frame) {
      if (frame > 0) change(rng, things, pics, painted, back);
      DrawList list;
      if (withBack) list.add(back.item);
      for (const Thing& t : things) list.add(t.item);
      list.sort();
      incremental.compose(list, view, kept);
      fresh.invalidate();
      whole.compose(list, view, fresh);
      const size_t off = differing(kept, fresh);
      ASSERT_EQ(off, 0u) << "frame " << frame;
    }
  }
}
