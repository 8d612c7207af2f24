// New DIBs of another colour depth made from a CDibData.
#include <cstring>
#include <new>

#include "mfcctrls/dib/dib_data.h"
#include "mfcctrls/dib/dib_tracks.h"
#include "mfcctrls/dib/my_trace.h"
#include "platform/kernel/handles.h"
#include "platform/types/winerror.h"

namespace {

// Rounds up to the next supported depth. For example, 0 gives 1, 3 gives 4, 5 gives 8, 12 gives
// 16, 17 gives 24, and anything from 25 up gives 32.
WORD RoundRequestedBits(WORD bits) {
  if (bits < 2) return 1;
  if (bits == 2) return 2;
  if (bits < 5) return 4;
  if (bits < 9) return 8;
  if (bits <= 16) return 16;
  if (bits < 25) return 24;
  return 32;
}

// RGBQUAD stores blue, green, red, reserved, so Quad takes red, green, blue and reorders them.
constexpr RGBQUAD Quad(BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; }

// Pixels store indices into these tables, so entry order fixes which colour each index means.
constexpr RGBQUAD kMonochrome[2] = {Quad(0, 0, 0), Quad(255, 255, 255)};
constexpr RGBQUAD kFourGreys[4] = {Quad(0, 0, 0), Quad(128, 128, 128), Quad(192, 192, 192), Quad(255, 255, 255)};
constexpr RGBQUAD kSixteenColours[16] = {
    Quad(0, 0, 0),       Quad(128, 0, 0),   Quad(0, 128, 0),   Quad(128, 128, 0), Quad(0, 0, 128),   Quad(128, 0, 128),
    Quad(0, 128, 128),   Quad(128, 128, 128), Quad(192, 192, 192), Quad(255, 0, 0), Quad(0, 255, 0), Quad(255, 255, 0),
    Quad(0, 0, 255),     Quad(255, 0, 255), Quad(0, 255, 255), Quad(255, 255, 255)};

// True when every entry has equal red, green and blue; an empty table (n of 0) counts as grey.
bool AllGrey(const RGBQUAD* table, UINT n) {
  for (UINT i = 0; i < n; ++i) {
    if (table[i].rgbRed != table[i].rgbGreen || table[i].rgbGreen != table[i].rgbBlue) return false;
  }
  return true;
}

}  // namespace

// Copies this DIB's header with the new depth, so the width and height carry over. DibInfo then
// supplies the image size and colour count, which are written back before allocating. The result
// is null when nothing is attached, the layout is invalid, allocation or locking fails, or Attach
// refuses the block.
std::unique_ptr<CDibData> CDibData::CreateEmptyDIB(WORD wBitCount) {
  MyTrace(1, "CDibData::CreateEmptyDIB(BPP = %d)\n", wBitCount);
  std::unique_ptr<CDibData> made;
  if (m_pHeader) {
    const WORD bits = RoundRequestedBits(wBitCount);
    BITMAPINFOHEADER header;
    std::memcpy(&header, m_pHeader, sizeof header);  // a 40-byte header: Attach takes no other
    header.biPlanes = 1;
    header.biBitCount = bits;
    // With BI_BITFIELDS and no masks written, Attach finds three zero masks and stores the depth's
    // defaults into the block.
    header.biCompression = bits == 16 || bits == 32 ? BI_BITFIELDS : BI_RGB;
    // Zeroed so the layout computes its own size and colour count instead of inheriting the
    // source's.
    header.biSizeImage = 0;
    header.biClrUsed = 0;
    const DibInfo info(header);
    header.biSizeImage = info.imageSize;
    header.biClrUsed = info.colorCount;

    HGLOBAL hDib = info.valid ? DibGlobalAlloc(info.allocSize) : nullptr;
    auto* block = hDib ? static_cast<BYTE*>(DibGlobalLock(hDib)) : nullptr;
    if (block) {
      std::memcpy(block, &header, sizeof header);
      DibGlobalUnlock(hDib);
      made.reset(new (std::nothrow) CDibData);
      if (!made) {
        ::SetLastError(ERROR_OUTOFMEMORY);
        DibGlobalFree(hDib);
      } else if (!made->Attach(hDib)) {
        DibGlobalFree(hDib);
        made.reset();
      }
    } else if (hDib) {
      DibGlobalFree(hDib);
    }
  }
  MyTrace(-1, "CDibData::CreateEmptyDIB() = 0x%p\n", static_cast<void*>(made.get()));
  return made;
}

// Copies raw values at the same coordinates and skips pixels that cannot be read. This suits only
// a target whose values mean the same colours, as when the source table is copied into a deeper
// palette.
void CDibData::CopyRawPixels(CDibData& target) const {
  const std::uint64_t rows = DibRowCount(GetHeight());
  for (std::uint64_t y = 0; y < rows; ++y) {
    for (LONG x = 0; x < GetWidth(); ++x) {
      if (const std::optional<DWORD> value = ReadPixelValue(x, static_cast<int>(y))) {
        target.SetPixelValue(x, static_cast<int>(y), *value);
      }
    }
  }
}

