// Frames: what changed is found, covered parts skipped, the rest drawn item by item.
#include "engine/render/Compositor.h"

#include <cstring>

#include "engine/render/CompositorImpl.h"

namespace bv {

// Whether large opaque items later in the list (`later(f)` hands each to f) hide some of item k
// within `reach`; if so, `shown` gets what of its box stays in sight within the boxes `within`.
// Small items (particles by the hundred) would spend more on the cut than it saves, and so would
// a scaled picture resampled where it lands (its tables of columns follow the boxes it is drawn
// in): they are never cut.
template <class Later>
bool Compositor::Impl::cutOf(size_t k, bool copied, const Box& reach,
                             const std::vector<Box>& within, Later&& later, Region& shown) const {
  const Plan& p = plans[k];
  if (p.box.area() < kLargeItem || (!copied && p.scaled())) return false;
  bool cut = false;
  later([&](size_t j) {
    if ((plans[j].opaque & p.box & reach).empty()) return;
    if (!cut) {
      cut = true;
      for (const Box& b : within) shown.add(b & p.box);
    }
    shown.subtract(plans[j].opaque);
  });
  return cut;
}

namespace {

// the frame's pixels moved by (dx, dy), the part that leaves the frame dropped; what comes in
// is left as it was, to be drawn
void moveFrame(uint32_t* px, int w, int h, int dx, int dy) {
  const int rows = h - std::abs(dy), cols = w - std::abs(dx);
  if (rows <= 0 || cols <= 0) return;
  const size_t stride = size_t(w);
  if (dx == 0) {
    uint32_t* to = px + size_t(std::max(dy, 0)) * stride;
    const uint32_t* from = px + size_t(std::max(-dy, 0)) * stride;
    std::memmove(to, from, size_t(rows) * stride * sizeof(uint32_t));
    return;
  }
  auto row = [&](int y) {
    std::memmove(px + size_t(y) * stride + size_t(std::max(dx, 0)),
                 px + size_t(y - dy) * stride + size_t(std::max(-dx, 0)),
                 size_t(cols) * sizeof(uint32_t));
  };
  // rows moved down are moved from the bottom, so that none is overwritten before it moves
  if (dy > 0)
    for (int y = h - 1; y >= dy; --y) row(y);
  else
    for (int y = 0; y < h + dy; ++y) row(y);
}

}  // namespace

void Compositor::Impl::composeFrame(const DrawList& list, const AffineTransform& viewIn,
                                    Framebuffer& target, bool clearFirst) {
  const int w = target.width, h = target.height;
  if (w <= 0 || h <= 0) return;
  const Affine view = Affine::of(viewIn);
  const Box whole{0, 0, w, h};
  ++frame;
  freshPixels = 0;
  target.movedX = target.movedY = 0;
  plans.clear();
  plans.reserve(list.items.size());
  large.clear();
  for (const DrawItem& item : list.items) {
    plans.push_back(plan(item, view, whole));
    const Plan& p = plans.back();
    // only a resampled one: a fill or a picture shifted by whole pixels is drawn whole as fast
    // as a frame is moved
    if (p.scaled() && p.box.area() * 4 >= whole.area()) large.push_back(plans.size() - 1);
    // sightings of upright scaled pictures that stay put, for their resampled copies
    if (p.scaled()) {
      ScaledKey key{item.texture.get(), p.src, p.m};
      auto& slot = scaled[key];
      if (!slot) {
        slot = std::make_unique<Scaled>();
        slot->texture = item.texture;
        slot->moved = lastTextures.count(item.texture.get()) > 0;
      }
      slot->sightings = slot->seen + 1 == frame ? slot->sightings + 1 : 1;
      slot->seen = frame;
      slot->ahead = false;
    }
    // a turned picture keeps its coverage while it is in the list, drawn this frame or not (a
    // part redrawn elsewhere leaves it be)
    if (p.kind == Plan::Kind::Picture && !p.upright)
      if (auto it = coverages.find(item.texture.get()); it != coverages.end())
        it->second->seen = frame;
  }

  const bool sameView = view == lastView && w == lastW && h == lastH;
  bool incremental = clearFirst && target.stamp != 0 && target.stamp == lastStamp && sameView;
  std::vector<Box> damage;
  // content moved by whole pixels (a map under a finger): last frame's pixels are moved with
  // it, and only what did not move with it is drawn again
  Move moved;
  const bool moving = incremental && movedBetween(list, whole, moved, damage);
  // one change over most of the screen (a turning backdrop): drawn whole at once, without
  // matching, merging or tiling the boxes of every other item first
  const bool mostly = incremental && !moving && damageBetween(list, whole, damage);
  followBackdrop(list, sameView);
  // the backdrop holds the leading items where they were
  if (moving) dropBackdrop();
  lastTextures.clear();
  for (const Seen& seen : last)
    if (seen.texture) lastTextures.insert(seen.texture.get());
  remember(list);
  lastView = view;
  lastW = w;
  lastH = h;

  std::vector<Box> rects;
  Box area = whole;
  if (incremental && !mostly) {
    // with the leading items held aside, a redrawn part costs a copy of it and the items after
    // them, drawn whole where they lie inside it: scattered damage (particles all over the
    // screen) is redrawn exactly where it lies, where tiles round it would copy several times
    // as much. Sorting its boxes into bands and copying them row by row costs about what
    // copying a few thousand pixels does a box: on a small screen a copy of all of it is less.
    constexpr int64_t kBoxCost = 4096;
    const bool held = backdrop.count > 0 && int64_t(damage.size()) * kBoxCost < whole.area();
    if (damage.size() <= 16 || held) {
      // merged into boxes that do not overlap
      rects = merged(damage);
    } else {
      // many scattered boxes are drawn tile by tile
      rects = tiled(damage, w, h);
    }
    if (rects.empty()) {
      forgetUnseenCopies();
      target.changed = {};
      target.stamp = lastStamp = nextStamp();
      return;
    }
    if (rects.size() > 16 && !held) rects = tiled(rects, w, h);
    int64_t damaged = 0;
    area = {w, h, 0, 0};
    for (const Box& b : rects) {
      damaged += b.area();
      area = {std::min(area.x0, b.x0), std::min(area.y0, b.y0), std::max(area.x1, b.x1),
              std::max(area.y1, b.y1)};
    }
    // drawing through many boxes costs more per pixel than drawing plainly: scattered damage
    // over much of the screen, or most of it in any shape, is drawn whole
    if (damaged * 10 > whole.area() * (rects.size() > 16 && !held ? 4 : 7)) {
      rects.clear();
      area = whole;
    }
  }
  const bool partial = !rects.empty();
  fullRedraw = !partial;
  target.changed = {area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0};
  if (partial && moving) {
    moveFrame(target.pixels.data(), w, h, moved.dx, moved.dy);
    target.changed = {0, 0, w, h};
    target.movedX = moved.dx;
    target.movedY = moved.dy;
  }

  // the last item that hides all of the area: nothing before it shows, not even the clear
  size_t start = 0;
  bool covered = false;
  if (clearFirst)
    for (size_t k = plans.size(); k-- > 0;)
      if (plans[k].hides && plans[k].box.contains(area)) {
        start = k;
        covered = true;
        break;
      }

  uint32_t* px = target.pixels.data();
  holdCopies(list);
  const size_t behind = backdropFor(list, incremental, partial, start, w, h);
  if (behind > 0) {
    // what the leading items drew, as they drew it, in place of drawing them again
    const uint32_t* from = backdrop.pixels.data();
    if (partial) {
      for (const Box& b : rects)
        for (int y = b.y0; y < b.y1; ++y)
          std::copy_n(from + size_t(y) * size_t(w) + size_t(b.x0), size_t(b.x1 - b.x0),
                      px + size_t(y) * size_t(w) + size_t(b.x0));
    } else {
      std::copy(backdrop.pixels.begin(), backdrop.pixels.end(), target.pixels.begin());
    }
    start = behind;
  } else if (clearFirst && !covered) {
    // cleared where no large opaque item will paint over it anyway (backgrounds in pieces)
    Region clear;
    if (partial)
      for (const Box& b : rects) clear.add(b);
    else
      clear.add(whole);
    for (size_t k = start; k < plans.size(); ++k)
      if (plans[k].hides && plans[k].box.area() >= kLargeItem) clear.subtract(plans[k].box);
    for (const Box& b : clear.boxes())
      pixman_fill(px, w, 32, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, 0);
  }
  // large opaque items, last first: what they hide of earlier items is not drawn
  thread_local std::vector<size_t> hiding;
  hiding.clear();
  for (size_t k = plans.size(); k-- > start;)
    if ((plans[k].opaque & area).area() >= kLargeItem) hiding.push_back(k);
  // each item's boxes to draw (in one list for all; none: all it reaches of the area), and its
  // resampled copy (made or taken once a frame)
  struct Drawn {
    size_t k, first, count;
    bool cut;
    Scaled* copy;
  };
  thread_local std::vector<Drawn> drawn;
  thread_local std::vector<Box> boxes;
  drawn.clear();
  boxes.clear();
  thread_local std::vector<Box> areaOnly(1);
  areaOnly[0] = area;
  int64_t painted = 0;
  for (size_t k = start; k < plans.size(); ++k) {
    const Plan& p = plans[k];
    if (p.kind == Plan::Kind::Nothing || (p.box & area).empty()) continue;
    const size_t first = boxes.size();
    // what large opaque items later in the list hide of it (`hiding` runs last first)
    Scaled* copy = copyFor(list.items[k], p, w, h);
    Region shown;
    const bool cut = cutOf(k, copy != nullptr, area, partial ? rects : areaOnly,
                           [&](auto&& f) {
                             for (size_t j : hiding) {
                               if (j <= k) break;
                               f(j);
                             }
                           },
                           shown);
    if (cut) {
      for (const Box& b : shown.boxes()) boxes.push_back(b);
      if (boxes.size() == first) continue;
    }
    painted += (p.box & area).area();
    drawn.push_back({k, first, boxes.size() - first, cut, copy});
  }
  // a frame drawn whole, or redrawn in one box, whose items lie over each other several deep
  // across much of it (a backdrop, a turning picture and a dimming layer over all of it) is
  // drawn band by band, so that each pass finds its band still in the cache; scattered boxes
  // are left as they are (bands of them measured slower)
  constexpr int kBand = 64;
  const bool banded = (!partial || rects.size() == 1) && painted > 5 * area.area() / 2;
  thread_local std::vector<Box> parts;
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, px, w * 4);
  auto drawPart = [&](const Drawn& d, const Box* rows) {
    const Plan& p = plans[d.k];
    const DrawItem& item = list.items[d.k];
    if (!rows && !d.cut) return draw(item, p, dst, px, w, h, partial ? &rects : nullptr, d.copy);
    parts.clear();
    if (d.cut) {
      for (size_t i = d.first; i < d.first + d.count; ++i)
        if (!(rows ? boxes[i] & *rows : boxes[i]).empty())
          parts.push_back(rows ? boxes[i] & *rows : boxes[i]);
    } else if (partial) {
      for (const Box& b : rects)
        if (!(b & p.box & *rows).empty()) parts.push_back(b & p.box & *rows);
    } else {
      parts.push_back(p.box & *rows);  // a whole frame's item, one band of it
    }
    if (!parts.empty()) draw(item, p, dst, px, w, h, &parts, d.copy);
  };
  // a small item's target pixels on their way while the one before it is drawn: a frame
  // copies back all it redraws before it draws, so by a particle's turn its pixels have often
  // left the nearer caches
  auto prefetchBox = [&](const Drawn& d) {
    const Box b = plans[d.k].box & area;
    if (b.empty() || b.area() >= kLargeItem) return;
    for (int y = b.y0; y < b.y1; ++y) {
      const uint32_t* row = px + size_t(y) * size_t(w);
      for (int x = b.x0; x < b.x1; x += 16) __builtin_prefetch(row + x, 1);
      __builtin_prefetch(row + b.x1 - 1, 1);
    }
  };
  if (!banded) {
    for (size_t i = 0; i < drawn.size(); ++i) {
      if (i + 1 < drawn.size()) prefetchBox(drawn[i + 1]);
      drawPart(drawn[i], nullptr);
    }
  } else {
    for (int y0 = area.y0; y0 < area.y1; y0 += kBand) {
      const Box rows{area.x0, y0, area.x1, std::min(area.y1, y0 + kBand)};
      for (const Drawn& d : drawn)
        if (!(plans[d.k].box & rows).empty()) drawPart(d, &rows);
    }
  }
  pixman_image_unref(dst);
  forgetUnseenCopies();
  if (clearFirst) {
    target.stamp = lastStamp = nextStamp();
  } else {
    // drawn over pixels nobody described: the next frame starts afresh
    target.stamp = lastStamp = 0;
  }
}

