// Every reader of a .bmp file gives it one verdict, whatever header the file has and
// however large an image it declares: the platform's loader (as a device bitmap and as a
// DIB section), the bitmap class, pictures, the enhanced bitmap and the dump. What they
// take, they show in the same colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dib_fixture.h"
#include "support/bitmap_file_readers.h"
#include "support/scratch_dir.h"

namespace dib_test {
namespace {

using Bytes = std::string;
using test_support::BmpFile;
using test_support::BmpFileSpec;

void ExpectOneVerdict(const std::string& path, bool taken) {
  for (const test_support::BitmapFileReader& reader : test_support::BitmapFileReaders()) {
    EXPECT_EQ(reader.reads(path), taken) << reader.name;
  }
}

// The colours of a 2 x 2 image, top row first, as the bitmap class reads them.
std::vector<COLORREF> ColoursRead(const CDibData& dib) {
  return {dib.GetPixel(0, 0), dib.GetPixel(1, 0), dib.GetPixel(0, 1), dib.GetPixel(1, 1)};
}

// The same as a picture shows them.
std::vector<COLORREF> ColoursShown(const CPicture& picture) {
  std::vector<COLORREF> shown;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      const std::uint32_t p = picture.Pixel(x, y);
      shown.push_back(RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF));
    }
  }
  return shown;
}

// Every image below is red, green on its top row and blue, white on its bottom one; at 16
// bits, with 5 or 6 bits a channel, the drawing layer's full channel is 248 or 252.
const std::vector<COLORREF> kColours = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
const std::vector<COLORREF> k565Colours = {RGB(248, 0, 0), RGB(0, 252, 0), RGB(0, 0, 248), RGB(248, 252, 248)};
const std::vector<RGBQUAD> kTable = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};

// A core header has no count of colours used: its table is full.
std::vector<RGBQUAD> FullTable(std::size_t entries) {
  std::vector<RGBQUAD> table = kTable;
  table.resize(entries, RGBQUAD{});
  return table;
}
const Bytes kTrueColourRows("\xFF\0\0\xFF\xFF\xFF\0\0\0\0\xFF\0\xFF\0\0\0", 16);  // the bottom row first
const Bytes k565Rows("\x1F\x00\xFF\xFF\x00\xF8\xE0\x07", 8);
// Red in the low byte, blue in the third, opaque.
const Bytes kSwappedRows("\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\xFF\x00\xFF\x00\xFF", 16);
constexpr std::array<DWORD, 4> kMasks565 = {0xF800, 0x07E0, 0x001F, 0};
constexpr std::array<DWORD, 4> kSwappedMasks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};

TEST_F(DibTest, EveryHeaderSizeIsReadAlikeByEveryReader) {
  const struct {
    const char* name;
    BmpFileSpec spec;
    std::vector<COLORREF> colours = kColours;
  } cases[] = {
      {"core, 4 bits, 3-byte colours",
       {.header_size = 12, .bits = 4, .colours = FullTable(16), .pixels = Bytes("\x23\0\0\0\x01\0\0\0", 8)}},
      {"core, 24 bits", {.header_size = 12, .pixels = kTrueColourRows}},
      {"40 bytes, 24 bits", {.pixels = kTrueColourRows}},
      {"40 bytes, bit fields after it", {.bits = 16, .compression = BI_BITFIELDS, .masks = kMasks565, .pixels = k565Rows},
       k565Colours},
      {"52 bytes, bit fields inside",
       {.header_size = 52, .bits = 16, .compression = BI_BITFIELDS, .masks = kMasks565, .pixels = k565Rows},
       k565Colours},
      {"56 bytes, swapped bit fields and alpha",
       {.header_size = 56, .bits = 32, .compression = BI_BITFIELDS, .masks = kSwappedMasks, .pixels = kSwappedRows}},
      {"108 bytes, 8 bits from the top",
       {.header_size = 108, .height = -2, .bits = 8, .colors_used = 4, .colours = kTable,
        .pixels = Bytes("\x00\x01\0\0\x02\x03\0\0", 8)}},
      {"124 bytes, 24 bits", {.header_size = 124, .pixels = kTrueColourRows}},
      {"124 bytes, swapped bit fields",
       {.header_size = 124, .bits = 32, .compression = BI_BITFIELDS, .masks = kSwappedMasks, .pixels = kSwappedRows}},
      {"124 bytes, run-length",
       {.header_size = 124, .bits = 8, .compression = BI_RLE8, .size_image = 12, .colors_used = 4, .colours = kTable,
        .pixels = Bytes("\x01\x02\x01\x03\x00\x00\x01\x00\x01\x01\x00\x01", 12)}},
  };
  test_support::ScratchDir dir;
  const std::string path = dir / "header.bmp";
  const std::string saved = dir / "saved.bmp";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir::Write(path, BmpFile(c.spec));
    ExpectOneVerdict(path, true);

    const std::unique_ptr<CPicture> picture = CPicture::FromFile(path.c_str());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(ColoursShown(*picture), c.colours);
    CDibData dib;
    HBITMAP section = dib.LoadDIB(path.c_str());
    ASSERT_NE(section, nullptr);
    ::DeleteObject(section);
    EXPECT_EQ(ColoursRead(dib), c.colours);
    // Saved with the 40-byte header it was converted to, it loads again as the same image.
    ASSERT_TRUE(dib.SaveDIB(saved.c_str()));
    CDibData again;
    section = again.LoadDIB(saved.c_str());
    ASSERT_NE(section, nullptr);
    ::DeleteObject(section);
    EXPECT_EQ(ColoursRead(again), c.colours);
  }

  // A header of a size there is none of is refused by every reader, the dump too.
  test_support::ScratchDir::Write(path, BmpFile({.header_size = 64, .pixels = kTrueColourRows}));
  ExpectOneVerdict(path, false);
}

