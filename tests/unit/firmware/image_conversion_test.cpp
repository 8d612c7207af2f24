/*
 * Tests turning firmware sources into image files. Legacy hex text and raw user code become an
 * 88-byte header followed by the code. Core files become a 256-byte header followed by RLE-packed
 * data padded with 0xFF to whole 256-byte blocks. The tests check header fields, block counts,
 * size limits, damaged or missing input, destinations that can't be written and exclusive
 * creation.
 */
#include "common/firmware/image_conversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/firmware/rle_codecs.h"
#include "support/scratch_dir.h"
#include "support/log_capture.h"

namespace {

using test_support::ScratchDir;
using firmware::ImageCreation;

// Reads a little-endian 32-bit value at the given offset. For example, bytes 01 02 03 04 give
// 0x04030201. at() throws on a short image, so a missing field fails the test instead of reading
// past the data.
DWORD Le32(const std::string& bytes, std::size_t at) {
  DWORD v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<BYTE>(bytes.at(at + i));
  return v;
}

std::string Le32Text(DWORD v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
  return out;
}

class ImageConversion : public ::testing::Test {
 protected:
  // Writes the bytes under the given name, "source" by default, and returns the path. Tests that
  // need several sources give them different names.
  std::string Source(const std::string& bytes, const std::string& name = "source") {
    std::string path = dir / name;
    ScratchDir::Write(path, bytes);
    return path;
  }
  bool ImageExists() const { return std::filesystem::exists(image); }