// Each target pixel is the index of the target table entry nearest the source pixel's colour.
void CDibData::CopyNearestPixels(CDibData& target) const {
  const std::uint64_t rows = DibRowCount(GetHeight());
  for (std::uint64_t y = 0; y < rows; ++y) {
    for (LONG x = 0; x < GetWidth(); ++x) {
      int index = target.FindNearestColor(GetPixel(x, static_cast<int>(y)));
      target.SetPixelValue(x, static_cast<int>(y), static_cast<DWORD>(index));
    }
  }
}

// Each pixel is copied by colour, and the target's SetPixel encodes it for its own depth.
void CDibData::CopyColourPixels(CDibData& target) const {
  const std::uint64_t rows = DibRowCount(GetHeight());
  for (std::uint64_t y = 0; y < rows; ++y) {
    for (LONG x = 0; x < GetWidth(); ++x) target.SetPixel(x, static_cast<int>(y), GetPixel(x, static_cast<int>(y)));
  }
}

std::unique_ptr<CDibData> CDibData::GetConvertedDIB(WORD wBitCount, BOOL bOptimize) {
  MyTrace(1, "CDibData::GetConvertedDIB(%u, %s)\n", UINT{wBitCount}, bOptimize ? "TRUE" : "FALSE");
  auto none = [] {
    MyTrace(-1, "CDibData::GetConvertedDIB() = NULL\n");
    return std::unique_ptr<CDibData>();
  };
  // Run-length data has no row table, so there are no pixels to read.
  if (!m_pHeader || !m_ppRows || m_pHeader->biCompression == BI_RLE8 || m_pHeader->biCompression == BI_RLE4) {
    return none();
  }
  std::unique_ptr<CDibData> made = CreateEmptyDIB(wBitCount);
  if (!made) return none();
  const WORD source = m_wBitCount;
  const WORD target = made->m_wBitCount;
  // Same depth with BI_RGB needs no conversion. Same depth with BI_BITFIELDS still goes on and is
  // re-encoded with the default masks. Returning drops made, freeing its block.
  if (source == target && m_pHeader->biCompression == BI_RGB) return none();

  // A deeper palette holds every source index. For example, 1 to 4 bits copies the 2-entry table,
  // and the raw values keep their meaning.
  if (source < target && target <= 8) {
    made->SetColorTable(0, m_nColors, m_pColorTable);
    // The colour count fixes the table size and so where the pixels begin, which is why the row
    // table is rebuilt after biClrUsed changes.
    if (m_pHeader->biClrUsed == 0 && m_pHeader->biClrImportant == 0) {
      made->m_pHeader->biClrUsed = m_nColors;
    } else {
      made->m_pHeader->biClrUsed = m_pHeader->biClrUsed;
      made->m_pHeader->biClrImportant = m_pHeader->biClrImportant;
    }
    made->UpdateRowTable();
    CopyRawPixels(*made);
  } else if (target <= 8) {
    if (source >= 16 && target == 8) {
      RGBQUAD table[256];
      UINT n = GetOptimalColors(table, 256, 8);
      // A greyscale image with fewer than 256 distinct greys gets the full 0 to 255 grey ramp
      // instead of a short table.
      if (n < 256 && AllGrey(table, n)) {
        n = 256;
        for (UINT i = 0; i < 256; ++i) table[i] = Quad(static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i));
      }
      if (n > 0) made->SetColorTable(0, n, table);
      // A short table shrinks biClrUsed, which moves the pixel start, so the rows are readdressed.
      if (n < 256) {
        made->m_pHeader->biClrUsed = n;
        made->UpdateRowTable();
      }
    } else if (target == 1) {
      made->SetColorTable(0, 2, kMonochrome);
    } else if (target == 2) {
      made->SetColorTable(0, 4, kFourGreys);
    } else if (target == 4 && source >= 8) {
      made->SetColorTable(0, 16, kSixteenColours);
      if (bOptimize) {
        RGBQUAD optimal[16];
        UINT n = GetOptimalColors(optimal, 16, 4);
        if (n > 0) made->SetColorTable(0, n, optimal);
        if (n < 16) {
          made->m_pHeader->biClrUsed = n;
          made->UpdateRowTable();
        }
      }
    } else {
      MyTrace(0, "Invalid conversion type requested!\n");
      MyTrace(0, "%u Bit to %u Bit image\n", UINT{source}, UINT{target});
      return none();
    }
    CopyNearestPixels(*made);
  } else {
    // Reached only for targets of 16, 24 or 32 bits, which hold colours directly.
    CopyColourPixels(*made);
  }
  MyTrace(-1, "CDibData::GetConvertedDIB() = 0x%p\n", static_cast<void*>(made.get()));
  return made;
}
