// One emitter as a particle file describes it, read from the file's dictionary. Private to the
// media module. Lengths in design units, times in seconds, angles in degrees, colours 0..1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DrawList.h"

namespace bv {

// pools beyond this are a mistake in the file, not an effect
inline constexpr int kMaxParticlesCap = 10000;

struct ParticleColor {
  float r = 0, g = 0, b = 0, a = 0;
};

struct ParticleConfig {
  enum class Mode { Gravity, Radial };
  // free: particles stay where they were born when the emitter moves (world space);
  // relative: they follow the emitter's parent; grouped: they move with the emitter
  enum class PositionType { Free, Relative, Grouped };

  Mode mode = Mode::Gravity;
  PositionType positionType = PositionType::Free;
  int maxParticles = 0;  // 0..kMaxParticlesCap
  float duration = -1;   // negative: forever
  float life = 0, lifeVar = 0;
  float angle = 0, angleVar = 0;
  float sourceVarX = 0, sourceVarY = 0;  // half-extent of the spawn rectangle
  bool mirrorY = false;                  // yCoordFlipped == -1

  // gravity mode
  float speed = 0, speedVar = 0;
  float gravityX = 0, gravityY = 0;
  float radialAccel = 0, radialAccelVar = 0;
  float tangentialAccel = 0, tangentialAccelVar = 0;

  // radial mode
  float maxRadius = 0, maxRadiusVar = 0;  // start radius
  float minRadius = 0, minRadiusVar = 0;  // end radius
  float rotatePerSecond = 0, rotatePerSecondVar = 0;

  float startSize = 0, startSizeVar = 0;
  float finishSize = 0, finishSizeVar = 0;  // -1: the start size
  float spinStart = 0, spinStartVar = 0, spinEnd = 0, spinEndVar = 0;
  ParticleColor startColor, startColorVar, finishColor, finishColorVar;

  BlendFunc blend{gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA};  // as written in the file
  std::string textureFileName;
  std::string textureImageData;  // base64 as written; empty: use the file

  // emissions per second; infinite when a particle lives no time at all
  double emissionRate() const;
};

// the emitter of a particle file; nullopt with `why` when the text is not a single emitter.
// Values the loader had to repair (a pool above the cap, an unknown position type) are
// described in `notes`.
std::optional<ParticleConfig> readParticleConfig(std::string_view text, std::string* why,
                                                 std::vector<std::string>* notes = nullptr);

// base64 (blanks ignored), then gunzip when the bytes start with 1F 8B: the picture file of
// an embedded texture. nullopt with `why` on bad base64 or a broken gzip stream.
std::optional<std::vector<uint8_t>> decodeEmbeddedPicture(std::string_view base64,
                                                          std::string* why);

// the file's factors for our premultiplied pixels: straight alpha (SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA) becomes premultiplied "over"; every other pair is kept
BlendFunc premultipliedBlend(BlendFunc fromFile);

}  // namespace bv
