// Text labels: layout known at once, several centred lines, outline, missing and broken fonts.
#include <gtest/gtest.h>

#include <filesystem>

#include "SceneStage.h"
#include "engine/media/Label.h"

using namespace bv;
using namespace rt;

namespace {

// Checks text labels by the size they report and by the pixels of rendered frames. The fixture
// copies a system font into the stage's directory under the name arlrdbd.ttf, and the tests that
// expect visible text leave the style's font at its default. A label's size is read straight after
// creation, with no frame drawn. For pixel checks, show makes the label the scene's only child and
// returns the frame, which is then reduced to ink bounds or colour counts.
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip raised in SetUp returns before the copy below, and gtest then does not run the test
    // body, so a machine without this font reports skips, not failures.
    if (!std::filesystem::exists(kSystemFont)) GTEST_SKIP() << "no DejaVu font installed";
    std::filesystem::copy_file(kSystemFont, stage.dir.file("arlrdbd.ttf"));
  }

  // the label drawn alone at the centre of the window
  Framebuffer show(Ptr<Label> label) {
    // A test may call show several times on one stage, and ink from an earlier label would spoil
    // the next measurement.
    stage.scene->removeAllChildren();
    label->setPosition(64, 64);
    stage.scene->addChild(label);
    return stage.frame();
  }

  SceneStage stage{128, 128};
};

struct Ink {
  // The bounds start inverted, so the first pixel added sets all four. With no pixel added, maxX
  // stays -1, which marks empty ink.
  int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
  void add(int x, int y) {
    minX = std::min(minX, x); maxX = std::max(maxX, x);
    minY = std::min(minY, y); maxY = std::max(maxY, y);
  }
  // maxX is the last inked column, so the right edge is maxX + 1: columns 60 to 67 have their
  // middle at 128 / 2 = 64.
  float midX() const { return (minX + maxX + 1) / 2.0f; }
};

Ink inkOf(const Framebuffer& fb, int rowFrom, int rowTo) {
  Ink ink;
  for (int y = rowFrom; y < rowTo; ++y)
    for (int x = 0; x < fb.width; ++x)
      if ((at(fb, x, y) >> 24) > 128) ink.add(x, y);
  return ink;
}

}  // namespace

TEST_F(LabelTest, SizeIsKnownAtOnceAndFollowsTheLines) {
  LabelStyle style;
  style.size = 50;
  auto one = Label::create("Ad Break ", style);
  auto two = Label::create("Ad Break \n Ad Will Be Shown In", style);
  // Same text as the second line above, leading space included, so equal widths show that the
  // widest line sets the label's width.
  auto longest = Label::create(" Ad Will Be Shown In", style);
  Size s1 = one->getContentSize(), s2 = two->getContentSize();
  EXPECT_GT(s1.width, 150);
  EXPECT_GT(s1.height, 50);
  EXPECT_LT(s1.height, 70);
  EXPECT_EQ(s2.width, longest->getContentSize().width);
  EXPECT_GT(s2.height, 1.8f * s1.height);
  EXPECT_EQ(two->getString(), "Ad Break \n Ad Will Be Shown In");

  style.outlineWidth = 2;
  // The outline adds its width on both sides: 2 * 2 = 4 in each dimension.
  EXPECT_EQ(Label::create("Ad Break ", style)->getContentSize(), Size(s1.width + 4, s1.height + 4));

  one->setString("3");
  EXPECT_LT(one->getContentSize().width, s1.width);
  one->setString("");
  EXPECT_EQ(one->getContentSize(), Size(0, 0));
  EXPECT_EQ(stage.log.lines().size(), 0u);
}

TEST_F(LabelTest, EachLineIsAligned) {
  LabelStyle style;
  style.size = 20;
  style.color = {255, 255, 255};
  for (auto align : {LabelStyle::Align::Center, LabelStyle::Align::Left, LabelStyle::Align::Right}) {
    SCOPED_TRACE(int(align));
    style.align = align;
    // The wide first line sets the label's width, leaving the narrow second line spare room in
    // which its alignment shows.
    auto label = Label::create("WWWWW\nl", style);
    Size s = label->getContentSize();
    auto fb = show(label);
    // top line ink above the centre row, second line below
    Ink wide = inkOf(fb, 0, 64), narrow = inkOf(fb, 64, 128);
    ASSERT_GE(narrow.maxX, 0);
    float left = 64 - s.width / 2, right = 64 + s.width / 2;
    if (align == LabelStyle::Align::Center) {
      EXPECT_NEAR(narrow.midX(), wide.midX(), 1.5f);
    } else if (align == LabelStyle::Align::Left) {
      EXPECT_LT(narrow.minX - left, 4);
    } else {
      // maxX is one less than the ink's right edge, so a limit of 5 here allows the same gap as 4
      // on the left.
      EXPECT_LT(right - narrow.maxX, 5);
    }
  }
}

