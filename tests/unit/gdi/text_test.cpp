/*
 * Tests text measurement and output on the fixture's Canvas. The tests cover font metrics from a
 * logical font, string extents with UTF-8 input, DrawText layout (alignment, line and word breaks,
 * ellipses, DT_MODIFYSTRING, prefixes, tabs and clipping) and ExtTextOut. Most tests use
 * TextCanvas, which selects an 11-pixel font and a green background colour. In the default opaque
 * mode each line drawn then fills its cell in green, and InkBox returns exactly that cell. Tests
 * that need only the glyph pixels switch to TRANSPARENT. Layout checks measure with DT_CALCRECT
 * through Calc and compare against extents from GetTextExtentPoint32, not against fixed widths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "gdi_fixture.h"

using gdi_test::Canvas;

namespace {

constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kCell = RGB(0, 200, 0);

// A negative height asks for a character height and a positive one for a cell height, as
// HeightsFollowTheLogicalFont checks. Copying at most LF_FACESIZE - 1 bytes leaves the zeroed last
// byte as the terminator.
HFONT MakeFont(LONG height, LONG weight = FW_NORMAL, const char* face = "Verdana") {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// A canvas with the dialog font selected and an opaque green text background, so the
// filled cell shows exactly where DrawText put each line.
class TextCanvas : public Canvas {
 public:
  // The font is created in the initialiser list and selected in the body. The destructor selects
  // m_old back before deleting m_font, so the font is never deleted while it is still selected.
  TextCanvas(int width, int height) : Canvas(width, height, kPaper), m_font(MakeFont(-11)) {
    m_old = SelectObject(dc(), m_font);
    SetBkColor(dc(), kCell);
  }
  ~TextCanvas() {
    SelectObject(dc(), m_old);
    DeleteObject(m_font);
  }
  SIZE Extent(const std::string& text) const {
    SIZE size{};
    GetTextExtentPoint32A(dc(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  }
  TEXTMETRICA Metrics() const {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc(), &tm);
    return tm;
  }
  // The rectangle starts with a height of 0. DT_CALCRECT measures without drawing, setting bottom
  // to the text's height and right to the width of its widest line.
  RECT Calc(const std::string& text, int width, UINT format) const {
    RECT r{0, 0, width, 0};
    DrawTextA(dc(), text.c_str(), -1, &r, format | DT_CALCRECT);
    return r;
  }

 private:
  HFONT m_font;
  HGDIOBJ m_old;
};

// Two canvases with the same font must give byte-identical metrics and identical pixels for the
// same string. Internal leading must be the cell height minus the 11 pixels that were asked for.
TEST(TextMetrics, SameFontSameMetricsAndPixels) {
  TextCanvas a(60, 20);
  TextCanvas b(60, 20);
  TEXTMETRICA ta = a.Metrics();
  TEXTMETRICA tb = b.Metrics();
  EXPECT_EQ(std::memcmp(&ta, &tb, sizeof ta), 0);
  EXPECT_EQ(ta.tmHeight, ta.tmAscent + ta.tmDescent);
  EXPECT_EQ(ta.tmInternalLeading, ta.tmHeight - 11);
  EXPECT_GT(ta.tmAveCharWidth, 0);
  SetBkMode(a.dc(), TRANSPARENT);
  SetBkMode(b.dc(), TRANSPARENT);
  TextOutA(a.dc(), 2, 2, "Deal 12", 7);
  TextOutA(b.dc(), 2, 2, "Deal 12", 7);
  EXPECT_EQ(a.Picture(kPaper), b.Picture(kPaper));
  EXPECT_NE(a.Picture(kPaper), Canvas(60, 20).Picture(kPaper));  // something was drawn
}

// For a negative height such as -16, tmHeight minus tmInternalLeading must be exactly 16, and each
// cell must be taller than the one before. The positive 20 only needs a cell within one pixel of
// 20 and does not update previous.
TEST(TextMetrics, HeightsFollowTheLogicalFont) {
  Canvas canvas(4, 4);
  struct Case {
    LONG height;
    LONG weight;
  } cases[] = {{-11, FW_NORMAL}, {-16, FW_NORMAL}, {-29, FW_BOLD}, {20, FW_NORMAL}};
  LONG previous = 0;
  for (const auto& c : cases) {
    HFONT font = MakeFont(c.height, c.weight);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
    if (c.height < 0) {
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);  // the character height
      EXPECT_GT(tm.tmHeight, previous);
      previous = tm.tmHeight;
    } else {
      EXPECT_NEAR(tm.tmHeight, c.height, 1);  // the cell height
    }
    EXPECT_EQ(tm.tmWeight, c.weight);
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
  }
}

TEST(TextMetrics, ExtentsAddUpAndDecodeUtf8) {
  TextCanvas canvas(10, 10);
  SIZE ab = canvas.Extent("AB");
  // The widths must simply add, so "AB" measures as "A" plus "B", with no adjustment between the
  // pair.
  EXPECT_EQ(ab.cx, canvas.Extent("A").cx + canvas.Extent("B").cx);
  EXPECT_EQ(ab.cy, canvas.Metrics().tmHeight);
  EXPECT_EQ(canvas.Extent("").cx, 0);
  // UTF-8 "é" is one character, the same one a lone Latin-1 byte stands for.
  EXPECT_EQ(canvas.Extent("\xC3\xA9").cx, canvas.Extent("\xE9").cx);
  // In this font the accented letter is measured as wide as a plain "e".
  EXPECT_EQ(canvas.Extent("\xC3\xA9").cx, canvas.Extent("e").cx);
}

// The expected positions use integer division: if "Deal" is 25 wide, the centred case expects left
// = (100 - 25) / 2 = 37.
TEST(DrawTextLayout, SingleLineCentringAndAlignment) {
  TextCanvas canvas(100, 30);
  SIZE size = canvas.Extent("Deal");
  struct Case {
    UINT format;
    LONG left;
    LONG top;
  } cases[] = {
      {DT_SINGLELINE, 0, 0},
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, (100 - size.cx) / 2, (30 - size.cy) / 2},
      {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 100 - size.cx, 30 - size.cy},
  };
  for (const auto& c : cases) {
    // Refilling before each case means InkBox sees only the green cell of the current case.
    canvas.Fill(kPaper);
    RECT r{0, 0, 100, 30};
    int height = DrawTextA(canvas.dc(), "Deal", -1, &r, c.format);
    RECT cell = canvas.InkBox(kPaper);
    EXPECT_EQ(cell.left, c.left) << c.format;
    EXPECT_EQ(cell.top, c.top) << c.format;
    EXPECT_EQ(cell.right - cell.left, size.cx);
    EXPECT_EQ(cell.bottom - cell.top, size.cy);
    EXPECT_EQ(height, c.top + size.cy);  // measured from the top when centred or at the bottom
  }
}

// A right of -1 marks a case whose width is not checked. The cases show that "\n" and "\r\n" both
// break lines, that DT_SINGLELINE keeps one line, that a width of word.cx + 2 holds one word per
// line, and that exactly two words plus a space fit on one line.
TEST(DrawTextLayout, LinesAndWordBreaks) {
  TextCanvas canvas(10, 10);
  const LONG line = canvas.Metrics().tmHeight;
  SIZE word = canvas.Extent("Shuffle");
  struct Case {
    const char* text;
    int width;
    UINT format;
    LONG lines;
    LONG right;
  } cases[] = {
      {"North\nSouth\r\nEast", 200, 0, 3, std::max({canvas.Extent("North").cx, canvas.Extent("South").cx, canvas.Extent("East").cx})},
      {"North\nSouth", 200, DT_SINGLELINE, 1, -1},
      {"Shuffle Shuffle Shuffle", word.cx + 2, DT_WORDBREAK, 3, word.cx},
      {"Shuffle Shuffle", 2 * word.cx + canvas.Extent(" ").cx, DT_WORDBREAK, 1, -1},
      {"Shuffle", 5, DT_WORDBREAK, 1, word.cx},  // a long word keeps its line and widens the rect
  };
  for (const auto& c : cases) {
    RECT r = canvas.Calc(c.text, c.width, c.format);
    EXPECT_EQ(r.bottom, c.lines * line) << c.text;
    if (c.right >= 0) {
      EXPECT_EQ(r.right, c.right) << c.text;
    }
  }
}

TEST(DrawTextLayout, EllipsisKeepsTextInsideTheRectangle) {
  TextCanvas canvas(60, 16);
  const char* text = "A very long title for a deal file";
  SIZE full = canvas.Extent(text);
  ASSERT_GT(full.cx, 60);
  // Without an ellipsis flag, the measured width is the full text width even though it is wider
  // than the 60 asked for.
  EXPECT_EQ(canvas.Calc(text, 60, DT_SINGLELINE).right, full.cx);
  // Each ellipsis style must fit within 60 pixels and lose less than the width of "W..." from it.
  for (UINT flag : {DT_END_ELLIPSIS, DT_WORD_ELLIPSIS, DT_PATH_ELLIPSIS}) {
    RECT calc = canvas.Calc(text, 60, DT_SINGLELINE | flag);
    EXPECT_LE(calc.right, 60);
    EXPECT_GT(calc.right, 60 - canvas.Extent("W...").cx);
  }
  RECT r{0, 0, 60, 16};
  // DT_NOCLIP turns clipping off, so ink that stays within 60 shows that the ellipsis itself
  // shortened the drawn text.
  DrawTextA(canvas.dc(), text, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(canvas.InkBox(kPaper).right, 60);
  // The width given is exactly that of the expected shortened path, so the calculated rectangle
  // must match it.
  RECT path = canvas.Calc("C:\\deals\\tournament\\week12.bri", canvas.Extent("C:\\...\\week12.bri").cx, DT_SINGLELINE | DT_PATH_ELLIPSIS);
  EXPECT_EQ(path.right, canvas.Extent("C:\\...\\week12.bri").cx);
}

// DT_MODIFYSTRING: the text becomes the one line shown, when an end or path ellipsis
// shortened it; otherwise it stays as it was.
TEST(DrawTextLayout, ModifyStringGivesTheShortenedLineShown) {
  TextCanvas canvas(200, 16);
  const std::string path = "/home/club/Tournaments/Spring season/Tuesday pairs/week 12.bri";
  struct Case {
    std::string text;
    int width;
    UINT format;
    std::string expected;
  };
  // path_room is the width of the expected result, so that shortened line just fits.
  const int path_room = canvas.Extent("/home/.../week 12.bri").cx;
  const Case cases[] = {
      // The file's name whole, as much of the start as fits.
      {path, path_room, DT_PATH_ELLIPSIS | DT_NOPREFIX, "/home/.../week 12.bri"},
      {"/home/" + std::string(40, 'x') + "/Smith & Jones.bri", canvas.Extent("/ho.../Smith & Jones.bri").cx,
       DT_PATH_ELLIPSIS | DT_NOPREFIX, "/ho.../Smith & Jones.bri"},
      // A name that alone is too long shows its end.
      {"/deals/a very long name for one file.bri", canvas.Extent("...ne file.bri").cx, DT_PATH_ELLIPSIS | DT_NOPREFIX,
       "...ne file.bri"},
      {"Deal file of the club", canvas.Extent("Deal file...").cx, DT_END_ELLIPSIS, "Deal file..."},
      // A prefix keeps its '&' in the text: the text still draws the same.
      {"&Load the deal file", canvas.Extent("Load the...").cx, DT_END_ELLIPSIS, "&Load the..."},
      // Nothing to shorten, or no ellipsis asked for: the text stays.
      {path, 2000, DT_PATH_ELLIPSIS, path},
      {path, path_room, DT_WORD_ELLIPSIS, path},
      {path, path_room, 0, path},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.expected);
    std::string buffer = c.text;
    // The four spare zero bytes after the counted length give room to write the shortened line and
    // its terminator. c_str() then reads up to the first zero.
    buffer.resize(c.text.size() + 4, '\0');
    RECT r{0, 0, c.width, 16};
    DrawTextExA(canvas.dc(), buffer.data(), static_cast<int>(c.text.size()), &r,
                DT_SINGLELINE | DT_CALCRECT | DT_MODIFYSTRING | c.format, nullptr);
    EXPECT_STREQ(buffer.c_str(), c.expected.c_str());
    // Only end and path ellipses are checked for fitting the width. The word-ellipsis and
    // no-ellipsis cases only need their text left unchanged.
    if (c.format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) {
      EXPECT_LE(r.right, c.width);
    }
  }
}

TEST(DrawTextLayout, PrefixesAndTabs) {
  TextCanvas canvas(80, 20);
  // A single '&' is hidden and not measured, DT_NOPREFIX measures it, and "&&" measures as one
  // '&'.
  EXPECT_EQ(canvas.Calc("&File", 200, DT_SINGLELINE).right, canvas.Extent("File").cx);
  EXPECT_EQ(canvas.Calc("&File", 200, DT_SINGLELINE | DT_NOPREFIX).right, canvas.Extent("&File").cx);
  EXPECT_EQ(canvas.Calc("A&&B", 200, DT_SINGLELINE).right, canvas.Extent("A&B").cx);
  // DT_EXPANDTABS places stops every eight average character widths, so "a\tb" measures as one tab
  // stop plus the width of "b".
  const LONG tab = 8 * canvas.Metrics().tmAveCharWidth;
  EXPECT_EQ(canvas.Calc("a\tb", 200, DT_SINGLELINE | DT_EXPANDTABS).right, tab + canvas.Extent("b").cx);
  // The prefixed letter is underlined below the baseline; without a prefix nothing is.
  SetBkMode(canvas.dc(), TRANSPARENT);
  RECT r{0, 0, 80, 20};
  DrawTextA(canvas.dc(), "&File", -1, &r, DT_SINGLELINE);
  // This is the row just below the baseline, where the underline of the prefixed letter is drawn.
  const int underline_row = canvas.Metrics().tmAscent + 1;
  int marked = 0;
  for (int x = 0; x < 80; ++x) marked += canvas.At(x, underline_row) != kPaper;
  EXPECT_GE(marked, canvas.Extent("F").cx - 1);
  canvas.Fill(kPaper);
  // DT_HIDEPREFIX still removes the '&' but draws no underline, so fewer pixels on that row differ
  // from the paper.
  DrawTextA(canvas.dc(), "&File", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
  int hidden = 0;
  for (int x = 0; x < 80; ++x) hidden += canvas.At(x, underline_row) != kPaper;
  EXPECT_LT(hidden, marked);
}

// The rectangle is 10 pixels wide. By default DrawText clips to it, and DT_NOCLIP lets the ink
// pass x=10.
TEST(DrawTextLayout, ClipsToTheRectangleUnlessAskedNotTo) {
  TextCanvas canvas(40, 20);
  RECT r{0, 0, 10, 20};
  DrawTextA(canvas.dc(), "Wide text", -1, &r, DT_SINGLELINE);
  EXPECT_LE(canvas.InkBox(kPaper).right, 10);
  canvas.Fill(kPaper);
  DrawTextA(canvas.dc(), "Wide text", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(canvas.InkBox(kPaper).right, 10);
}

TEST(TextOutput, ExtTextOutOpaqueAndClipped) {
  TextCanvas canvas(40, 20);
  SetBkMode(canvas.dc(), TRANSPARENT);
  RECT r{5, 5, 15, 15};
  // ETO_OPAQUE fills r with the green background even in TRANSPARENT mode, and ETO_CLIPPED keeps
  // the glyphs inside r, so the ink box equals r exactly.
  ASSERT_TRUE(ExtTextOutA(canvas.dc(), 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWW", 4, nullptr));
  RECT box = canvas.InkBox(kPaper);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, 5);
  EXPECT_EQ(box.right, 15);
  EXPECT_EQ(box.bottom, 15);
  // With TA_UPDATECP the coordinates passed are ignored and output starts at the current position
  // (30,0). TA_RIGHT ends the text there, so the position moves left by the width of "W".
  SetTextAlign(canvas.dc(), TA_RIGHT | TA_UPDATECP);
  MoveToEx(canvas.dc(), 30, 0, nullptr);
  TextOutA(canvas.dc(), 0, 0, "W", 1);
  POINT now{};
  GetCurrentPositionEx(canvas.dc(), &now);
  EXPECT_EQ(now.x, 30 - canvas.Extent("W").cx);
}

}  // namespace
