// Image files are read whole in one pass, without a length measured beforehand, up to the
// one limit every reader shares; only regular files are read, and anything else under the
// name is refused at once with a warning entry.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/gdi/image_file.h"
#include "support/diagnostic_capture.h"
#include "support/fifo_guard.h"
#include "support/scratch_dir.h"

namespace {

using platform::gdi::ImageFileRead;
using platform::gdi::ReadImageFile;

TEST(ImageFile, ReadsARegularFileWholeAndNothingElse) {
  test_support::ScratchDir dir;
  const std::string file = dir / "picture.bmp";
  std::string content(3 * (1 << 20) + 17, 'x');  // more than one chunk of the read
  content[1 << 20] = 'y';
  test_support::ScratchDir::Write(file, content);
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(ReadImageFile(file.c_str(), &bytes), ImageFileRead::Read);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);

  EXPECT_EQ(ReadImageFile((dir / "missing.bmp").c_str(), &bytes), ImageFileRead::NotRead);
  const std::string sparse = dir / "huge.bmp";
  test_support::ScratchDir::Write(sparse, "BM");
  ASSERT_EQ(::truncate(sparse.c_str(), platform::gdi::kMaxImageFileBytes + 1), 0);
  EXPECT_EQ(ReadImageFile(sparse.c_str(), &bytes), ImageFileRead::TooLarge);

  // No writer ever comes: a FIFO read as a file would wait for one.
  test_support::DiagnosticCapture diagnostics;
  const std::string pipe = dir / "pipe.bmp";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ImageFileRead result = ImageFileRead::Read;
  EXPECT_TRUE(test_support::ReturnsWithoutWaitingOn(pipe, [&] { result = ReadImageFile(pipe.c_str(), &bytes); }));
  EXPECT_EQ(result, ImageFileRead::NotRegular);
  EXPECT_TRUE(diagnostics.Has('W', pipe + " is not a regular file\n"));
}

}  // namespace
