// The XML property list reader: values as exporters write them, and every kind of broken
// input refused with a line number instead of a crash.
#include "engine/media/Plist.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using bv::plist::parse;
using bv::plist::parseNumber;
using Type = bv::plist::Value::Type;

// Leaves the arrays open on purpose: the depth limit has to stop the parser before it reaches the
// end of the text and complains about that instead.
std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<array>";
  return s;
}

TEST(Plist, ReadsEveryValueKindOfADictionary) {
  // Mixes the forms that exporters use: a byte order mark, a doctype, a comment, empty elements
  // written both ways, and the key int twice with different values.
  const std::string text =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://x/y.dtd\">\n"
      "<plist version=\"1.0\">\n"
      "<!-- exported -->\n"
      "<dict>\n"
      "  <key>real</key><real>-12.5</real>\n"
      "  <key>int</key> <integer>7</integer>\n"
      "  <key>yes</key><true/>\n"
      "  <key>no</key><false></false>\n"
      "  <key>text</key><string>a &amp; b &lt;c&gt; &#x41;&#66; caf\xC3\xA9</string>\n"
      "  <key>cdata</key><string><![CDATA[<raw> & ]]></string>\n"
      "  <key>empty</key><string/>\n"
      "  <key>list</key><array><integer>1</integer><dict/><array/></array>\n"
      "  <key>inner</key><dict><key>deep</key><real>2</real></dict>\n"
      "  <key>int</key><integer>8</integer>\n"
      "</dict>\n"
      "</plist>\n";
  std::string why;
  auto root = parse(text, &why);
  // Ends the test with the parser's reason, since everything below reads through root.
  ASSERT_TRUE(root) << why;
  ASSERT_EQ(root->type, Type::Dict);
  EXPECT_EQ(root->find("real")->number, -12.5);
  EXPECT_EQ(root->find("int")->number, 8) << "a repeated key reads its last value";
  // asNumber() turns booleans into 1 and 0, so a flag can be read the same way as a number.
  EXPECT_EQ(root->find("yes")->asNumber(), 1.0);
  EXPECT_EQ(root->find("no")->asNumber(), 0.0);
  // Named and numbered references are both resolved: hexadecimal 41 is A and decimal 66 is B. The
  // UTF-8 bytes of the accented letter pass through unchanged.
  EXPECT_EQ(root->find("text")->text, "a & b <c> AB caf\xC3\xA9");
  // Inside CDATA the markup characters are plain text, and the space at the end is kept.
  EXPECT_EQ(root->find("cdata")->text, "<raw> & ");
  EXPECT_EQ(root->find("empty")->text, "");
  const auto* list = root->find("list");
  ASSERT_EQ(list->items.size(), 3u);
  EXPECT_EQ(list->items[1].type, Type::Dict);
  EXPECT_EQ(list->items[2].type, Type::Array);
  EXPECT_EQ(root->find("inner")->find("deep")->number, 2);
  EXPECT_EQ(root->find("missing"), nullptr);
}

// The plist wrapper may be missing, and an array is a valid root for this reader. Refusing it as a
// particle file is left to the code that reads the config. A null reason pointer is accepted.
TEST(Plist, ReadsABareRootAndAnArrayRoot) {
  auto bare = parse("<dict><key>a</key><integer>1</integer></dict>", nullptr);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->find("a")->number, 1);
  auto array = parse("<plist><array><dict/><dict/></array></plist>", nullptr);
  ASSERT_TRUE(array);
  EXPECT_EQ(array->type, Type::Array);
  EXPECT_EQ(array->items.size(), 2u);
}

