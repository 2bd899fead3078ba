// A decoded picture: premultiplied ARGB32 pixels, rows top to bottom.
//
// `size` is the full picture size, used for layout and hit boxes. Only the non-transparent part
// may be stored: `stored` is that part's rectangle within the full picture (pixels, top-left
// origin). An empty picture stores nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace bv {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};

// the part both hold (empty when none)
inline PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width);
  const int y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// what a decode hands over: the stored part, its pixels, and what the compositor asks of them
struct DecodedPixels {
  PixelRect stored;
  std::vector<uint32_t> pixels;
  bool analysed = false;  // opaque and uniform worked out already (as Texture would)
  bool opaque = false, uniform = false;
};

// pixels still being decoded elsewhere (the texture cache's worker threads)
class PendingPixels {
 public:
  virtual ~PendingPixels() = default;
  // waits for the decode (doing it on the spot when no worker has taken it up yet) and hands
  // it over; false when the picture turned out to be broken
  virtual bool take(DecodedPixels& out) = 0;
  // the decode is over: take() returns at once
  virtual bool ready() = 0;
};

class Texture : public Ref {
 public:
  // a blank picture of the given size (render targets)
  Texture(int width, int height);
  // pixels covering `stored` of a picture of full size width x height
  Texture(int width, int height, PixelRect stored, std::vector<uint32_t> pixels);
  ~Texture() override;
  // a texture from a whole picture's premultiplied pixels (width * height, rows top to bottom),
  // stored trimmed to the box of its non-zero pixels (plus a transparent margin pixel)
  static Ptr<Texture> fromPixels(int width, int height, std::vector<uint32_t> pixels);

  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return {float(width_), float(height_)}; }
  // every look at the pixels first takes in pixels still pending
  const PixelRect& stored() const { settled(); return stored_; }
  // premultiplied ARGB32, stored.width per row
  const uint32_t* pixels() const { settled(); return pixels_.data(); }
  uint32_t* mutablePixels() { settle(); changed(whole()); return pixels_.data(); }
  // the pixels may change inside `area` only (pixels of the full picture): render targets say
  // where they were drawn, so that whatever shows them redraws only that part
  uint32_t* mutablePixels(const PixelRect& area) { settle(); changed(area); return pixels_.data(); }
  std::vector<uint32_t>& pixelVector() { settle(); changed(whole()); return pixels_; }
  // the pixel of the full picture (0 outside the stored part)
  uint32_t pixelAt(int x, int y) const;
  // changes whenever the pixels may have changed (render textures)
  uint64_t version() const { return version_; }
  void touch() { changed(whole()); }
  // the part of the picture that may have changed since `version` (empty when nothing did);
  // the whole picture once that is no longer known
  PixelRect changedSince(uint64_t version) const;
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  // the pixel memory held now (nothing while still pending)
  size_t byteSize() const { return pixels_.size() * 4; }

  // a picture of known size whose pixels arrive from `pending` (on the thread that owns the
  // texture, at the first look at them)
  void setPending(std::shared_ptr<PendingPixels> pending) { pending_ = std::move(pending); }
  bool isPending() const { return pending_ != nullptr; }
  // pending, but its pixels are there to be taken in without waiting
  bool isReadyToSettle() const { return pending_ && pending_->ready(); }
  // work on the pixels put off until the first look at them, run in the order given (a render
  // target's drawing that waits for pictures still decoding)
  void deferUntilLooked(std::function<void()> work) { deferred_.push_back(std::move(work)); }
  bool hasDeferredWork() const { return !deferred_.empty(); }
  // forgets the work put off (the pixels are about to be cleared anyway)
  void dropDeferredWork() { deferred_.clear(); }
  // its pixels turned out broken when they were taken in
  bool isBroken() const { return broken_; }
  // made blank to be drawn into (render targets): its pixels change while it is shown, where a
  // decoded picture's never do
  bool isRenderTarget() const { return renderTarget_; }
  // takes pending pixels in, waiting for them, and runs the work put off; false when the
  // pixels turned out broken (the picture then stores nothing and draws nothing)
  bool settle();
  // nothing trimmed away and every pixel fully opaque: drawn upright at full strength it hides
  // whatever lies below it (worked out once per version of the pixels)
  bool isOpaque() const;
  // nothing trimmed away and every pixel the same: the one premultiplied colour, else 0 with
  // `uniform` false (a plain dimming layer draws as a filled rectangle)
  uint32_t uniformColor(bool& uniform) const;
  // how far the non-clear pixels reach along the diagonals, in stored-part pixels: the least and
  // most x + y and x - y of their indices (any false when every pixel is clear). A turned
  // picture whose corners are clear (a disc, a star) reaches less far than its rectangle does.
  struct Diagonals {
    bool any = false;
    int sumMin = 0, sumMax = 0, diffMin = 0, diffMax = 0;
  };
  const Diagonals& diagonals() const;
  // the same of any w x h premultiplied pixels, `stride` pixels a row
  static Diagonals diagonalsOf(const uint32_t* pixels, int w, int h, int stride);
  // the largest rectangle of fully opaque pixels, in stored-part pixels (empty when there is
  // none): what an emblem or a card hides of whatever lies below it
  const PixelRect& opaqueInterior() const;
  // the same of any w x h premultiplied pixels, `stride` pixels a row
  static PixelRect opaqueInteriorOf(const uint32_t* pixels, int w, int h, int stride);
  // works out isOpaque and uniformColor for a whole picture's pixels (decoders do it as they go)
  static void analysePixels(const PixelRect& stored, int width, int height,
                            const std::vector<uint32_t>& pixels, bool& opaque, bool& uniform);

  // expires when the texture goes: a renderer keeping its pixels elsewhere (on a GPU) lets
  // its copy go at its next frame
  std::weak_ptr<const void> lifetime() const { return alive_; }

  // compositor-private cache slot (a pixman image); freed with the texture
  void* backendImage = nullptr;
  uint64_t backendVersion = ~0ull;
  void (*backendFree)(void*) = nullptr;

 private:
  int width_, height_;
  PixelRect stored_;
  std::vector<uint32_t> pixels_;
  PixelRect whole() const { return {0, 0, width_, height_}; }
  void changed(const PixelRect& area);
  // reading the pixels of a texture whose pixels are still on their way is still reading:
  // they are taken in first (the texture object itself is never const)
  void settled() const {
    if (pending_ || !deferred_.empty()) const_cast<Texture*>(this)->settle();
  }

  uint64_t version_ = 0;
  std::string name_;
  // the areas of the last few changes, oldest first: {version it led to, area}
  std::vector<std::pair<uint64_t, PixelRect>> changes_;
  void analyse() const;
  mutable uint64_t analysedVersion_ = ~0ull;
  mutable bool opaque_ = false, uniform_ = false;
  mutable uint32_t uniformColour_ = 0;  // while uniform_
  mutable uint64_t diagonalsVersion_ = ~0ull;
  mutable Diagonals diagonals_;
  mutable uint64_t interiorVersion_ = ~0ull;
  mutable PixelRect interior_;
  std::shared_ptr<PendingPixels> pending_;
  std::vector<std::function<void()>> deferred_;
  bool broken_ = false;
  bool renderTarget_ = false;
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace bv
