/*
 * Tests reading version information from firmware files. It covers the text after a VERSION:
 * marker and a 32-bit user code spread over bit 2 of bytes 77 to 108 of a core file. It also
 * checks turning both into Version objects, refusing devices and FIFOs, and the hex digit helpers.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "common/firmware/firmware_file.h"
#include "common/firmware/image_conversion.h"
#include "common/log/log.h"
#include "common/version/version.h"
#include "support/scratch_dir.h"
#include "support/log_capture.h"

namespace {

using test_support::ScratchDir;

// One row of the table: the file's content, the expected return value and the text expected in the
// output buffer.
struct VersionText {
  const char* name;
  std::string content;
  BOOL result;
  std::string text;
};

TEST(ExtractVersionString, TakesUpToThirtyOneBytesAfterTheMarker) {
  ScratchDir dir;
  test_support::LogCapture log{test_support::LogCapture::kTraceAsInfo};
  // At most 31 bytes are copied, and the first case is cut to exactly 31. The marker is
  // case-sensitive, and a broken start such as VERSI does not hide a marker that follows.
  const VersionText cases[] = {
      {"version and build time", "xxVERSION:1.30 08.10.06.12:58.15ABCDEFGHIJKLM", TRUE, "1.30 08.10.06.12:58.15ABCDEFGHI"},
      {"cut at a zero byte", std::string("VERSION:1.42\0tail", 17), TRUE, "1.42"},
      {"file ends first", "VERSION:1.4", TRUE, "1.4"},
      {"marker at the very end", "code VERSION:", TRUE, ""},
      {"marker after a broken start", "VERSIVERSION:2.0", TRUE, "2.0"},
      {"marker right after a V", "VVERSION:1.5\n", TRUE, "1.5\n"},
      {"first marker wins", "VERSION:1.1 VERSION:1.2", TRUE, "1.1 VERSION:1.2"},
      {"no marker", "version:1.0", FALSE, ""},
  };
  for (const VersionText& c : cases) {
    std::string path = dir / "code.bin";
    ScratchDir::Write(path, c.content);
    char out[firmware::kVersionTextSize];
    // The buffer is filled with '?' first, so output left without a terminator would show in the
    // comparison.
    std::memset(out, '?', sizeof out);
    EXPECT_EQ(ExtractVersionString(path.c_str(), out), c.result) << c.name;
    EXPECT_EQ(std::string(out), c.text) << c.name;
  }
  // Only the "file ends first" case extracts 1.4, and under kTraceAsInfo its log line is found as
  // an 'I' entry.
  EXPECT_TRUE(log.Has('I', "Extracted :\"1.4\"\n"));

  char untouched[firmware::kVersionTextSize] = "keep";
  // A null or empty path is refused before the buffer is touched.
  EXPECT_FALSE(ExtractVersionString(nullptr, untouched));
  EXPECT_FALSE(ExtractVersionString("", untouched));
  EXPECT_STREQ(untouched, "keep");
  std::string missing = dir / "missing";
  EXPECT_FALSE(ExtractVersionString(missing.c_str(), untouched));
  // A missing file is also refused, but the buffer is emptied first.
  EXPECT_STREQ(untouched, "");
}

TEST(GetCoreFileUserCode, ReadsBitTwoOfBytes77To108) {
  ScratchDir dir;
  std::string path = dir / "core.bin";
  std::string bytes(109, '\0');
  // Bit 2 of byte 77 + k gives bit k of the code. Byte 77 is 0xFB, every bit but bit 2, so bit 0
  // stays clear. Byte 108 is 0x05, which has bit 2, so bit 31 is set. That gives 0x80000200.
  bytes[77 + 9] = 4;                   // bit 9
  bytes[77 + 0] = static_cast<char>(0xFB);  // every bit but bit 2
  bytes[77 + 31] = 0x04 | 0x01;         // bit 31
  ScratchDir::Write(path, bytes);
  DWORD code = 1;
  EXPECT_TRUE(GetCoreFileUserCode(path.c_str(), &code));
  EXPECT_EQ(code, 0x80000200u);

  // A file of 100 bytes: bytes 100 to 108 are past its end and count as set.
  std::string shortFile(100, '\0');
  // Even k from 0 to 22 sets bits 0, 2, ..., 22, giving 0x00555555. Bytes 100 to 108 lie past the
  // end and set bits 23 to 31, giving 0xFF800000.
  for (int k = 0; k < 23; k += 2) shortFile[77 + k] = 4;
  ScratchDir::Write(path, shortFile);
  EXPECT_TRUE(GetCoreFileUserCode(path.c_str(), &code));
  EXPECT_EQ(code, 0xFF800000u | 0x00555555u);

  code = 7;
  // An empty path leaves the code untouched, while a missing file sets it to 0.
  EXPECT_FALSE(GetCoreFileUserCode("", &code));
  EXPECT_EQ(code, 7u);
  std::string missing = dir / "missing";
  EXPECT_FALSE(GetCoreFileUserCode(missing.c_str(), &code));
  EXPECT_EQ(code, 0u);
}

TEST(FileVersions, CoreAndImageFilesAsVersions) {
  ScratchDir dir;
  test_support::LogCapture log{test_support::LogCapture::kTraceAsInfo};
  std::string core = dir / "core.bin";
  std::string bytes(109, '\0');
  bytes[77 + 9] = 4;
  ScratchDir::Write(core, bytes);
  Version version("1.0");
  char text[Version::kTextSize];
  EXPECT_TRUE(GetCoreFileVersion(core.c_str(), &version));
  // The code 0x200 reads as the hexadecimal text "200", and that text becomes the version 200.
  EXPECT_STREQ(version.Format(text), "200");

  // The hexadecimal text of the code is read as decimal parts: a letter ends it.
  EXPECT_TRUE(ParseCoreUserCode(0x20A, &version));
  // The text of 0x20A is "20A", and the letter A ends it at "20". FFFFFFFF has no leading digit
  // and is refused.
  EXPECT_STREQ(version.Format(text), "20");
  EXPECT_FALSE(ParseCoreUserCode(0xFFFFFFFF, &version));

  std::string missing = dir / "missing";
  EXPECT_FALSE(GetCoreFileVersion(missing.c_str(), &version));
  EXPECT_FALSE(version.valid);
  // The expected warning must match the logged text character for character.
  EXPECT_TRUE(log.Has('W', "Illigal version in corefile " + missing + "\n"));

  std::string user = dir / "user.bin";
  ScratchDir::Write(user, "....VERSION:1.30 08.10.06.12:58.15");
  EXPECT_TRUE(GetImageFileVersion(user.c_str(), &version));
  // The version text stops at its space, and the build time after it is read as well, so
  // GetBuildTime is not 0.
  EXPECT_STREQ(version.Format(text), "1.30");
  EXPECT_NE(version.GetBuildTime(), 0);
  ScratchDir::Write(user, "no marker");
  EXPECT_FALSE(GetImageFileVersion(user.c_str(), &version));
  EXPECT_FALSE(version.valid);
}

TEST(FileVersions, DevicesAreNotReadAsFirmwareFiles) {
  LogInit(LogGetState());  // the log takes the platform layer's warnings, as in the program
  test_support::LogCapture log;
  // /dev/zero never ends and never holds the marker: read as a file, the search for it
  // would never return. A FIFO would be waited on.
  ScratchDir dir;
  const std::string fifo = dir / "user.bin";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), fifo}) {
    // The file is refused before any read, and each refusal logs a warning naming the path.
    ASSERT_FALSE(firmware::InputFile(path.c_str()).IsOpen());
    EXPECT_TRUE(log.Has('W', path + " is not a regular file\n")) << path;
  }
  char text[firmware::kVersionTextSize] = "keep";
  EXPECT_FALSE(ExtractVersionString("/dev/zero", text));
  // As with a missing file, the output text is emptied.
  EXPECT_STREQ(text, "");
  Version version("1.0");
  EXPECT_FALSE(GetImageFileVersion("/dev/zero", &version));
  EXPECT_FALSE(GetCoreFileVersion("/dev/zero", &version));
  EXPECT_FALSE(version.valid);
}

TEST(HexDigitValue, DigitsAndOtherCharacters) {
  const std::pair<char, DWORD> cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15}, {'G', 0}, {'\r', 0}, {' ', 0}};
  // Every character that is not a hex digit gives 0, the same as '0'; IsHexDigit is what tells
  // them apart.
  for (auto [c, value] : cases) EXPECT_EQ(HexDigitValue(c), value) << c;
  EXPECT_TRUE(IsHexDigit('b'));
  EXPECT_FALSE(IsHexDigit('g'));
  EXPECT_FALSE(IsHexDigit('\0'));
}

}  // namespace