void Compositor::Impl::dropBackdrop() {
  // the pixels stay allocated for a while: the next scene's backdrop is likely the same size,
  // and fresh pages for a screen cost the frame that makes it several milliseconds
  backdrop.count = 0;
  backdrop.stale.clear();
  backdrop.droppedAt = frame;
}

void Compositor::Impl::followBackdrop(const DrawList& list, bool sameView) {
  const auto& now = list.items;
  size_t same = 0;
  if (sameView)
    while (same < now.size() && same < last.size() && match(last[same], now[same]) == Match::Same)
      ++same;
  // not even the first item the same (another scene, another view): what came before says
  // nothing about these items
  if (same == 0) backdrop.history.clear();
  backdrop.history.push_back(same);
  if (backdrop.history.size() > kBackdropFrames)
    backdrop.history.erase(backdrop.history.begin());

  backdrop.stale.clear();
  if (backdrop.count == 0 || same >= backdrop.count) return;
  // mended more often than the choice allowed for: the run it holds no longer keeps still
  if (backdrop.history.size() == kBackdropFrames &&
      std::count_if(backdrop.history.begin(), backdrop.history.end(),
                    [&](size_t v) { return v < backdrop.count; }) > long(kBackdropFrames / 4)) {
    dropBackdrop();
    return;
  }
  if (!sameView || now.size() < backdrop.count || last.size() < backdrop.count) {
    dropBackdrop();
    return;
  }
  // item by item in place: where neither the old item nor the new one at an index reaches, the
  // items it holds draw as before
  Region changed;
  for (size_t k = same; k < backdrop.count; ++k)
    for (const Box& b : changeBetween(last[k], now[k], plans[k], match(last[k], now[k])))
      changed.add(b);
  backdrop.stale = changed.boxes();
  int64_t area = 0;
  for (const Box& b : backdrop.stale) area += b.area();
  // mending most of it costs what making it afresh does
  if (area * 2 > int64_t(lastW) * int64_t(lastH)) dropBackdrop();
}

