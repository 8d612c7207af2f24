/*
 * Exercises device-independent bitmaps: sections are created from a header built by MakeInfo,
 * drawn on through a memory DC, and read back with GetDIBits, GetObject and the colour-table
 * calls. SampleColor gives each depth only colours that depth stores without loss, so every round
 * trip can be compared exactly. Other tests pin down the storage rules of the format: rows padded
 * to four bytes, bottom-up order for positive heights, blue-green-red byte order, and the headers
 * and masks a section refuses.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi_fixture.h"

using gdi_test::Canvas;

namespace {

// A BITMAPINFO with room for a full colour table or the three masks.
struct Info {
  // Laid out as a BITMAPINFO whose colour array has room for 256 entries; with BI_BITFIELDS the
  // first three DWORDs of colors hold the red, green and blue masks.
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
  BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// Fills a 40-byte header with one plane and zero for image size, resolution and colour counts, so
// those are derived from width, height and depth.
Info MakeInfo(int width, int height, int bpp, DWORD compression = BI_RGB) {
  Info info{};
  info.header = BITMAPINFOHEADER{40, width, height, 1, static_cast<WORD>(bpp), compression, 0, 0, 0, 0, 0};
  // A grey ramp for palette depths, so that every colour written below is representable.
  int entries = bpp <= 8 ? 1 << bpp : 0;
  // Entries run evenly from 0 to 255: at 4 bpp entry i is i * 17, so entry 11 is 187.
  for (int i = 0; i < entries; ++i) {
    // The entries == 1 branch would only be taken at depth 0, where it keeps the divisor from
    // being zero.
    BYTE v = static_cast<BYTE>(entries == 1 ? 0 : i * 255 / (entries - 1));
    info.colors[i] = RGBQUAD{v, v, v, 0};
  }
  return info;
}

// Colours each depth holds exactly: greys of the ramp for palettes, multiples of 8 for 5-5-5.
COLORREF SampleColor(int bpp, int x, int y) {
  // Picks palette index (x*3 + y*5) mod entries and returns that entry's grey, so the colour lands
  // exactly on the ramp; at 4 bpp, (2,1) gives index 11 and grey 187.
  if (bpp <= 8) {
    int entries = 1 << bpp;
    BYTE v = static_cast<BYTE>(((x * 3 + y * 5) % entries) * 255 / (entries - 1));
    return RGB(v, v, v);
  }
  // Masking with 0xF8 clears the three low bits a 5-bit channel drops; for example x = 3 gives
  // 120, which is kept as it is, and y = 2 gives 112.
  if (bpp == 16) return RGB((x * 40) & 0xF8, (y * 56) & 0xF8, ((x + y) * 24) & 0xF8);
  // For 24 and 32 bpp every channel fits a byte over the 5 x 3 grid, reaching at most 160, 120 and
  // 120.
  return RGB(x * 40, y * 60, (x + y) * 20);
}

TEST(Dib, SectionRoundTripAtEveryDepth) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    for (int height : {3, -3}) {  // bottom-up and top-down
      SCOPED_TRACE(testing::Message() << bpp << " bpp, height " << height);
      Info info = MakeInfo(5, height, bpp);
      void* bits = nullptr;
      // The bits pointer receives the section's pixel memory.
      HBITMAP section = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
      ASSERT_NE(section, nullptr);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, section);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) SetPixel(dc, x, y, SampleColor(bpp, x, y));
      // Out through GetDIBits as 32-bit top-down rows, then back into a fresh 32-bit bitmap.
      Info out = MakeInfo(5, -3, 32);
      std::vector<DWORD> pixels(15);
      // The section is taken out of the DC before GetDIBits reads it, so the call works on a
      // bitmap that is not selected anywhere.
      SelectObject(dc, old);
      ASSERT_EQ(GetDIBits(dc, section, 0, 3, pixels.data(), out.get(), DIB_RGB_COLORS), 3);
      // Filled with RGB(1,1,1), which none of the samples use, so a pixel that SetDIBits left
      // unwritten would not match.
      Canvas copy(5, 3, RGB(1, 1, 1));
      ASSERT_EQ(SetDIBits(copy.dc(), copy.bitmap(), 0, 3, pixels.data(), out.get(), DIB_RGB_COLORS), 3);
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
          COLORREF c = SampleColor(bpp, x, y);
          // GetDIBits writes 32-bit pixels as 0x00RRGGBB, so at 32 bpp pixel (1,1), RGB(40, 60,
          // 40), must come back as 0x283C28.
          EXPECT_EQ(pixels[static_cast<std::size_t>(y * 5 + x)], (GetRValue(c) << 16u) | (GetGValue(c) << 8u) | GetBValue(c));
          EXPECT_EQ(copy.At(x, y), c) << x << "," << y;
        }
      }
      DeleteDC(dc);
      DeleteObject(section);
    }
  }
}

TEST(Dib, RowsArePaddedAndBottomUp) {
  Canvas canvas(3, 2);
  SetPixel(canvas.dc(), 0, 0, RGB(1, 2, 3));     // top row
  SetPixel(canvas.dc(), 2, 1, RGB(4, 5, 6));     // bottom row
  Info info = MakeInfo(3, 2, 24);
  // With a null buffer GetDIBits returns the line count and fills in biSizeImage without copying
  // any pixels.
  ASSERT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 2, nullptr, info.get(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(info.header.biSizeImage, 24u);  // 3 x 3 bytes padded to 12, two rows
  // Pre-filled with 0xEE so that zero padding bytes show they were written.
  std::vector<BYTE> rows(24, 0xEE);
  ASSERT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 2, rows.data(), info.get(), DIB_RGB_COLORS), 2);
  // First stored row is the bottom one; blue, green, red order; padding zeroed.
  EXPECT_EQ(std::vector<BYTE>(rows.begin() + 6, rows.begin() + 12), (std::vector<BYTE>{6, 5, 4, 0, 0, 0}));
  // Bytes 12 to 14 begin the second stored row, which is the top one and holds pixel (0,0).
  EXPECT_EQ(std::vector<BYTE>(rows.begin() + 12, rows.begin() + 15), (std::vector<BYTE>{3, 2, 1}));
}

TEST(Dib, QueriesFillHeaderTableAndMasks) {
  Canvas canvas(4, 2);
  Info query{};
  // Only biSize is set, and the call fills in the bitmap's own width, height, depth and
  // compression.
  query.header.biSize = 40;
  ASSERT_NE(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 2, nullptr, query.get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(query.header.biWidth, 4);
  EXPECT_EQ(query.header.biHeight, 2);
  EXPECT_EQ(query.header.biBitCount, 32);
  EXPECT_EQ(query.header.biCompression, static_cast<DWORD>(BI_BITFIELDS));
  DWORD masks[3];
  // For a 32-bit bitmap reported as BI_BITFIELDS, the three masks follow the header where the
  // colour table would be.
  std::memcpy(masks, query.colors, sizeof masks);
  EXPECT_EQ(masks[0], 0xFF0000u);
  EXPECT_EQ(masks[1], 0x00FF00u);
  EXPECT_EQ(masks[2], 0x0000FFu);

  Info mono = MakeInfo(4, 2, 1);
  // The table is pre-filled with 0x55 so the checks below show GetDIBits replaced it with black
  // and white.
  std::memset(mono.colors, 0x55, sizeof mono.colors);
  ASSERT_NE(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 2, nullptr, mono.get(), DIB_RGB_COLORS), 0);
  // Four 1-bit pixels take half a byte, padded to a 4-byte row, and there are two rows.
  EXPECT_EQ(mono.header.biSizeImage, 8u);
  EXPECT_EQ(mono.colors[0].rgbRed, 0);
  EXPECT_EQ(mono.colors[1].rgbRed, 255);
}

TEST(Dib, SectionsRefuseWhatTheyCannotHold) {
  struct Case {
    int bpp;
    DWORD compression;
    int width;
  } cases[] = {{2, BI_RGB, 4}, {8, BI_RLE8, 4}, {24, BI_BITFIELDS, 4}, {32, BI_RGB, 0}, {32, BI_RGB, 1 << 30}};
  for (const auto& c : cases) {
    Info info = MakeInfo(c.width, 4, c.bpp, c.compression);
    // bits starts out non-null so that the check below shows a refused call clears it.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.bpp;
    EXPECT_EQ(bits, nullptr);
  }
}

// Each bit-field mask is one run of bits within the pixel (three zero masks are the
// defaults): a mask of two runs would be read at one width here and another elsewhere.
TEST(Dib, SectionsTakeMasksOfOneRunWithinThePixel) {
  struct Case {
    int bpp;
    DWORD masks[3];
    bool taken;
  } cases[] = {
      {16, {0xF800, 0x07E0, 0x001F}, true},          {32, {0x3FF00000, 0x000FFC00, 0x000003FF}, true},
      {16, {0, 0, 0}, true},                         {16, {0, 0x07E0, 0x001F}, true},
      {16, {0xF00F, 0x07E0, 0x0010}, false},         {32, {0xFF0000, 0xFF00, 0x81}, false},
      {16, {0x1F0000, 0x07E0, 0x001F}, false},
  };
  // 0xF00F and 0x81 each hold two runs, and 0x1F0000 reaches past the pixel's 16 bits; one zero
  // mask next to valid ones is still taken.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpp << " bpp, red mask " << std::hex << c.masks[0] << ", blue " << c.masks[2]);
    Info info = MakeInfo(4, 4, c.bpp, BI_BITFIELDS);
    // The three masks take the place of the first three colour entries.
    std::memcpy(info.colors, c.masks, sizeof c.masks);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(section != nullptr, c.taken);
    if (section) DeleteObject(section);
  }
}

TEST(Dib, GetObjectTellsSectionsFromDeviceBitmaps) {
  Info info = MakeInfo(3, 2, 8);
  // 16 is fewer than the 256 entries an 8-bit table could hold, and it is kept as given.
  info.header.biClrUsed = 16;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  DIBSECTION ds{};
  ASSERT_EQ(GetObject(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  // Three 8-bit pixels make 3 bytes, padded to 4; two rows give the biSizeImage of 8.
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 4);
  EXPECT_EQ(ds.dsBmih.biClrUsed, 16u);
  EXPECT_EQ(ds.dsBmih.biSizeImage, 8u);
  HBITMAP ddb = CreateBitmap(3, 2, 1, 32, nullptr);
  DIBSECTION plain{};
  // A device bitmap answers with only the BITMAP part and no bits pointer, which is how it is told
  // apart from a section.
  EXPECT_EQ(GetObject(ddb, sizeof plain, &plain), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(plain.dsBm.bmBits, nullptr);
  HBITMAP mono = CreateBitmap(9, 1, 1, 1, nullptr);
  BITMAP bm{};
  GetObject(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidthBytes, 2);  // device rows are padded to 16 bits
  DeleteObject(section);
  DeleteObject(ddb);
  DeleteObject(mono);
}

TEST(Dib, StretchDIBitsCountsSourceRowsFromTheBottom) {
  Info info = MakeInfo(1, 2, 32);
  const DWORD rows[2] = {0x0000FF, 0xFF0000};  // stored bottom row first: bottom blue, top red
  Canvas canvas(1, 2);
  // Destination and source rectangles are both 1 x 1, so only source row 0 is drawn.
  ASSERT_EQ(StretchDIBits(canvas.dc(), 0, 0, 1, 1, 0, 0, 1, 1, rows, info.get(), DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 255));  // source row 0 is the bottom one
  // Copying both scan lines from row 0 shows the DIB upright: red on top, blue below.
  ASSERT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 1, 2, 0, 0, 0, 2, rows, info.get(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(0, 1), RGB(0, 0, 255));
}

TEST(Dib, ColourTableOfTheSelectedSection) {
  Info info = MakeInfo(2, 2, 4);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  // RGBQUAD stores blue, green and red in that order, so this entry is pure red.
  RGBQUAD red{0, 0, 255, 0};
  // Starting at 15 in a 16-entry table, only one entry fits, so the count of 4 is cut down and the
  // call reports 1.
  EXPECT_EQ(SetDIBColorTable(dc, 15, 4, &red), 1u);
  RGBQUAD table[16];
  EXPECT_EQ(GetDIBColorTable(dc, 0, 16, table), 16u);
  EXPECT_EQ(table[15].rgbRed, 255);
  EXPECT_EQ(table[15].rgbGreen, 0);
  // A start index past the end of the table gives 0 entries.
  EXPECT_EQ(GetDIBColorTable(dc, 16, 1, table), 0u);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(section);
}

}  // namespace