// A run-length file whose codes end the image at once: a few bytes declare any size.
Bytes EmptyRunLengthFile(LONG width, LONG height) {
  return BmpFile({.width = width, .height = height, .bits = 8, .compression = BI_RLE8, .size_image = 2,
                  .colors_used = 1, .colours = {{0, 0, 0, 0}}, .pixels = Bytes("\x00\x01", 2)});
}

// An 8-bit file's headers alone: they tell its size before any pixel is read, so the
// dump, which shows the rows of any file whose headers the readers take, takes it exactly
// when the size is within the limit (and every other reader misses its rows).
Bytes HeadersAlone(LONG width, LONG height) {
  return BmpFile({.width = width, .height = height, .bits = 8, .colors_used = 1, .colours = {{0, 0, 0, 0}}});
}

// The limit is what the largest thing any reader builds may take: a 32-bit bitmap of
// 128 MiB, 2^25 pixels, whatever the file's depth and however long its sides. (An image
// at the limit costs every reader seconds to build; the readers take it as they take the
// headers alone, by the one calculation.)
TEST_F(DibTest, EveryReaderHoldsFilesToOneSizeLimit) {
  using test_support::BitmapReaderKind;
  enum Verdict { Taken, HeadersOnly, Refused };
  const struct {
    const char* name;
    Bytes file;
    Verdict verdict;
  } cases[] = {
      {"8 bits, 6000 x 6000, run-length", EmptyRunLengthFile(6000, 6000), Refused},
      {"8 bits, 8000 x 8000, run-length", EmptyRunLengthFile(8000, 8000), Refused},
      {"8 bits, 6000 x 6000, the headers alone", HeadersAlone(6000, 6000), Refused},
      {"24 bits, 16385 x 1", BmpFile({.width = 16385, .height = 1, .pixels = Bytes(49156, '\x7F')}), Taken},
      {"2^25 pixels, the headers alone", HeadersAlone(32768, 1024), HeadersOnly},
      {"one row more, the headers alone", HeadersAlone(32768, 1025), Refused},
      {"one row more, run-length", EmptyRunLengthFile(32768, 1025), Refused},
  };
  test_support::ScratchDir dir;
  const std::string path = dir / "large.bmp";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir::Write(path, c.file);
    for (const test_support::BitmapFileReader& reader : test_support::BitmapFileReaders()) {
      const bool takes = c.verdict == Taken || (c.verdict == HeadersOnly && reader.kind == BitmapReaderKind::Dump);
      EXPECT_EQ(reader.reads(path), takes) << reader.name;
    }
  }
}

}  // namespace
}  // namespace dib_test
