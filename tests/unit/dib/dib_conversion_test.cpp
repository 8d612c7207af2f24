/*
 * Checks CDibData's depth conversions and its round trips through files and GDI. Each test makes a
 * source image with the fixture's MakeDib and Attach and sets pixels with SetPixel or
 * SetPixelValue. It then reads back, pixel by pixel, what CreateEmptyDIB, GetConvertedDIB, SaveDIB
 * with LoadDIB, or CreateDIB, SetDIBits and CreateDIBitmap made of it. Conversions hand back a new
 * DIB in a unique_ptr, or nullptr when there is nothing to make. Every section LoadDIB or
 * CreateDIBitmap returns is deleted by the test itself.
 */
#include <gmock/gmock.h>

#include "dib_fixture.h"
#include "support/scratch_dir.h"

namespace dib_test {
namespace {

TEST_F(DibTest, EmptyDibsRoundTheAskedDepth) {
  CDibData model;
  ASSERT_TRUE(model.Attach(MakeDib({.width = 5, .height = -3, .bits = 24})));
  // Each asked depth rounds up to the next of 1, 2, 4, 8, 16, 24 and 32: 0 gives 1, 3 gives 4, 12
  // gives 16, 17 gives 24 and 25 gives 32.
  for (auto [asked, made] : {std::pair<WORD, WORD>{0, 1}, {2, 2}, {3, 4}, {8, 8}, {12, 16}, {17, 24}, {25, 32}}) {
    std::unique_ptr<CDibData> dib = model.CreateEmptyDIB(asked);
    ASSERT_NE(dib, nullptr) << asked;
    EXPECT_EQ(dib->GetBitCount(), made) << asked;
    EXPECT_EQ(dib->GetWidth(), 5);
    // The model's negative height, a top-down image, is kept as it is.
    EXPECT_EQ(dib->GetHeight(), -3);
    // Only 16 and 32 bits get bit fields; the other depths stay BI_RGB.
    EXPECT_EQ(dib->GetCompression(), made == 16 || made == 32 ? DWORD{BI_BITFIELDS} : DWORD{BI_RGB});
  }
}

TEST_F(DibTest, ConversionsKeepColours) {
  CDibData source;
  ASSERT_TRUE(source.Attach(MakeDib({.width = 4, .height = 2, .bits = 24})));
  source.SetPixel(0, 0, RGB(255, 0, 0));
  source.SetPixel(1, 0, RGB(255, 255, 255));
  source.SetPixel(2, 1, RGB(0, 0, 255));

  std::unique_ptr<CDibData> wide = source.GetConvertedDIB(32);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(wide->GetPixel(2, 1), RGB(0, 0, 255));

  std::unique_ptr<CDibData> four = source.GetConvertedDIB(4);
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(four->GetPixel(1, 0), RGB(255, 255, 255));
  // Five of the eight pixels are never set, and they come out black.
  EXPECT_EQ(four->GetPixel(3, 1), RGB(0, 0, 0));

  // TRUE asks for a table built from the colours in use; the image has four, so GetClrUsed is 4.
  std::unique_ptr<CDibData> optimal = source.GetConvertedDIB(4, TRUE);
  ASSERT_NE(optimal, nullptr);
  EXPECT_EQ(optimal->GetClrUsed(), 4u);  // black, red, white and blue are all it needs
  EXPECT_EQ(optimal->GetPixel(2, 1), RGB(0, 0, 255));

  // From 4 bits to 1 and back up to 8, the white pixel comes back as index 1.
  std::unique_ptr<CDibData> mono = four->GetConvertedDIB(1);
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(mono->GetPixel(1, 0), RGB(255, 255, 255));
  std::unique_ptr<CDibData> back = mono->GetConvertedDIB(8);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPixelValue(1, 0), 1u);
}

// A 32-bit pixel of all ones (an opaque white) converts to white at every depth, and saved
// and loaded again it is still white.
TEST_F(DibTest, APixelOfAllOnesConvertsAndSavesAsWhite) {
  test_support::ScratchDir dir;
  for (DWORD compression : {DWORD{BI_RGB}, DWORD{BI_BITFIELDS}}) {
    SCOPED_TRACE(compression);
    CDibData source;
    const std::vector<DWORD> masks =
        compression == BI_BITFIELDS ? std::vector<DWORD>{0x00FF0000, 0x0000FF00, 0x000000FF} : std::vector<DWORD>{};
    ASSERT_TRUE(source.Attach(MakeDib({.width = 2, .height = 1, .bits = 32, .compression = compression, .masks = masks})));
    // 0xFFFFFFFF also sets the top byte that no mask covers; only pixel (0, 0) is set, and (1, 0)
    // stays 0.
    ASSERT_TRUE(source.SetPixelValue(0, 0, 0xFFFFFFFF));
    // White at 16 bits is five ones a channel.
    for (auto [bits, white] : {std::pair<WORD, COLORREF>{1, RGB(255, 255, 255)}, {4, RGB(255, 255, 255)},
                               {8, RGB(255, 255, 255)}, {16, RGB(248, 248, 248)}, {24, RGB(255, 255, 255)}}) {
      std::unique_ptr<CDibData> converted = source.GetConvertedDIB(bits);
      ASSERT_NE(converted, nullptr) << bits;
      EXPECT_EQ(converted->GetPixel(0, 0), white) << bits;
      EXPECT_EQ(converted->GetPixel(1, 0), RGB(0, 0, 0)) << bits;
    }
    const std::string path = dir / "ones.bmp";
    // Saved and loaded again, the raw value comes back whole, top byte included.
    ASSERT_TRUE(source.SaveDIB(path.c_str()));
    CDibData again;
    HBITMAP section = again.LoadDIB(path.c_str());
    ASSERT_NE(section, nullptr);
    ::DeleteObject(section);
    EXPECT_EQ(again.GetPixelValue(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(again.GetPixel(0, 0), RGB(255, 255, 255));
  }
}

TEST_F(DibTest, GreyTrueColourBecomesAGreyRamp) {
  CDibData source;
  ASSERT_TRUE(source.Attach(MakeDib({.width = 2, .height = 1, .bits = 32})));
  source.SetPixel(0, 0, RGB(40, 40, 40));
  source.SetPixel(1, 0, RGB(200, 200, 200));
  // The image holds only greys, so the 8-bit result gets a 256-entry ramp where a grey's level is
  // its index: 40 stays 40 and 200 stays 200.
  std::unique_ptr<CDibData> eight = source.GetConvertedDIB(8);
  ASSERT_NE(eight, nullptr);
  EXPECT_EQ(eight->GetColorCount(), 256u);
  EXPECT_EQ(eight->GetPixelValue(0, 0), 40u);
  EXPECT_EQ(eight->GetPixelValue(1, 0), 200u);
}

TEST_F(DibTest, ConversionsThatMakeNothingNew) {
  CDibData eight;
  ASSERT_TRUE(eight.Attach(MakeDib({.bits = 8})));
  // The same depth with a table makes nothing new and returns nullptr.
  EXPECT_EQ(eight.GetConvertedDIB(8), nullptr);

  CDibData sixteen;
  ASSERT_TRUE(sixteen.Attach(MakeDib({.bits = 16, .compression = BI_BITFIELDS, .masks = {0xF800, 0x07E0, 0x001F}})));
  // At 16 bits a copy is made, and its red mask reads 0x7C00, five bits from bit 10, in place of
  // the source's 0xF800.
  std::unique_ptr<CDibData> copy = sixteen.GetConvertedDIB(16);
  ASSERT_NE(copy, nullptr);
  // The masks follow the 40-byte header, so the first of them is red.
  const auto* masks = reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(copy->GetHeader()) + 40);
  EXPECT_EQ(masks[0], 0x7C00u);

  CDibData empty;
  // An empty DIB has nothing to convert.
  EXPECT_EQ(empty.GetConvertedDIB(8), nullptr);
}

TEST_F(DibTest, SavedFilesDescribeThemselvesAndLoadBack) {
  test_support::ScratchDir dir;
  const std::string path = dir / "saved.bmp";
  CDibData dib;
  // RGBQUAD stores blue, green, red: index 1 is red and index 2 is blue.
  ASSERT_TRUE(dib.Attach(MakeDib({.width = 3, .height = 2, .bits = 8, .clrUsed = 3,
                                  .colours = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}}})));
  dib.SetPixelValue(0, 0, 1);
  dib.SetPixelValue(2, 1, 2);
  ASSERT_TRUE(dib.SaveDIB(path.c_str()));

