// .bmp files that other programs wrote, through LoadDIB and back out through SaveDIB: the
// colour table and the pixels are found where the file says, and what is saved is
// exactly the DIB that was loaded.
#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <filesystem>

#include "dib_fixture.h"
#include "platform/afx/afx_debug.h"
#include "platform/gdi/bmp_file.h"
#include "platform/types/winerror.h"
#include "support/scratch_dir.h"

namespace dib_test {
namespace {

using Bytes = std::string;

void Put32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// The file image of a packed DIB: header (40 bytes), `entries` colours, then the rows.
Bytes FileOf(const BITMAPINFOHEADER& header, const std::vector<RGBQUAD>& colours, const Bytes& rows) {
  Bytes info(reinterpret_cast<const char*>(&header), sizeof header);
  info.append(reinterpret_cast<const char*>(colours.data()), colours.size() * sizeof(RGBQUAD));
  std::vector<std::uint8_t> file =
      platform::gdi::bmp::EncodeBmp(reinterpret_cast<const BITMAPINFO*>(info.data()), rows.data());
  return Bytes(file.begin(), file.end());
}

// 2 x 2 at 24 bits, bottom row blue, white; top row red, green.
const Bytes kTrueColourRows("\xFF\0\0\xFF\xFF\xFF\0\0\0\0\xFF\0\xFF\0\0\0", 16);

TEST_F(DibTest, AColourCountAboveEightBitsIsNoTable) {
  test_support::ScratchDir dir;
  // 70 bytes: the used-colour count says 200, but a true-colour DIB has no table.
  const Bytes file = FileOf({40, 2, 2, 1, 24, BI_RGB, 16, 0, 0, 200, 0}, {}, kTrueColourRows);
  ASSERT_EQ(file.size(), 70u);
  test_support::ScratchDir::Write(dir / "wide.bmp", file);

  CDibData dib;
  HBITMAP section = dib.LoadDIB((dir / "wide.bmp").c_str());
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(dib.GetColorCount(), 0u);
  EXPECT_EQ(dib.GetPaletteSize(), 0u);
  EXPECT_EQ(dib.GetBitsOffset(), 40u);
  EXPECT_EQ(dib.GetDibSize(), 56u);
  EXPECT_EQ(dib.GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dib.GetPixel(1, 1), RGB(255, 255, 255));
  ::DeleteObject(section);

  ASSERT_TRUE(dib.SaveDIB((dir / "again.bmp").c_str()));
  EXPECT_EQ(test_support::ScratchDir::Read(dir / "again.bmp"), file);
}

TEST_F(DibTest, LoadingHonoursThePixelOffset) {
  test_support::ScratchDir dir;
  const std::vector<RGBQUAD> colours = {{0, 0, 0, 0}, {0, 0, 255, 0}};
  const Bytes rows("\x01\x00\x00\x00\x00\x01\x00\x00", 8);  // bottom row red, black; top row black, red
  const Bytes plain = FileOf({40, 2, 2, 1, 8, BI_RGB, 8, 0, 0, 2, 0}, colours, rows);
  // The same picture with 16 bytes between the colour table and the pixels.
  Bytes gapped = plain;
  gapped.insert(14 + 40 + 8, Bytes(16, '\x01'));
  Put32(gapped, 2, static_cast<std::uint32_t>(gapped.size()));
  Put32(gapped, 10, 14 + 40 + 8 + 16);
  test_support::ScratchDir::Write(dir / "gapped.bmp", gapped);

  CDibData dib;
  HBITMAP section = dib.LoadDIB((dir / "gapped.bmp").c_str());
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(dib.GetPixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(dib.GetPixel(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(dib.GetPixel(0, 1), RGB(255, 0, 0));
  ::DeleteObject(section);
  ASSERT_TRUE(dib.SaveDIB((dir / "saved.bmp").c_str()));
  EXPECT_EQ(test_support::ScratchDir::Read(dir / "saved.bmp"), plain);

  // An offset inside the headers, or past the end, is no picture.
  for (std::uint32_t offset : {14u + 40u + 4u, 1000u}) {
    Bytes bad = plain;
    Put32(bad, 10, offset);
    test_support::ScratchDir::Write(dir / "bad.bmp", bad);
    CDibData refused;
    EXPECT_EQ(refused.LoadDIB((dir / "bad.bmp").c_str()), nullptr) << offset;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST_F(DibTest, RunLengthFilesLoadDecoded) {
  test_support::ScratchDir dir;
  const std::vector<RGBQUAD> colours = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}};
  struct Case {
    WORD bits;
    DWORD compression;
    Bytes data;
  } cases[] = {
      {8, BI_RLE8, Bytes("\x01\x01\x00\x00\x02\x02\x00\x01", 8)},
      {4, BI_RLE4, Bytes("\x01\x10\x00\x00\x02\x22\x00\x01", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const Bytes file = FileOf({40, 2, 2, 1, c.bits, c.compression, static_cast<DWORD>(c.data.size()), 0, 0, 3, 0},
                              colours, c.data);
    test_support::ScratchDir::Write(dir / "rle.bmp", file);
    CDibData dib;
    HBITMAP section = dib.LoadDIB((dir / "rle.bmp").c_str());
    ASSERT_NE(section, nullptr);
    ::DeleteObject(section);
    EXPECT_EQ(dib.GetCompression(), DWORD{BI_RGB});
    EXPECT_EQ(dib.GetPixel(0, 0), RGB(0, 0, 255));  // top row: two blue
    EXPECT_EQ(dib.GetPixel(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(dib.GetPixel(0, 1), RGB(255, 0, 0));  // bottom row: red, black
    EXPECT_EQ(dib.GetPixel(1, 1), RGB(0, 0, 0));
    ASSERT_TRUE(dib.SaveDIB((dir / "plain.bmp").c_str()));
    CDibData again;
    section = again.LoadDIB((dir / "plain.bmp").c_str());
    ASSERT_NE(section, nullptr);
    ::DeleteObject(section);
    EXPECT_EQ(again.GetPixel(0, 1), RGB(255, 0, 0));
  }
}

// An index past a short colour table has one colour wherever it is looked at: read,
// drawn by the section made of it, converted, and saved and loaded again, plain or
// compressed. The drawing layer fills the table up with black, so black it is.
TEST_F(DibTest, AnIndexPastAShortColourTableIsBlackEverywhere) {
  test_support::ScratchDir dir;
  CDibData dib;
  const std::vector<RGBQUAD> colours = {{0, 0, 255, 0}, {0, 255, 0, 0}};  // red, green
  ASSERT_TRUE(dib.Attach(MakeDib({.width = 2, .height = 1, .bits = 8, .clrUsed = 2, .colours = colours})));
  ASSERT_TRUE(dib.SetPixelValue(0, 0, 5));
  ASSERT_TRUE(dib.SetPixelValue(1, 0, 1));
  EXPECT_EQ(dib.GetPixel(0, 0), RGB(0, 0, 0));

  HBITMAP section = dib.CreateDIBitmap();
  ASSERT_NE(section, nullptr);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, section);
  EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(::GetPixel(dc, 1, 0), RGB(0, 255, 0));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(section);

  for (WORD bits : {4, 24}) {
    std::unique_ptr<CDibData> converted = dib.GetConvertedDIB(bits);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->GetPixel(0, 0), RGB(0, 0, 0)) << bits;
  }
  for (BOOL compress : {FALSE, TRUE}) {
    SCOPED_TRACE(compress);
    const std::string path = dir / "short.bmp";
    ASSERT_TRUE(dib.SaveDIB(path.c_str(), nullptr, compress));
    CDibData again;
    section = again.LoadDIB(path.c_str());
    ASSERT_NE(section, nullptr);
    ::DeleteObject(section);
    EXPECT_EQ(again.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(again.GetPixel(1, 0), RGB(0, 255, 0));
  }
}

// An image size below what the rows take (8 bytes for three rows of 4) does not cut the
// last row off the saved file: it loads again as the same picture.
TEST_F(DibTest, PlainRowsAreSavedWholeWhateverTheImageSizeSays) {
  test_support::ScratchDir dir;
  const Bytes rows("\x80\x00\x00\x00\x00\x00\x00\x00\x00\x08\x00\x00", 12);
  const Bytes file = FileOf({40, 13, 3, 1, 1, BI_RGB, 8, 0, 0, 0, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}, rows);
  test_support::ScratchDir::Write(dir / "short.bmp", file);
  CDibData dib;
  HBITMAP section = dib.LoadDIB((dir / "short.bmp").c_str());
  ASSERT_NE(section, nullptr);
  ::DeleteObject(section);
  EXPECT_EQ(dib.GetDibSize(), 40u + 8u + 12u);
  ASSERT_TRUE(dib.SaveDIB((dir / "saved.bmp").c_str()));
  EXPECT_EQ(test_support::ScratchDir::Read(dir / "saved.bmp"), file);
  CDibData again;
  section = again.LoadDIB((dir / "saved.bmp").c_str());
  ASSERT_NE(section, nullptr);
  ::DeleteObject(section);
  EXPECT_EQ(again.GetPixelValue(12, 0), 1u);  // the top row, stored last
  EXPECT_EQ(again.GetPixelValue(0, 2), 1u);
}

// Eight planes of one bit: readers that take the depth from the bit count and those that
// take planes x bits would disagree, and the section made for it would not match it.
TEST_F(DibTest, FilesOfMoreThanOnePlaneAreRefused) {
  static int assertions;
  assertions = 0;
  platform::afx::SetAssertShower([](const char*, int, const char*) { ++assertions; });
  test_support::ScratchDir dir;
  Bytes file = FileOf({40, 2, 1, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}, Bytes(4, '\x40'));
  const WORD planes = 8;
  std::memcpy(file.data() + 14 + 12, &planes, 2);
  test_support::ScratchDir::Write(dir / "planes.bmp", file);
  CDibData dib;
  EXPECT_EQ(dib.LoadDIB((dir / "planes.bmp").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(assertions, 0);
  platform::afx::SetAssertShower(nullptr);
}

TEST_F(DibTest, SavingNeverReadsPastTheBlock) {
  test_support::ScratchDir dir;
  // A header changed after the attach claims more rows, or more run-length codes, than the
  // block holds.
  const struct {
    const char* name;
    DibLayout layout;
    void (*change)(BITMAPINFOHEADER*);
  } cases[] = {
      {"rows", {.width = 2, .height = 2, .bits = 24}, [](BITMAPINFOHEADER* h) { h->biHeight = 0x1000; }},
      {"codes", {.width = 2, .height = 2, .bits = 8, .compression = BI_RLE8, .sizeImage = 8},
       [](BITMAPINFOHEADER* h) { h->biSizeImage = 0x10000000; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDibData dib;
    ASSERT_TRUE(dib.Attach(MakeDib(c.layout)));
    c.change(dib.GetHeader());
    SetLastError(0);
    EXPECT_FALSE(dib.SaveDIB((dir / "long.bmp").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(std::filesystem::exists(dir / "long.bmp"));
  }
}

// An image size beyond the rows says more than a plain image holds: the rows are saved,
// and the file loads again as the same picture.
TEST_F(DibTest, AnImageSizePastThePlainRowsSavesTheRows) {
  test_support::ScratchDir dir;
  CDibData dib;
  ASSERT_TRUE(dib.Attach(MakeDib({.width = 2, .height = 2, .bits = 24})));
  ASSERT_TRUE(dib.SetPixel(1, 0, RGB(1, 2, 3)));
  dib.GetHeader()->biSizeImage = 0x10000000;
  const std::string path = dir / "long.bmp";
  ASSERT_TRUE(dib.SaveDIB(path.c_str()));
  EXPECT_EQ(test_support::ScratchDir::Read(path).size(), 14u + 40u + 16u);
  CDibData again;
  HBITMAP section = again.LoadDIB(path.c_str());
  ASSERT_NE(section, nullptr);
  ::DeleteObject(section);
  EXPECT_EQ(again.GetPixel(1, 0), RGB(1, 2, 3));
}

// A file far larger than any bitmap: the dump, LoadDIB and LoadImageA all refuse it
// before they read it all (the file is sparse, so it costs no disk).
TEST_F(DibTest, BitmapFileReadersShareOneSizeLimit) {
  test_support::ScratchDir dir;
  const std::string path = dir / "huge.bmp";
  test_support::ScratchDir::Write(path, FileOf({40, 2, 2, 1, 24, BI_RGB, 16, 0, 0, 0, 0}, {}, kTrueColourRows));
  ASSERT_EQ(::truncate(path.c_str(), off_t{200} << 20), 0);

  SetLastError(0);
  CDibData::DumpDibFile(path.c_str(), TRUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OUTOFMEMORY));
  EXPECT_EQ(trace, "");
  CDibData dib;
  EXPECT_EQ(dib.LoadDIB(path.c_str()), nullptr);
  EXPECT_EQ(dib.Detach(), nullptr);
  EXPECT_EQ(::LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

}  // namespace
}  // namespace dib_test
