// Compositor-private: resampling pictures into their copies on worker threads, ahead of the
// frame that needs them (the next scene's, while a fade still shows the last one).
//
// A job owns everything it touches: a pixman image of its own over the picture's pixels (which
// must not change while it runs: decoded pictures never do) and the copy's pixels. The thread
// that needs the result first and finds the job not started runs it itself.
#pragma once

#include <pixman.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/render/UprightSampler.h"
#include "engine/render/WorkerPool.h"

namespace bv {

// where pixman's bilinear filter samples through `toSource` (target pixels to source pixels),
// when that only scales and moves; false for anything else
bool uprightMapOf(const pixman_transform_t& toSource, sampling::UprightMap& out);

// `source` sampled through `toSource` (bilinear, edges repeated) for target pixels
// [x, x + w) x [y, y + h), written as they are to `out` (rows `outStride` pixels apart)
void resampleInto(pixman_image_t* source, const pixman_transform_t& toSource, uint32_t* out,
                  int outStride, int x, int y, int w, int h);

class ResampleJob {
 public:
  // samples `source` through `toSource` (bilinear, edges repeated) into w x h pixels whose
  // corner stands at target pixel (x, y); takes over the reference to `source`, and keeps
  // `snapshot` (the pixels `source` shows, when they are a copy of their own) until it is done
  ResampleJob(pixman_image_t* source, const pixman_transform_t& toSource, int x, int y, int w,
              int h, std::vector<uint32_t> snapshot = {});
  ~ResampleJob();
  ResampleJob(const ResampleJob&) = delete;
  ResampleJob& operator=(const ResampleJob&) = delete;

  // a worker's turn: false when the job is under way or done already
  bool claim();
  void run();
  // the pixels, waiting for them (or making them here when no worker has started)
  std::vector<uint32_t> take();
  // whether take() would return at once
  bool done();
  // the job is not wanted: true when it will not run (not started, or done), false when a
  // worker is under way with it
  bool cancel();

 private:
  enum class State { Queued, Running, Done };
  pixman_image_t* source_;
  std::vector<uint32_t> snapshot_;
  pixman_transform_t toSource_;
  int x_, y_, w_, h_;
  std::mutex mutex_;
  std::condition_variable done_;
  State state_ = State::Queued;
  std::vector<uint32_t> pixels_;
};

// the workers making copies, as many as the picture decoders leave cores for
class ResamplePool : public WorkerPool<ResampleJob> {
 public:
  ResamplePool();
};

}  // namespace bv
