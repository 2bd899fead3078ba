// bloomveil: the game in a window, or headless on a virtual clock.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/desktop/DesktopRunner.h"
#include "app/headless/HeadlessRunner.h"

int main(int argc, char** argv) {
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
