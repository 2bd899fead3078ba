// What changed since the last frame: the boxes to draw again.
#include "engine/render/CompositorImpl.h"

namespace bv {

std::vector<Box> compositing::merged(const std::vector<Box>& boxes) {
  if (boxes.size() <= 16) {
    Region r;
    for (const Box& b : boxes) r.add(b);
    return r.boxes();
  }
  // Hundreds of boxes (particles all over the screen): swept down the target band by band, a
  // band running between two consecutive top or bottom edges. A band holds the few boxes across
  // its rows, kept in order from the left, so this costs about the boxes times the few that
  // share rows, where merging them one into another costs far more.
  thread_local std::vector<int> edges;
  thread_local std::vector<Box> byTop, across;
  thread_local std::vector<std::pair<int, int>> spans, above;
  edges.clear();
  byTop.clear();
  across.clear();
  above.clear();
  for (const Box& b : boxes)
    if (!b.empty()) {
      byTop.push_back(b);
      edges.push_back(b.y0);
      edges.push_back(b.y1);
    }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::sort(byTop.begin(), byTop.end(), [](const Box& a, const Box& b) { return a.y0 < b.y0; });
  std::vector<Box> out;
  out.reserve(byTop.size() * 4);
  size_t next = 0, aboveFirst = 0;
  int aboveEnd = 0;  // where the band above ended
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const int y0 = edges[e], y1 = edges[e + 1];
    std::erase_if(across, [&](const Box& b) { return b.y1 <= y0; });
    for (; next < byTop.size() && byTop[next].y0 <= y0; ++next) {
      const Box& b = byTop[next];
      across.insert(std::upper_bound(across.begin(), across.end(), b,
                                     [](const Box& x, const Box& y) { return x.x0 < y.x0; }),
                    b);
    }
    if (across.empty()) continue;
    spans.clear();
    for (const Box& b : across) {
      if (!spans.empty() && b.x0 <= spans.back().second)
        spans.back().second = std::max(spans.back().second, b.x1);
      else
        spans.push_back({b.x0, b.x1});
    }
    // the same spans right below the band above: its boxes grow down instead
    if (aboveEnd == y0 && spans == above) {
      for (size_t k = aboveFirst; k < out.size(); ++k) out[k].y1 = y1;
    } else {
      aboveFirst = out.size();
      for (const auto& [x0, x1] : spans) out.push_back({x0, y0, x1, y1});
      std::swap(above, spans);
    }
    aboveEnd = y1;
  }
  return out;
}

std::vector<Box> compositing::tiled(const std::vector<Box>& boxes, int w, int h) {
  constexpr int kTile = 64;
  const int cols = (w + kTile - 1) / kTile, rows = (h + kTile - 1) / kTile;
  std::vector<uint8_t> hit(size_t(cols) * size_t(rows), 0);
  for (const Box& b : boxes) {
    if (b.empty()) continue;
    for (int ty = std::max(0, b.y0 / kTile); ty <= std::min(rows - 1, (b.y1 - 1) / kTile); ++ty)
      for (int tx = std::max(0, b.x0 / kTile); tx <= std::min(cols - 1, (b.x1 - 1) / kTile); ++tx)
        hit[size_t(ty) * size_t(cols) + size_t(tx)] = 1;
  }
  std::vector<Box> out;
  for (int ty = 0; ty < rows; ++ty)
    for (int tx = 0; tx < cols;) {
      if (!hit[size_t(ty) * size_t(cols) + size_t(tx)]) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < cols && hit[size_t(ty) * size_t(cols) + size_t(end)]) ++end;
      out.push_back(Box{tx * kTile, ty * kTile, end * kTile, (ty + 1) * kTile} & Box{0, 0, w, h});
      tx = end;
    }
  return out;
}

// the target pixels that show what changed in the picture since `version`; a bilinear sample
// reaches one texel past the change
Box Compositor::Impl::changedBox(const Texture& tex, uint64_t version, const Plan& p) {
  PixelRect a = tex.changedSince(version);
  if (a.empty()) return {};
  double x0 = a.x - p.src.x - 1, y0 = a.y - p.src.y - 1;
  double x1 = a.x + a.width - p.src.x + 1, y1 = a.y + a.height - p.src.y + 1;
  Box b = boundsOf(p.m * Affine{1, 0, 0, 1, x0, y0}, x1 - x0, y1 - y0);
  return Box{b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1} & p.box;
}

std::array<Box, 2> Compositor::Impl::changeBetween(const Seen& was, const DrawItem& item,
                                                   const Plan& p, Match m) {
  if (m == Match::Same) return {};
  const bool samePlace = was.box.x0 == p.box.x0 && was.box.y0 == p.box.y0 &&
                         was.box.x1 == p.box.x1 && was.box.y1 == p.box.y1;
  if (m == Match::Repainted && p.kind == Plan::Kind::Picture && samePlace)
    return {changedBox(*item.texture, was.version, p), Box{}};
  return {was.box, p.box};
}

