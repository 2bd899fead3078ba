// Seedable random numbers: uniform whole numbers, 32-bit values, uniform reals.
#pragma once

#include <cstdint>
#include <random>

namespace bv {

class Random {
 public:
  explicit Random(uint32_t seed = 5489u) : engine_(seed) {}
  void seed(uint32_t s) { engine_.seed(s); }
  // both ends included
  int uniformInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
  uint32_t next32() { return static_cast<uint32_t>(engine_()); }
  // [lo, hi)
  float uniformReal(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(engine_);
  }
  // [-1, 1]
  float minus1to1() { return uniformReal(-1.0f, 1.0f); }

 private:
  std::mt19937 engine_;
};

}  // namespace bv
