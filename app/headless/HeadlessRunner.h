// The headless runner: the game on a virtual clock in fixed 1/60 s frames, driven by a script
// or by the autoplay, with screenshots and state dumps on request.
#pragma once

#include "app/Options.h"

namespace app {

// returns the process exit code: 0 on success, 1 when the run failed (autoplay not finished, an
// expected level not finished), 2 for a bad script or bad arguments
int runHeadless(const Options& options);

}  // namespace app
