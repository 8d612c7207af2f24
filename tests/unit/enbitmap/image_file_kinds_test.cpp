// Every reader of image files reads regular files only: a FIFO, a directory or a device
// given as an image's path is refused at once, with a warning entry that names it, and is
// never waited on.
#include <gtest/gtest.h>

#include <string_view>

#include "support/bitmap_file_readers.h"

namespace {

TEST(ImageFileKinds, OnlyRegularFilesAreRead) {
  std::vector<test_support::FileReader> readers;
  for (const test_support::BitmapFileReader& reader : test_support::BitmapFileReaders()) {
    // The enhanced bitmap picks its reader by the name's extension, so it never opens
    // /dev/null, and it reads a .bmp file through LoadImageA.
    if (std::string_view(reader.name) != "CEnBitmap::LoadFileImage") readers.push_back(reader);
  }
  test_support::ExpectOnlyRegularFilesRead(readers, ".bmp");
}

}  // namespace
