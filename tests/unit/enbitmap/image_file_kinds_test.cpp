// Every reader of image files reads regular files only: a FIFO, a directory or a device
// given as an image's path is refused at once, with a warning entry that names it, and is
// never waited on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "mfcctrls/dib/dib_data.h"
#include "mfcctrls/enbitmap/picture.h"
#include "platform/kernel/debug_output.h"
#include "support/diagnostic_capture.h"
#include "support/fifo_guard.h"
#include "support/scratch_dir.h"

namespace {

struct Reader {
  const char* name;
  std::function<bool(const std::string&)> reads;  // true when it took the path as an image
};

const Reader kReaders[] = {
    {"LoadImageA",
     [](const std::string& path) {
       HANDLE image = ::LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
       if (image) ::DeleteObject(image);
       return image != nullptr;
     }},
    {"CDibData::LoadDIB",
     [](const std::string& path) {
       CDibData dib;
       HBITMAP section = dib.LoadDIB(path.c_str());
       if (section) ::DeleteObject(section);
       return section != nullptr;
     }},
    {"CDibData::DumpDibFile",
     [](const std::string& path) {
       std::string trace;
       platform::kernel::SetDebugOutputSink([&trace](const std::string& text) { trace += text; });
       CDibData::DumpDibFile(path.c_str(), TRUE);
       platform::kernel::SetDebugOutputSink({});
       return trace != "\nDumpDibFile() : CFileException\n\n";
     }},
    {"CPicture::FromFile", [](const std::string& path) { return CPicture::FromFile(path.c_str()) != nullptr; }},
};

TEST(ImageFileKinds, OnlyRegularFilesAreRead) {
  test_support::ScratchDir dir;
  const std::string fifo = dir / "pipe.bmp";
  const std::string folder = dir / "folder.bmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  for (const std::string& path : {fifo, folder, std::string("/dev/null")}) {
    for (const Reader& reader : kReaders) {
      SCOPED_TRACE(std::string(reader.name) + " " + path);
      test_support::DiagnosticCapture diagnostics;
      bool read = true;
      // No writer ever comes to the FIFO: a reader that opened it as a file would wait.
      EXPECT_TRUE(test_support::ReturnsWithoutWaitingOn(fifo, [&] { read = reader.reads(path); }));
      EXPECT_FALSE(read);
      EXPECT_TRUE(diagnostics.Has('W', path + " is not a regular file\n"));
    }
  }
}

}  // namespace
