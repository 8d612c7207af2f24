// The extended header's painting: sort arrows from the parent's sort stack, centred text,
// item images and bitmaps, read back as pixels.
#include <algorithm>
#include <string>

#include "platform/comctl/image_list.h"
#include "platform/user/window_system.h"
#include "xheader_fixture.h"

namespace xheader_test {
namespace {

// COLORREF (0x00BBGGRR) as read-back pixel (0x00RRGGBB).
std::uint32_t Pixel(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

HBITMAP SolidBitmap(int width, int height, COLORREF color) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

class HeaderPaintTest : public XHeaderTest {
 protected:
  platform::user::Pixels Paint() {
    m_header.Invalidate();
    m_header.UpdateWindow();
    return platform::user::CaptureWindow(m_header.m_hWnd, true);
  }
  // Columns of pixels in [x0, x1) x [3, height - 3) that have the colour, or not.
  static std::pair<int, int> Span(const platform::user::Pixels& p, int x0, int x1, std::uint32_t color, bool equal) {
    int first = -1;
    int last = -1;
    for (int x = x0; x < x1; ++x) {
      for (int y = 3; y < p.height - 3; ++y) {
        if ((p.At(x, y) == color) == equal) {
          if (first < 0) first = x;
          last = x;
        }
      }
    }
    return {first, last};
  }
  void SetFormat(int item, int fmt) {
    HDITEM hdi{};
    hdi.mask = HDI_FORMAT;
    hdi.fmt = fmt;
    m_header.SetItem(item, &hdi);
  }
  const std::uint32_t m_face = Pixel(GetSysColor(COLOR_BTNFACE));
};

TEST_F(HeaderPaintTest, FirstStackEntryOfAColumnGivesItsArrow) {
  MakeHeader(3);
  // Column 1: newest entry, up, black. Column 0: second entry, down, highlight colour.
  // The older entry of column 1 gives nothing.
  m_parent.stack = {{1, 1}, {0, 0}, {1, 0}};
  platform::user::Pixels p = Paint();
  const int d = kHeaderHeight / 4;
  EXPECT_EQ(p.At(200 - 2 * d, d), 0x000000u);
  EXPECT_EQ(p.At(190, kHeaderHeight - d - 1), 0x000000u);
  EXPECT_EQ(p.At(100 - d - 1, d), Pixel(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(p.At(85, d), Pixel(GetSysColor(COLOR_BTNSHADOW)));
  // The older entry's down arrow is not drawn over column 1.
  EXPECT_EQ(p.At(200 - d - 1, d), m_face);
  // Column 2 has no arrow.
  EXPECT_EQ(p.At(300 - 2 * d, d), m_face);

  m_parent.stack.clear();
  p = Paint();
  EXPECT_EQ(p.At(200 - 2 * d, d), m_face);
}

TEST_F(HeaderPaintTest, TextIsCentredWhateverTheAlignment) {
  MakeHeader(2);
  SetFormat(0, HDF_STRING | HDF_RIGHT);
  SetFormat(1, HDF_STRING | HDF_LEFT);
  platform::user::Pixels p = Paint();
  for (int column = 0; column < 2; ++column) {
    auto [first, last] = Span(p, column * 100 + 4, column * 100 + 95, m_face, false);
    ASSERT_GE(first, 0) << column;
    EXPECT_NEAR((first + last) / 2.0, column * 100 + 50, 3.0) << column;
  }
}

TEST_F(HeaderPaintTest, ImageZeroMeansNoImage) {
  MakeHeader(1);
  HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR32, 2, 1);
  HBITMAP red = SolidBitmap(8, 8, RGB(255, 0, 0));
  HBITMAP blue = SolidBitmap(8, 8, RGB(0, 0, 255));
  ImageList_Add(list, red, nullptr);
  ImageList_Add(list, blue, nullptr);
  m_header.SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
  HDITEM hdi{};
  hdi.mask = HDI_IMAGE | HDI_FORMAT;
  hdi.fmt = HDF_STRING | HDF_IMAGE;
  hdi.iImage = 0;
  m_header.SetItem(0, &hdi);
  platform::user::Pixels p = Paint();
  EXPECT_EQ(Span(p, 0, 100, 0xFF0000u, true).first, -1);

  hdi.iImage = 1;
  m_header.SetItem(0, &hdi);
  p = Paint();
  auto [first, last] = Span(p, 0, 100, 0x0000FFu, true);
  EXPECT_EQ(first, m_header.GetSpacing());
  EXPECT_EQ(last, m_header.GetSpacing() + 7);
  m_header.SendMessage(HDM_SETIMAGELIST, 0, 0);
  ImageList_Destroy(list);
  DeleteObject(red);
  DeleteObject(blue);
}

TEST_F(HeaderPaintTest, BitmapTooWideForTheSpaceIsLeftOut) {
  MakeHeader(2);
  HBITMAP narrow = SolidBitmap(10, 8, RGB(0, 255, 0));
  HBITMAP wide = SolidBitmap(95, 8, RGB(0, 255, 0));
  HDITEM hdi{};
  hdi.mask = HDI_BITMAP | HDI_FORMAT;
  hdi.fmt = HDF_STRING | HDF_BITMAP;
  hdi.hbm = narrow;
  m_header.SetItem(0, &hdi);
  hdi.hbm = wide;
  m_header.SetItem(1, &hdi);
  platform::user::Pixels p = Paint();
  // The narrow one sits at the right of the content area.
  auto [first, last] = Span(p, 0, 100, 0x00FF00u, true);
  EXPECT_EQ(last, 100 - m_header.GetSpacing() - 1);
  EXPECT_EQ(first, last - 9);
  // The wide one is not drawn, and the text keeps the whole width, centred.
  EXPECT_EQ(Span(p, 100, 200, 0x00FF00u, true).first, -1);
  auto [textFirst, textLast] = Span(p, 104, 195, m_face, false);
  ASSERT_GE(textFirst, 0);
  EXPECT_NEAR((textFirst + textLast) / 2.0, 150, 3.0);
  DeleteObject(narrow);
  DeleteObject(wide);
}

TEST_F(HeaderPaintTest, OwnerDrawnItemsAreLeftToASubclass) {
  MakeHeader(1);
  SetFormat(0, HDF_STRING | HDF_OWNERDRAW);
  platform::user::Pixels p = Paint();
  EXPECT_EQ(Span(p, 4, 95, m_face, false).first, -1);
}

TEST_F(HeaderPaintTest, DisabledParentGreysTheText) {
  MakeHeader(1);
  m_parent.EnableWindow(FALSE);
  platform::user::Pixels p = Paint();
  EXPECT_GE(Span(p, 4, 95, Pixel(GetSysColor(COLOR_GRAYTEXT)), true).first, 0);
  EXPECT_EQ(Span(p, 4, 95, Pixel(GetSysColor(COLOR_BTNTEXT)), true).first, -1);
}

// A header without a font of its own shows its list's (the list draws its cells in it),
// not the bold system font; one of its own comes first.
TEST_F(HeaderPaintTest, ItemsAreDrawnInTheHeadersFontElseTheLists) {
  MakeHeader(2);
  CFont list, own;
  ASSERT_TRUE(list.CreatePointFont(90, "Verdana"));
  ASSERT_TRUE(own.CreatePointFont(120, "Verdana"));
  m_parent.font = static_cast<HFONT>(list.GetSafeHandle());
  ASSERT_EQ(m_header.GetFont(), nullptr);
  Paint();
  ASSERT_EQ(m_header.itemFonts.size(), 2u);
  for (HGDIOBJ font : m_header.itemFonts) EXPECT_EQ(font, list.GetSafeHandle());

  m_header.SetFont(&own, FALSE);
  m_header.itemFonts.clear();
  Paint();
  ASSERT_EQ(m_header.itemFonts.size(), 2u);
  for (HGDIOBJ font : m_header.itemFonts) EXPECT_EQ(font, own.GetSafeHandle());
  m_header.SetFont(nullptr, FALSE);
  m_parent.font = nullptr;
}

}  // namespace
}  // namespace xheader_test
