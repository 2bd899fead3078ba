// Command-line options of the bloomveil executable (window and headless runners).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace app {

struct Options {
  bool headless = false;
  int width = 640, height = 1136;   // device pixels of the game's window
  bool sizeGiven = false;
  std::string contentDir;           // empty: next to the executable
  std::string storeFile;            // empty: the per-user data folder
  std::optional<uint32_t> seed;
  std::string scriptFile;
  bool autoplay = false;
  std::string dumpFile;
  std::string host = "record";      // record | auto (headless); the window always simulates
  std::string profileFile;
  std::string contentReport;
  bool storeFresh = false;          // start from an empty store at storeFile
  std::string finalScreenshot;      // the last frame of the run, as PNG
  std::string shotsDir;             // the autoplay's screenshots of every screen go here
  std::vector<int> expectFinished;  // levels that must be finished when the script ends
  bool quiet = false;
  bool help = false;
  // the monkey (headless): this many random events after the script, seeded by --seed
  uint64_t monkeyEvents = 0;
  bool monkeyJumps = true;          // the monkey may open levels straight away
  std::string journalFile;          // every store write journalled here (killed-process runs)
  bool realAudio = false;           // headless decodes and plays sounds through SDL
  // the window's frames: drawn by the compositor, or through OpenGL ES where the machine
  // offers it (the compositor where it does not)
  std::string renderer = "cpu";
};

// parses argv; on a bad argument returns nullopt and fills `error`
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
// "640x1136", or the presets phone, tablet, landscape
bool parseWindowSize(const std::string& text, int& width, int& height);
std::string usage();

}  // namespace app
