// The manifest format: what a line means, which lines are refused, how names expand.
#include <gtest/gtest.h>

#include "Manifest.h"

using namespace content;

// Covers one line of each shape: numbered pictures with a bare word and a key=value hint, a quoted
// name containing a space, and a quoted hint holding a list.
TEST(Manifest, FamilyLineGivesKindIndicesSizeLookAndHints) {
  Manifest mf = parseManifest(
      "# a comment\n"
      "picture CL_Dart_%d.png 1..3 100x100 clean.rubbish touch note=x # trailing comment\n"
      "sound   \"soap rub.mp3\" soaprub loop\n"
      "voice   hi_%d.mp3 1..2 praise text=\"Well done!|So pretty!\"\n");
  // The streamed part is evaluated only when the assertion fails, so errors[0] is not touched
  // while the list is empty.
  ASSERT_TRUE(mf.ok()) << mf.errors[0].message;
  ASSERT_EQ(mf.families.size(), 3u);
  const Family& f = mf.families[0];
  EXPECT_EQ(f.kind, Kind::Picture);
  EXPECT_EQ(f.pattern, "CL_Dart_%d.png");
  // One inner list for each %d in the pattern, with the range 1..3 already spelled out.
  EXPECT_EQ(f.indices, (std::vector<std::vector<int>>{{1, 2, 3}}));
  EXPECT_EQ(f.width, 100);
  EXPECT_EQ(f.height, 100);
  EXPECT_EQ(f.look, "clean.rubbish");
  EXPECT_TRUE(f.has("touch"));
  EXPECT_EQ(f.hint("note"), "x");
  EXPECT_EQ(f.line, 2);
  EXPECT_EQ(mf.families[1].pattern, "soap rub.mp3");
  EXPECT_TRUE(mf.families[1].has("loop"));
  // The bar separates the values of a list; hintAt picks one by a position that starts at 0.
  EXPECT_EQ(mf.families[2].hintAt("text", 0), "Well done!");
  EXPECT_EQ(mf.families[2].hintAt("text", 1), "So pretty!");
  EXPECT_EQ(mf.families[2].hintAt("text", 7), "So pretty!") << "a short list reuses its last value";
}

// An index list may mix single numbers and ranges: 1..2,8,10 gives 1, 2, 8, 10, in that order and
// not sorted as text. A name without %d, such as the font's, expands to itself.
TEST(Manifest, ExpandsEveryIndexCombinationLastIndexFastest) {
  Manifest mf = parseManifest(
      "picture a_%d_%d.png 1,3 0..1 10x10 x\n"
      "picture b_%d.png 1..2,8,10 10x10 x\n"
      "font f.ttf /some/font.ttf\n");
  ASSERT_TRUE(mf.ok());
  EXPECT_EQ(mf.names(), (std::vector<std::string>{"a_1_0.png", "a_1_1.png", "a_3_0.png", "a_3_1.png", "b_1.png",
                                                  "b_2.png", "b_8.png", "b_10.png", "f.ttf"}));
  auto items = mf.expand();
  EXPECT_EQ(items[2].index, (std::vector<int>{3, 0}));
  EXPECT_EQ(items[2].ordinal, 2u);
}

TEST(Manifest, ContinuedLinesJoinAsWritten) {
  Manifest mf = parseManifest(
      "voice v_%d.mp3 1..2 ceremony \\\n"
      "      text=\"One line.|\\\n"
      "Another line.\"\n"
      "picture next.png 5x5 x\n");
  ASSERT_TRUE(mf.ok());
  ASSERT_EQ(mf.families.size(), 2u);
  EXPECT_EQ(mf.families[0].hintAt("text", 1), "Another line.");
  EXPECT_EQ(mf.families[1].line, 4);
}

TEST(Manifest, BadLinesAreReportedWithTheirLineAndTheRestIsKept) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"paint x.png 1x1 look", "unknown kind"},
      {"picture x.png look", "needs a size"},
      {"picture x_%d.png 10x10 look", "bad index list"},
      {"picture x_%d.png 3..1 10x10 look", "bad index list"},
      {"picture x_%d.png 1,1 10x10 look", "bad index list"},
      {"picture x_%s.png 10x10 look", "other than %d"},
      {"picture x_%d_%d.png 1..2", "needs 2 index lists"},
      {"picture x.png 0x10 look", "empty size"},
      {"sound x.mp3", "needs a name and a look"},
      {"sound \"x y.mp3 look", "unterminated quote"},
  };
  for (auto& c : cases) {
    Manifest mf = parseManifest(std::string("picture ok.png 1x1 fine\n") + c.line + "\n");
    // This has to be fatal, because the checks below read errors[0].
    ASSERT_EQ(mf.errors.size(), 1u) << c.line;
    EXPECT_EQ(mf.errors[0].line, 2) << c.line;
    EXPECT_NE(mf.errors[0].message.find(c.message), std::string::npos) << c.line << ": " << mf.errors[0].message;
    EXPECT_EQ(mf.families.size(), 1u) << c.line;
  }
}

// Duplicates are found among the expanded names, not the patterns: t_%d.png with 1..3 already
// yields t_3.png. The error is put on the later line.
TEST(Manifest, ANameListedTwiceIsAnError) {
  Manifest mf = parseManifest(
      "picture t_%d.png 1..3 10x10 x\n"
      "picture t_3.png 10x10 y\n");
  ASSERT_EQ(mf.errors.size(), 1u);
  EXPECT_EQ(mf.errors[0].line, 2);
  EXPECT_NE(mf.errors[0].message.find("t_3.png"), std::string::npos);
}

// The whole name has to match, and a dot is only a dot. %d needs at least one digit and does not
// run across an underscore, so 12_1 does not fit a single %d. %02d, %s and {} work as placeholders
// as well.
TEST(Manifest, NamesFromCodeMatchFiles) {
  struct Case {
    const char* code;
    const char* file;
    bool match;
  } cases[] = {
      {"MS_Bg.png", "MS_Bg.png", true},
      {"MS_Bg.png", "MS_Bg.png.png", false},
      {"Spa_Panel_Tool_%d.png", "Spa_Panel_Tool_12.png", true},
      {"Spa_Panel_Tool_%d.png", "Spa_Panel_Tool_12_1.png", false},
      {"makeup_use_item_%d_%d.png", "makeup_use_item_9_0.png", true},
      {"Sparkle_%d.mp3", "Sparkle_.mp3", false},
      {"level_%02d.png", "level_07.png", true},
      {"hair_%s.png", "hair_long.png", true},
      {"WD_Popup_{}.png", "WD_Popup_11.png", true},
      {"soap rub.mp3", "soap rub.mp3", true},
      {"a.b.png", "aXb.png", false},
  };
  for (auto& c : cases) EXPECT_EQ(nameMatches(c.code, c.file), c.match) << c.code << " vs " << c.file;
  // Width and zero padding are honoured: 7 becomes 07 under %02d, while 12 under plain %d stays as
  // it is.
  EXPECT_EQ(formatName("level_%02d_%d.png", {7, 12}), "level_07_12.png");
  EXPECT_EQ(countConversions("a_%d_%ld.png"), 2);
}
