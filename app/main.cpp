// bloomveil: the game in a window, or headless on a virtual clock.
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/desktop/DesktopRunner.h"
#include "app/headless/HeadlessRunner.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // pictures, copies and frames are large buffers, many of them made on worker threads: given
  // their own mappings, each goes back to the system when freed, instead of staying as slack
  // in the heap of the thread that made it (glibc otherwise raises this limit as it goes)
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::parseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "bloomveil: %s\n%s", error.c_str(), app::usage().c_str());
    return 2;
  }
  if (options->help) {
    std::printf("%s", app::usage().c_str());
    return 0;
  }
  return options->headless ? app::runHeadless(*options) : app::runDesktop(*options);
}
