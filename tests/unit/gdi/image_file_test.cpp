// Image files are read whole in one pass, without a length measured beforehand: a file
// whose length is not known until its end (a pipe here, a file that grows while it is
// read in the program) is read as it is, up to the one limit every reader shares.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/image_file.h"
#include "support/scratch_dir.h"

namespace {

using platform::gdi::ImageFileRead;
using platform::gdi::ReadImageFile;

TEST(ImageFile, ReadsToTheEndWhateverLengthWasKnown) {
  test_support::ScratchDir dir;
  const std::string pipe = dir / "growing.bmp";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string content(3 * 65536 + 17, 'x');
  std::thread writer([&] {
    FILE* out = std::fopen(pipe.c_str(), "wb");
    if (!out) return;
    for (std::size_t at = 0; at < content.size(); at += 4096) {
      std::fwrite(content.data() + at, 1, std::min<std::size_t>(4096, content.size() - at), out);
      std::fflush(out);
    }
    std::fclose(out);
  });
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(ReadImageFile(pipe, &bytes), ImageFileRead::Read);
  writer.join();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);

  EXPECT_EQ(ReadImageFile(dir / "missing.bmp", &bytes), ImageFileRead::NotRead);
  const std::string sparse = dir / "huge.bmp";
  test_support::ScratchDir::Write(sparse, "BM");
  ASSERT_EQ(::truncate(sparse.c_str(), platform::gdi::kMaxImageFileBytes + 1), 0);
  EXPECT_EQ(ReadImageFile(sparse, &bytes), ImageFileRead::TooLarge);
}

}  // namespace
