// Resampled copies of the scaled pictures that stay put, made here or on worker threads.
#include "engine/render/CompositorImpl.h"

namespace bv {

// the resampled copy of an upright scaled picture that stays put: made on its second frame in
// a row in the same place, within a memory budget of five frames' worth of pixels. A picture
// that changes (a render target being painted) has only its changed part resampled again.
Compositor::Impl::Scaled* Compositor::Impl::copyFor(const DrawItem& item, const Plan& p, int w,
                                                    int h) {
  if (!p.scaled()) return nullptr;
  auto it = scaled.find(ScaledKey{item.texture.get(), p.src, p.m});
  if (it == scaled.end()) return nullptr;
  Scaled& s = *it->second;
  const Texture& tex = *item.texture;
  if (s.job) {
    // still being made on a worker: this frame draws the picture directly, which costs about
    // what making the copy does, rather than wait for it
    if (!s.job->done()) return nullptr;
    s.pixels = s.job->take();
    s.job = nullptr;
    s.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.box.x1 - s.box.x0, s.box.y1 - s.box.y0,
                                       s.pixels.data(), (s.box.x1 - s.box.x0) * 4);
  }
  if (s.image && s.version == tex.version()) return &s;
  // held by the backdrop, whose frames draw it from there: only a mend draws it, where it mends
  if (!s.image && s.heldAt == frame) return nullptr;
  Box fresh;  // the part of the copy to resample
  if (s.image) {
    fresh = s.box & changedBox(tex, s.version, p);
  } else {
    // a picture seen in this place for the first time waits a frame: it may be moving; not so
    // one the last frame did not show at all (a scene's first frames)
    if (s.sightings < 2 && lastTextures.count(&tex)) return nullptr;
    // a frame drawn whole draws the picture directly and has its copy made on a worker
    // meanwhile, for the frames to come; only a frame that redraws a part makes copies here
    if (fullRedraw) {
      startCopy(s, item, p, Box{0, 0, w, h});
      return nullptr;
    }
    if (s.sightings < 2) return nullptr;
    // a picture that was moving a moment ago (a map under a finger that paused) may move on
    // at the next frame: its copy is made on a worker, and this frame draws it directly
    if (s.moved) {
      startCopy(s, item, p, Box{0, 0, w, h});
      return nullptr;
    }
    Box box = centresOf(p.m, p.src.width, p.src.height) & Box{0, 0, w, h};
    size_t bytes = size_t(box.area()) * 4;
    size_t budget = std::max<size_t>(size_t(16) << 20, size_t(w) * size_t(h) * 4 * 3);
    // small pictures resample quickly enough as they are; a frame that redraws only a part
    // makes new copies of half a screen at most, so that no such frame takes them all on
    if (box.area() < 1024 || scaledBytes + bytes > budget ||
        (freshPixels > 0 && freshPixels + box.area() > int64_t(w) * h / 2))
      return nullptr;
    freshPixels += box.area();
    s.box = box;
    s.pixels.assign(size_t(box.area()), 0);
    s.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, box.x1 - box.x0, box.y1 - box.y0,
                                       s.pixels.data(), (box.x1 - box.x0) * 4);
    scaledBytes += bytes;
    s.bytes = bytes;
    fresh = box;
  }
  s.version = tex.version();
  if (fresh.empty()) return &s;
  const PixelRect& stored = tex.stored();
  pixman_image_t* img;
  bool own = p.src != stored;
  if (own) {
    const uint32_t* first = tex.pixels() + size_t(p.src.y - stored.y) * size_t(stored.width) +
                            size_t(p.src.x - stored.x);
    img = pixman_image_create_bits(PIXMAN_a8r8g8b8, p.src.width, p.src.height,
                                   const_cast<uint32_t*>(first), stored.width * 4);
  } else {
    img = imageOf(*item.texture);
  }
  pixman_transform_t fixed;
  // the same transform and source offsets as a direct draw, so the copy holds exactly the
  // pixels a direct draw would blend
  if (inverseOf(p.m, fixed)) {
    const int stride = s.box.x1 - s.box.x0;
    resampleInto(img, fixed,
                 s.pixels.data() + size_t(fresh.y0 - s.box.y0) * size_t(stride) +
                     size_t(fresh.x0 - s.box.x0),
                 stride, fresh.x0, fresh.y0, fresh.x1 - fresh.x0, fresh.y1 - fresh.y0);
  }
  if (own) pixman_image_unref(img);
  return &s;
}

void Compositor::Impl::retire(Scaled& s) {
  if (s.job && !s.job->cancel()) retired.push_back({std::move(s.job), s.texture});
  s.job = nullptr;
}

