/*
 * Checks raster operations against their definition. BlitOne makes a one-pixel source and
 * destination Canvas, selects a solid brush as the pattern, runs one BitBlt and returns the
 * result, so each ternary code can be tested on its own with the grey inputs kP, kS and kD. The
 * other tests cover monochrome-to-colour conversion through the text and background colours, the
 * mask sequence for transparent drawing, pattern brushes, overlapping and stretched blits, clips
 * and saved DC states, origins, and 8-bit sections whose operations act on palette indices.
 */
#include <gtest/gtest.h>

#include "gdi_fixture.h"

using gdi_test::Canvas;

namespace {

// Reading bit i of F0, CC and AA as pattern, source and destination bits spells the number i, so
// bit i of the result is bit i of the operation code.
constexpr COLORREF kP = RGB(0xF0, 0xF0, 0xF0);
constexpr COLORREF kS = RGB(0xCC, 0xCC, 0xCC);
constexpr COLORREF kD = RGB(0xAA, 0xAA, 0xAA);

// Blits a one-pixel source onto a one-pixel destination with a solid pattern brush.
COLORREF BlitOne(DWORD rop, COLORREF p, COLORREF s, COLORREF d) {
  Canvas dest(1, 1, d);
  Canvas src(1, 1, s);
  HBRUSH brush = CreateSolidBrush(p);
  // The brush selected into the destination serves as the pattern P.
  HGDIOBJ old = SelectObject(dest.dc(), brush);
  EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 1, 1, src.dc(), 0, 0, rop));
  SelectObject(dest.dc(), old);
  DeleteObject(brush);
  return dest.At(0, 0);
}

TEST(RasterOps, EveryTernaryOperationFollowsItsTruthTable) {
  // With pattern F0, source CC and destination AA in each channel, the result of a
  // ternary operation is its own index: the definition of the 256 codes.
  for (unsigned index = 0; index < 256; ++index) {
    // The operation index goes in bits 16 to 23, and the low word is left zero.
    DWORD rop = index << 16;
    BYTE v = static_cast<BYTE>(index);
    ASSERT_EQ(BlitOne(rop, kP, kS, kD), RGB(v, v, v)) << "rop " << index;
  }
}

TEST(RasterOps, NamedOperations) {
  struct Case {
    DWORD rop;
    BYTE expected;  // computed by hand from P = F0, S = CC, D = AA
  } cases[] = {
      {SRCCOPY, 0xCC},     {SRCPAINT, 0xEE},  {SRCAND, 0x88},    {SRCINVERT, 0x66},   {SRCERASE, 0x44},
      {NOTSRCCOPY, 0x33},  {NOTSRCERASE, 0x11}, {MERGECOPY, 0xC0}, {MERGEPAINT, 0xBB}, {PATCOPY, 0xF0},
      {PATPAINT, 0xFB},    {PATINVERT, 0x5A}, {DSTINVERT, 0x55}, {BLACKNESS, 0x00},   {WHITENESS, 0xFF},
      {0x00B8074A, 0xB8},
  };
  // For example SRCAND is S & D = CC & AA = 88, PATINVERT is P ^ D = F0 ^ AA = 5A, and MERGEPAINT
  // is ~S | D = 33 | AA = BB.
  for (const auto& c : cases) {
    EXPECT_EQ(BlitOne(c.rop, kP, kS, kD), RGB(c.expected, c.expected, c.expected)) << std::hex << c.rop;
  }
}

