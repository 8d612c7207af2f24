#include "mfcctrls/dib/dib_info.h"

#include <limits>

namespace {

WORD RoundBitCount(std::uint64_t bits) {
  if (bits <= 1) return 1;
  if (bits <= 2) return 2;
  if (bits <= 4) return 4;
  if (bits <= 8) return 8;
  if (bits <= 16) return 16;
  if (bits <= 24) return 24;
  return 32;
}

bool FitsDword(std::uint64_t value) { return value <= std::numeric_limits<DWORD>::max(); }

}  // namespace

std::uint64_t DibRowCount(LONG height) {
  return height < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(height)) : static_cast<std::uint64_t>(height);
}

DibInfo::DibInfo(const BITMAPINFOHEADER& header) {
  const std::uint64_t bits = std::uint64_t{header.biPlanes} * header.biBitCount;
  const std::uint64_t width = header.biWidth > 0 ? static_cast<std::uint64_t>(header.biWidth) : 0;
  const std::uint64_t rows = DibRowCount(header.biHeight);

  compression = header.biCompression;
  bitCount = RoundBitCount(bits);
  const std::uint64_t stride64 = ((bits * width + 31) & ~std::uint64_t{31}) / 8;
  const std::uint64_t image64 = header.biSizeImage != 0 ? header.biSizeImage : rows * stride64;
  maskSize = compression == BI_BITFIELDS ? 12 : 0;
  const std::uint64_t colors64 =
      bitCount <= 8 ? (header.biClrUsed != 0 ? header.biClrUsed : (std::uint64_t{1} << bitCount)) : 0;
  paletteEntries = bitCount <= 8 ? (1u << bitCount) : 0;
  const std::uint64_t table64 = colors64 * 4;
  const std::uint64_t bitsOffset64 = std::uint64_t{header.biSize} + maskSize + table64;
  const std::uint64_t end64 = bitsOffset64 + image64;
  const std::uint64_t alloc64 = std::uint64_t{header.biSize} + maskSize + image64 + std::uint64_t{paletteEntries} * 4;
  uncompressedEnd = bitsOffset64 + rows * stride64;

  const bool exact_depth = bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  valid = header.biWidth > 0 && exact_depth && colors64 <= paletteEntries && FitsDword(stride64) &&
          FitsDword(image64) && FitsDword(end64) && FitsDword(alloc64) && FitsDword(uncompressedEnd);

  stride = static_cast<DWORD>(stride64);
  imageSize = static_cast<DWORD>(image64);
  colorCount = static_cast<DWORD>(colors64);
  colorTableSize = static_cast<DWORD>(table64);
  bitsOffset = static_cast<DWORD>(bitsOffset64);
  endOffset = static_cast<DWORD>(end64);
  allocSize = static_cast<DWORD>(alloc64);
  maskOffset = maskSize != 0 ? header.biSize : 0;
  colorTableOffset = colors64 != 0 ? static_cast<DWORD>(header.biSize + maskSize) : 0;
}