void Compositor::Impl::release(Scaled& s) {
  retire(s);
  if (s.image) pixman_image_unref(s.image);
  s.image = nullptr;
  std::vector<uint32_t>().swap(s.pixels);
  scaledBytes -= s.bytes;
  s.bytes = 0;
  s.box = {};
}

// A picture the backdrop holds is drawn from it, frame after frame: its copy would serve only
// the backdrop's mending, which can sample the picture where it mends. A backdrop mended often
// (an animated pool over the sky) keeps the copies it mends from; one that has kept still for
// a while (a level map at rest) lets them go, and a screen's worth of pixels with them.
void Compositor::Impl::holdCopies(const DrawList& list) {
  if (backdrop.count == 0) return;
  const bool still = frame >= backdrop.mendedAt + kBackdropFrames;
  for (size_t k = 0; k < backdrop.count && k < plans.size(); ++k) {
    const Plan& p = plans[k];
    if (!p.scaled()) continue;
    auto it = scaled.find(ScaledKey{list.items[k].texture.get(), p.src, p.m});
    if (it == scaled.end()) continue;
    Scaled& s = *it->second;
    s.heldAt = frame;
    if (still && (s.image || s.job)) release(s);
  }
}

void Compositor::Impl::forgetUnseenCopies() {
  std::erase_if(coverages, [&](const auto& entry) { return entry.second->seen != frame; });
  std::erase_if(retired, [](Retired& r) { return r.job->done(); });
  for (auto it = scaled.begin(); it != scaled.end();) {
    // a copy got ready ahead waits a frame for the next call to get it ready again
    bool keep = it->second->seen == frame || (it->second->ahead && it->second->seen + 1 == frame);
    if (!keep) {
      release(*it->second);
      it = scaled.erase(it);
    } else {
      ++it;
    }
  }
}

// starts making the copy on a worker; false when it does not fit the memory budget
bool Compositor::Impl::startCopy(Scaled& s, const DrawItem& item, const Plan& p, const Box& whole) {
  const size_t budget = std::max<size_t>(size_t(16) << 20, size_t(whole.area()) * 4 * 3);
  Box box = centresOf(p.m, p.src.width, p.src.height) & whole;
  size_t bytes = size_t(box.area()) * 4;
  pixman_transform_t fixed;
  if (box.area() < 1024 || scaledBytes + bytes > budget || !inverseOf(p.m, fixed)) return false;
  const Texture& tex = *item.texture;
  const PixelRect& stored = tex.stored();
  const uint32_t* first =
      tex.pixels() + size_t(p.src.y - stored.y) * size_t(stored.width) + size_t(p.src.x - stored.x);
  // a render target is drawn into on this thread meanwhile: the job reads a snapshot, and
  // what changes after it is resampled again when the copy is used
  std::vector<uint32_t> snapshot;
  if (tex.isRenderTarget()) {
    snapshot.assign(first,
                    first + size_t(p.src.height - 1) * size_t(stored.width) + size_t(p.src.width));
    first = snapshot.data();
  }
  // an image of the job's own: pixman images are not shared between threads
  pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, p.src.width, p.src.height,
                                                    const_cast<uint32_t*>(first), stored.width * 4);
  s.job = std::make_shared<ResampleJob>(source, fixed, box.x0, box.y0, box.x1 - box.x0,
                                        box.y1 - box.y0, std::move(snapshot));
  s.box = box;
  s.bytes = bytes;
  s.version = tex.version();
  scaledBytes += bytes;
  if (!pool) pool = std::make_unique<ResamplePool>();
  pool->push(s.job);
  return true;
}

void Compositor::Impl::prepare(const DrawList& upcoming, const AffineTransform& viewIn, int w,
                               int h) {
  if (w <= 0 || h <= 0) return;
  preparedAt = frame;
  const Affine view = Affine::of(viewIn);
  const Box whole{0, 0, w, h};
  for (const DrawItem& item : upcoming.items) {
    // pictures still decoding are tried again at the next call
    if (!item.texture) continue;
    if (item.texture->isPending() && !item.texture->isReadyToSettle()) continue;
    // a render target's drawing put off until its pictures decode: left to the frame itself
    if (item.texture->hasDeferredWork()) continue;
    Plan p = plan(item, view, whole);
    if (!p.scaled()) continue;
    auto& slot = scaled[ScaledKey{item.texture.get(), p.src, p.m}];
    if (!slot) {
      slot = std::make_unique<Scaled>();
      slot->texture = item.texture;
    }
    Scaled& s = *slot;
    if (!s.image && !s.job) startCopy(s, item, p, whole);
    if (s.seen != frame) s.ahead = true;
    s.seen = std::max(s.seen, frame);
  }
}

}  // namespace bv
