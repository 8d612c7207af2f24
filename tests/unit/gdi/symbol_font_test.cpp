#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_fixture.h"

using gdi_test::Canvas;

namespace {

constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 160);

// A canvas with a "Marlett" font of the given height selected and blue text.
class SymbolCanvas : public Canvas {
 public:
  SymbolCanvas(int size, LONG height, const char* face = "Marlett") : Canvas(size, size, kPaper) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    m_font = CreateFontIndirectA(&lf);
    m_old = SelectObject(dc(), m_font);
    SetTextColor(dc(), kInk);
    SetBkMode(dc(), TRANSPARENT);
  }
  ~SymbolCanvas() {
    SelectObject(dc(), m_old);
    DeleteObject(m_font);
  }
  SIZE Extent(const char* text) const {
    SIZE size{};
    GetTextExtentPoint32A(dc(), text, static_cast<int>(std::strlen(text)), &size);
    return size;
  }
  // The ink of each row of `box`, as (first column, width); rows without ink are skipped.
  std::vector<std::pair<int, int>> Rows(const RECT& box) const {
    std::vector<std::pair<int, int>> rows;
    for (int y = box.top; y < box.bottom; ++y) {
      int first = -1, count = 0;
      for (int x = box.left; x < box.right; ++x) {
        if (At(x, y) != kInk) continue;
        if (first < 0) first = x;
        ++count;
      }
      if (count) rows.emplace_back(first, count);
    }
    return rows;
  }

 private:
  HFONT m_font;
  HGDIOBJ m_old;
};

// Rows of a down-pointing triangle: each two pixels narrower than the one above and one
// pixel further right, ending in a single pixel, with no gaps in a row.
void ExpectDownTriangle(const std::vector<std::pair<int, int>>& rows) {
  ASSERT_GE(rows.size(), 2u);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].first, rows[i - 1].first + 1) << "row " << i;
    EXPECT_EQ(rows[i].second, rows[i - 1].second - 2) << "row " << i;
  }
  EXPECT_EQ(rows.back().second, 1);
}

TEST(SymbolFont, SixIsADownTriangleCentredInItsCell) {
  SymbolCanvas canvas(40, -13);
  SIZE cell = canvas.Extent("6");
  EXPECT_EQ(cell.cx, 13);
  EXPECT_EQ(cell.cy, 13);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, cell.cy);

  ASSERT_TRUE(TextOutA(canvas.dc(), 10, 5, "6", 1));
  RECT ink = canvas.InkBox(kPaper);
  // Only text-coloured pixels: the shape is filled solid, not blended.
  EXPECT_EQ(canvas.Rows(ink).size(), static_cast<std::size_t>(ink.bottom - ink.top));
  ExpectDownTriangle(canvas.Rows(ink));
  EXPECT_EQ(ink.right - ink.left, 7);
  // Inside the cell and centred in it.
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + cell.cx);
  EXPECT_EQ(ink.left - 10, 10 + cell.cx - ink.right);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 5 + cell.cy);
  EXPECT_LE(std::abs((ink.top - 5) - (5 + cell.cy - ink.bottom)), 1);
}

TEST(SymbolFont, SizeFollowsTheFontHeight) {
  struct Case {
    LONG height;
    int cell;
  };
  int previous_width = 0;
  for (Case c : {Case{-8, 8}, Case{-13, 13}, Case{-26, 26}, Case{20, 20}}) {
    SymbolCanvas canvas(60, c.height);
    EXPECT_EQ(canvas.Extent("6").cx, c.cell) << c.height;
    TextOutA(canvas.dc(), 0, 0, "6", 1);
    RECT ink = canvas.InkBox(kPaper);
    ExpectDownTriangle(canvas.Rows(ink));
    int width = ink.right - ink.left;
    // About half the cell wide.
    EXPECT_GE(2 * width, c.cell - 2) << c.height;
    EXPECT_LE(2 * width, c.cell + 4) << c.height;
    if (c.height < 0) {
      EXPECT_GT(width, previous_width);
      previous_width = width;
    }
  }
}

// DrawText measures and places symbols as TextOut does, and a face named in any case is
// the symbol face.
TEST(SymbolFont, DrawTextAgreesWithTheExtent) {
  SymbolCanvas canvas(40, -13, "marlett");
  RECT calc{0, 0, 100, 0};
  DrawTextA(canvas.dc(), "66", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
  SIZE extent = canvas.Extent("66");
  EXPECT_EQ(calc.right - calc.left, extent.cx);
  EXPECT_EQ(calc.bottom - calc.top, extent.cy);
  EXPECT_EQ(extent.cx, 26);

  RECT button{4, 4, 24, 24};
  DrawTextA(canvas.dc(), "6", -1, &button, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  RECT ink = canvas.InkBox(kPaper);
  ExpectDownTriangle(canvas.Rows(ink));
  EXPECT_LE(std::abs((ink.left - button.left) - (button.right - ink.right)), 1);
  EXPECT_LE(std::abs((ink.top - button.top) - (button.bottom - ink.bottom)), 1);
}

TEST(SymbolFont, CharactersWithoutAShapeLeaveTheirCellBlank) {
  SymbolCanvas canvas(60, -13);
  EXPECT_EQ(canvas.Extent("x6").cx, 26);
  TextOutA(canvas.dc(), 0, 0, "x", 1);
  RECT ink = canvas.InkBox(kPaper);
  EXPECT_TRUE(ink.left >= ink.right);  // nothing drawn
  // The triangle after a blank cell sits in the second cell.
  TextOutA(canvas.dc(), 0, 0, "x6", 2);
  ink = canvas.InkBox(kPaper);
  EXPECT_GE(ink.left, 13);
}

}  // namespace
