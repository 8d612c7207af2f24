/*
 * Checks how CDibData reads and writes pixels, colour tables and its lock registry over packed
 * DIBs that MakeDib lays out zero-filled in tracked blocks. Each test attaches a block, then
 * changes pixels or the header through the object. It reads the result back through GetPixelValue,
 * GetPixel and the raw bytes from GetBits, so each write and its readback check each other.
 * Parameterised suites run one body over every depth and mask layout, and over headers that Attach
 * must refuse. Out-of-range reads are expected to give 0xFFFFFFFF, and failed calls a last-error
 * code.
 */
#include <gmock/gmock.h>

#include <climits>

#include "dib_fixture.h"
#include "platform/types/winerror.h"

namespace dib_test {
namespace {

using ::testing::HasSubstr;

// One depth case: the name becomes the test name, the layout goes to MakeDib, and value and colour
// are the expected raw and decoded readings.
struct DepthCase {
  const char* name;
  DibLayout layout;
  DWORD value;        // raw value written at (1, 1)
  COLORREF colour;    // what GetPixel reads back for it
};

class PixelDepths : public DibTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(PixelDepths, RawValuesAndColoursRoundTripWithoutTouchingNeighbours) {
  const DepthCase& c = GetParam();
  CDibData dib;
  ASSERT_TRUE(dib.Attach(MakeDib(c.layout)));
  ASSERT_TRUE(dib.SetPixelValue(1, 1, c.value));
  EXPECT_EQ(dib.GetPixelValue(1, 1), c.value);
  EXPECT_EQ(dib.GetPixel(1, 1), c.colour);
  // The block starts zero-filled, so these neighbours stay 0 unless a sub-byte write spills into
  // the rest of its byte or into the rows above and below.
  for (auto [x, y] : {std::pair{0, 1}, {2, 1}, {1, 0}}) EXPECT_EQ(dib.GetPixelValue(x, y), 0u) << x << "," << y;

  // A colour written back reads as itself (the tables hold the colour exactly).
  ASSERT_TRUE(dib.SetPixel(2, 0, c.colour));
  EXPECT_EQ(dib.GetPixel(2, 0), c.colour);

