// Particle files as the particle system reads them: the property list, the emitter read from
// it, and a picture embedded in it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/ParticleConfig.h"
#include "engine/render/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  std::vector<std::string> notes;
  auto config = bv::readParticleConfig(text, &why, &notes);
  if (!config) {
    if (why.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  if (config->maxParticles < 0 || config->maxParticles > bv::kMaxParticlesCap) __builtin_trap();
  (void)config->emissionRate();
  if (!config->textureImageData.empty()) {
    auto picture = bv::decodeEmbeddedPicture(config->textureImageData, &why);
    if (picture) (void)bv::decodeImage(picture->data(), picture->size(), &why);
  }
  return 0;
}
