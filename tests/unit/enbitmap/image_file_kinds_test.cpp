// Every reader of image files reads regular files only: a FIFO, a directory or a device
// given as an image's path is refused at once, with a warning entry that names it, and is
// never waited on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mfcctrls/dib/dib_data.h"
#include "mfcctrls/enbitmap/picture.h"
#include "platform/kernel/debug_output.h"
#include "support/file_kinds.h"

namespace {

const std::vector<test_support::FileReader> kReaders = {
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

TEST(ImageFileKinds, OnlyRegularFilesAreRead) { test_support::ExpectOnlyRegularFilesRead(kReaders, ".bmp"); }

}  // namespace