Compositor::Impl::Match Compositor::Impl::match(const Seen& s, const DrawItem& item) const {
  if (s.world.tx != item.world.tx || s.world.ty != item.world.ty || !sameButPlace(s, item))
    return Match::No;
  return !item.texture || s.version == item.texture->version() ? Match::Same : Match::Repainted;
}

namespace {

// Walks last frame's items and this frame's in order, pairing those `related` finds are one item
// (a common subsequence of the two lists): where one came or went, it looks a little ahead on
// both sides for where they meet again. `pair(i, j, r)` for each pair (r what `related` said),
// `gone(i)` and `came(j)` for the rest, until `stop()`. What `related` gives means no pair
// where it is its type's zero: false, or Match::No.
template <class Related, class Pair, class Gone, class Came, class Stop>
void alignFrames(size_t olds, size_t news, Related&& related, Pair&& pair, Gone&& gone,
                 Came&& came, Stop&& stop) {
  constexpr size_t kLookAhead = 16;
  auto one = [&](size_t i, size_t j) {
    const auto r = related(i, j);
    return std::pair{r != decltype(r){}, r};
  };
  size_t i = 0, j = 0;
  while (i < olds && j < news && !stop()) {
    if (const auto [paired, r] = one(i, j); paired) {
      pair(i++, j++, r);
      continue;
    }
    size_t skipOld = 0, skipNew = 0;
    for (size_t k = 1; k <= kLookAhead && i + k < olds; ++k)
      if (one(i + k, j).first) {
        skipOld = k;
        break;
      }
    for (size_t k = 1; k <= kLookAhead && j + k < news; ++k)
      if (one(i, j + k).first) {
        skipNew = k;
        break;
      }
    if (skipOld && (!skipNew || skipOld <= skipNew)) {
      for (size_t k = 0; k < skipOld; ++k) gone(i + k);
      i += skipOld;
    } else if (skipNew) {
      for (size_t k = 0; k < skipNew; ++k) came(j + k);
      j += skipNew;
    } else {
      gone(i++);
      came(j++);
    }
  }
  for (; i < olds && !stop(); ++i) gone(i);
  for (; j < news && !stop(); ++j) came(j);
}

Box movedBy(const Box& b, int dx, int dy) {
  return b.empty() ? Box{} : Box{b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy};
}

}  // namespace

// Pixels outside the damage draw as they did last frame. Items are matched in order (a common
// subsequence of the two lists); the boxes of all unmatched items, old and new, are damaged, and
// of a matched picture whose pixels changed, the part that shows the change. A pixel outside
// them is covered by matched items only, in the same order and drawing the same, so it comes
// out as before.
bool Compositor::Impl::damageBetween(const DrawList& list, const Box& whole,
                                     std::vector<Box>& damaged) const {
  bool most = false;
  auto out = [&](const Box& b) {
    if (b.empty()) return;
    damaged.push_back(b);
    most = most || coversMost(b, whole);
  };
  const auto& now = list.items;
  alignFrames(
      last.size(), now.size(), [&](size_t i, size_t j) { return match(last[i], now[j]); },
      [&](size_t i, size_t j, Match m) {
        if (m != Match::Repainted) return;
        for (const Box& b : changeBetween(last[i], now[j], plans[j], m)) out(b);
      },
      [&](size_t i) { out(last[i].box); }, [&](size_t j) { out(plans[j].box); },
      [&] { return most; });
  return most;
}


bool Compositor::Impl::sameButPlace(const Seen& s, const DrawItem& item) {
  const AffineTransform &a = s.world, &b = item.world;
  return s.texture.get() == item.texture.get() && s.quad == item.quad && a.a == b.a &&
         a.b == b.b && a.c == b.c && a.d == b.d && s.color == item.color &&
         s.blend == item.blend && s.clipped == item.clipped && (!s.clipped || s.clip == item.clip) &&
         s.cropped == item.cropped && (!s.cropped || s.crop == item.crop);
}

