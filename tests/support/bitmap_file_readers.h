// Every reader of .bmp files in the program, each saying whether it took a file: the
// platform's image loader (as a device bitmap and as a DIB section), the bitmap class's
// loader, pictures, the enhanced bitmap and the file dump. A test links the bitmap and
// picture libraries to use them.
#pragma once

#include <string>
#include <vector>

#include "mfcctrls/dib/dib_data.h"
#include "mfcctrls/enbitmap/enbitmap.h"
#include "mfcctrls/enbitmap/picture.h"
#include "platform/kernel/debug_output.h"
#include "support/file_kinds.h"

namespace test_support {

enum class BitmapReaderKind {
  Drawing,      // reads through the drawing layer, which draws no DIB of 2 bits a pixel
  BitmapClass,  // takes 2-bit DIBs too, and draws them converted to 4 bits
  Dump,         // shows what a file holds without judging its pixel data: the rows of a
                // file whose headers every reader takes, even where they are cut short
};

struct BitmapFileReader : FileReader {
  BitmapReaderKind kind = BitmapReaderKind::Drawing;
};

inline bool LoadsImage(const std::string& path, UINT flags) {
  HANDLE image = ::LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | flags);
  if (image) ::DeleteObject(image);
  return image != nullptr;
}

inline std::vector<BitmapFileReader> BitmapFileReaders() {
  return {
      {{"LoadImageA", [](const std::string& path) { return LoadsImage(path, 0); }}},
      {{"LoadImageA as a DIB section", [](const std::string& path) { return LoadsImage(path, LR_CREATEDIBSECTION); }}},
      {{"CDibData::LoadDIB",
        [](const std::string& path) {
          CDibData dib;
          HBITMAP section = dib.LoadDIB(path.c_str());
          if (section) ::DeleteObject(section);
          return section != nullptr;
        }},
       BitmapReaderKind::BitmapClass},
      {{"CPicture::FromFile", [](const std::string& path) { return CPicture::FromFile(path.c_str()) != nullptr; }}},
      {{"CEnBitmap::LoadFileImage",
        [](const std::string& path) { return CEnBitmap().LoadFileImage(path.c_str()) != FALSE; }}},
      // The dump takes a file when it shows more than its file header.
      {{"CDibData::DumpDibFile",
        [](const std::string& path) {
          std::string trace;
          platform::kernel::SetDebugOutputSink([&trace](const std::string& text) { trace += text; });
          CDibData::DumpDibFile(path.c_str(), TRUE);
          platform::kernel::SetDebugOutputSink({});
          return trace.find("PIXEL BITS") != std::string::npos;
        }},
       BitmapReaderKind::Dump},
  };
}

}  // namespace test_support
