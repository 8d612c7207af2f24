// The .bmp dumps: a file's structures written straight to the debug trace. A file can say
// anything, so every dump stops at the end of the bytes it was given, and shows nothing
// past the file header of a header the shared DIB layout refuses. Every header the layout
// takes is dumped, a core header's 3-byte colours and masks inside a longer header too.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "mfcctrls/dib/dib_data.h"
#include "platform/afx/afx_debug.h"
#include "platform/gdi/dib_layout.h"
#include "platform/gdi/image_file.h"
#include "platform/kernel/handles.h"
#include "platform/types/winerror.h"

namespace {

constexpr std::size_t kFileHeaderBytes = sizeof(BITMAPFILEHEADER);

// The shared layout of the header (core or info) at the start of `size` bytes, judging
// the masks those bytes hold; nothing for a header it refuses or the bytes do not hold.
std::optional<platform::gdi::DibLayout> HeldLayout(const BITMAPINFOHEADER* header, std::size_t size) {
  const std::optional<platform::gdi::DibHeaderFields> fields =
      platform::gdi::ReadDibHeader(reinterpret_cast<const std::uint8_t*>(header), size);
  if (!fields) return std::nullopt;
  const platform::gdi::DibLayout layout = platform::gdi::LayoutDib(*fields);
  if (!layout.Valid()) return std::nullopt;
  return layout;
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
  const std::optional<platform::gdi::DibLayout> layout = HeldLayout(header, size);
  if (!layout || layout->mask_offset == 0 || layout->mask_offset + 12 > size) return;
  DWORD masks[3];
  std::memcpy(masks, reinterpret_cast<const BYTE*>(header) + layout->mask_offset, sizeof masks);
  TRACE("\nBIT FIELDS\n{\n   RED: %8.8X\n GREEN: %8.8X\n  BLUE: %8.8X\n};\n", masks[0], masks[1], masks[2]);
}

void DumpColorTable(const BITMAPINFOHEADER* header, std::size_t size) {
  const std::optional<platform::gdi::DibLayout> layout = HeldLayout(header, size);
  if (!layout || layout->color_table_offset == 0) return;
  TRACE("\nCOLOR TABLE\n{\n");
  const BYTE* table = reinterpret_cast<const BYTE*>(header) + layout->color_table_offset;
  const std::uint64_t entry = layout->entry_size;  // blue, green, red (and a reserved byte)
  for (std::uint64_t i = 0; i < layout->color_count && layout->color_table_offset + (i + 1) * entry <= size; ++i) {
    const BYTE* c = table + i * entry;
    TRACE(" %3.3u) %2.2X, %2.2X, %2.2X\n", static_cast<unsigned>(i), c[2], c[1], c[0]);
  }
  TRACE("};\n");
}

void DumpDibBits(const BITMAPINFOHEADER* header, std::size_t size) {
  const std::optional<platform::gdi::DibLayout> layout = HeldLayout(header, size);
  DumpDibBits(header, size, layout ? static_cast<std::size_t>(layout->bits_offset) : size);
}

void DumpDibBits(const BITMAPINFOHEADER* header, std::size_t size, std::size_t bitsAt) {
  const std::optional<platform::gdi::DibLayout> layout = HeldLayout(header, size);
  if (!layout) return;
  DumpBitFields(header, size);
  DumpColorTable(header, size);
  TRACE("\nPIXEL BITS\n{\n");
  const BYTE* start = reinterpret_cast<const BYTE*>(header);
  const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{bitsAt} + layout->image_size, size));
  std::string line;
  int items = 0;
  for (std::size_t at = bitsAt; at < end; ++at) {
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
  std::vector<std::uint8_t> file;
  const platform::gdi::ImageFileRead read = platform::gdi::ReadImageFile(path, &file);
  DumpDibFileRead(read, file, full);
}

void DumpDibFileRead(platform::gdi::ImageFileRead read, const std::vector<std::uint8_t>& file, BOOL full) {
  switch (read) {
    case platform::gdi::ImageFileRead::Read: break;
    case platform::gdi::ImageFileRead::NotRead:
    case platform::gdi::ImageFileRead::NotRegular: TRACE("\nDumpDibFile() : CFileException\n\n"); return;
    case platform::gdi::ImageFileRead::TooLarge: ::SetLastError(ERROR_OUTOFMEMORY); return;
  }
  // Nothing is read of a file too short to hold both headers.
  if (file.size() < kFileHeaderBytes + 4 || file[0] != 'B' || file[1] != 'M') return;
  DWORD header_size;
  std::memcpy(&header_size, file.data() + kFileHeaderBytes, sizeof header_size);
  if (file.size() - kFileHeaderBytes < std::max<std::size_t>(header_size, sizeof(BITMAPCOREHEADER))) return;

  BITMAPFILEHEADER file_header;
  std::memcpy(&file_header, file.data(), sizeof file_header);
  // The header is copied into aligned storage with the bytes after it, so the dumps read
  // masks and colours relative to it as in memory.
  const std::size_t rest = file.size() - kFileHeaderBytes;
  std::vector<std::uint32_t> aligned((rest + 3) / 4);
  std::memcpy(aligned.data(), file.data() + kFileHeaderBytes, rest);
  const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(aligned.data());

  TRACE(full ? "\nSTART DIB FILE DUMP\n" : "\nSTART PARTIAL DIB FILE DUMP\n");
  DumpFileHeader(&file_header);
  if (full) {
    // The pixels are where the file header says, as every reader of the file finds them;
    // an offset no reader takes shows none.
    const std::optional<platform::gdi::DibLayout> layout = HeldLayout(info, rest);
    const std::optional<std::uint64_t> pixels =
        layout ? platform::gdi::FilePixelOffset(file_header.bfOffBits, *layout, file.size()) : std::nullopt;
    DumpDibBits(info, rest, pixels ? static_cast<std::size_t>(*pixels - kFileHeaderBytes) : rest);
    TRACE("\nEND DIB FILE DUMP\n\n");
  } else {
    DumpBitFields(info, rest);
    DumpColorTable(info, rest);
    TRACE("\nEND PARTIAL DIB FILE DUMP\n\n");
  }
}
