// One rule for a DIB in both directions: a block is attached exactly when its file loads,
// every other reader of the file takes it or refuses it alike, and what is attached saves
// as a file that loads again, plain or compressed.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "dib_fixture.h"
#include "support/bitmap_file_readers.h"
#include "support/scratch_dir.h"

namespace dib_test {
namespace {

using Bytes = std::string;

// RLE8 codes of 2 x 2 pixels: a run of two 1s, end of line, two 2s, end of bitmap.
const Bytes kRle8("\x02\x01\x00\x00\x02\x02\x00\x01", 8);
const Bytes kRle4("\x02\x12\x00\x00\x02\x21\x00\x01", 8);
// An absolute run of four pixels whose bytes go past the four the image size declares.
const Bytes kRunPastSize("\x00\x04\x01\x02\x01\x02\x00\x01", 8);
const Bytes kRows(16, '\x01');  // plain rows, enough for 2 x 2 at any depth
// Codes that end in fewer bytes than the rows take: two 1s on the bottom line, then the end.
const Bytes kShortRle8("\x02\x01\x00\x01", 4);
const Bytes kShortRle4("\x02\x12\x00\x01", 4);

enum class Verdict {
  Taken,      // by every reader
  NotDrawn,   // 2 bits a pixel: taken by the bitmap class, which converts it to draw it
  BadPixels,  // the headers are taken but not the pixel data: refused by every reader that
              // judges it, dumped as far as it goes
  Refused,    // by every reader
};

bool Takes(Verdict verdict, test_support::BitmapReaderKind reader) {
  using enum test_support::BitmapReaderKind;
  switch (verdict) {
    case Verdict::Taken: return true;
    case Verdict::NotDrawn: return reader != Drawing;
    case Verdict::BadPixels: return reader == Dump;
    case Verdict::Refused: return false;
  }
  return false;
}

using Masks = std::array<DWORD, 3>;
constexpr Masks kMasks565 = {0xF800, 0x07E0, 0x001F};

struct Block {
  const char* name;
  LONG height;
  WORD bits;
  DWORD compression;
  DWORD sizeImage;
  Bytes pixels;
  Verdict verdict;
  Masks masks = kMasks565;  // for bit fields
};

// A packed DIB two pixels wide: header, masks for bit fields, a full colour table up to
// 8 bits, then the pixel data.
Bytes Packed(const Block& b) {
  const BITMAPINFOHEADER h{40, 2, b.height, 1, b.bits, b.compression, b.sizeImage, 0, 0, 0, 0};
  Bytes out(reinterpret_cast<const char*>(&h), sizeof h);
  if (b.compression == BI_BITFIELDS) out.append(reinterpret_cast<const char*>(b.masks.data()), sizeof b.masks);
  for (int i = 0; b.bits <= 8 && i < 1 << b.bits; ++i) {
    const RGBQUAD c{static_cast<BYTE>(i * 40), static_cast<BYTE>(255 - i * 40), 0x80, 0};
    out.append(reinterpret_cast<const char*>(&c), sizeof c);
  }
  return out + b.pixels;
}

HGLOBAL BlockOf(const Bytes& bytes) {
  HGLOBAL block = DibGlobalAlloc(static_cast<UINT>(bytes.size()));
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// The file holding the block, its pixels right after the colour table (offset 0).
Bytes FileOf(const Bytes& packed) {
  BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(14 + packed.size()), 0, 0, 0};
  return Bytes(reinterpret_cast<const char*>(&fh), sizeof fh) + packed;
}

bool Loads(const std::string& path) {
  CDibData dib;
  HBITMAP section = dib.LoadDIB(path.c_str());
  if (section) ::DeleteObject(section);
  return section != nullptr;
}

// The top-left pixel as the bitmap class reads it and as the drawing layer shows it.
void ExpectOneTopLeftColour(const std::string& path) {
  CDibData dib;
  HBITMAP section = dib.LoadDIB(path.c_str());
  ASSERT_NE(section, nullptr);
  ::DeleteObject(section);
  const std::unique_ptr<CPicture> picture = CPicture::FromFile(path.c_str());
  ASSERT_NE(picture, nullptr);
  const std::uint32_t shown = picture->Pixel(0, 0);
  EXPECT_EQ(dib.GetPixel(0, 0), RGB(shown >> 16 & 0xFF, shown >> 8 & 0xFF, shown & 0xFF));
}

TEST_F(DibTest, ABlockIsAttachedExactlyWhenItsFileLoads) {
  using enum Verdict;
  const Block blocks[] = {
      {"plain 8 bits", 2, 8, BI_RGB, 0, kRows, Taken},
      {"plain 2 bits", -2, 2, BI_RGB, 0, kRows, NotDrawn},
      {"bit fields at 16 bits", 2, 16, BI_BITFIELDS, 0, kRows, Taken},
      {"RLE8", 2, 8, BI_RLE8, 8, kRle8, Taken},
      {"RLE4", 2, 4, BI_RLE4, 8, kRle4, Taken},
      {"height 0", 0, 8, BI_RGB, 0, kRows, Refused},
      {"top-down RLE8", -2, 8, BI_RLE8, 8, kRle8, Refused},
      {"top-down RLE4", -2, 4, BI_RLE4, 8, kRle4, Refused},
      {"RLE8 at 4 bits", 2, 4, BI_RLE8, 8, kRle8, Refused},
      {"RLE8 at 24 bits", 2, 24, BI_RLE8, 8, kRle8, Refused},
      {"RLE4 at 8 bits", 2, 8, BI_RLE4, 8, kRle4, Refused},
      {"bit fields at 1 bit", 2, 1, BI_BITFIELDS, 0, kRows, Refused},
      {"bit fields at 24 bits", 2, 24, BI_BITFIELDS, 0, kRows, Refused},
      {"compression 4", 2, 8, 4, 16, kRows, Refused},
      {"compression 5", 2, 8, 5, 16, kRows, Refused},
      {"compression 6", 2, 32, 6, 0, kRows, Refused},
      {"compression 0xFFFFFFFF", 2, 8, 0xFFFFFFFF, 16, kRows, Refused},
      {"absolute run past the image size", 2, 8, BI_RLE8, 4, kRunPastSize, BadPixels},
      // Plain rows are read whole whatever the image size says beyond them.
      {"image size past the rows", 2, 24, BI_RGB, 4000, kRows, Taken},
      {"rows cut short", 2, 24, BI_RGB, 0, Bytes(12, '\x01'), BadPixels},
      // Run-length codes without an image size are read as far as they go.
      {"RLE8 codes shorter than the rows, no image size", 2, 8, BI_RLE8, 0, kShortRle8, Taken},
      {"RLE4 codes and more bytes, shorter than the rows", 2, 4, BI_RLE4, 0, kShortRle4 + Bytes(2, '\0'), Taken},
      {"RLE8 codes breaking off, no image size", 2, 8, BI_RLE8, 0, Bytes("\x00\x04\x01", 3), BadPixels},
      {"RLE8 image size past the file", 2, 8, BI_RLE8, 100, kRle8, BadPixels},
      // A mask is one run of bits inside the pixel; three zero masks are the defaults.
      {"red mask of two runs", 2, 16, BI_BITFIELDS, 0, kRows, Refused, {0xF00F, 0x07E0, 0x0010}},
      {"blue mask of two runs at 32 bits", 2, 32, BI_BITFIELDS, 0, kRows, Refused, {0xFF0000, 0xFF00, 0x81}},
      {"red mask past the pixel", 2, 16, BI_BITFIELDS, 0, kRows, Refused, {0x1F0000, 0x07E0, 0x001F}},
      {"three zero masks", 2, 16, BI_BITFIELDS, 0, kRows, Taken, {0, 0, 0}},
      {"one zero mask", 2, 16, BI_BITFIELDS, 0, kRows, Taken, {0, 0x07E0, 0x001F}},
      {"overlapping masks", 2, 16, BI_BITFIELDS, 0, kRows, Taken, {0x0FF0, 0x00FF, 0x0F00}},
      {"masks wider than 8 bits", 2, 32, BI_BITFIELDS, 0, kRows, Taken, {0x3FF00000, 0x000FFC00, 0x000003FF}},
      // A pixel of all ones is white, whatever else 0xFFFFFFFF means.
      {"opaque white at 32 bits", 2, 32, BI_RGB, 0, Bytes(16, '\xFF'), Taken},
      {"opaque white in bit fields", 2, 32, BI_BITFIELDS, 0, Bytes(16, '\xFF'), Taken, {0xFF0000, 0xFF00, 0xFF}},
  };
  test_support::ScratchDir dir;
  const std::string path = dir / "block.bmp";
  for (const Block& b : blocks) {
    SCOPED_TRACE(b.name);
    const Bytes packed = Packed(b);
    HGLOBAL block = BlockOf(packed);
    CDibData attached;
    const bool taken = attached.Attach(block);
    if (!taken) DibGlobalFree(block);
    EXPECT_EQ(taken, Takes(b.verdict, test_support::BitmapReaderKind::BitmapClass));
    test_support::ScratchDir::Write(path, FileOf(packed));
    for (const test_support::BitmapFileReader& reader : test_support::BitmapFileReaders()) {
      EXPECT_EQ(reader.reads(path), Takes(b.verdict, reader.kind)) << reader.name;
    }
    if (b.verdict == Taken) ExpectOneTopLeftColour(path);
    if (!taken) continue;
    // Whatever was attached is saved only as a file that loads again.
    for (BOOL compress : {FALSE, TRUE}) {
      const std::string saved = dir / (compress ? "compressed.bmp" : "plain.bmp");
      ASSERT_TRUE(attached.SaveDIB(saved.c_str(), nullptr, compress)) << compress;
      EXPECT_TRUE(Loads(saved)) << compress;
    }
  }
}

// The bytes of attached run-length data are codes: no pixel is read from them or written
// into them, so they stay codes that save and load again as the picture they are.
TEST_F(DibTest, RunLengthCodesAreNoPixelsToAddress) {
  test_support::ScratchDir dir;
  const Bytes packed = Packed({"", 2, 8, BI_RLE8, 8, kRle8, Verdict::Taken});
  CDibData dib;
  ASSERT_TRUE(dib.Attach(BlockOf(packed)));
  EXPECT_EQ(dib.GetPixelValue(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(dib.GetPixel(0, 0), CLR_INVALID);
  EXPECT_FALSE(dib.SetPixelValue(0, 0, 0));
  EXPECT_FALSE(dib.SetPixel(1, 1, RGB(0, 0, 0)));
  EXPECT_EQ(Bytes(reinterpret_cast<const char*>(dib.GetHeader()), packed.size()), packed);
  ASSERT_TRUE(dib.SaveDIB((dir / "codes.bmp").c_str()));
  CDibData again;
  HBITMAP section = again.LoadDIB((dir / "codes.bmp").c_str());
  ASSERT_NE(section, nullptr);
  ::DeleteObject(section);
  EXPECT_EQ(again.GetPixelValue(0, 0), 2u);  // the top row, coded last
  EXPECT_EQ(again.GetPixelValue(1, 1), 1u);
}

// A header changed after the attach to one no reader takes is not saved.
TEST_F(DibTest, AHeaderChangedPastWhatReadersTakeIsNotSaved) {
  test_support::ScratchDir dir;
  for (const auto& [field, value] : {std::pair{"height", 0u}, {"compression", 4u}}) {
    SCOPED_TRACE(field);
    CDibData dib;
    ASSERT_TRUE(dib.Attach(BlockOf(Packed({"", 2, 8, BI_RGB, 0, kRows, Verdict::Taken}))));
    if (std::string(field) == "height") dib.GetHeader()->biHeight = static_cast<LONG>(value);
    else dib.GetHeader()->biCompression = value;
    EXPECT_FALSE(dib.SaveDIB((dir / "changed.bmp").c_str()));
  }
}

}  // namespace
}  // namespace dib_test
