// The lines of a text file read as data: a regular file only, within a bound on a line and
// on the whole file.
#include "platform/kernel/regular_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/diagnostic_capture.h"
#include "support/file_kinds.h"
#include "support/scratch_dir.h"

namespace {

using platform::kernel::ForEachLine;
using platform::kernel::LineBounds;
using test_support::ScratchDir;

// The lines read, joined by '|', or "not read".
std::string Lines(const std::string& path, LineBounds bounds, std::size_t stop_after = 1000) {
  std::string joined;
  std::size_t count = 0;
  const bool read = ForEachLine(path.c_str(), bounds, [&](std::string_view line) {
    joined += (count ? "|" : "") + std::string(line);
    // Returning false from the callback stops ForEachLine; with stop_after 2 the callback returns
    // false after the second line.
    return ++count < stop_after;
  });
  // Any false result from ForEachLine becomes "not read". A file that is read but has no lines
  // gives "".
  return read ? joined : "not read";
}

TEST(RegularLines, LinesAreHandedOnWithinTheirBounds) {
  struct Case {
    const char* what;
    std::string text;
    const char* lines;
    const char* warning;  // after "<path> ", or null
  };
  // With bounds {8, 32}, a line of exactly 8 bytes passes and a 9-byte one is skipped whole with
  // one warning. A '\r' before '\n' stays in the line. A file of exactly 32 bytes (31 newlines
  // plus "x") is read, and 33 bytes is not read at all.
  const Case cases[] = {
      {"lines", "a\nbb\n\nccc\n", "a|bb||ccc", nullptr},
      {"a last line without its newline", "a\r\nbb", "a\r|bb", nullptr},
      {"lines at the bound", "12345678\n1234\n", "12345678|1234", nullptr},
      {"a long line skipped whole", "a\n123456789abc\nb\n", "a|b", "has a line longer than 8 bytes; it is skipped\n"},
      {"a long last line", "a\n123456789", "a", "has a line longer than 8 bytes; it is skipped\n"},
      {"a file at its bound", std::string(31, '\n') + "x", "|||||||||||||||||||||||||||||||x", nullptr},
      {"a file past its bound", std::string(32, '\n') + "x", "not read", "is larger than 32 bytes; not read\n"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "lines.txt";
    ScratchDir::Write(path, c.text);
    // A fresh capture per case, so Count sees only this case's diagnostics. Each warning is
    // prefixed with the path and a space.
    test_support::DiagnosticCapture diagnostics;
    EXPECT_EQ(Lines(path, {8, 32}), c.lines);
    if (c.warning) {
      EXPECT_EQ(diagnostics.Count('W', path + " " + c.warning), 1);
    }
  }
  ScratchDir::Write(dir / "lines.txt", "a\nb\nc\n");
  EXPECT_EQ(Lines(dir / "lines.txt", {8, 32}, 2), "a|b") << "reading stops when asked";
  // A missing file is also "not read".
  EXPECT_EQ(Lines(dir / "none.txt", {8, 32}), "not read");
}

TEST(RegularLines, OnlyRegularFilesAreRead) {
  test_support::ExpectOnlyRegularFilesRead(
      {{"ForEachLine", [](const std::string& path) { return Lines(path, {64, 1024}) != "not read"; }}}, ".list");
}

}  // namespace
