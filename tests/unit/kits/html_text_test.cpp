// The HTML subset of the tooltip and the HTML static: parsing into styled runs, and
// laying the runs out in lines.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/kits/html_render.h"
#include "platform/kits/html_text.h"

namespace {

using platform::kits::HtmlRun;
using platform::kits::HtmlStyle;
using platform::kits::ParseHtml;
using platform::kits::PlainText;

// Two paragraphs with &bull; entities, separated by two <BR> tags.
const char kStartHint[] =
    "&bull;Do you want to use same parameters as last session ? - just click \"Card Distribution\" "
    "<BR><BR>&bull;Do you want to use same parameters and card distribution as last session - click \"Deal menu\"";

// Only bold is set; every other field keeps the default of HtmlStyle.
HtmlStyle Bold() {
  HtmlStyle s;
  s.bold = true;
  return s;
}

TEST(HtmlTextTest, BoldClosesWithSlashOrBackslash) {
  // The end tag may use a backslash, tag names ignore case, and STRONG acts as B.
  for (const char* markup : {"Load <B>the distribution<\\B> file", "Load <b>the distribution</b> file",
                             "Load <STRONG>the distribution</strong> file"}) {
    std::vector<HtmlRun> expected = {{"Load ", {}, false}, {"the distribution", Bold(), false}, {" file", {}, false}};
    EXPECT_EQ(ParseHtml(markup), expected) << markup;
  }
}

TEST(HtmlTextTest, TextEntitiesAndWhiteSpace) {
  struct Case {
    const char* markup;
    const char* plain;
  };
  // The cases cover named and numeric entities, decimal and hex. Entities that are unknown, zero,
  // a surrogate, beyond the last code point 0x10FFFF, badly formed or missing the semicolon stay
  // as text. They also cover runs of white space collapsed to one blank and trimmed at both ends,
  // every form of BR, unknown tags dropped with their attributes, a < that starts no tag, an
  // unclosed tag, unmatched end tags, and empty input.
  const Case cases[] = {
      {kStartHint,
       "\xE2\x80\xA2" "Do you want to use same parameters as last session ? - just click \"Card Distribution\"\n\n"
       "\xE2\x80\xA2" "Do you want to use same parameters and card distribution as last session - click \"Deal menu\""},
      {"&amp;&lt;&gt;&quot;&#65;&#x42;&nbsp;|", "&<>\"AB\xC2\xA0|"},
      {"&foo; & x &#0; &#xD800; &#1114112; &#12a; &bull", "&foo; & x &#0; &#xD800; &#1114112; &#12a; &bull"},
      {"  a \n\t b  ", "a b"},
      {"one<br/>two<BR />three<Br>", "one\ntwo\nthree\n"},
      {"<P>x</P> <BLINK a=1>y</BLINK>", "x y"},
      {"a < b > c <3 <", "a < b > c <3 <"},
      {"a <B no end", "a <B no end"},
      {"</B></I>x", "x"},
      {"", ""},
      {"<B></B>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainText(ParseHtml(c.markup)), c.plain) << c.markup;
}

TEST(HtmlTextTest, StylesNestAndColoursStack) {
  // FONT colours form a stack: the nested green is popped by its own end tag, which brings red
  // back.
  std::vector<HtmlRun> runs = ParseHtml(
      "<I>i<U>iu</U></I><FONT COLOR=\"red\">r<font color='#00FF80'>g</font><FONT color=nosuch>r2</FONT>r3</FONT>k");
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_TRUE(runs[0].style.italic && !runs[0].style.underline);
  EXPECT_TRUE(runs[1].style.italic && runs[1].style.underline);
  EXPECT_EQ(runs[2].text, "r");
  EXPECT_EQ(runs[2].style.color, RGB(255, 0, 0));
  EXPECT_EQ(runs[3].text, "g");
  EXPECT_EQ(runs[3].style.color, RGB(0, 0xFF, 0x80));
  // r2 and r3 have the same style, so they merge into one run.
  EXPECT_EQ(runs[4].text, "r2r3") << "an unknown colour keeps the red, and its end tag pairs with it";
  EXPECT_EQ(runs[4].style.color, RGB(255, 0, 0));
  EXPECT_EQ(runs[5].text, "k");
  // Once every FONT is closed, no colour is set at all.
  EXPECT_FALSE(runs[5].style.color.has_value());
}

class HtmlLayoutTest : public ::testing::Test {
 protected:
  // A memory DC compatible with the screen is enough for text measurement.
  void SetUp() override { m_dc = CreateCompatibleDC(nullptr); }
  void TearDown() override { DeleteDC(m_dc); }

  platform::kits::HtmlLayout Layout(const char* markup, int width) {
    platform::kits::HtmlFonts fonts(nullptr);
    return platform::kits::LayoutHtml(m_dc, fonts, ParseHtml(markup), width);
  }
  HDC m_dc = nullptr;
};

TEST_F(HtmlLayoutTest, BreaksMakeEmptyLines) {
  // A width of 0 does not wrap, so the only line breaks come from the two BR tags.
  auto layout = Layout(kStartHint, 0);
  EXPECT_EQ(layout.lines, 3) << "two paragraphs and the empty line between them";
  ASSERT_FALSE(layout.pieces.empty());
  EXPECT_EQ(layout.pieces.front().text, "\xE2\x80\xA2" "Do");
  for (const auto& piece : layout.pieces) EXPECT_NE(piece.line, 1);
  EXPECT_GT(layout.line_height, 0);
  EXPECT_EQ(layout.size.cy, 3 * layout.line_height);
  EXPECT_EQ(Layout("", 100).lines, 0);
  // A lone BR ends the first line and opens a second, empty one.
  EXPECT_EQ(Layout("<BR>", 100).lines, 2);
}

TEST_F(HtmlLayoutTest, WrapsBetweenWordsWithinTheWidth) {
  const int width = 120;
  // 120 pixels is narrow enough to force the first paragraph onto several lines.
  auto layout = Layout(kStartHint, width);
  EXPECT_GT(layout.lines, 4);
  EXPECT_LE(layout.size.cx, width);
  for (const auto& piece : layout.pieces) {
    EXPECT_LE(piece.x + piece.width, width) << piece.text;
    if (piece.x == 0) {
      // Blanks at a wrap are not carried over to the start of the next line.
      EXPECT_NE(piece.text, " ") << "no line starts with a blank";
    }
  }
  auto narrow = Layout("Unbreakable", 5);
  // A word that cannot fit is not split, and it gets a line to itself.
  ASSERT_EQ(narrow.pieces.size(), 1u) << "a word wider than the width stands alone";
  EXPECT_EQ(narrow.lines, 1);
}

}  // namespace
