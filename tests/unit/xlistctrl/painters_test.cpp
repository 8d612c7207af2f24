/*
 * Paints each cell painter onto a 120 by 24 pixel canvas and checks the result by counting pixels
 * of exact colours. The fixture attaches a CDC to the canvas's device context and detaches it in
 * the destructor, so destroying the CDC leaves that context to the canvas. Every colour in play
 * differs from the others, so a count shows which part of a painter drew a pixel.
 */
#include <gtest/gtest.h>

#include "mfcctrls/xlistctrl/xlistctrl_painters.h"
#include "unit/gdi/gdi_fixture.h"

namespace {

// The canvas starts in this colour, which no painter is given, so it marks pixels that a painter
// left alone.
constexpr COLORREF kPaper = RGB(1, 2, 3);
constexpr COLORREF kBkgnd = RGB(250, 250, 240);
constexpr COLORREF kText = RGB(10, 20, 30);
constexpr COLORREF kBarColor = RGB(200, 0, 0);

const xlist::XListColors kColors{RGB(128, 128, 128), RGB(192, 192, 192), RGB(127, 127, 127), RGB(109, 109, 109),
                                 RGB(0, 0, 200),     RGB(255, 255, 254), RGB(0, 0, 1)};

// A CDC over the canvas for the painters.
class PainterTest : public ::testing::Test {
 protected:
  PainterTest() : canvas(120, 24, kPaper) { dc.Attach(canvas.dc()); }
  ~PainterTest() override { dc.Detach(); }
  // Counts pixels of exactly one colour in the half-open rectangle, with the right and bottom
  // edges excluded.
  int Count(COLORREF color, const CRect& area) const {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += canvas.At(x, y) == color;
    return n;
  }

  gdi_test::Canvas canvas;
  CDC dc;
};

// A format with exactly one integer conversion, with or without a width, plus any %% is used; a
// format with no % at all is printed as it is; anything else, such as an empty format, %s, two
// conversions, %n or a lone trailing %, falls back to the value followed by a percent sign.
TEST(XListProgressText, FormatsOneIntegerOrFallsBack) {
  struct Case {
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"", "50%"},         {"%d pct", "50 pct"}, {"%3d%%", " 50%"}, {"%%%i", "%50"},
      {"%s", "50%"},       {"%d of %d", "50%"},  {"%n", "50%"},     {"100%", "50%"},
      {"no number", "no number"},
  };
  for (const Case& c : cases) EXPECT_STREQ(xlist::FormatProgressText(c.format, 50), c.expected) << c.format;
}

TEST_F(PainterTest, BarCoversItsRangeOfTheCell) {
  XLISTCTRLDATA cell;
  cell.nBarStart = 20;
  cell.nBarStop = 60;
  xlist::PaintBar(&dc, CRect(10, 0, 112, 20), cell, "", kText, kBkgnd, kBarColor);
  // The 20 to 60 percent range comes out as 40 columns, one per percent, from x 32 to 71, over
  // rows 1 to 18, which leaves a one-pixel margin at the top and bottom.
  EXPECT_EQ(Count(kBarColor, CRect(0, 0, 120, 24)), (62 - 22) * (19 - 1));
  EXPECT_EQ(canvas.At(10 + 22, 1), kBarColor);
  EXPECT_EQ(canvas.At(10 + 61, 18), kBarColor);
  EXPECT_EQ(canvas.At(10 + 62, 10), kBkgnd);
  EXPECT_EQ(canvas.At(10 + 21, 10), kBkgnd);
}

TEST_F(PainterTest, BarClampsItsRangeAndSurvivesStartAfterStop) {
  XLISTCTRLDATA cell;
  cell.nBarStart = 90;
  cell.nBarStop = 400;
  xlist::PaintBar(&dc, CRect(0, 0, 102, 20), cell, "", kText, kBkgnd, kBarColor);
  // The stop is cut to 100 percent: the bar ends with the cell.
  EXPECT_EQ(canvas.At(101, 10), kBarColor);
  // x 102 lies past the cell's right edge, so it must still show the canvas colour.
  EXPECT_EQ(canvas.At(102, 10), kPaper);
  // A start after the stop is only required to paint without failing; no pixels are checked.
  cell.nBarStart = 70;
  cell.nBarStop = 30;
  xlist::PaintBar(&dc, CRect(0, 0, 102, 20), cell, "", kText, kBkgnd, kBarColor);
}

