// The game in an SDL2 window with the simulated host drawing the adverts over it.
#pragma once

#include "app/Options.h"

namespace app {

int runDesktop(const Options& options);

}  // namespace app