TEST_F(LabelTest, OutlineLiesAroundTheFill) {
  LabelStyle style;
  style.size = 60;
  style.color = {255, 255, 255};
  style.outlineColor = {0, 0, 0};
  auto countColours = [](const Framebuffer& fb, int& fill, int& outline) {
    fill = outline = 0;
    for (uint32_t p : fb.pixels) {
      // Clear pixels have red 0 and would count as outline, as would faint edge pixels of the
      // white fill, whose premultiplied red is low.
      if ((p >> 24) < 230) continue;
      int r = int(p >> 16 & 0xff);
      fill += r > 230;
      outline += r < 25;
    }
  };
  int fill = 0, outline = 0;
  auto plain = show(Label::create("O", style));
  countColours(plain, fill, outline);
  EXPECT_GT(fill, 100);
  EXPECT_EQ(outline, 0);

  style.outlineWidth = 4;
  auto framed = show(Label::create("O", style));
  countColours(framed, fill, outline);
  EXPECT_GT(fill, 100);
  EXPECT_GT(outline, 100);
  // along the middle row, from the left and from the right: outline first, then the fill,
  // and the ink reaches further out than without the outline
  int row = 64;
  auto firstFrom = [&](const Framebuffer& fb, int start, int step) {
    for (int x = start; x >= 0 && x < fb.width; x += step)
      if ((at(fb, x, row) >> 24) > 200) return x;
    return -1;
  };
  int plainLeft = firstFrom(plain, 0, 1), framedLeft = firstFrom(framed, 0, 1);
  int framedRight = firstFrom(framed, 127, -1);
  // A left edge found here means the row has ink, so the scan from the right also ended on a pixel
  // and the lookups below stay inside the frame.
  ASSERT_GE(framedLeft, 0);
  EXPECT_LE(framedLeft, plainLeft - 3);
  EXPECT_LT(at(framed, framedLeft, row) >> 16 & 0xff, 40u);
  EXPECT_LT(at(framed, framedRight, row) >> 16 & 0xff, 40u);
  // Just inside the plain letter's edge the colour must still be the fill's: the outline grows
  // outwards and does not eat into the letter.
  EXPECT_GT(at(framed, plainLeft + 1, row) >> 16 & 0xff, 200u);
}

TEST_F(LabelTest, MissingOrBrokenFontIsLoggedOnceAndDrawsNothing) {
  // This file exists but holds plain text, so it fails on its content, while absent.ttf fails for
  // want of a file.
  stage.dir.write("broken.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
  for (const char* font : {"absent.ttf", "broken.ttf"}) {
    SCOPED_TRACE(font);
    LabelStyle style;
    style.font = font;
    auto a = Label::create("Ad Break", style);
    auto b = Label::create("3", style);
    EXPECT_EQ(a->getContentSize(), Size(0, 0));
    EXPECT_EQ(b->getContentSize(), Size(0, 0));
    EXPECT_EQ(a->textValue(), "Ad Break");
    auto fb = show(a);
    for (uint32_t p : fb.pixels) ASSERT_EQ(p, 0u);
    // Counted after two labels and a frame have used the font, so a message repeated per label or
    // per draw would fail here.
    EXPECT_EQ(stage.logLinesWith(std::string("CONTENT: [") + font + "]"), 1u);
  }
}

TEST_F(LabelTest, OversizedTextIsLaidOutButNotDrawn) {
  LabelStyle style;
  style.size = 2000;
  auto label = Label::create("Ad Will Be Shown In", style);
  EXPECT_GT(label->getContentSize().width, 8192);
  auto fb = show(label);
  for (uint32_t p : fb.pixels) ASSERT_EQ(p, 0u);
  EXPECT_EQ(stage.logLinesWith("LABEL: text of"), 1u);
}
