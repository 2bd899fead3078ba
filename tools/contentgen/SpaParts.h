// What the spa's faces and tools share.
#pragma once

#include <string>

#include "Draw.h"

namespace gen {

// the colour of mask n on a spa figure, also the paint on the brush that lays it
Rgb maskColour(const std::string& fig, int n);

}  // namespace gen