  const std::string bytes = test_support::ScratchDir::Read(path);
  BITMAPFILEHEADER fh;
  std::memcpy(&fh, bytes.data(), sizeof fh);
  // 0x4D42 is "BM" read as a little-endian WORD.
  EXPECT_EQ(fh.bfType, 0x4D42);
  const DWORD size = fh.bfSize;
  const DWORD offset = fh.bfOffBits;  // the packed header's fields are copied out before use
  EXPECT_EQ(size, bytes.size());
  // A 14-byte file header, a 40-byte info header and three 4-byte entries for clrUsed 3: the
  // pixels start at 66.
  EXPECT_EQ(offset, 14u + 40u + 3u * 4u);

  CDibData loaded;
  HBITMAP section = loaded.LoadDIB(path.c_str());
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(loaded.GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(loaded.GetPixel(2, 1), RGB(0, 0, 255));

  // And through GDI: a DIB built from the loaded section has the same pixels.
  CDibData rebuilt;
  // Built from the section before it is deleted.
  ASSERT_TRUE(rebuilt.CreateDIB(section));
  EXPECT_EQ(rebuilt.GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(rebuilt.GetPixel(2, 1), RGB(0, 0, 255));
  ::DeleteObject(section);

  // A folder that does not exist, a missing file and a text file all fail, with false or nullptr.
  EXPECT_FALSE(dib.SaveDIB((dir / "missing-dir/x.bmp").c_str()));
  CDibData none;
  EXPECT_EQ(none.LoadDIB((dir / "missing.bmp").c_str()), nullptr);
  test_support::ScratchDir::Write(dir / "text.bmp", "not a bitmap at all");
  EXPECT_EQ(none.LoadDIB((dir / "text.bmp").c_str()), nullptr);
}

TEST_F(DibTest, DibsBuiltFromDeviceBitmaps) {
  // A 3 x 2 device bitmap of 32 bits, made with no initial bits.
  HBITMAP bitmap = ::CreateBitmap(3, 2, 1, 32, nullptr);
  ASSERT_NE(bitmap, nullptr);
  CDibData dib;
  ASSERT_TRUE(dib.CreateDIB(bitmap));
  EXPECT_EQ(dib.GetWidth(), 3);
  EXPECT_EQ(dib.GetBitCount(), 32);
  // The change goes back into the device bitmap through SetDIBits, and a second DIB built from
  // that bitmap sees RGB(1, 2, 3).
  ASSERT_TRUE(dib.SetPixel(1, 1, RGB(1, 2, 3)));
  ASSERT_TRUE(dib.SetDIBits(bitmap));
  CDibData again;
  ASSERT_TRUE(again.CreateDIB(bitmap));
  EXPECT_EQ(again.GetPixel(1, 1), RGB(1, 2, 3));
  EXPECT_FALSE(again.CreateDIB(bitmap));  // already built
  ::DeleteObject(bitmap);

  // Two bits a pixel become four when they go to GDI.
  CDibData two;
  ASSERT_TRUE(two.Attach(MakeDib({.width = 4, .height = 1, .bits = 2,
                                  .colours = {{0, 0, 0, 0}, {128, 128, 128, 0}, {192, 192, 192, 0}, {255, 255, 255, 0}}})));
  two.SetPixelValue(3, 0, 3);
  HBITMAP section = two.CreateDIBitmap();
  ASSERT_NE(section, nullptr);
  // CreateDIBitmap changes this DIB itself: it now has 4 bits a pixel, and index 3 is still white.
  EXPECT_EQ(two.GetBitCount(), 4);
  EXPECT_EQ(two.GetPixel(3, 0), RGB(255, 255, 255));
  ::DeleteObject(section);
}

}  // namespace
}  // namespace dib_test