size_t Compositor::Impl::backdropFor(const DrawList& list, bool incremental, bool partial,
                                     size_t start, int w, int h) {
  auto drawLeading = [&](size_t count, const std::vector<Box>* clip) {
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, backdrop.pixels.data(), w * 4);
    thread_local std::vector<Box> shown;
    for (size_t k = 0; k < count; ++k) {
      const Plan& p = plans[k];
      Scaled* copy = copyFor(list.items[k], p, w, h);
      const std::vector<Box>* parts = clip;
      // a mended part skips what later items it holds paint opaque (an animated pool over the
      // whole width of the sky), as a frame does; the same items only (a scaled picture
      // resampled where it lands keeps its boxes whole, as in a frame)
      Region left;
      if (clip && cutOf(k, copy != nullptr, Box{0, 0, w, h}, *clip,
                        [&](auto&& f) {
                          for (size_t j = k + 1; j < count; ++j)
                            if (plans[j].opaque.area() >= kLargeItem) f(j);
                        },
                        left)) {
        shown = left.boxes();
        if (shown.empty()) continue;
        parts = &shown;
      }
      draw(list.items[k], p, dst, backdrop.pixels.data(), w, h, parts, copy);
    }
    pixman_image_unref(dst);
  };
  if (backdrop.count > 0 && !backdrop.stale.empty()) {
    for (const Box& b : backdrop.stale)
      pixman_fill(backdrop.pixels.data(), w, 32, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, 0);
    drawLeading(backdrop.count, &backdrop.stale);
    backdrop.stale.clear();
    backdrop.mendedAt = frame;
  }
  // a scene that has made none for a second (a level map) likely makes none: a screen's worth of
  // pixels goes back to the system
  if (backdrop.count == 0 && !backdrop.pixels.empty() && frame > backdrop.droppedAt + kIdleFrames)
    std::vector<uint32_t>().swap(backdrop.pixels);
  // a frame drawn whole on request draws every item
  if (!incremental) return 0;
  // the longest leading run that drew the same in three frames out of four lately, made in a
  // frame drawn whole: there it costs one copy more, where in a frame that redraws a part it
  // would cost drawing the items behind everywhere
  if (!partial && backdrop.history.size() == kBackdropFrames) {
    std::vector<size_t> sorted = backdrop.history;
    std::sort(sorted.begin(), sorted.end());
    const size_t wanted = std::min(sorted[kBackdropFrames / 4], list.items.size());
    // one item alone is drawn about as fast as copied; none is worth keeping when an opaque
    // item past it covers what is drawn; and none while the scene is being replaced (the next
    // one was got ready after the last frame): its items are about to go
    const bool leaving = preparedAt + 1 == frame;
    if (wanted >= 2 && wanted > backdrop.count && wanted > start && !leaving) {
      backdrop.pixels.resize(size_t(w) * size_t(h));
      std::fill(backdrop.pixels.begin(), backdrop.pixels.end(), 0u);
      drawLeading(wanted, nullptr);
      backdrop.count = wanted;
      backdrop.mendedAt = frame;
      backdrop.history.clear();
    }
  }
  return backdrop.count > start ? backdrop.count : 0;
}

