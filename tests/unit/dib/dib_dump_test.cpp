/*
 * Writes a bitmap file to a scratch directory, calls DumpDibFile on it, and matches the text the
 * fixture captures from the debug output. TRUE asks for a full dump including the pixel bytes, and
 * FALSE for a partial one without them. Files with a gap before the pixels, a refused header, a
 * cut-off end or no file at all show where the dump starts, skips and stops.
 */
#include <gmock/gmock.h>

#include "dib_fixture.h"
#include "support/scratch_dir.h"

namespace dib_test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// A 2 x 2 file at 8 bits with a two-colour table.
std::string SmallBmp() {
  BITMAPFILEHEADER f{};
  f.bfType = 0x4D42;
  // The pixels start after the 14-byte file header, the 40-byte info header and two 4-byte
  // colours.
  f.bfOffBits = 14 + 40 + 8;
  // Two rows of two 8-bit pixels, each padded to 4 bytes, add 8 bytes.
  f.bfSize = f.bfOffBits + 8;
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = 2;
  h.biHeight = 2;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biClrUsed = 2;
  const RGBQUAD colours[2] = {{0x10, 0x20, 0x30, 0}, {0xA0, 0xB0, 0xC0, 0}};
  // Bottom row 0, 1 and top row 1, 0, each followed by two pad bytes.
  const BYTE pixels[8] = {0, 1, 0, 0, 1, 0, 0, 0};
  std::string file(reinterpret_cast<const char*>(&f), sizeof f);
  file.append(reinterpret_cast<const char*>(&h), sizeof h);
  file.append(reinterpret_cast<const char*>(colours), sizeof colours);
  file.append(reinterpret_cast<const char*>(pixels), sizeof pixels);
  return file;
}

TEST_F(DibTest, FullDumpListsHeadersColoursAndPixels) {
  test_support::ScratchDir dir;
  const std::string path = dir / "small.bmp";
  test_support::ScratchDir::Write(path, SmallBmp());
  CDibData::DumpDibFile(path.c_str(), TRUE);
  EXPECT_THAT(trace, StartsWith("\nSTART DIB FILE DUMP\n\nBITMAPFILEHEADER:\n{\n bfType      = 4D42\n"));
  // Entries print red, green, blue, so the stored {0x10, 0x20, 0x30} shows as 30, 20, 10.
  EXPECT_THAT(trace, HasSubstr("\nCOLOR TABLE\n{\n 000) 30, 20, 10\n 001) C0, B0, A0\n};\n"));
  EXPECT_THAT(trace, HasSubstr("\nPIXEL BITS\n{\n 00 01 00 00 01 00 00 00\n};\n"));
  EXPECT_THAT(trace, EndsWith("\nEND DIB FILE DUMP\n\n"));

  trace.clear();
  CDibData::DumpDibFile(path.c_str(), FALSE);
  EXPECT_THAT(trace, HasSubstr("START PARTIAL DIB FILE DUMP"));
  EXPECT_THAT(trace, Not(HasSubstr("PIXEL BITS")));
}

TEST_F(DibTest, DumpsFindThePixelsAtTheFilesOffset) {
  test_support::ScratchDir dir;
  std::string bmp = SmallBmp();
  // Four 0xEE bytes go in front of the pixels, and bfOffBits at file offset 10 is moved past them,
  // so a dump that ignored the offset would print EE.
  bmp.insert(14 + 40 + 8, std::string(4, '\xEE'));
  const DWORD offset = 14 + 40 + 8 + 4;
  std::memcpy(bmp.data() + 10, &offset, 4);
  test_support::ScratchDir::Write(dir / "gapped.bmp", bmp);
  CDibData::DumpDibFile((dir / "gapped.bmp").c_str(), TRUE);
  EXPECT_THAT(trace, HasSubstr("\nPIXEL BITS\n{\n 00 01 00 00 01 00 00 00\n};\n"));
  EXPECT_THAT(trace, Not(HasSubstr("EE")));

  // What no reader takes is not dumped past its file header: 300 colours at 8 bits.
  trace.clear();
  bmp = SmallBmp();
  const DWORD colours = 300;
  // biClrUsed sits 32 bytes into the info header; 300 exceeds the 256 colours that 8 bits allow.
  std::memcpy(bmp.data() + 14 + 32, &colours, 4);
  test_support::ScratchDir::Write(dir / "refused.bmp", bmp);
  CDibData::DumpDibFile((dir / "refused.bmp").c_str(), TRUE);
  EXPECT_THAT(trace, HasSubstr("BITMAPFILEHEADER"));
  EXPECT_THAT(trace, Not(HasSubstr("COLOR TABLE")));
  EXPECT_THAT(trace, Not(HasSubstr("PIXEL BITS")));
}

TEST_F(DibTest, DumpsStopAtTheEndOfATruncatedOrLyingFile) {
  test_support::ScratchDir dir;
  std::string bmp = SmallBmp();
  // The header claims 200 colours and a large image; the file ends after 3 colours' worth.
  BITMAPINFOHEADER h;
  std::memcpy(&h, bmp.data() + 14, sizeof h);
  h.biClrUsed = 200;
  h.biSizeImage = 0x7FFFFFFF;
  std::memcpy(bmp.data() + 14, &h, sizeof h);
  // The file keeps only 12 bytes after the headers, so entries 000 to 002 are dumped and 003 is
  // not.
  bmp.resize(14 + 40 + 12);
  test_support::ScratchDir::Write(dir / "lying.bmp", bmp);
  CDibData::DumpDibFile((dir / "lying.bmp").c_str(), TRUE);
  EXPECT_THAT(trace, HasSubstr(" 002) "));
  EXPECT_THAT(trace, Not(HasSubstr(" 003) ")));

  trace.clear();
  // 30 bytes end inside the info header, so nothing is dumped.
  test_support::ScratchDir::Write(dir / "short.bmp", SmallBmp().substr(0, 30));
  CDibData::DumpDibFile((dir / "short.bmp").c_str(), TRUE);
  EXPECT_EQ(trace, "");

  CDibData::DumpDibFile((dir / "missing.bmp").c_str(), TRUE);
  EXPECT_EQ(trace, "\nDumpDibFile() : CFileException\n\n");
}

}  // namespace
}  // namespace dib_test