TEST_F(PainterTest, ProgressFillsItsShareAndSplitsTheTextColours) {
  XLISTCTRLDATA cell;
  cell.bProgress = TRUE;
  const CRect rect(0, 0, 100, 20);
  xlist::PaintProgress(&dc, rect, cell, kText, kBkgnd, kColors);
  // At 0 percent neither the fill nor the text is drawn.
  EXPECT_EQ(Count(kColors.crHighLight, rect), 0) << "0 percent: empty bar";
  EXPECT_EQ(Count(kText, rect), 0) << "0 percent: no text";

  cell.nProgress = 50;
  xlist::PaintProgress(&dc, rect, cell, kText, kBkgnd, kColors);
  // The bar runs from x 3 to 98 (95 pixels); half of it, 47 pixels, is filled.
  EXPECT_EQ(canvas.At(3, 10), kColors.crHighLight);
  EXPECT_EQ(canvas.At(49, 3), kColors.crHighLight);
  EXPECT_NE(canvas.At(50, 3), kColors.crHighLight);
  // The text changes colour where the fill ends: background colour over the filled part, text
  // colour over the empty part.
  EXPECT_GT(Count(kBkgnd, CRect(3, 2, 50, 19)), 0) << "text over the filled part";
  EXPECT_GT(Count(kText, CRect(51, 2, 98, 19)), 0) << "text over the empty part";
  EXPECT_EQ(Count(kText, CRect(3, 2, 50, 19)), 0);
}

TEST_F(PainterTest, CheckboxWithoutTextIsCentred) {
  // Filled with the cell background first, so the bounding box taken against kBkgnd covers only
  // the painted box.
  canvas.Fill(kBkgnd);
  xlist::PaintCheckbox(&dc, CRect(0, 0, 40, 16), 0, "", kText, kBkgnd, FALSE, TRUE, kColors);
  RECT box = canvas.InkBox(kBkgnd);
  // Box height 14 (one pixel in at the top and bottom), left 40/2 - 14/2 - 1.
  EXPECT_EQ(box.left, 12);
  EXPECT_EQ(box.top, 1);
  EXPECT_EQ(box.right, 26);
  EXPECT_EQ(box.bottom, 15);
}

TEST_F(PainterTest, CheckMarkIsBlackOrGrayForADisabledItem) {
  const CRect cell(0, 0, 40, 16);
  xlist::PaintCheckbox(&dc, cell, 0, "", kText, kBkgnd, FALSE, TRUE, kColors);
  int unchecked_black = Count(RGB(0, 0, 0), cell);
  xlist::PaintCheckbox(&dc, cell, 1, "", kText, kBkgnd, FALSE, TRUE, kColors);
  // The check mark adds 21 black pixels, 7 by 3, to the unchecked box; with the seventh argument
  // TRUE the same 21 pixels use the gray text colour instead.
  EXPECT_EQ(Count(RGB(0, 0, 0), cell) - unchecked_black, 7 * 3);
  xlist::PaintCheckbox(&dc, cell, 1, "", kText, kBkgnd, TRUE, TRUE, kColors);
  EXPECT_EQ(Count(kColors.crGrayText, cell), 7 * 3);
}

TEST_F(PainterTest, CheckboxTextStartsAfterTheBox) {
  xlist::PaintCheckbox(&dc, CRect(0, 0, 120, 16), 0, "Text", kText, kBkgnd, FALSE, TRUE, kColors);
  // Box from x 9 to 23; the text from 27.
  EXPECT_EQ(Count(kText, CRect(0, 0, 27, 16)), 0);
  EXPECT_GT(Count(kText, CRect(27, 0, 120, 16)), 0);
}

TEST_F(PainterTest, ComboDrawsFrameTextAndArrowButton) {
  const CRect cell(0, 0, 100, 20);
  CRect button = xlist::PaintComboBox(&dc, cell, "abc", FALSE, FALSE, kColors);
  // The work rectangle is (1, 0, 98, 21); the button a square of its height at the right.
  EXPECT_EQ(button, CRect(80, 2, 97, 19));
  EXPECT_GT(Count(kColors.crWindowText, CRect(3, 0, 79, 20)), 0);
  // The arrow is a downward triangle with rows of 5, 3 and 1 pixels inside the button.
  EXPECT_EQ(Count(RGB(0, 0, 0), CRect(85, 8, 91, 11)), 5 + 3 + 1);

  // With both flags TRUE the button rectangle is unchanged, the text turns gray, the button's
  // top-left pixel takes the shadow colour, and the arrow sits one pixel further right and down.
  CRect open = xlist::PaintComboBox(&dc, cell, "abc", TRUE, TRUE, kColors);
  EXPECT_EQ(open, button);
  EXPECT_GT(Count(kColors.crGrayText, CRect(3, 0, 79, 20)), 0);
  EXPECT_EQ(canvas.At(80, 2), kColors.crShadow);
  EXPECT_EQ(Count(RGB(0, 0, 0), CRect(86, 9, 92, 12)), 5 + 3 + 1);
}

}  // namespace