  // Out of range on either side: nothing read, nothing written.
  const LONG w = c.layout.width;
  // A negative height marks a top-down DIB, so the row count is its absolute value; for Bits4, -3
  // gives h = 3.
  const LONG h = c.layout.height < 0 ? -c.layout.height : c.layout.height;
  // A coordinate equal to the width or row count is one past the last pixel; as these checks
  // expect, such reads return 0xFFFFFFFF.
  EXPECT_EQ(dib.GetPixelValue(w, 0), 0xFFFFFFFFu);
  EXPECT_EQ(dib.GetPixelValue(0, h), 0xFFFFFFFFu);
  EXPECT_EQ(dib.GetPixelValue(-1, 0), 0xFFFFFFFFu);
  EXPECT_FALSE(dib.SetPixelValue(w, 0, 1));
  EXPECT_FALSE(dib.SetPixelValue(0, h, 1));
  EXPECT_EQ(dib.GetPixel(w, 0), CLR_INVALID);
}

// RGBQUAD is blue, green, red, reserved, so index 1 reads as RGB(255, 0, 0), index 2 as green and
// index 3 as RGB(0, 0, 255).
const std::vector<RGBQUAD> kTable = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};

// Worked decodes: 0x7FFF at default 5-5-5 has 31 in every field, and 31 << 3 = 248. For 5-6-5,
// 0x07E0 is green 63, and 63 << 2 = 252. At 10-10-10, red is 0x3FF and blue is 0x3FC (1020 >> 2 =
// 255), giving RGB(255, 0, 255). Widths of 9 at 1 bit and 5 at 2 or 4 bits make a row span more
// than one byte.
INSTANTIATE_TEST_SUITE_P(
    Dib, PixelDepths,
    ::testing::Values(
        DepthCase{"Bits1", {.width = 9, .height = 3, .bits = 1, .colours = {kTable[0], kTable[1]}}, 1, RGB(255, 0, 0)},
        DepthCase{"Bits2", {.width = 5, .height = 3, .bits = 2, .colours = kTable}, 3, RGB(0, 0, 255)},
        DepthCase{"Bits4", {.width = 5, .height = -3, .bits = 4, .colours = kTable}, 2, RGB(0, 255, 0)},
        DepthCase{"Bits8", {.width = 3, .height = 3, .bits = 8, .colours = kTable}, 3, RGB(0, 0, 255)},
        DepthCase{"Bits16Default555", {.width = 3, .height = 3, .bits = 16}, 0x7FFF, RGB(248, 248, 248)},
        DepthCase{"Bits16Masks565",
                  {.width = 3, .height = 3, .bits = 16, .compression = BI_BITFIELDS, .masks = {0xF800, 0x07E0, 0x001F}},
                  0x07E0, RGB(0, 252, 0)},
        DepthCase{"Bits24PaddedRows", {.width = 3, .height = 3, .bits = 24}, 0x123456, RGB(0x12, 0x34, 0x56)},
        DepthCase{"Bits32", {.width = 3, .height = -3, .bits = 32}, 0x00ABCDEF, RGB(0xAB, 0xCD, 0xEF)},
        // All ones is a pixel like any other: opaque white.
        DepthCase{"Bits32AllOnes", {.width = 3, .height = 3, .bits = 32}, 0xFFFFFFFF, RGB(255, 255, 255)},
        DepthCase{"Bits32MasksAllOnes",
                  {.width = 3, .height = 3, .bits = 32, .compression = BI_BITFIELDS,
                   .masks = {0x00FF0000, 0x0000FF00, 0x000000FF}},
                  0xFFFFFFFF, RGB(255, 255, 255)},
        DepthCase{"Bits32Masks101010",
                  {.width = 3, .height = 3, .bits = 32, .compression = BI_BITFIELDS,
                   .masks = {0x3FF00000, 0x000FFC00, 0x000003FF}},
                  0x3FF003FC, RGB(255, 0, 255)}),
    [](const auto& info) { return std::string(info.param.name); });

// Pixel 0 takes the top bit, so pixels 0 and 6 give 0x80 | 0x02 = 0x82. Writing 0xFF to pixel 3
// adds only 0x10, giving 0x92. At 2 bits, pixel 1 sits in bits 5-4 (2 << 4 = 0x20), and 7 at pixel
// 3 is cut to 3, giving 0x23.
TEST_F(DibTest, BitPositionsWithinABytePutPixelZeroAtTheTop) {
  CDibData one;
  ASSERT_TRUE(one.Attach(MakeDib({.width = 8, .height = 1, .bits = 1, .colours = {kTable[0], kTable[1]}})));
  one.SetPixelValue(0, 0, 1);
  one.SetPixelValue(6, 0, 1);
  EXPECT_EQ(one.GetBits()[0], 0x82);
  one.SetPixelValue(3, 0, 0xFF);  // wider than a pixel: only its own bit is set
  EXPECT_EQ(one.GetBits()[0], 0x92);

  CDibData two;
  ASSERT_TRUE(two.Attach(MakeDib({.width = 4, .height = 1, .bits = 2, .colours = kTable})));
  two.SetPixelValue(1, 0, 2);
  two.SetPixelValue(3, 0, 0x7);
  EXPECT_EQ(two.GetBits()[0], 0x23);
}

TEST_F(DibTest, BottomUpAndTopDownRowsShareTheirTopLeftPixel) {
  for (LONG height : {2, -2}) {
    DibLayout s{.width = 3, .height = height, .bits = 24};
    HGLOBAL block = MakeDib(s);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    // First row in memory: the bottom row for a positive height.
    bytes[sizeof(BITMAPINFOHEADER)] = 0x11;
    bytes[sizeof(BITMAPINFOHEADER) + 12] = 0x22;  // 3 pixels x 3 bytes padded to 12
    GlobalUnlock(block);
    CDibData dib;
    ASSERT_TRUE(dib.Attach(block));
    // With a positive height, y = 0 is the second stored row at offset 12, which holds 0x22. With
    // height -2 it is the first stored row, which holds 0x11. The stride is 9 bytes rounded up to
    // 12.
    EXPECT_EQ(dib.GetPixelValue(0, 0), height > 0 ? 0x22u : 0x11u);
    EXPECT_EQ(dib.GetStride(), 12u);
  }
}

// A header changed after the attach: the row table follows its new depth and row count
// (the block has room for both), not the ones it had at the attach.
TEST_F(DibTest, TheRowTableFollowsAHeaderChangedAfterTheAttach) {
  CDibData dib;
  // At 8 bits one 4-byte row fits, and the 4 extra bytes leave room for two 4-bit rows of 4 bytes
  // each. The two-entry table puts the pixels 8 bytes after the header.
  ASSERT_TRUE(dib.Attach(MakeDib({.width = 4, .height = 1, .bits = 8, .clrUsed = 2, .extraBytes = 4})));
  dib.GetHeader()->biBitCount = 4;
  dib.GetHeader()->biHeight = 2;
  dib.UpdateRowTable();
  ASSERT_EQ(dib.GetStride(), 4u);
  dib.SetPixelValue(1, 1, 0xF);  // the bottom row, stored first
  dib.SetPixelValue(2, 0, 0x3);
  // Pixel 1 of the bottom row is the low nibble of byte 0 (0x0F). Pixel 2 of the top row is the
  // high nibble of byte 4 + 1 (0x30).
  EXPECT_EQ(dib.GetBits()[0], 0x0F);
  EXPECT_EQ(dib.GetBits()[1], 0x00);
  EXPECT_EQ(dib.GetBits()[5], 0x30);
  EXPECT_EQ(dib.GetPixelValue(1, 1), 0xFu);
  EXPECT_EQ(dib.GetPixelValue(2, 0), 0x3u);
}

// A header that Attach must refuse; the name becomes the test name.
struct Refusal {
  const char* name;
  DibLayout layout;
};

class AttachRefusals : public DibTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(AttachRefusals, LeaveTheObjectEmptyWithInvalidParameter) {
  HGLOBAL block = MakeDib(GetParam().layout);
  CDibData dib;
  EXPECT_FALSE(dib.Attach(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A refused attach leaves no pixels to read, so a read gives the out-of-range value.
  EXPECT_EQ(dib.GetPixelValue(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(DibGlobalFree(block), nullptr);  // unlocked again: the caller still owns it
}

// 1 bit allows at most 2 colours. INT_MAX pixels of 4 bytes overflow a 32-bit row size. INT_MIN
// has no positive counterpart to serve as a row count.
INSTANTIATE_TEST_SUITE_P(
    Dib, AttachRefusals,
    ::testing::Values(Refusal{"HeaderOf108Bytes", {.headerSize = 108}},
                      Refusal{"PixelsCutShort", {.extraBytes = -1}},
                      // A tiny image size, and a block that holds just that, must not let
                      // rows point past the block.
                      Refusal{"TinyImageSize",
                              {.width = 64, .height = 64, .bits = 32, .sizeImage = 4, .extraBytes = 4 - 64 * 64 * 4}},
                      Refusal{"ThreeBitsPerPixel", {.bits = 3}},
                      Refusal{"NegativeWidth", {.width = -4}},
                      Refusal{"HugeWidth", {.width = INT_MAX, .height = 1, .bits = 32, .sizeImage = 4}},
                      Refusal{"HeightOfIntMin", {.width = 1, .height = INT_MIN, .bits = 8, .sizeImage = 4}},
                      Refusal{"MoreColoursThanTheDepth", {.bits = 1, .clrUsed = 3}},
                      // More pixels than any bitmap holds, declared by a few run-length bytes.
                      Refusal{"BeyondTheBitmapLimit",
                              {.width = 65000, .height = 65000, .bits = 8, .compression = BI_RLE8, .sizeImage = 16}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DibTest, SmallOrMissingBlocksAreRefused) {
  CDibData dib;
  EXPECT_FALSE(dib.Attach(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // 39 bytes is one short of a 40-byte BITMAPINFOHEADER.
  HGLOBAL small = DibGlobalAlloc(39);
  // The last error is cleared so that the refusal must set its own code; the next call shows that
  // an error already pending is left in place.
  SetLastError(0);
  EXPECT_FALSE(dib.Attach(small));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(ERROR_ACCESS_DENIED);  // a pending error is kept
  EXPECT_FALSE(dib.Attach(small));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  DibGlobalFree(small);
}

TEST_F(DibTest, ZeroMasksGetTheDefaultsWrittenBack) {
  HGLOBAL block = MakeDib({.bits = 16, .compression = BI_BITFIELDS, .masks = {0, 0, 0}});
  CDibData dib;
  ASSERT_TRUE(dib.Attach(block));
  // The masks follow the 40-byte header. Zero masks are replaced by 5-5-5 in the block itself, so
  // 0x001F reads as blue 31 << 3 = 248.
  const auto* masks = reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(dib.GetHeader()) + 40);
  EXPECT_EQ(masks[0], 0x7C00u);
  EXPECT_EQ(masks[1], 0x03E0u);
  EXPECT_EQ(masks[2], 0x001Fu);
  dib.SetPixelValue(0, 0, 0x001F);
  EXPECT_EQ(dib.GetPixel(0, 0), RGB(0, 0, 248));
}

TEST_F(DibTest, NearestColourPrefersTheLowerIndexAndTableCopiesStayInside) {
  const std::vector<RGBQUAD> table = {{0, 0, 100, 0}, {0, 0, 120, 0}};
  CDibData dib;
  ASSERT_TRUE(dib.Attach(MakeDib({.bits = 8, .clrUsed = 2, .colours = table})));
  // 110 lies 10 from both 100 and 120, so the tie picks index 0, while 119 is nearer 120.
  EXPECT_EQ(dib.FindNearestColor(RGB(110, 0, 0)), 0);  // 100 and 120 are equally far
  EXPECT_EQ(dib.FindNearestColor(RGB(119, 0, 0)), 1);

  RGBQUAD got[2];
  EXPECT_TRUE(dib.GetColorTable(0, 2, got));
  // First 1 plus count 2 reaches entry 3 of a two-entry table. A count of zero is also refused,
  // with ERROR_INVALID_PARAMETER.
  EXPECT_FALSE(dib.GetColorTable(1, 2, got));
  EXPECT_FALSE(dib.SetColorTable(UINT_MAX, 2, got));  // would wrap first + count
  EXPECT_FALSE(dib.GetColorTable(0, 0, got));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CDibData empty;
  // An object with no block reports ERROR_INVALID_HANDLE rather than a parameter error.
  EXPECT_FALSE(empty.GetColorTable(0, 1, got));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(DibTest, RegistryCountsLocksAndFreesWithTheLastObject) {
  const std::size_t before = g_DibTracks.size();
  HGLOBAL block = MakeDib({});
  {
    CDibData dib;
    ASSERT_TRUE(dib.Attach(block));
    // While attached, the block's registry entry shows one lock.
    EXPECT_EQ(g_DibTracks[FindDibTrack(block)].nLockCount, 1);
    CDibData copy(dib);
    EXPECT_EQ(g_DibTracks.size(), before + 2);
    EXPECT_EQ(copy.GetDibSize(), dib.GetDibSize());

    // Detach hands the block back unlocked; the copy keeps its own size, so the block is freed
    // here by the caller.
    HGLOBAL detached = dib.Detach();
    EXPECT_EQ(detached, block);
    EXPECT_EQ(g_DibTracks[FindDibTrack(block)].nLockCount, 0);
    EXPECT_EQ(GlobalSize(block), copy.GetDibSize());  // still the caller's
    DibGlobalFree(block);
  }
  // Leaving the scope destroys both objects, and the registry returns to its starting count.
  EXPECT_EQ(g_DibTracks.size(), before);
  EXPECT_THAT(trace, HasSubstr("Number of DIB handles remaining: " + std::to_string(before) + "\n"));
  EXPECT_THAT(trace, HasSubstr("1 CDibData::Attach(hDib = 0x"));
  EXPECT_THAT(trace, HasSubstr("CDibData::DeleteObject() = TRUE\n"));
}

}  // namespace
}  // namespace dib_test
