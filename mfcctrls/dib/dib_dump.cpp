// The .bmp dumps: a file's structures written straight to the debug trace. A file can say
// anything, so every dump stops at the end of the bytes it was given.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "mfcctrls/dib/dib_data.h"
#include "platform/afx/afx_debug.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/types/winerror.h"

namespace {

// Larger files are not bitmaps anybody dumps; refused as out of memory.
constexpr std::streamoff kMaxDumpFile = std::streamoff{256} << 20;

bool ReadWholeFile(LPCSTR path, std::vector<BYTE>* bytes, bool* too_large) {
  std::ifstream in(platform::kernel::NativePath(path), std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff length = in.tellg();
  if (length < 0) return false;
  if (length > kMaxDumpFile) {
    *too_large = true;
    return true;
  }
  bytes->resize(static_cast<std::size_t>(length));
  in.seekg(0);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes->data()), length));
}

}  // namespace

void DumpFileHeader(const BITMAPFILEHEADER* header) {
  TRACE("\nBITMAPFILEHEADER:\n{\n");
  TRACE(" bfType      = %X\n", header->bfType);
  TRACE(" bfSize      = %u\n", header->bfSize);
  TRACE(" bfReserved1 = %u\n", header->bfReserved1);
  TRACE(" bfReserved2 = %u\n", header->bfReserved2);
  TRACE(" bfOffBits   = %u\n", header->bfOffBits);
  TRACE("};\n");
}

void DumpBitFields(const BITMAPINFOHEADER* header, std::size_t size) {
  const DibInfo info(*header);
  if (info.maskOffset == 0 || std::uint64_t{info.maskOffset} + 12 > size) return;
  DWORD masks[3];
  std::memcpy(masks, reinterpret_cast<const BYTE*>(header) + info.maskOffset, sizeof masks);
  TRACE("\nBIT FIELDS\n{\n   RED: %8.8X\n GREEN: %8.8X\n  BLUE: %8.8X\n};\n", masks[0], masks[1], masks[2]);
}

void DumpColorTable(const BITMAPINFOHEADER* header, std::size_t size) {
  const DibInfo info(*header);
  if (info.colorTableOffset == 0) return;
  TRACE("\nCOLOR TABLE\n{\n");
  const BYTE* table = reinterpret_cast<const BYTE*>(header) + info.colorTableOffset;
  for (DWORD i = 0; i < info.colorCount && info.colorTableOffset + (std::uint64_t{i} + 1) * 4 <= size; ++i) {
    RGBQUAD c;
    std::memcpy(&c, table + std::size_t{i} * 4, sizeof c);
    TRACE(" %3.3u) %2.2X, %2.2X, %2.2X\n", i, c.rgbRed, c.rgbGreen, c.rgbBlue);
  }
  TRACE("};\n");
}

void DumpDibBits(const BITMAPINFOHEADER* header, std::size_t size) {
  DumpBitFields(header, size);
  DumpColorTable(header, size);
  const DibInfo info(*header);
  TRACE("\nPIXEL BITS\n{\n");
  const BYTE* start = reinterpret_cast<const BYTE*>(header);
  const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(info.endOffset, size));
  std::string line;
  int items = 0;
  for (std::size_t at = info.bitsOffset; at < end; ++at) {
    char item[8];
    std::snprintf(item, sizeof item, " %2.2X", start[at]);
    line += item;
    if (++items == 32) {
      TRACE("%s\n", line.c_str());
      line.clear();
      items = 0;
    }
  }
  if (items > 0) TRACE("%s\n", line.c_str());
  TRACE("};\n");
}

void CDibData::DumpDibFile(LPCSTR path, BOOL full) {
  if (!path) return;
  std::vector<BYTE> file;
  bool too_large = false;
  if (!ReadWholeFile(path, &file, &too_large)) {
    TRACE("\nDumpDibFile() : CFileException\n\n");
    return;
  }
  if (too_large) {
    ::SetLastError(ERROR_OUTOFMEMORY);
    return;
  }
  // Nothing is read of a file too short to hold both headers.
  constexpr std::size_t kHeaders = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  if (file.size() < kHeaders || file[0] != 'B' || file[1] != 'M') return;

  BITMAPFILEHEADER file_header;
  std::memcpy(&file_header, file.data(), sizeof file_header);
  // The info header is copied into aligned storage with the bytes after it, so the dumps
  // read masks and colours relative to it as in memory.
  const std::size_t rest = file.size() - sizeof(BITMAPFILEHEADER);
  std::vector<std::uint32_t> aligned((rest + 3) / 4);
  std::memcpy(aligned.data(), file.data() + sizeof(BITMAPFILEHEADER), rest);
  const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(aligned.data());

  TRACE(full ? "\nSTART DIB FILE DUMP\n" : "\nSTART PARTIAL DIB FILE DUMP\n");
  DumpFileHeader(&file_header);
  if (full) {
    DumpDibBits(info, rest);
    TRACE("\nEND DIB FILE DUMP\n\n");
  } else {
    DumpBitFields(info, rest);
    DumpColorTable(info, rest);
    TRACE("\nEND PARTIAL DIB FILE DUMP\n\n");
  }
}