// Spaces around the number are allowed, but the rest must be used up completely, so 1.5x and 1 2
// give nothing. inf and nan are refused as well, which keeps non-finite values from getting in
// through a file.
TEST(Plist, NumbersFromAnyNumericElementOrString) {
  struct Case {
    const char* text;
    std::optional<double> expected;
  } cases[] = {
      {"1", 1.0},       {" 2.5\n", 2.5}, {"+3", 3.0},        {"-1", -1.0},
      {"1e3", 1000.0},  {"0.1907", 0.1907}, {"", std::nullopt}, {"abc", std::nullopt},
      {"1.5x", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"1 2", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseNumber(c.text), c.expected) << '"' << c.text << '"';

  // A number stored as a string is read like a real one. A date is accepted as an element but has
  // no number to give.
  auto root = parse("<dict><key>s</key><string> 4.25 </string><key>t</key><string>four</string>"
                    "<key>d</key><date>2020-01-01</date></dict>",
                    nullptr);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->find("s")->asNumber(), 4.25);
  EXPECT_EQ(root->find("t")->asNumber(), std::nullopt);
  EXPECT_EQ(root->find("d")->asNumber(), std::nullopt);
}

TEST(Plist, BrokenTextIsRefusedWithTheLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* fragment;  // expected in the reason
  } cases[] = {
      {"empty", "", "line 1"},
      {"only a declaration", "<?xml version=\"1.0\"?>", "end of file"},
      {"plain text", "hello", "expected an element"},
      {"unterminated comment", "<!-- never closed <dict/>", "comment"},
      {"key without value", "<dict>\n<key>a</key>\n</dict>", "line 3: key \"a\" has no value"},
      {"two keys in a row", "<dict><key>a</key><key>b</key><real>1</real></dict>", "no value"},
      {"value without key", "<dict><real>1</real></dict>", "expected <key>"},
      {"wrong closing tag", "<dict><key>a</key><real>1</integer></dict>", "expected </real>"},
      {"unknown element", "<plist><thing/></plist>", "unknown element <thing>"},
      {"real that is no number", "<dict><key>a</key><real>abc</real></dict>", "holds no number"},
      {"unknown entity", "<dict><key>a</key><string>&bogus;</string></dict>", "unknown entity"},
      {"bad character reference", "<dict><key>a</key><string>&#xD800;</string></dict>",
       "character reference"},
      {"cut inside a value", "<dict><key>a</key><string>abc", "unterminated <string>"},
      {"cut inside a tag", "<dict><key>a</key><str", "unterminated <str>"},
      {"missing </plist>", "<plist><dict/>", "expected </plist>"},
      {"trailing element", "<plist><dict/></plist><dict/>", "after the root"},
      {"nested too deeply", nested(200), "nested too deeply"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(parse(c.text, &why)) << c.name;
    EXPECT_NE(why.find(c.fragment), std::string::npos) << c.name << ": " << why;
    // rfind with position 0 matches only at the very start of the reason.
    EXPECT_EQ(why.rfind("line ", 0), 0u) << c.name << ": " << why;
  }
}

// random bytes and mangled copies of a valid file: refused or read, never a crash or a hang
TEST(Plist, SurvivesRandomAndMangledBytes) {
  const std::string valid =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><real>1.5</real>"
      "<key>b</key><array><string>x&amp;y</string><true/></array><key>c</key><dict>"
      "<key>d</key><integer>3</integer></dict></dict></plist>";
  // The fixed seed makes a failing round come back in every run.
  std::mt19937 rng(1234);
  int refused = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    if (round % 2 == 0) {
      text.resize(rng() % 300);
      for (char& ch : text) ch = char(rng() % 256);
      // Half of the noise rounds get a valid opening, so the random bytes also reach the code that
      // reads inside a dictionary.
      if (round % 4 == 0) text = "<plist><dict>" + text;
    } else {
      text = valid;
      // Overwrites one to four bytes before the cut below. In the other order the text could
      // already be empty, and the remainder by its size would divide by zero.
      for (int flips = 1 + int(rng() % 4); flips > 0; --flips) text[rng() % text.size()] = char(rng() % 256);
      // The new length runs from 0 to the full size, so some copies are damaged but not shortened.
      text.resize(rng() % (text.size() + 1));
    }
    refused += !parse(text, nullptr);
  }
  // Only 1000 of the 2000 rounds are pure noise, so a higher count means that damaged copies of
  // the valid file were refused too.
  EXPECT_GT(refused, 1000);
}

}  // namespace
