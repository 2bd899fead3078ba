// The content check: which content names the game's sources and a run of the game ask for, and
// which of them the manifest or a content folder does not cover.
#pragma once

#include <string>
#include <vector>

namespace content {

struct Manifest;

struct SourceName {
  std::string name;  // the literal as written ("Spa_Panel_Tool_%d.png")
  std::string file;
  int line = 0;
};

// string literals of C++ source that name a content file (.png .mp3 .plist .ttf, printf
// patterns included); comments, character literals and raw strings are understood
std::vector<SourceName> scanSource(const std::string& text, const std::string& file = "");
// every .h and .cpp below a folder
std::vector<SourceName> scanTree(const std::string& dir);

// names from code that no manifest file matches
std::vector<SourceName> uncovered(const std::vector<SourceName>& names, const Manifest& mf);

// the headless runner's report: one "ok NAME" or "missing NAME" a line
struct ReportLine {
  std::string name;
  bool missing = false;
};
std::vector<ReportLine> parseContentReport(const std::string& text);

// manifest names that are not files in the folder
std::vector<std::string> absentFrom(const Manifest& mf, const std::string& dir);

}  // namespace content
