/*
 * Maps blend factor pairs onto drawable modes, and drives the compositor for a frame while
 * reporting whether that frame differs from the last. CompositorRenderer::drawFrame() sizes the
 * target, has FrameMemory compare list, view and size with what it remembered, then composes
 * whatever the answer was. FrameMemory keeps only weak tokens and version numbers for pictures, so
 * remembering a frame keeps no texture alive.
 */
#include "engine/render/Renderer.h"

#include <mutex>
#include <set>
#include <utility>

#include "engine/services/Log.h"

namespace bv {

std::optional<BlendMode> blendModeOf(BlendFunc f) {
  using namespace gl;
  // premultiplied pixels: SRC_ALPHA as the source factor means what ONE does
  if (f.dst == ONE_MINUS_SRC_ALPHA && (f.src == ONE || f.src == SRC_ALPHA)) return BlendMode::Over;
  if (f.dst == ONE && (f.src == SRC_ALPHA || f.src == ONE)) return BlendMode::Add;
  if (f.src == ZERO && f.dst == ONE_MINUS_SRC_ALPHA) return BlendMode::Erase;
  return std::nullopt;
}

BlendMode drawnBlendOf(BlendFunc f) {
  if (std::optional<BlendMode> mode = blendModeOf(f)) return *mode;
  static std::mutex mutex;
  static std::set<std::pair<int, int>> warned;
  bool first;
  {
    std::lock_guard lock(mutex);
    // insert() yields true only for a pair not yet in the set. The lock ends with this block, so
    // the logging runs outside it.
    first = warned.insert({f.src, f.dst}).second;
  }
  if (first)
    logf("RENDER: blend (%d, %d) is not supported; drawn as normal blending", f.src, f.dst);
  return BlendMode::Over;
}

namespace {

// Compares all but the picture, which sameAsLast() checks by token and version. A clip or crop
// rectangle counts only when its flag is set, so leftover values in an unused one do not mark the
// frame as changed.
bool sameItem(const DrawItem& a, const DrawItem& b) {
  auto sameRect = [](const Rect& x, const Rect& y) {
    return x.origin == y.origin && x.size.width == y.size.width && x.size.height == y.size.height;
  };
  auto sameTransform = [](const AffineTransform& x, const AffineTransform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
  };
  auto sameColour = [](Color4B x, Color4B y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  };
  return sameRect(a.quad, b.quad) && sameTransform(a.world, b.world) &&
         sameColour(a.color, b.color) && a.blend == b.blend && a.clipped == b.clipped &&
         (!a.clipped || sameRect(a.clip, b.clip)) && a.cropped == b.cropped &&
         (!a.cropped || a.crop == b.crop);
}

}  // namespace

bool FrameMemory::sameAsLast(const DrawList& list, const AffineTransform& view, int width,
                             int height) {
  bool same = known_ && width == width_ && height == height_ && view.a == view_.a &&
              view.b == view_.b && view.c == view_.c && view.d == view_.d &&
              view.tx == view_.tx && view.ty == view_.ty && list.items.size() == items_.size();
  // Equal item counts are already part of `same`, so k stays in range for both lists; the first
  // mismatch ends the loop.
  for (size_t k = 0; same && k < items_.size(); ++k) {
    const DrawItem& now = list.items[k];
    const Seen& was = items_[k];
    const std::weak_ptr<const void> token =
        now.texture ? now.texture->lifetime() : std::weak_ptr<const void>();
    // one picture, not merely one address: the same owner of the same lifetime token
    const bool samePicture = !token.owner_before(was.texture) && !was.texture.owner_before(token);
    // Items without a picture have empty tokens, which compare as one owner, and skip the version
    // check.
    same = samePicture && (!now.texture || now.texture->version() == was.version) &&
           sameItem(now, was.item);
  }
  if (!same) {
    items_.clear();
    items_.reserve(list.items.size());
    for (const DrawItem& item : list.items) {
      Seen s{item.texture ? item.texture->lifetime() : std::weak_ptr<const void>(),
             item.texture ? item.texture->version() : 0, item};
      // The copied item holds a strong reference until this line drops it.
      s.item.texture = nullptr;
      items_.push_back(std::move(s));
    }
  }
  view_ = view;
  width_ = width;
  height_ = height;
  known_ = true;
  return same;
}

FrameReport CompositorRenderer::drawFrame(const DrawList& list, const AffineTransform& view,
                                          int width, int height) {
  FrameReport report;
  report.items = int(list.items.size());
  // Returning here leaves the memory untouched, so the next frame is still compared with the last
  // one composed.
  if (!target_) {
    report.drawn = false;
    return report;
  }
  if (target_->width != width || target_->height != height) target_->resize(width, height);
  // This call also records the list, so it must run once per frame: asking again with the same
  // list would answer "unchanged".
  report.changed = !memory_.sameAsLast(list, view, width, height);
  // the compositor itself finds that nothing changed and leaves the pixels as they are
  compositor_.compose(list, view, *target_, true);
  return report;
}

}  // namespace bv