TEST(RasterOps, MonochromeSourceTakesDestinationTextAndBackgroundColours) {
  // Row of 8 pixels: bits 1010 0000.
  const BYTE bits[2] = {0xA0, 0x00};
  // Eight 1-bit pixels fill one byte; the second byte pads the row to 16 bits.
  HBITMAP mono = CreateBitmap(8, 1, 1, 1, bits);
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, mono);
  Canvas dest(4, 1, RGB(9, 9, 9));
  SetTextColor(dest.dc(), RGB(255, 0, 0));
  SetBkColor(dest.dc(), RGB(0, 0, 255));
  // Only the first four pixels, bits 1, 0, 1, 0, are copied.
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 4, 1, src, 0, 0, SRCCOPY));
  EXPECT_EQ(dest.At(0, 0), RGB(0, 0, 255));  // 1 bit: background colour
  EXPECT_EQ(dest.At(1, 0), RGB(255, 0, 0));  // 0 bit: text colour
  EXPECT_EQ(dest.At(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(dest.At(3, 0), RGB(255, 0, 0));
  SelectObject(src, old);
  DeleteObject(mono);
  DeleteDC(src);
}

TEST(RasterOps, ColourToMonochromeComparesWithSourceBackground) {
  Canvas src(3, 1, RGB(255, 0, 255));
  SetPixel(src.dc(), 1, 0, RGB(10, 20, 30));
  SetPixel(src.dc(), 2, 0, RGB(255, 255, 255));
  // Magenta is both the fill and the background, so pixel 0 matches the background and pixel 1
  // does not.
  SetBkColor(src.dc(), RGB(255, 0, 255));
  HDC mono_dc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(mono_dc, 3, 1);  // a fresh memory DC makes monochrome bitmaps
  BITMAP bm{};
  ASSERT_EQ(GetObject(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HGDIOBJ old = SelectObject(mono_dc, mono);
  ASSERT_TRUE(BitBlt(mono_dc, 0, 0, 3, 1, src.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mono_dc, 0, 0), RGB(255, 255, 255));  // equals the background: 1
  EXPECT_EQ(GetPixel(mono_dc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mono_dc, 2, 0), RGB(0, 0, 0));        // white is not the background
  SelectObject(mono_dc, old);
  DeleteObject(mono);
  DeleteDC(mono_dc);
}

TEST(RasterOps, TransparentDrawingWithAMask) {
  // The classic mask sequence: mask from the key colour, then SRCAND and SRCPAINT.
  const COLORREF key = RGB(255, 0, 255);
  Canvas image(2, 1, key);
  SetPixel(image.dc(), 1, 0, RGB(0, 128, 0));
  HDC mask_dc = CreateCompatibleDC(nullptr);
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mask_dc, mask);
  SetBkColor(image.dc(), key);
  // With the image's background set to the key, key pixels become 1 in the mask and the green
  // pixel becomes 0.
  BitBlt(mask_dc, 0, 0, 2, 1, image.dc(), 0, 0, SRCCOPY);
  // For the next blit, mask 1 bits take the image's black background and 0 bits its white text
  // colour.
  SetBkColor(image.dc(), RGB(0, 0, 0));
  SetTextColor(image.dc(), RGB(255, 255, 255));
  BitBlt(image.dc(), 0, 0, 2, 1, mask_dc, 0, 0, SRCAND);  // key pixels become black
  Canvas dest(2, 1, RGB(1, 2, 3));
  SetBkColor(dest.dc(), RGB(255, 255, 255));
  SetTextColor(dest.dc(), RGB(0, 0, 0));
  // Here mask 1 becomes white and 0 becomes black, so the AND keeps the destination where the key
  // was and clears it where the image will go.
  BitBlt(dest.dc(), 0, 0, 2, 1, mask_dc, 0, 0, SRCAND);
  // The OR then adds the image, which is black wherever the key was: x0 keeps RGB(1,2,3) and x1
  // becomes green.
  BitBlt(dest.dc(), 0, 0, 2, 1, image.dc(), 0, 0, SRCPAINT);
  EXPECT_EQ(dest.At(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(dest.At(1, 0), RGB(0, 128, 0));
  SelectObject(mask_dc, old);
  DeleteObject(mask);
  DeleteDC(mask_dc);
}

TEST(RasterOps, MonochromePatternBrushUsesDcColours) {
  const BYTE rows[4] = {0x80, 0x00, 0x00, 0x00};  // 2 x 2, rows of 2 bytes: only (0, 0) is 1
  // Rows of 2 pixels still take 2 bytes each, so rows[2] begins the second row.
  HBITMAP pattern = CreateBitmap(2, 2, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(pattern);  // the brush keeps its own copy
  Canvas canvas(4, 2);
  SetTextColor(canvas.dc(), RGB(0, 0, 0));
  SetBkColor(canvas.dc(), RGB(0, 255, 0));
  RECT all{0, 0, 4, 2};
  FillRect(canvas.dc(), &all, brush);
  // The 1 bit takes the green background and repeats every two pixels across the row; the other
  // pixels take the black text colour.
  EXPECT_EQ(canvas.Picture(RGB(0, 255, 0)), "#.#.\n....\n");
  DeleteObject(brush);
}

TEST(RasterOps, BlitOntoItselfSeesTheOriginalPixels) {
  Canvas canvas(4, 1);
  for (int x = 0; x < 4; ++x) SetPixel(canvas.dc(), x, 0, RGB(x * 10, 0, 0));
  // Source x 0 to 2 and destination x 1 to 3 overlap. Reading the original pixels gives 0, 0, 10,
  // 20 rather than repeating the first value along the row.
  ASSERT_TRUE(BitBlt(canvas.dc(), 1, 0, 3, 1, canvas.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(canvas.At(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(2, 0), RGB(10, 0, 0));
  EXPECT_EQ(canvas.At(3, 0), RGB(20, 0, 0));
}

TEST(RasterOps, StretchEnlargesShrinksAndMirrors) {
  Canvas src(2, 1);
  SetPixel(src.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc(), 1, 0, RGB(0, 0, 255));
  Canvas dest(4, 1);
  ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dest.Picture(RGB(255, 0, 0)), "##..\n");
  // A negative source width reads leftwards from x = 2, so the blue pixel comes first.
  ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 4, 1, src.dc(), 2, 0, -2, 1, SRCCOPY));
  EXPECT_EQ(dest.Picture(RGB(0, 0, 255)), "##..\n");
  Canvas small(1, 1);
  SetStretchBltMode(small.dc(), HALFTONE);
  ASSERT_TRUE(StretchBlt(small.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 1, SRCCOPY));
  // HALFTONE averages the two source pixels: (255 + 0) / 2 = 127 in both red and blue.
  EXPECT_EQ(small.At(0, 0), RGB(127, 0, 127));
}

TEST(RasterOps, ClipRegionAndSavedStates) {
  Canvas canvas(4, 4);
  // SaveDC returns the level of the pushed state, which is saved before any clip is set.
  int saved = SaveDC(canvas.dc());
  EXPECT_EQ(IntersectClipRect(canvas.dc(), 1, 1, 3, 3), SIMPLEREGION);
  ASSERT_TRUE(PatBlt(canvas.dc(), 0, 0, 4, 4, BLACKNESS));
  EXPECT_EQ(canvas.Picture(RGB(0, 0, 0)), "....\n.##.\n.##.\n....\n");
  // Restoring to that level drops the clip set after it.
  ASSERT_TRUE(RestoreDC(canvas.dc(), saved));
  ASSERT_TRUE(PatBlt(canvas.dc(), 0, 0, 4, 4, BLACKNESS));
  EXPECT_EQ(canvas.Picture(RGB(0, 0, 0)), "####\n####\n####\n####\n");
  EXPECT_FALSE(RestoreDC(canvas.dc(), saved));  // already popped
}

TEST(RasterOps, OriginsMoveDrawing) {
  Canvas canvas(4, 2);
  SetViewportOrgEx(canvas.dc(), 2, 0, nullptr);
  // Device x is logical x minus the window origin plus the viewport origin: 0 - 1 + 2 = 1.
  SetWindowOrgEx(canvas.dc(), 1, 0, nullptr);
  RECT r{0, 0, 1, 1};  // logical x 0 lands on device x 1
  FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Resetting the origins makes Picture's GetPixel read device coordinates directly.
  SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
  SetWindowOrgEx(canvas.dc(), 0, 0, nullptr);
  EXPECT_EQ(canvas.Picture(RGB(0, 0, 0)), ".#..\n....\n");
}

TEST(RasterOps, PaletteTargetsWorkOnIndices) {
  // An 8-bit DIB section: ROPs act on the palette indices, as on the platform.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info{};
  info.header = BITMAPINFOHEADER{40, 2, 1, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  // A grey palette in which entry i is grey level i, so each index reads back as its own grey.
  for (int i = 0; i < 256; ++i) info.colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  static_cast<BYTE*>(bits)[0] = 0x0F;
  static_cast<BYTE*>(bits)[1] = 0xF0;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  // DSTINVERT flips the bits of the stored indices.
  PatBlt(dc, 0, 0, 2, 1, DSTINVERT);
  EXPECT_EQ(static_cast<BYTE*>(bits)[0], 0xF0);
  EXPECT_EQ(static_cast<BYTE*>(bits)[1], 0x0F);
  // Index 0xF0 in the grey palette reads as RGB(0xF0, 0xF0, 0xF0).
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0xF0, 0xF0, 0xF0));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(section);
}

}  // namespace
