// One rule for a DIB in both directions: a block is attached exactly when its file loads,
// and what is attached saves as a file that loads again, plain or compressed.
#include <gtest/gtest.h>

#include <string>

#include "dib_fixture.h"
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

struct Block {
  const char* name;
  LONG height;
  WORD bits;
  DWORD compression;
  DWORD sizeImage;
  Bytes pixels;
  bool readable;
};

// A packed DIB two pixels wide: header, masks for bit fields, a full colour table up to
// 8 bits, then the pixel data.
Bytes Packed(const Block& b) {
  const BITMAPINFOHEADER h{40, 2, b.height, 1, b.bits, b.compression, b.sizeImage, 0, 0, 0, 0};
  Bytes out(reinterpret_cast<const char*>(&h), sizeof h);
  if (b.compression == BI_BITFIELDS) {
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    out.append(reinterpret_cast<const char*>(masks), sizeof masks);
  }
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

TEST_F(DibTest, ABlockIsAttachedExactlyWhenItsFileLoads) {
  const Block blocks[] = {
      {"plain 8 bits", 2, 8, BI_RGB, 0, kRows, true},
      {"plain 2 bits", -2, 2, BI_RGB, 0, kRows, true},
      {"bit fields at 16 bits", 2, 16, BI_BITFIELDS, 0, kRows, true},
      {"RLE8", 2, 8, BI_RLE8, 8, kRle8, true},
      {"RLE4", 2, 4, BI_RLE4, 8, kRle4, true},
      {"height 0", 0, 8, BI_RGB, 0, kRows, false},
      {"top-down RLE8", -2, 8, BI_RLE8, 8, kRle8, false},
      {"top-down RLE4", -2, 4, BI_RLE4, 8, kRle4, false},
      {"RLE8 at 4 bits", 2, 4, BI_RLE8, 8, kRle8, false},
      {"RLE8 at 24 bits", 2, 24, BI_RLE8, 8, kRle8, false},
      {"RLE4 at 8 bits", 2, 8, BI_RLE4, 8, kRle4, false},
      {"bit fields at 1 bit", 2, 1, BI_BITFIELDS, 0, kRows, false},
      {"bit fields at 24 bits", 2, 24, BI_BITFIELDS, 0, kRows, false},
      {"compression 4", 2, 8, 4, 16, kRows, false},
      {"compression 5", 2, 8, 5, 16, kRows, false},
      {"compression 6", 2, 32, 6, 0, kRows, false},
      {"compression 0xFFFFFFFF", 2, 8, 0xFFFFFFFF, 16, kRows, false},
      {"absolute run past the image size", 2, 8, BI_RLE8, 4, kRunPastSize, false},
  };
  test_support::ScratchDir dir;
  for (const Block& b : blocks) {
    SCOPED_TRACE(b.name);
    const Bytes packed = Packed(b);
    HGLOBAL block = BlockOf(packed);
    CDibData attached;
    const bool taken = attached.Attach(block);
    if (!taken) DibGlobalFree(block);
    test_support::ScratchDir::Write(dir / "block.bmp", FileOf(packed));
    EXPECT_EQ(taken, Loads(dir / "block.bmp"));
    EXPECT_EQ(taken, b.readable);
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
  const Bytes packed = Packed({"", 2, 8, BI_RLE8, 8, kRle8, true});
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
    ASSERT_TRUE(dib.Attach(BlockOf(Packed({"", 2, 8, BI_RGB, 0, kRows, true}))));
    if (std::string(field) == "height") dib.GetHeader()->biHeight = static_cast<LONG>(value);
    else dib.GetHeader()->biCompression = value;
    EXPECT_FALSE(dib.SaveDIB((dir / "changed.bmp").c_str()));
  }
}

}  // namespace
}  // namespace dib_test
