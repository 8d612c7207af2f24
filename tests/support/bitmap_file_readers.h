// Every reader of .bmp files in the program, each saying whether it took a file: the
// platform's image loader (as a device bitmap and as a DIB section), the bitmap class's
// loader, pictures, the enhanced bitmap and the file dump; and .bmp files with any header
// there is to give them. A test links the bitmap and picture libraries to use them.
#pragma once

#include <array>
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

// A .bmp file with a header of any size there is: 12 bytes (a core header, whose colours
// take 3 bytes each and whose rows are plain), 40, or 52 to 124 bytes (the bit-field masks
// inside the header, the alpha mask from 56 on; the fields of V4 and V5 headers left 0).
// The pixel data follows the colour table, where the file header says it is.
struct BmpFileSpec {
  DWORD header_size = sizeof(BITMAPINFOHEADER);
  LONG width = 2;
  LONG height = 2;  // negative for rows from the top
  WORD bits = 24;
  DWORD compression = BI_RGB;
  DWORD size_image = 0;
  DWORD colors_used = 0;
  std::array<DWORD, 4> masks = {};  // red, green, blue and alpha, for bit fields
  std::vector<RGBQUAD> colours = {};
  std::string pixels = {};
};

inline std::string BmpFile(const BmpFileSpec& s) {
  std::string info;
  auto put = [&info](const auto& value) { info.append(reinterpret_cast<const char*>(&value), sizeof value); };
  if (s.header_size == sizeof(BITMAPCOREHEADER)) {
    put(BITMAPCOREHEADER{s.header_size, static_cast<WORD>(s.width), static_cast<WORD>(s.height), 1, s.bits});
    for (const RGBQUAD& c : s.colours) info += {static_cast<char>(c.rgbBlue), static_cast<char>(c.rgbGreen), static_cast<char>(c.rgbRed)};
  } else {
    put(BITMAPINFOHEADER{s.header_size, s.width, s.height, 1, s.bits, s.compression, s.size_image, 0, 0, s.colors_used, 0});
    const std::size_t masks_held = s.header_size > sizeof(BITMAPINFOHEADER) ? (s.header_size >= 56 ? 4 : 3)
                                   : s.compression == BI_BITFIELDS           ? 3
                                                                             : 0;
    info.append(reinterpret_cast<const char*>(s.masks.data()), masks_held * sizeof(DWORD));
    if (info.size() < s.header_size) info.resize(s.header_size, '\0');
    for (const RGBQUAD& c : s.colours) put(c);
  }
  const auto offset = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + info.size());
  const BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(offset + s.pixels.size()), 0, 0, offset};
  return std::string(reinterpret_cast<const char*>(&file), sizeof file) + info + s.pixels;
}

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
