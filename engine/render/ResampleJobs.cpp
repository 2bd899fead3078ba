#include "engine/render/ResampleJobs.h"

#include <algorithm>

namespace bv {

bool uprightMapOf(const pixman_transform_t& toSource, sampling::UprightMap& out) {
  const auto& m = toSource.matrix;
  if (m[0][1] != 0 || m[1][0] != 0 || m[2][0] != 0 || m[2][1] != 0 || m[2][2] != pixman_fixed_1)
    return false;
  // the centre of target pixel (0, 0) taken through the transform as pixman takes each
  // scanline's first pixel; the pixels after it lie whole steps on
  pixman_vector_t v{{pixman_fixed_1 / 2, pixman_fixed_1 / 2, pixman_fixed_1}};
  if (!pixman_transform_point_3d(&toSource, &v)) return false;
  out.u0 = int64_t(v.vector[0]) - pixman_fixed_1 / 2;
  out.v0 = int64_t(v.vector[1]) - pixman_fixed_1 / 2;
  out.du = m[0][0];
  out.dv = m[1][1];
  return true;
}

void resampleInto(pixman_image_t* source, const pixman_transform_t& toSource, uint32_t* out,
                  int outStride, int x, int y, int w, int h) {
  sampling::UprightMap map;
  const sampling::Pixels pixels{pixman_image_get_data(source), pixman_image_get_width(source),
                                pixman_image_get_height(source),
                                pixman_image_get_stride(source) / 4};
  if (uprightMapOf(toSource, map) &&
      sampling::sampleUpright(pixels, map, out, outStride, x, y, x + w, y + h))
    return;
  pixman_image_t* into = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, out, outStride * 4);
  pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
  pixman_image_set_transform(source, &toSource);
  pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  // the source offsets name the target pixels, as a direct draw's do, so the pixels come out
  // the same as a direct draw would blend them
  pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, into, x, y, 0, 0, 0, 0, w, h);
  pixman_image_unref(into);
}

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
  resampleInto(source_, toSource_, pixels.data(), w_, x_, y_, w_, h_);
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

bool ResampleJob::cancel() {
  std::lock_guard lock(mutex_);
  if (state_ == State::Running) return false;
  if (state_ == State::Queued) {
    state_ = State::Done;
    pixels_.clear();
    if (source_) pixman_image_unref(source_);
    source_ = nullptr;
    std::vector<uint32_t>().swap(snapshot_);
  }
  return true;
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
