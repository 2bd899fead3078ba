// The headless driver's script: one command a line, '#' starts a comment. Parsed whole before
// anything runs, so a bad line stops the run with its line number before the game is touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScriptCommand {
  enum class Kind {
    Wait, Down, Move, Up, Cancel, Tap, Drag, Back, Background, Foreground, Host, Answer, Level,
    Screenshot, Dump
  };
  Kind kind = Kind::Wait;
  int line = 0;
  std::vector<double> numbers;  // coordinates, seconds, counts
  int finger = 0;               // down, move, up and cancel: the finger, 0 when not given
  std::string word;             // host callback or method name, file name
  std::string arg;              // host callback argument, or the answer
};

struct ScriptError {
  int line = 0;
  std::string message;
  std::string describe(const std::string& file) const;
};

// parses the script text; on the first bad line returns nullopt and fills `error`
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, ScriptError& error);

}  // namespace app