bool Compositor::Impl::drawsMoved(const Seen& was, const DrawItem& item, const Plan& p,
                                  Move by) const {
  if (!sameButPlace(was, item) || was.kind != p.kind) return false;
  if (item.texture && was.version != item.texture->version()) return false;
  switch (p.kind) {
    case Plan::Kind::Nothing: return was.box.empty() && p.box.empty();
    case Plan::Kind::SolidShape: return false;  // edges rasterised where they fall
    case Plan::Kind::SolidBox: return p.reach == movedBy(was.reach, by.dx, by.dy) && !p.reach.empty();
    case Plan::Kind::Picture: break;
  }
  // turned pictures sample from positions that are not counted from a whole pixel (the same
  // turn as before: sameButPlace held the linear part)
  if (!p.upright || p.quarter || p.shift != was.shift) return false;
  if (p.reach != movedBy(was.reach, by.dx, by.dy)) return false;
  if (p.shift)
    return std::lround(p.m.tx) == std::lround(was.m.tx) + by.dx &&
           std::lround(p.m.ty) == std::lround(was.m.ty) + by.dy;
  // the same source position at the moved pixel: the same steps, and the offset moved by them
  pixman_transform_t now, before;
  if (!inverseOf(p.m, now) || !inverseOf(was.m, before)) return false;
  for (int r = 0; r < 2; ++r) {
    if (now.matrix[r][0] != before.matrix[r][0] || now.matrix[r][1] != before.matrix[r][1])
      return false;
    const int64_t expected = int64_t(before.matrix[r][2]) -
                             int64_t(now.matrix[r][0]) * by.dx - int64_t(now.matrix[r][1]) * by.dy;
    if (int64_t(now.matrix[r][2]) != expected) return false;
  }
  return true;
}

// Pixels outside the boxes of `out`, moved by `by` from last frame's, are what this frame draws:
// items are matched in order as damageBetween matches them; each matched one drawing the same
// `by` away covers the moved pixels as it covered them before, and everything else is drawn
// again, where it is now and where last frame's pixels under it land.
bool Compositor::Impl::movedBetween(const DrawList& list, const Box& whole, Move& by,
                                    std::vector<Box>& out) const {
  const auto& now = list.items;
  // the move: that of the largest item that only moved, by whole pixels
  int64_t largest = 0;
  bool found = false;
  for (size_t k : large) {
    const Plan& p = plans[k];
    if (k >= last.size() || p.box.area() < largest) continue;
    if (!sameButPlace(last[k], now[k]) || last[k].kind != p.kind) continue;
    const double dx = p.m.tx - last[k].m.tx, dy = p.m.ty - last[k].m.ty;
    if (!nearInteger(dx) || !nearInteger(dy) || std::abs(dx) >= whole.x1 ||
        std::abs(dy) >= whole.y1)
      continue;
    const Move m{int(std::lround(dx)), int(std::lround(dy))};
    if (m.dx == 0 && m.dy == 0) continue;
    by = m;
    largest = p.box.area();
    found = true;
  }
  if (!found) return false;

  auto add = [&](const Box& b) {
    const Box in = b & whole;
    if (!in.empty()) out.push_back(in);
  };
  // what moved in from outside the frame
  add({whole.x0, whole.y0, whole.x1, whole.y0 + by.dy});
  add({whole.x0, whole.y1 + by.dy, whole.x1, whole.y1});
  add({whole.x0, whole.y0, whole.x0 + by.dx, whole.y1});
  add({whole.x1 + by.dx, whole.y0, whole.x1, whole.y1});
  auto redrawn = [&](const Seen& was, const Plan& p) {
    add(movedBy(was.box, by.dx, by.dy));
    add(p.box);
  };
  auto pair = [&](size_t i, size_t j) {
    const Seen& was = last[i];
    const Plan& p = plans[j];
    if (!drawsMoved(was, now[j], p, by)) return redrawn(was, p);
    // cut by a clip (or the frame's edge) elsewhere than before: where only one of the two
    // reaches
    const Box before = movedBy(was.box, by.dx, by.dy);
    if (before == p.box) return;
    Region either;
    either.add(before);
    either.add(p.box);
    either.subtract(before & p.box);
    for (const Box& b : either.boxes()) add(b);
  };
  alignFrames(
      last.size(), now.size(), [&](size_t i, size_t j) { return sameButPlace(last[i], now[j]); },
      [&](size_t i, size_t j, bool) { pair(i, j); },
      [&](size_t i) { add(movedBy(last[i].box, by.dx, by.dy)); },
      [&](size_t j) { add(plans[j].box); }, [] { return false; });
  return true;
}

void Compositor::Impl::remember(const DrawList& list) {
  last.resize(list.items.size());
  for (size_t k = 0; k < list.items.size(); ++k) {
    const DrawItem& item = list.items[k];
    Seen& s = last[k];
    s.texture = item.texture;
    s.version = item.texture ? item.texture->version() : 0;
    s.quad = item.quad;
    s.world = item.world;
    s.color = item.color;
    s.blend = item.blend;
    s.clipped = item.clipped;
    s.clip = item.clip;
    s.cropped = item.cropped;
    s.crop = item.crop;
    const Plan& p = plans[k];
    s.box = p.kind == Plan::Kind::Nothing ? Box{} : p.box;
    s.kind = p.kind;
    s.m = p.m;
    s.reach = p.reach;
    s.shift = p.shift;
  }
}

}  // namespace bv