void Compositor::Impl::composeInto(const DrawList& list, const AffineTransform& viewIn,
                                   Texture& target) {
  const int w = target.width(), h = target.height();
  if (w <= 0 || h <= 0) return;
  const Affine view = Affine::of(viewIn);
  const Box whole{0, 0, w, h};
  plans.clear();
  Box changed{w, h, 0, 0};
  for (const DrawItem& item : list.items) {
    // a texture cannot draw into itself
    plans.push_back(item.texture.get() == &target ? Plan{} : plan(item, view, whole));
    const Box& b = plans.back().box;
    if (plans.back().kind == Plan::Kind::Nothing || b.empty()) continue;
    changed = {std::min(changed.x0, b.x0), std::min(changed.y0, b.y0), std::max(changed.x1, b.x1),
               std::max(changed.y1, b.y1)};
  }
  if (changed.empty()) return;
  // whatever shows the texture redraws only this part of it
  uint32_t* pixels = target.mutablePixels(
      {changed.x0, changed.y0, changed.x1 - changed.x0, changed.y1 - changed.y0});
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels, w * 4);
  for (size_t k = 0; k < plans.size(); ++k)
    draw(list.items[k], plans[k], dst, pixels, w, h, nullptr, nullptr);
  pixman_image_unref(dst);
}