  ScratchDir dir;
  // Members are initialised in declaration order, so dir must stay above image, whose path is
  // built from it.
  std::string image = dir / "image.bin";
  test_support::LogCapture log{test_support::LogCapture::kTraceAsInfo};
};

TEST_F(ImageConversion, LegacyTextBecomesTheUserCodeImage) {
  // The words 1234 and ABCD are stored little-endian after the 88-byte header, giving 92 bytes.
  // Offset 8 holds the block count 1, offset 56 the CRC 0x1BE and offset 60 the code size 4.
  EXPECT_EQ(ConvertNios1Image(Source("@0\n1234 ABCD \n").c_str(), image.c_str()), 92u);
  std::string expected = Le32Text(0x12345678) + std::string(4, '\0') + Le32Text(1) + Le32Text(0x200000) +
                         std::string(40, '\0') + Le32Text(0x1BE) + Le32Text(4) + std::string(24, '\0') +
                         "\x34\x12\xCD\xAB";
  EXPECT_EQ(ScratchDir::Read(image), expected);
  EXPECT_TRUE(log.Has('I', "CRC is 1BE\n")) << log.Dump();
  EXPECT_TRUE(log.Has('I', "Read 3 lines -> into 4 bytes\n")) << log.Dump();
}

TEST_F(ImageConversion, LegacyTextWithoutLineEndsAfterWordsIsRead) {
  // The last word has no line end and is still read, so three words give 6 bytes and 94 in all.
  EXPECT_EQ(ConvertNios1Image(Source("@100\n0001 0002 \n0003 ").c_str(), image.c_str()), 94u);
  EXPECT_EQ(ScratchDir::Read(image).substr(88), std::string("\x01\x00\x02\x00\x03\x00", 6));
}

struct BadText {
  const char* name;
  std::string text;
  std::string warning;
};

TEST_F(ImageConversion, DamagedLegacyTextIsRejected) {
  const BadText cases[] = {
      {"five digits in a row", "@0\n1234 \n12345 \n", "Error expected space in line 3\n"},
      {"a letter that is no digit", "@0\n1234 12G4 \n", "Error expected hex digit in line 2\n"},
      {"CR LF line ends", "@0\r\n1234 \r\n5678 \r\n", "Error expected hex digit in line 2\n"},
      {"text ends inside a word", "@0\n1234 12", "Error expected hex digit in line 2\n"},
      {"a zero byte inside the text", std::string("@0\n1234 \0\0\0\0 \n", 15), "Error expected hex digit in line 2\n"},
      {"no line feed at all", "@0 1234 ", "Error no line feed in " + (dir / "source") + "\n"},
  };
  // Every rejection logs the warning naming the line and leaves no image file.
  for (const BadText& c : cases) {
    log.Reset();
    EXPECT_EQ(ConvertNios1Image(Source(c.text).c_str(), image.c_str()), 0u) << c.name;
    EXPECT_TRUE(log.Has('W', c.warning)) << c.name << "\n" << log.Dump();
    EXPECT_FALSE(ImageExists()) << c.name;
  }
  // None of the refusals is logged as critical.
  EXPECT_EQ(log.Criticals(), 0);
}

TEST_F(ImageConversion, MissingSourceOrUnwritableImageFails) {
  std::string missing = dir / "missing.dat";
  // Each converter logs its own warning text for a source that can't be opened.
  EXPECT_EQ(ConvertNios1Image(missing.c_str(), image.c_str()), 0u);
  EXPECT_TRUE(log.Has('W', "Error opening " + missing + " \n"));
  EXPECT_EQ(ConvertNios2Image(missing.c_str(), image.c_str()), 0u);
  EXPECT_FALSE(ConvertCoreImage(missing.c_str(), image.c_str(), 0));
  EXPECT_TRUE(log.Has('W', "Could not open sourcefile " + missing + "\n"));

  std::string nowhere = dir / "no/such/folder/image.bin";
  // The destination's folder does not exist, so it can't be opened and nothing is written.
  EXPECT_EQ(ConvertNios2Image(Source("abc").c_str(), nowhere.c_str()), 0u);
  EXPECT_TRUE(log.Has('W', "Could not open destfile " + nowhere + "\n"));
}

TEST_F(ImageConversion, RawUserCodeUpToTheImageAreaConverts) {
  std::string full = Source(std::string(firmware::kUserCodeImageMax, '\x01'), "full.bin");
  EXPECT_EQ(ConvertNios2Image(full.c_str(), image.c_str()), firmware::kUserCodeImageMax + 88);
  std::string bytes = ScratchDir::Read(image);
  // At the largest size, the offsets 56 and 60 both hold the code size.
  EXPECT_EQ(Le32(bytes, 8), 769u);
  EXPECT_EQ(Le32(bytes, 56), firmware::kUserCodeImageMax);
  EXPECT_EQ(Le32(bytes, 60), firmware::kUserCodeImageMax);

  std::filesystem::remove(image);
  // One byte over the image area is refused, and no image file is left.
  std::string tooLarge = Source(std::string(firmware::kUserCodeImageMax + 1, '\x01'), "large.bin");
  EXPECT_EQ(ConvertNios2Image(tooLarge.c_str(), image.c_str()), 0u);
  EXPECT_TRUE(log.Has('W', "Buffer is to small for file " + tooLarge + "\n"));
  EXPECT_FALSE(ImageExists());
}

// The block count covers the 32-byte block header with the image: (n + 32) / 4096 + 1.
TEST_F(ImageConversion, UserCodeBlockCountCountsTheBlockHeader) {
  // (4063 + 32) / 4096 + 1 = 1, while (4064 + 32) / 4096 + 1 = 2; 8160 is the next step, to 3.
  const std::pair<DWORD, DWORD> cases[] = {{1, 1},    {4063, 1}, {4064, 2}, {4095, 2},
                                           {4096, 2}, {8159, 2}, {8160, 3}, {8191, 3}};
  for (auto [n, blocks] : cases) {
    std::string source = Source(std::string(n, '\x01'), "code" + std::to_string(n) + ".bin");
    ASSERT_EQ(ConvertNios2Image(source.c_str(), image.c_str()), n + 88) << n;
    EXPECT_EQ(Le32(ScratchDir::Read(image), 8), blocks) << n;
  }
}

TEST_F(ImageConversion, CoreFileOfHeaderOnlyGivesOneBlockOfFill) {
  // The source is only its 44-byte header, so nothing is packed. The file is the 256-byte header
  // plus one block of 0xFF fill. The third argument, 1, appears at offset 12.
  EXPECT_TRUE(ConvertCoreImage(Source(std::string(44, 'x')).c_str(), image.c_str(), 1));
  std::string bytes = ScratchDir::Read(image);
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_EQ(Le32(bytes, 0), 0x11114242u);
  EXPECT_EQ(Le32(bytes, 4), 0u);
  EXPECT_EQ(Le32(bytes, 8), 0u);
  EXPECT_EQ(Le32(bytes, 12), 1u);
  EXPECT_EQ(bytes.substr(16, 240), std::string(240, '\0'));
  EXPECT_EQ(bytes.substr(256), std::string(256, '\xFF'));
  // The fill's sum, 256 x 0xFF = 0xFF00, is the reported checksum.
  EXPECT_TRUE(log.Has('I', "Overall checksum is 0000FF00\n")) << log.Dump();
}

TEST_F(ImageConversion, CoreImageUnpacksToTheRawBytes) {
  std::string raw;
  for (int i = 0; i < 3000; ++i) raw += static_cast<char>(i % 7 == 0 ? 0 : (i / 50) % 3 + 1);
  raw += std::string(5000, '\0') + std::string(300, '\x5A');
  // The first 44 bytes of the source are skipped as its header. Offset 4 holds the packed size,
  // offset 8 the raw size and offset 20 the sum of the raw bytes.
  EXPECT_TRUE(ConvertCoreImage(Source(std::string(44, 'h') + raw).c_str(), image.c_str(), 0));
  std::string bytes = ScratchDir::Read(image);
  DWORD packed = Le32(bytes, 4);
  EXPECT_EQ(Le32(bytes, 8), raw.size());
  EXPECT_EQ(Le32(bytes, 12), 0u);
  DWORD sum = 0;
  for (char c : raw) sum += static_cast<BYTE>(c);
  EXPECT_EQ(Le32(bytes, 20), sum);
  // The image always ends with at least one byte of 0xFF fill. Whole 256-byte blocks follow the
  // 256-byte header.
  EXPECT_EQ(bytes.size(), 256 + (packed / 256 + 1) * 256);

  std::string restored(raw.size(), '\0');
  // Unpacking the data after the header must give back the raw bytes exactly.
  DWORD n = RleDecode2(reinterpret_cast<const BYTE*>(bytes.data() + 256), reinterpret_cast<BYTE*>(restored.data()),
                       packed, static_cast<DWORD>(restored.size()));
  EXPECT_EQ(n, raw.size());
  EXPECT_EQ(restored, raw);
  EXPECT_EQ(bytes.substr(256 + packed), std::string(bytes.size() - 256 - packed, '\xFF'));
}

TEST_F(ImageConversion, PackedSizeOnABlockBoundaryGetsAWholeFillBlock) {
  std::string raw;
  // 254 distinct bytes pack to exactly 256, so 256 / 256 + 1 = 2 blocks follow the header: 768
  // bytes, the last block all fill.
  for (int i = 1; i <= 254; ++i) raw += static_cast<char>(i);  // two literal groups: 256 packed bytes
  EXPECT_TRUE(ConvertCoreImage(Source(std::string(44, 'h') + raw).c_str(), image.c_str(), 0));
  std::string bytes = ScratchDir::Read(image);
  EXPECT_EQ(Le32(bytes, 4), 256u);
  ASSERT_EQ(bytes.size(), 768u);
  EXPECT_EQ(bytes.substr(512), std::string(256, '\xFF'));
}

TEST_F(ImageConversion, CoreFileBeyondTheBuffersIsRefused) {
  // One byte more than kCoreRawMax after the 44-byte header is refused.
  std::string tooLarge = Source(std::string(44 + firmware::kCoreRawMax + 1, '\x11'), "core.bin");
  EXPECT_FALSE(ConvertCoreImage(tooLarge.c_str(), image.c_str(), 0));
  EXPECT_TRUE(log.Has('W', "Buffer is to small for file " + tooLarge + "\n"));

  // Bytes that pack to more than they were.
  std::string noisy(44, 'h');
  // Alternating bytes that pack to more than their raw size are refused with the same warning, and
  // no image is left.
  for (DWORD i = 0; i < firmware::kCoreRawMax; ++i) noisy += static_cast<char>(i % 2 ? 0x41 : (i / 2) % 200 + 1);
  std::string incompressible = Source(noisy, "noisy.bin");
  log.Reset();
  EXPECT_FALSE(ConvertCoreImage(incompressible.c_str(), image.c_str(), 0));
  EXPECT_TRUE(log.Has('W', "Buffer is to small for file " + incompressible + "\n")) << log.Dump();
  EXPECT_FALSE(ImageExists());
  EXPECT_EQ(log.Criticals(), 0);
}

TEST_F(ImageConversion, ExclusiveCreationNeverWritesThroughAnExistingName) {
  std::string source = Source("raw user code");
  ScratchDir::Write(image, "planted");
  // With exclusive creation, an existing file is never replaced.
  EXPECT_EQ(ConvertNios2Image(source.c_str(), image.c_str(), ImageCreation::Exclusive), 0u);
  EXPECT_EQ(ScratchDir::Read(image), "planted");

  std::string target = dir / "target";
  ScratchDir::Write(target, "keep");
  std::string link = dir / "link.bin";
  std::filesystem::create_symlink(target, link);
  // The symbolic link is not followed, and its target keeps its content.
  EXPECT_FALSE(ConvertCoreImage(Source(std::string(50, 'c'), "core").c_str(), link.c_str(), 0, ImageCreation::Exclusive));
  EXPECT_EQ(ScratchDir::Read(target), "keep");

  // Without the flag, the planted file is replaced: 88 header bytes plus the 13 bytes of "raw user
  // code".
  EXPECT_EQ(ConvertNios2Image(source.c_str(), image.c_str()), 88u + 13u);  // replacing is the default
}

}  // namespace
