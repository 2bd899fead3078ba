// Particle files of the content stand-in (see the particle format notes of the engine).
#pragma once

#include <string>

#include "Manifest.h"

namespace gen {

// writes the emitter of the item's look; its texture is the picture named by the texture hint
bool writeParticle(const content::Item& item, const std::string& path, std::string* why);

}  // namespace gen