Compositor::Compositor() : impl_(std::make_unique<Impl>()) {}
Compositor::~Compositor() = default;

void Compositor::compose(const DrawList& list, const AffineTransform& view, Framebuffer& target,
                         bool clearFirst) {
  if (target.pixels.size() !=
      size_t(std::max(target.width, 0)) * size_t(std::max(target.height, 0)))
    target.resize(target.width, target.height);
  impl_->composeFrame(list, view, target, clearFirst);
}

Compositor::MemoryUse Compositor::memoryUse() const {
  MemoryUse m;
  for (const auto& [key, s] : impl_->scaled) m.copies += s->pixels.capacity() * 4;
  m.backdrop = impl_->backdrop.pixels.capacity() * 4;
  m.scratch = impl_->scratch.capacity() * 4;
  for (const auto& [texture, c] : impl_->coverages)
    m.coverage += c->coverage.bytes();
  return m;
}

void Compositor::prepare(const DrawList& upcoming, const AffineTransform& view, int width,
                         int height) {
  impl_->prepare(upcoming, view, width, height);
}

void Compositor::composeInto(const DrawList& list, Texture& target) {
  if (target.stored() != PixelRect{0, 0, target.width(), target.height()}) {
    logf("RENDER: [%s] is not a render target; nothing drawn into it", target.name().c_str());
    return;
  }
  AffineTransform view{1, 0, 0, -1, 0, float(target.height())};
  impl_->composeInto(list, view, target);
}

}  // namespace bv
