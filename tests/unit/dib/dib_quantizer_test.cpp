#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>

#include "dib_fixture.h"
#include "platform/types/winerror.h"

namespace dib_test {
namespace {

bool SameColour(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue && a.rgbReserved == 0;
}

TEST_F(DibTest, OptimalColoursOfOneAndTwoColourImages) {
  CDibData dib;
  ASSERT_TRUE(dib.Attach(MakeDib({.width = 3, .height = 2, .bits = 24})));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) dib.SetPixel(x, y, RGB(10, 20, 30));
  }
  RGBQUAD table[256] = {};
  ASSERT_EQ(dib.GetOptimalColors(table, 256, 8), 1u);
  EXPECT_TRUE(SameColour(table[0], RGBQUAD{30, 20, 10, 0}));

  dib.SetPixel(0, 0, RGB(255, 0, 0));
  dib.SetPixel(1, 1, RGB(0, 0, 255));
  ASSERT_EQ(dib.GetOptimalColors(table, 256, 8), 3u);
  // Leaves in the tree's child order: dark (index 0), blue (index 1), red (index 4).
  EXPECT_TRUE(SameColour(table[0], RGBQUAD{30, 20, 10, 0}));
  EXPECT_TRUE(SameColour(table[1], RGBQUAD{255, 0, 0, 0}));
  EXPECT_TRUE(SameColour(table[2], RGBQUAD{0, 0, 255, 0}));
}

TEST_F(DibTest, OptimalColoursStayWithinTheMaximum) {
  // Reds 0x00, 0x10 .. 0xF0, then 0x0E .. 0x3E: at 4 colour bits each red of the second
  // run shares the leaf of the first run's red with the same high nibble.
  CDibData dib;
  ASSERT_TRUE(dib.Attach(MakeDib({.width = 20, .height = 1, .bits = 32})));
  for (int x = 0; x < 16; ++x) dib.SetPixel(x, 0, RGB(x * 0x10, 0, 0));
  for (int x = 16; x < 20; ++x) dib.SetPixel(x, 0, RGB((x - 16) * 0x10 + 0x0E, 0, 0));
  RGBQUAD table[16];
  std::fill(std::begin(table), std::end(table), RGBQUAD{9, 9, 9, 9});
  ASSERT_EQ(dib.GetOptimalColors(table, 15, 4), 15u);
  // The sixteenth leaf (0xF0) is one too many: the newest node above the leaves, that of
  // 0xE0 and 0xF0, folds into one colour. The leaves that took two reds hold their mean.
  const BYTE reds[15] = {0x07, 0x17, 0x27, 0x37, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE8};
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(SameColour(table[i], RGBQUAD{0, 0, reds[i], 0})) << i;
  EXPECT_EQ(table[15].rgbReserved, 9) << "nothing past the colours found";

  // With room for every red, the colour bits decide: at 8 bits each red is a colour.
  RGBQUAD all[20] = {};
  EXPECT_EQ(dib.GetOptimalColors(all, 20, 4), 16u);
  EXPECT_EQ(dib.GetOptimalColors(all, 20, 8), 20u);
}

TEST_F(DibTest, AnIndexPastTheTableIsQuantizedAsDrawn) {
  // Index 3 lies outside a two-colour table: it is drawn black, and counts so.
  CDibData dib;
  ASSERT_TRUE(dib.Attach(MakeDib({.width = 1, .height = 1, .bits = 8, .clrUsed = 2, .colours = {{9, 9, 9, 0}, {1, 1, 1, 0}}})));
  dib.SetPixelValue(0, 0, 3);
  RGBQUAD table[4] = {};
  ASSERT_EQ(dib.GetOptimalColors(table, 4, 8), 1u);
  EXPECT_TRUE(SameColour(table[0], RGBQUAD{0, 0, 0, 0}));
}

TEST_F(DibTest, OptimalColoursRefuseWhatTheyCannotServe) {
  RGBQUAD table[4] = {{7, 7, 7, 7}};
  CDibData empty;
  EXPECT_EQ(empty.GetOptimalColors(table, 4, 8), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  CDibData dib;
  ASSERT_TRUE(dib.Attach(MakeDib({.bits = 24})));
  for (auto [maximum, bits] : {std::pair<UINT, UINT>{0, 8}, {4, 0}, {4, 9}}) {
    SetLastError(0);
    EXPECT_EQ(dib.GetOptimalColors(table, maximum, bits), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_EQ(table[0].rgbRed, 7);

  // A run-length block of a few bytes that declares a large image has no addressable
  // pixels: there is nothing to choose colours from.
  CDibData packed;
  ASSERT_TRUE(packed.Attach(MakeDib({.width = 4000, .height = 4000, .bits = 8, .compression = BI_RLE8, .sizeImage = 16})));
  SetLastError(0);
  EXPECT_EQ(packed.GetOptimalColors(table, 4, 8), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(table[0].rgbRed, 7);
}

}  // namespace
}  // namespace dib_test
