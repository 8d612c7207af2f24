/*
 * Tests the BMP writer and reader, the bitmap size limit and image loading through the GDI calls.
 * EncodeBmp writes a file from a BITMAPINFO and pixel rows. ParseBmp and ParsePackedDib read a
 * file back into a BmpImage, or return a BmpError and leave its bits empty; RLE4 and RLE8 data
 * comes back as plain rows. LoadImageA and LoadBitmapA build bitmaps from temporary files and from
 * registered resources. Most cases start from SmallFile and patch fields by byte offset, within
 * the 14-byte file header followed by the 40-byte info header.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gdi_fixture.h"
#include "platform/gdi/bmp_file.h"
#include "platform/gdi/dib_layout.h"
#include "platform/gdi/resources.h"

namespace bmp = platform::gdi::bmp;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Overwrites one header field in place. The offsets used below are those of the BMP headers: 2
// file size, 10 pixel offset, 14 header size, 18 width, 22 height, 26 planes, 28 bit count, 30
// compression, 46 colour count.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void Put16(Bytes& b, std::size_t at, std::uint16_t v) { std::memcpy(b.data() + at, &v, 2); }

// A 2 x 2, 24-bit file: bottom row blue, white; top row red, green.
Bytes SmallFile() {
  // The fields in header order are size 40, width 2, height 2, one plane, 24 bits, BI_RGB and an
  // image size of 16. Each row of two 3-byte pixels is 6 bytes, padded to 8, and two rows make 16.
  struct {
    BITMAPINFOHEADER h;
  } info{{40, 2, 2, 1, 24, BI_RGB, 16, 0, 0, 0, 0}};
  // Each pixel is blue, green, red. The first row is 255,0,0 (blue) then 255,255,255 (white) and
  // two pad bytes; the second is 0,0,255 (red) then 0,255,0 (green).
  const std::uint8_t rows[16] = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
  return bmp::EncodeBmp(reinterpret_cast<BITMAPINFO*>(&info), rows);
}

TEST(BmpFile, WritesThePlainByteLayout) {
  // The file size is 70 = 14 + 40 + 16, and the pixel offset is 54, just past both headers.
  const Bytes expected = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                     // file header
      40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,  // info header
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                     //
      255, 0, 0, 255, 255, 255, 0, 0,                                     // bottom row + padding
      0, 0, 255, 0, 255, 0, 0, 0,                                         // top row + padding
  };
  EXPECT_EQ(SmallFile(), expected);
  // A palette of biClrUsed entries moves the pixels after it.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } info{{40, 1, 1, 1, 8, BI_RGB, 4, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  const std::uint8_t pixel[4] = {1, 0, 0, 0};
  Bytes file = bmp::EncodeBmp(reinterpret_cast<BITMAPINFO*>(&info), pixel);
  EXPECT_EQ(file.size(), 66u);
  EXPECT_EQ(file[10], 62);
  EXPECT_EQ(file[62], 1);
}

TEST(BmpFile, ReadsBackWhatItWrites) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD colors[256];
    } info{};
    // Width 3 and height -2 make a top-down image of two rows, which must keep its negative height
    // through the round trip.
    info.h = BITMAPINFOHEADER{40, 3, -2, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0, 0, 0, 0};
    for (int i = 0; i < 256; ++i) info.colors[i] = RGBQUAD{static_cast<BYTE>(i), 0, static_cast<BYTE>(255 - i), 0};
    Bytes rows(32);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 37);
    Bytes file = bmp::EncodeBmp(reinterpret_cast<BITMAPINFO*>(&info), rows.data());
    bmp::BmpImage image;
    ASSERT_EQ(bmp::ParseBmp(file.data(), file.size(), &image), bmp::BmpError::None) << bpp;
    EXPECT_EQ(image.Header().biHeight, -2);
    EXPECT_EQ(image.Header().biBitCount, bpp);
    // Each row is 3 * bpp bits rounded up to whole 32-bit words. For 24 bits, (72 + 31) / 32 = 3
    // words, so the stride is 12 bytes and two rows take 24 of the 32 supplied bytes.
    std::size_t stride = ((3u * bpp + 31) / 32) * 4;
    EXPECT_EQ(image.bits, Bytes(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(2 * stride))) << bpp;
    if (bpp <= 8) {
      // Up to 8 bits the palette follows the 40-byte header in image.info, and 4 << bpp is its
      // size: 2^bpp entries of 4 bytes.
      EXPECT_EQ(std::memcmp(image.info.data() + 40, info.colors, 4u << bpp), 0);
    }
  }
}

TEST(BmpFile, RefusesCraftedFiles) {
  using Mutation = std::function<void(Bytes&)>;
  struct Case {
    const char* name;
    Mutation mutate;
    bmp::BmpError expected;
  } cases[] = {
      {"cut in the header", [](Bytes& b) { b.resize(30); }, bmp::BmpError::TooShort},
      {"no signature", [](Bytes& b) { b[1] = 'X'; }, bmp::BmpError::NotBitmap},
      {"odd header size", [](Bytes& b) { Put32(b, 14, 64); }, bmp::BmpError::BadHeaderSize},
      {"header past the end", [](Bytes& b) { Put32(b, 14, 124); }, bmp::BmpError::TooShort},
      {"zero width", [](Bytes& b) { Put32(b, 18, 0); }, bmp::BmpError::BadSize},
      {"negative width", [](Bytes& b) { Put32(b, 18, 0xFFFFFFFFu); }, bmp::BmpError::BadSize},
      {"zero height", [](Bytes& b) { Put32(b, 22, 0); }, bmp::BmpError::BadSize},
      {"most negative height", [](Bytes& b) { Put32(b, 22, 0x80000000u); }, bmp::BmpError::BadSize},
      {"two planes", [](Bytes& b) { Put16(b, 26, 2); }, bmp::BmpError::BadSize},
      {"3 bits", [](Bytes& b) { Put16(b, 28, 3); }, bmp::BmpError::BadDepth},
      {"unknown compression", [](Bytes& b) { Put32(b, 30, 7); }, bmp::BmpError::BadCompression},
      {"RLE8 at 24 bits", [](Bytes& b) { Put32(b, 30, BI_RLE8); }, bmp::BmpError::BadCompression},
      {"huge colour count", [](Bytes& b) { Put16(b, 28, 8); Put32(b, 46, 0x40000000u); }, bmp::BmpError::BadColorTable},
      {"too many colours for 8 bits", [](Bytes& b) { Put16(b, 28, 8); Put32(b, 46, 300); }, bmp::BmpError::BadColorTable},
      {"pixels inside the headers", [](Bytes& b) { Put32(b, 10, 20); }, bmp::BmpError::BadPixelOffset},
      {"pixels past the end", [](Bytes& b) { Put32(b, 10, 1000); }, bmp::BmpError::BadPixelOffset},
      {"pixels cut short", [](Bytes& b) { b.resize(60); }, bmp::BmpError::TruncatedPixels},
      {"huge size", [](Bytes& b) { Put32(b, 18, 0x7FFFFFFF); Put32(b, 22, 0x7FFFFFFF); }, bmp::BmpError::TooLarge},
  };
  for (const auto& c : cases) {
    Bytes file = SmallFile();
    c.mutate(file);
    bmp::BmpImage image;
    EXPECT_EQ(bmp::ParseBmp(file.data(), file.size(), &image), c.expected) << c.name;
    // A refused file must never leave pixel bytes behind in the image.
    EXPECT_TRUE(image.bits.empty()) << c.name;
  }
  // Null data of length 0, with no image to fill, is reported as TooShort.
  EXPECT_EQ(bmp::ParseBmp(nullptr, 0, nullptr), bmp::BmpError::TooShort);
}

// The size limit is that of the largest bitmap a reader builds from a file, a 32-bit one
// of kMaxBitmapBytes (2^25 pixels), at any depth and for any shape; the headers alone
// tell it, so an image within it misses its pixels and one past it is too large.
TEST(BmpFile, ImagesAreHeldToTheLimitOfA32BitBitmapAtAnyDepth) {
  const struct {
    int bits;
    std::uint32_t width;
    std::uint32_t height;
    bmp::BmpError expected;
  } cases[] = {
      {1, 32768, 1024, bmp::BmpError::TruncatedPixels}, {1, 32768, 1025, bmp::BmpError::TooLarge},
      {8, 1024, 32768, bmp::BmpError::TruncatedPixels}, {8, 1024, 32769, bmp::BmpError::TooLarge},
      {24, 1 << 25, 1, bmp::BmpError::TruncatedPixels}, {24, (1 << 25) + 1, 1, bmp::BmpError::TooLarge},
      {32, 32768, 1024, bmp::BmpError::TruncatedPixels}, {32, 32769, 1024, bmp::BmpError::TooLarge},
      {8, 6000, 6000, bmp::BmpError::TooLarge},
  };
  for (const auto& c : cases) {
    // The headers alone, with a table of one colour up to 8 bits.
    Bytes file = SmallFile();
    // 54 bytes is both headers, and the 4 more bytes at up to 8 bits hold the single palette
    // entry; with no pixel bytes, an image within the limit can only end as TruncatedPixels.
    file.resize(c.bits <= 8 ? 58 : 54, 0);
    // Offset 0, unlike the 20 refused above, is not reported as BadPixelOffset, since these cases
    // expect only TruncatedPixels or TooLarge.
    Put32(file, 10, 0);
    Put32(file, 18, c.width);
    Put32(file, 22, c.height);
    Put16(file, 28, static_cast<std::uint16_t>(c.bits));
    Put32(file, 46, c.bits <= 8 ? 1 : 0);
    bmp::BmpImage image;
    EXPECT_EQ(bmp::ParseBmp(file.data(), file.size(), &image), c.expected)
        << c.bits << " bits, " << c.width << " x " << c.height;
  }
}

// The limit itself, as the decoders of other images ask it, with sizes that no bitmap
// header can hold: a product past 64 bits is no small bitmap.
TEST(BmpFile, TheBitmapLimitHoldsForAnySize) {
  // kHuge * kHuge is 2^124, far past 64 bits, so the limit must be judged without forming that
  // product in a 64-bit integer.
  constexpr std::int64_t kHuge = std::int64_t{1} << 62;
  const struct {
    std::int64_t width;
    std::int64_t height;
    bool within;
  } cases[] = {
      {1 << 15, 1 << 10, true}, {1 << 15, (1 << 10) + 1, false}, {1 << 25, 1, true}, {(1 << 25) + 1, 1, false},
      {1, kHuge, false},        {kHuge, 1, false},                {kHuge, kHuge, false}, {0, 1, false},
      {1, -1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::gdi::WithinBitmapLimit(c.width, c.height), c.within) << c.width << " x " << c.height;
  }
}

TEST(BmpFile, AColourCountAboveEightBitsIsNoTable) {
  Bytes file = SmallFile();
  // A count of 200 on a 24-bit file is not read as a table. The header reports 0 colours, and the
  // pixels are taken from offset 54.
  Put32(file, 46, 200);
  bmp::BmpImage image;
  ASSERT_EQ(bmp::ParseBmp(file.data(), file.size(), &image), bmp::BmpError::None);
  EXPECT_EQ(image.Header().biClrUsed, 0u);
  EXPECT_EQ(image.bits, Bytes(file.begin() + 54, file.end()));
  bmp::BmpImage packed;
  // The packed form is the same bytes without the 14-byte file header, and it must give the same
  // pixels.
  ASSERT_EQ(bmp::ParsePackedDib(file.data() + 14, file.size() - 14, &packed), bmp::BmpError::None);
  EXPECT_EQ(packed.bits, image.bits);
}

// Masks held inside a longer header are judged like those after a 40-byte one: each is
// one run of bits within the pixel.
TEST(BmpFile, MasksInsideALongHeaderAreOneRunOfBitsEach) {
  // 0xF800, 0x07E0 and 0x001F are the 5-6-5 layout, each one unbroken run of bits. 0xF00F splits
  // red into two runs, so that file must be refused as BadMasks.
  for (const auto& [red, expected] : {std::pair{0xF800u, bmp::BmpError::None}, {0xF00Fu, bmp::BmpError::BadMasks}}) {
    // The 56-byte header starts at offset 14, so its masks lie inside it at 54, 58 and 62,
    // followed by one 4-byte row of two 16-bit pixels.
    Bytes file(14 + 56 + 4);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<std::uint32_t>(file.size()));
    Put32(file, 14, 56);
    Put32(file, 18, 2);
    Put32(file, 22, 1);
    Put16(file, 26, 1);
    Put16(file, 28, 16);
    Put32(file, 30, BI_BITFIELDS);
    Put32(file, 54, red);
    Put32(file, 58, 0x07E0);
    Put32(file, 62, red == 0xF800u ? 0x001F : 0x0010);
    bmp::BmpImage image;
    EXPECT_EQ(bmp::ParseBmp(file.data(), file.size(), &image), expected) << std::hex << red;
  }
}

// An RLE file around the given run-length data.
Bytes RleFile(int width, int height, int bpp, const Bytes& data) {
  // The header and a palette of 2^bpp four-byte entries come first. The pixel offset is the end of
  // that palette, and the file size is written only once the data has been appended.
  Bytes file(54 + 4 * (1u << bpp));
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 10, static_cast<std::uint32_t>(file.size()));
  Put32(file, 14, 40);
  Put32(file, 18, static_cast<std::uint32_t>(width));
  Put32(file, 22, static_cast<std::uint32_t>(height));
  Put16(file, 26, 1);
  Put16(file, 28, static_cast<std::uint16_t>(bpp));
  Put32(file, 30, bpp == 8 ? BI_RLE8 : BI_RLE4);
  Put32(file, 34, static_cast<std::uint32_t>(data.size()));
  file.insert(file.end(), data.begin(), data.end());
  Put32(file, 2, static_cast<std::uint32_t>(file.size()));
  return file;
}

TEST(BmpFile, DecodesRunLengthPixels) {
  bmp::BmpImage image;
  // Bottom row: a run of two 1s, end of line; top row: an absolute run 2, 3, 4 (with its
  // pad byte) cut at the width of 2; then the end mark.
  Bytes rle8 = RleFile(2, 2, 8, {2, 1, 0, 0, 0, 3, 2, 3, 4, 0, 0, 1});
  ASSERT_EQ(bmp::ParseBmp(rle8.data(), rle8.size(), &image), bmp::BmpError::None);
  EXPECT_EQ(image.Header().biCompression, static_cast<DWORD>(BI_RGB));
  // At width 2 each row pads to 4 bytes, so the bottom row is 1, 1, 0, 0 and the top row is 2, 3,
  // 0, 0.
  EXPECT_EQ(image.bits, (Bytes{1, 1, 0, 0, 2, 3, 0, 0}));
  Bytes rle4 = RleFile(4, 1, 4, {4, 0x12, 0, 1});
  ASSERT_EQ(bmp::ParseBmp(rle4.data(), rle4.size(), &image), bmp::BmpError::None);
  // A run of 4 pixels alternates the nibbles 1 and 2, giving two 0x12 bytes padded to a 4-byte
  // row.
  EXPECT_EQ(image.bits, (Bytes{0x12, 0x12, 0, 0}));
  struct Case {
    const char* name;
    Bytes data;
  } bad[] = {
      {"absolute run past the data", {0, 10, 1, 2}},
      {"delta past the data", {0, 2, 1}},
  };
  for (const auto& c : bad) {
    Bytes file = RleFile(2, 2, 8, c.data);
    EXPECT_EQ(bmp::ParseBmp(file.data(), file.size(), &image), bmp::BmpError::BadRunLength) << c.name;
  }
}

TEST(BmpFile, RunsAndDeltasPastAnEdgeAreCutThere) {
  struct Case {
    const char* name;
    Bytes data;
    Bytes rows;  // 4 x 2 at 8 bits, bottom row first
  } cases[] = {
      {"run past the right edge", {6, 7, 0, 0, 1, 8, 0, 1}, {7, 7, 7, 7, 8, 0, 0, 0}},
      {"delta past the right edge, then a run", {2, 7, 0, 2, 9, 0, 2, 5, 0, 0, 1, 8}, {7, 7, 0, 0, 8, 0, 0, 0}},
      {"absolute run past the right edge", {0, 2, 3, 0, 0, 6, 1, 2, 3, 4, 5, 6, 0, 1}, {0, 0, 0, 1, 0, 0, 0, 0}},
      {"delta past the top ends the image", {3, 7, 0, 2, 0, 200, 2, 9, 0, 1}, {7, 7, 7, 0, 0, 0, 0, 0}},
      {"lines past the top end the image", {0, 0, 0, 0, 0, 0, 2, 9, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Bytes file = RleFile(4, 2, 8, c.data);
    bmp::BmpImage image;
    ASSERT_EQ(bmp::ParseBmp(file.data(), file.size(), &image), bmp::BmpError::None) << c.name;
    EXPECT_EQ(image.bits, c.rows) << c.name;
  }
  // Four bits a pixel: an absolute run of five nibbles on a line of three.
  Bytes rle4 = RleFile(3, 1, 4, {0, 5, 0x12, 0x34, 0x50, 0x00, 0, 1});
  bmp::BmpImage image;
  ASSERT_EQ(bmp::ParseBmp(rle4.data(), rle4.size(), &image), bmp::BmpError::None);
  EXPECT_EQ(image.bits, (Bytes{0x12, 0x30, 0, 0}));
}

// Runs and deltas that add up to more than 2^31 columns within one line: the position
// stays at the edge instead of wrapping round to the left of the pixel buffer, and each
// code costs the same whatever its length.
TEST(BmpFile, EndlessLinesStayInsideTheImage) {
  // (2^31 / 255) + 64 codes of 255 columns each add up to more than 2^31 columns on one line. On a
  // 1-pixel line only the first run's value 1 is written.
  constexpr std::size_t kCodes = (std::size_t{1} << 31) / 255 + 64;
  Bytes runs;
  runs.reserve(2 * kCodes + 2);
  for (std::size_t i = 0; i < kCodes; ++i) runs.insert(runs.end(), {255, static_cast<std::uint8_t>(i % 251 + 1)});
  runs.insert(runs.end(), {0, 1});
  Bytes file = RleFile(1, 1, 8, runs);
  bmp::BmpImage image;
  ASSERT_EQ(bmp::ParseBmp(file.data(), file.size(), &image), bmp::BmpError::None);
  EXPECT_EQ(image.bits, (Bytes{1, 0, 0, 0}));

  Bytes deltas;
  deltas.reserve(4 * kCodes + 6);
  // Each delta moves 255 columns right and 0 up, so the closing run of eight 0xAA bytes lies past
  // the edge and the row stays zero.
  for (std::size_t i = 0; i < kCodes; ++i) deltas.insert(deltas.end(), {0, 2, 255, 0});
  deltas.insert(deltas.end(), {8, 0xAA, 0, 1});
  file = RleFile(8, 1, 8, deltas);
  ASSERT_EQ(bmp::ParseBmp(file.data(), file.size(), &image), bmp::BmpError::None);
  EXPECT_EQ(image.bits, Bytes(8, 0));
}

// Creates a temporary file with the given bytes through mkstemp and removes it when destroyed.
class TempFile {
 public:
  explicit TempFile(const Bytes& content) {
    char name[] = "/tmp/gdi_test_XXXXXX";
    int fd = mkstemp(name);
    m_path = name;
    if (fd >= 0) {
      EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
      close(fd);
    }
  }
  ~TempFile() { std::remove(m_path.c_str()); }
  const char* path() const { return m_path.c_str(); }

 private:
  std::string m_path;
};

Bytes BlackAndWhiteFile() {
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } info{{40, 2, 1, 1, 1, BI_RGB, 4, 0, 0, 0, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  // 0x40 sets the second bit from the top, so pixel 0 takes palette entry 0 (black) and pixel 1
  // takes entry 1 (white).
  const std::uint8_t row[4] = {0x40, 0, 0, 0};  // black, white
  return bmp::EncodeBmp(reinterpret_cast<BITMAPINFO*>(&info), row);
}

int BitsPerPixel(HANDLE bitmap) {
  BITMAP bm{};
  GetObject(bitmap, sizeof bm, &bm);
  return bm.bmBitsPixel;
}

TEST(ImageLoading, FilesBecomeDeviceBitmapsOrSections) {
  TempFile colour(SmallFile());
  TempFile mono(BlackAndWhiteFile());
  // Without LR_CREATEDIBSECTION the 24-bit file loads as a 32-bit bitmap, but the 1-bit file stays
  // at 1 bit; with the flag the section keeps 24 bits.
  HANDLE ddb = LoadImageA(nullptr, colour.path(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  ASSERT_NE(ddb, nullptr);
  EXPECT_EQ(BitsPerPixel(ddb), 32);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ddb);
  // The file stores its bottom row first, so device row 0 holds red and green, and (1, 1) is the
  // white pixel from the bottom row.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  SelectObject(dc, old);
  HANDLE one_bit = LoadImageA(nullptr, mono.path(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  EXPECT_EQ(BitsPerPixel(one_bit), 1);
  HANDLE section = LoadImageA(nullptr, colour.path(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  DIBSECTION ds{};
  ASSERT_EQ(GetObject(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
  // A 4 x 4 request stretches each pixel into a 2 x 2 block, so (1, 1) is still red and (3, 3) is
  // still white.
  HANDLE scaled = LoadImageA(nullptr, colour.path(), IMAGE_BITMAP, 4, 4, LR_LOADFROMFILE);
  BITMAP bm{};
  GetObject(scaled, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 4);
  old = SelectObject(dc, scaled);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 255, 255));
  SelectObject(dc, old);
  for (HANDLE h : {ddb, one_bit, section, scaled}) DeleteObject(h);
  DeleteDC(dc);
}

TEST(ImageLoading, FailuresSayWhy) {
  // Cleared first so the error codes checked below can only come from these loads.
  SetLastError(0);
  EXPECT_EQ(LoadImageA(nullptr, "/nonexistent/deal.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  Bytes crafted = SmallFile();
  // A height of 0x7FFFFFFF puts the image past the size limit, and loading fails with
  // ERROR_INVALID_DATA rather than file-not-found.
  Put32(crafted, 22, 0x7FFFFFFF);
  TempFile bad(crafted);
  EXPECT_EQ(LoadImageA(nullptr, bad.path(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

TEST(ImageLoading, BuiltInResources) {
  using platform::gdi::ResourceKind;
  Bytes file = SmallFile();
  // ID 130 holds a packed DIB, the file without its 14-byte header, and "Logo" holds the whole
  // file. They are found through MAKEINTRESOURCEA, "#130", and "LOGO" in another case.
  platform::gdi::RegisterResource(ResourceKind::Bitmap, 130, Bytes(file.begin() + 14, file.end()));  // packed DIB
  platform::gdi::RegisterResource(ResourceKind::Bitmap, "Logo", file);                                // file image
  HBITMAP by_id = LoadBitmapA(nullptr, MAKEINTRESOURCEA(130));
  HBITMAP by_hash = LoadBitmapA(nullptr, "#130");
  HBITMAP by_name = LoadBitmapA(nullptr, "LOGO");
  EXPECT_NE(by_id, nullptr);
  EXPECT_NE(by_hash, nullptr);
  EXPECT_NE(by_name, nullptr);
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(131)), nullptr);
  // Until an icon loader is set, icons fail even once registered, with ERROR_NOT_SUPPORTED. The
  // loader then receives the kind and the registered 4 bytes, and its handle is returned as is.
  EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(128), IMAGE_ICON, 0, 0, 0), nullptr);
  platform::gdi::RegisterResource(ResourceKind::Icon, 128, Bytes{0, 0, 1, 0});
  EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(128), IMAGE_ICON, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  int seen = 0;
  platform::gdi::SetIconLoader([&](ResourceKind kind, const Bytes& bytes, int, int, UINT) {
    seen = kind == ResourceKind::Icon ? static_cast<int>(bytes.size()) : -1;
    return reinterpret_cast<HANDLE>(0x1234);
  });
  EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(128), IMAGE_ICON, 32, 32, 0), reinterpret_cast<HANDLE>(0x1234));
  EXPECT_EQ(seen, 4);
  // The loader and the resources are reset so later tests start with neither.
  platform::gdi::SetIconLoader(nullptr);
  platform::gdi::ClearResources();
  for (HBITMAP h : {by_id, by_hash, by_name}) DeleteObject(h);
}

}  // namespace
