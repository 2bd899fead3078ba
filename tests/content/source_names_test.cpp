// The static content check: literals in the game's code that name content, and the manifest
// covering every one of them.
#include <gtest/gtest.h>

#include <filesystem>

#include "Manifest.h"
#include "SourceNames.h"

namespace bvtest {
std::string sourceDir();
}

using namespace content;

// The source holds traps for a scanner: names inside both comment styles, a quote as a character
// literal that must not open a string, an escaped quote, and a raw string with its own delimiter.
// The literal with a folder in it and the one without a content extension are left out.
TEST(SourceNames, FindsContentLiteralsAndSkipsCommentsAndOtherText) {
  const char* src =
      "// \"in_a_comment.png\"\n"
      "/* \"also_in\n a comment.png\" */\n"
      "auto a = \"Tap_Sound.mp3\";  auto b = \"not content\";\n"
      "char q = '\"'; auto c = \"Spa_Panel_Tool_%d.png\";\n"
      "auto d = \"esc\\\"aped.png\";\n"
      "auto e = R\"x(raw \"quoted\" name.plist)x\";\n"
      "auto f = \"folder/inside.png\";  auto g = \"arlrdbd.ttf\";\n"
      "auto h = \"soap rub.mp3\";\n";
  auto found = scanSource(src, "f.cpp");
  std::vector<std::pair<std::string, int>> got;
  // Names are compared unescaped, so esc\"aped.png in the source is expected with a plain quote.
  for (auto& s : found) got.push_back({s.name, s.line});
  // the block comment spans two lines, so the code starts on line 4
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"Tap_Sound.mp3", 4},
                                                           {"Spa_Panel_Tool_%d.png", 5},
                                                           {"esc\"aped.png", 6},
                                                           {"raw \"quoted\" name.plist", 7},
                                                           {"arlrdbd.ttf", 8},
                                                           {"soap rub.mp3", 9}}));
}

TEST(SourceNames, ReportsNamesTheManifestDoesNotCover) {
  Manifest mf = parseManifest(
      "picture Tap.png 10x10 x\n"
      "picture Tool_%d.png 1..3 10x10 x\n"
      "picture item_%d_%d.png 1..2 0..15 10x10 x\n");
  ASSERT_TRUE(mf.ok());
  std::vector<SourceName> names = {{"Tap.png", "a.cpp", 1},      {"Tool_%d.png", "a.cpp", 2},
                                   {"Tool_%d_1.png", "a.cpp", 3}, {"item_%d_%d.png", "b.cpp", 4},
                                   {"Tool_4.png", "b.cpp", 5},    {"Gone.png", "b.cpp", 6}};
  std::vector<std::string> bad;
  // The line number keeps each report distinct and shows that the input order is preserved.
  for (auto& s : uncovered(names, mf)) bad.push_back(s.name + "@" + std::to_string(s.line));
  EXPECT_EQ(bad, (std::vector<std::string>{"Tool_%d_1.png@3", "Tool_4.png@5", "Gone.png@6"}));
}

// A name runs to the end of its line, spaces included. A carriage return before the line break is
// dropped and the empty line yields no entry, which leaves three.
TEST(SourceNames, ReadsTheRunnersReport) {
  auto lines = parseContentReport("ok MS_Bg.png\nmissing soap rub.mp3\r\n\nok Tap_Sound.mp3\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].name, "soap rub.mp3");
  EXPECT_TRUE(lines[1].missing);
  EXPECT_FALSE(lines[0].missing);
}

// the check itself: every content name written in the game's code is in the manifest
TEST(ContentCheck, EveryNameInTheGamesCodeIsInTheManifest) {
  namespace fs = std::filesystem;
  std::string why;
  auto mf = loadManifest((fs::path(bvtest::sourceDir()) / "content/manifest.txt").string(), &why);
  ASSERT_TRUE(mf) << why;
  // Parse errors are reported without ending the test, so the names that are not covered still
  // show up in the same run.
  for (auto& e : mf->errors) ADD_FAILURE() << "content/manifest.txt:" << e.line << ": " << e.message;
  auto names = scanTree((fs::path(bvtest::sourceDir()) / "Classes").string());
  std::string missing;
  // All uncovered names are gathered into one message with file and line, so they can be added to
  // the manifest in one go.
  for (auto& s : uncovered(names, *mf)) missing += "  \"" + s.name + "\" (" + s.file + ":" + std::to_string(s.line) + ")\n";
  EXPECT_TRUE(missing.empty()) << "names the manifest does not cover:\n" << missing;
}
