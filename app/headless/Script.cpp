/*
 * Turns a script's text into a list of checked commands, or into one error with its line number.
 * kShapes says for each command word how many numbers it takes and whether a word comes first;
 * parseScript looks up the first word of a line there, checks the count, then applies the ranges
 * of particular commands. Code that receives the list can rely on those counts and ranges.
 */
#include "app/headless/Script.h"
#include "state/LevelTable.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace app {

namespace {

// The whole word must be used up, so "12px" is refused. strtod also reads "inf" and "nan" and
// turns "1e999" into infinity; the finite test refuses these. `out` may be written even when the
// result is false.
bool toNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// more fingers than hands hold; the bound keeps the number an int
constexpr int kMaxFinger = 1000;

struct Shape {
  const char* name;
  ScriptCommand::Kind kind;
  int minNumbers, maxNumbers;  // numeric arguments
  bool wantsWord;              // a word first (file, callback, method)
};

// Where the two counts differ, the maximum is one above the minimum: the extra number is a finger
// for the touch commands and a count of moves for drag. The finger step in parseScript relies on
// this.
constexpr Shape kShapes[] = {
    {"wait", ScriptCommand::Kind::Wait, 1, 1, false},
    {"down", ScriptCommand::Kind::Down, 2, 3, false},
    {"move", ScriptCommand::Kind::Move, 2, 3, false},
    {"up", ScriptCommand::Kind::Up, 2, 3, false},
    {"cancel", ScriptCommand::Kind::Cancel, 0, 1, false},
    {"tap", ScriptCommand::Kind::Tap, 2, 2, false},
    {"drag", ScriptCommand::Kind::Drag, 4, 5, false},
    {"back", ScriptCommand::Kind::Back, 0, 0, false},
    {"background", ScriptCommand::Kind::Background, 0, 0, false},
    {"foreground", ScriptCommand::Kind::Foreground, 0, 0, false},
    {"level", ScriptCommand::Kind::Level, 1, 1, false},
    {"host", ScriptCommand::Kind::Host, 0, 0, true},
    {"answer", ScriptCommand::Kind::Answer, 0, 0, true},
    {"screenshot", ScriptCommand::Kind::Screenshot, 0, 0, true},
    {"dump", ScriptCommand::Kind::Dump, 0, 0, true},
};

}  // namespace

std::string ScriptError::describe(const std::string& file) const {
  return file + ":" + std::to_string(line) + ": " + message;
}

std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, ScriptError& error) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // Cut before the line is split, so a '#' inside a word ends it too: "dump a#b" names the file
    // "a". Blank and comment lines still count in lineNo.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;

    const Shape* shape = nullptr;
    for (auto& s : kShapes)
      if (w[0] == s.name) shape = &s;
    if (!shape) {
      error = {lineNo, "unknown command '" + w[0] + "'"};
      return std::nullopt;
    }
    ScriptCommand c;
    c.kind = shape->kind;
    c.line = lineNo;
    size_t next = 1;
    // Every path through this block returns or continues, so the number checks further down see
    // only commands without a word.
    if (shape->wantsWord) {
      if (w.size() < 2) {
        error = {lineNo, "'" + w[0] + "' needs a name"};
        return std::nullopt;
      }
      c.word = w[1];
      next = 2;
      if (shape->kind == ScriptCommand::Kind::Host) {
        if (w.size() > 3) {
          error = {lineNo, "'host' takes a callback and at most one argument"};
          return std::nullopt;
        }
        // Without a third word, arg stays empty.
        if (w.size() == 3) c.arg = w[2];
        out.push_back(c);
        continue;
      }
      if (shape->kind == ScriptCommand::Kind::Answer) {
        if (w.size() != 3 || (w[2] != "true" && w[2] != "false" && w[2] != "missing")) {
          error = {lineNo, "'answer' wants METHOD true|false|missing"};
          return std::nullopt;
        }
        c.arg = w[2];
        out.push_back(c);
        continue;
      }
      if (w.size() > 2) {
        error = {lineNo, "'" + w[0] + "' takes one file name"};
        return std::nullopt;
      }
      out.push_back(c);
      continue;
    }
    // Words after the command's name: "tap 10 20" gives 2.
    int count = int(w.size() - next);
    if (count < shape->minNumbers || count > shape->maxNumbers) {
      error = {lineNo, "'" + w[0] + "' takes " + std::to_string(shape->minNumbers) +
                           (shape->maxNumbers != shape->minNumbers
                                ? " to " + std::to_string(shape->maxNumbers)
                                : std::string()) +
                           " numbers"};
      return std::nullopt;
    }
    for (size_t i = next; i < w.size(); ++i) {
      double v;
      if (!toNumber(w[i], v)) {
        error = {lineNo, "bad number '" + w[i] + "'"};
        return std::nullopt;
      }
      c.numbers.push_back(v);
    }
    // The count check above guarantees numbers[0], and toNumber has kept out NaN, which would slip
    // through comparisons like this one.
    if (c.kind == ScriptCommand::Kind::Wait && c.numbers[0] < 0) {
      error = {lineNo, "'wait' wants seconds of 0 or more"};
      return std::nullopt;
    }
    // "drag 0 0 90 0 8" has five numbers, the last being 8 moves; 2.5 is refused because its floor
    // is 2. With four numbers there is nothing to check.
    if (c.kind == ScriptCommand::Kind::Drag && c.numbers.size() == 5 &&
        (c.numbers[4] < 1 || c.numbers[4] != std::floor(c.numbers[4]) || c.numbers[4] > 100000)) {
      error = {lineNo, "'drag' wants a whole number of moves from 1"};
      return std::nullopt;
    }
    const bool touchPhase = c.kind == ScriptCommand::Kind::Down ||
                            c.kind == ScriptCommand::Kind::Move ||
                            c.kind == ScriptCommand::Kind::Up ||
                            c.kind == ScriptCommand::Kind::Cancel;
    // "down 10 20 1" has one number above the minimum of 2, so 1 becomes the finger and is
    // removed, leaving just the coordinates. "cancel 1" leaves the list empty.
    if (touchPhase && c.numbers.size() == size_t(shape->minNumbers) + 1) {
      double f = c.numbers.back();
      // Tested while still a double, because converting one that does not fit an int is undefined.
      if (f < 0 || f != std::floor(f) || f > kMaxFinger) {
        error = {lineNo, "'" + w[0] + "' wants a finger from 0 to " + std::to_string(kMaxFinger)};
        return std::nullopt;
      }
      c.finger = int(f);
      c.numbers.pop_back();
    }
    // The number must be whole and within the table's first and last level, both included.
    if (c.kind == ScriptCommand::Kind::Level &&
        (c.numbers[0] != std::floor(c.numbers[0]) || c.numbers[0] < levels::kFirst ||
         c.numbers[0] > levels::kLast)) {
      error = {lineNo, "'level' wants a level number from " + std::to_string(levels::kFirst) +
                           " to " + std::to_string(levels::kLast)};
      return std::nullopt;
    }
    out.push_back(c);
  }
  // A script with no commands gives an empty list, which differs from the nullopt of a bad line.
  return out;
}

}  // namespace app
