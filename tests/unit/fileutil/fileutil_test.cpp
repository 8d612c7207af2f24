/*
 * Tests path and file helpers. It covers splitting a path into name, extension and base name;
 * testing, sizing and comparing files; refusing anything but regular files; cutting a log down to
 * its tail; and the angle between two vectors.
 */
#include "common/fileutil/fileutil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "support/file_kinds.h"
#include "support/scratch_dir.h"

namespace {

using test_support::ScratchDir;

TEST(Paths, StripExtensionAndBaseName) {
  struct Case {
    const char* path;
    const char* stripped;
    const char* extension;
    const char* base;
  };
  // The extension is whatever follows the path's last dot, even inside a folder name, so
  // dir.x\file gives "x\file". StripPath splits at a slash as well as a backslash, yet \file.cpp
  // keeps its leading backslash.
  const Case cases[] = {
      {"c:\\dir\\file.cpp", "file.cpp", "cpp", "file"},
      {"file.cpp", "file.cpp", "cpp", "file"},
      {"\\file.cpp", "\\file.cpp", "cpp", "\\file"},
      {"a/b", "b", "", "b"},
      {"dir.x\\file", "file", "x\\file", "file"},
      {"c:\\dir\\deal.file.bri", "deal.file.bri", "bri", "deal.file"},
      {"dir\\", "", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(StripPath(c.path), c.stripped);
    EXPECT_STREQ(GetFileExtension(c.path), c.extension);
    // GetFileBaseName writes into this buffer and returns it; 64 bytes fit every case.
    char base[64];
    EXPECT_STREQ(GetFileBaseName(c.path, base), c.base);
  }
}

TEST(Files, ExistsAndSize) {
  ScratchDir dir;
  ScratchDir::Write(dir / "deal.bri", std::string(1234, 'x'));
  EXPECT_EQ(FileExists((dir / "deal.bri").c_str()), 1);
  EXPECT_EQ(FileExists((dir / "none").c_str()), 0);
  EXPECT_EQ(FileExists(dir.Path().c_str()), 0) << "a directory is not a file";
  EXPECT_EQ(GetFileSizeByName((dir / "deal.bri").c_str()), 1234u);
  // A missing file reports size 0, the same as an empty file.
  EXPECT_EQ(GetFileSizeByName((dir / "none").c_str()), 0u);
}

TEST(Files, Compare) {
  ScratchDir dir;
  ScratchDir::Write(dir / "a", "same bytes");
  ScratchDir::Write(dir / "b", "same bytes");
  ScratchDir::Write(dir / "c", "same bytez");
  ScratchDir::Write(dir / "d", "shorter");
  // CompareFiles gives 1 only for equal contents. Different bytes, different lengths or a missing
  // file all give 0.
  EXPECT_EQ(CompareFiles((dir / "a").c_str(), (dir / "b").c_str()), 1);
  EXPECT_EQ(CompareFiles((dir / "a").c_str(), (dir / "c").c_str()), 0);
  EXPECT_EQ(CompareFiles((dir / "a").c_str(), (dir / "d").c_str()), 0);
  EXPECT_EQ(CompareFiles((dir / "a").c_str(), (dir / "none").c_str()), 0);
}

// The file tests, measures and reads take regular files only: a FIFO, a folder or a
// device is refused at once with its warning, and a device is never opened.
TEST(Files, OnlyRegularFilesAreTestedMeasuredOrRead) {
  // Each reader is turned into true when it got something from the path. For GetFileSizeByName, a
  // size of 0 counts as nothing read.
  const std::vector<test_support::FileReader> readers = {
      {"FileExists", [](const std::string& path) { return FileExists(path.c_str()) != 0; }},
      {"GetFileSizeByName", [](const std::string& path) { return GetFileSizeByName(path.c_str()) != 0; }},
      {"ReadWholeFile",
       [](const std::string& path) {
         std::vector<BYTE> bytes;
         return ReadWholeFile(path.c_str(), FILE_SHARE_READ, &bytes);
       }},
      {"CompareFiles", [](const std::string& path) { return CompareFiles(path.c_str(), path.c_str()) != 0; }},
  };
  test_support::ExpectOnlyRegularFilesRead(readers, ".bri");
}

// With a limit of 100, a file of 101 bytes is cut to its last 75. A file of exactly 100 is not
// over the limit and stays whole. Every case returns 1.
TEST(Files, TrimToTail) {
  struct Case {
    size_t size;
    DWORD keep;
    int result;
    size_t size_after;
  };
  const Case cases[] = {
      {101, 75, 1, 75},
      {100, 75, 1, 100},
      {150, 500, 1, 150},  // more to keep than the file holds: the whole file stays
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string content;
    for (size_t i = 0; i < c.size; ++i) content += static_cast<char>('a' + i % 26);
    ScratchDir::Write(dir / "log.txt", content);
    EXPECT_EQ(TrimFileToTail((dir / "log.txt").c_str(), 100, c.keep), c.result);
    // What stays is the end of the old content, in its original order.
    EXPECT_EQ(ScratchDir::Read(dir / "log.txt"), content.substr(content.size() - c.size_after));
  }
  EXPECT_EQ(TrimFileToTail((dir / "missing.txt").c_str(), 100, 75), 0);

  // The log's name standing for another file: that file is neither cut nor rewritten.
  const std::string content(150, 'x');
  ScratchDir::Write(dir / "elsewhere.txt", content);
  // Trimming through a symbolic link returns 0 and leaves the target's 150 bytes as they were.
  ASSERT_EQ(::symlink((dir / "elsewhere.txt").c_str(), (dir / "link.txt").c_str()), 0);
  EXPECT_EQ(TrimFileToTail((dir / "link.txt").c_str(), 100, 75), 0);
  EXPECT_EQ(ScratchDir::Read(dir / "elsewhere.txt"), content);
}

TEST(Geometry, VectorAngle) {
  struct Case {
    double x1, y1, x2, y2, degrees;
  };
  // The angle runs counter-clockwise from the first vector, in 0 to 360, so (1, 0) to (0, -1) is
  // near 270. The values are not exact right angles, and the tolerance of 1e-4 pins them. A zero
  // first vector gives 0.
  const Case cases[] = {
      {1, 0, 0, 1, 90.00008},   {1, 0, 0, -1, 269.99992}, {1, 0, 1, 0, 0},
      {2, 2, 5, 5, 0},          {1, 0, -3, 0, 180.00015}, {0, 0, 1, 0, 0},  // no angle to a zero vector
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(VectorAngle(c.x1, c.y1, c.x2, c.y2), c.degrees, 1e-4) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

}  // namespace
