#include "engine/render/ResampleJobs.h"

#include <algorithm>

namespace bv {

ResampleJob::ResampleJob(pixman_image_t* source, const pixman_transform_t& toSource, int x, int y,
                         int w, int h, std::vector<uint32_t> snapshot)
    : source_(source),
      snapshot_(std::move(snapshot)),
      toSource_(toSource),
      x_(x),
      y_(y),
      w_(w),
      h_(h) {}

ResampleJob::~ResampleJob() {
  if (source_) pixman_image_unref(source_);
}

bool ResampleJob::claim() {
  std::lock_guard lock(mutex_);
  if (state_ != State::Queued) return false;
  state_ = State::Running;
  return true;
}

void ResampleJob::run() {
  std::vector<uint32_t> pixels(size_t(w_) * size_t(h_), 0);
  pixman_image_t* into = pixman_image_create_bits(PIXMAN_a8r8g8b8, w_, h_, pixels.data(), w_ * 4);
  pixman_image_set_repeat(source_, PIXMAN_REPEAT_PAD);
  pixman_image_set_transform(source_, &toSource_);
  pixman_image_set_filter(source_, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  // the source offsets name the target pixels, as a direct draw's do, so the pixels come out
  // the same as a direct draw would blend them
  pixman_image_composite32(PIXMAN_OP_SRC, source_, nullptr, into, x_, y_, 0, 0, 0, 0, w_, h_);
  pixman_image_unref(into);
  pixman_image_unref(source_);
  source_ = nullptr;
  std::vector<uint32_t>().swap(snapshot_);
  std::lock_guard lock(mutex_);
  pixels_ = std::move(pixels);
  state_ = State::Done;
  done_.notify_all();
}

std::vector<uint32_t> ResampleJob::take() {
  if (claim()) run();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return state_ == State::Done; });
  return std::move(pixels_);
}

bool ResampleJob::done() {
  std::lock_guard lock(mutex_);
  return state_ == State::Done;
}

namespace {

// a share of the cores the picture decoders leave; the main thread helps when it must
unsigned resampleThreads() {
  unsigned n = std::thread::hardware_concurrency();
  return std::clamp(n > 2 ? n / 2 : 1u, 1u, 3u);
}

}  // namespace

ResamplePool::ResamplePool() : WorkerPool(resampleThreads()) {}

}  // namespace bv
