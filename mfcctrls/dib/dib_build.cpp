// Building a CDibData from a GDI bitmap or DIB section.
#include <cstring>

#include "mfcctrls/dib/dib_data.h"
#include "mfcctrls/dib/dib_tracks.h"
#include "mfcctrls/dib/my_trace.h"
#include "platform/afx/afx_debug.h"
#include "platform/kernel/handles.h"
#include "platform/types/winerror.h"

namespace {

// Room behind the layout for masks the driver writes after the header.
constexpr DWORD kSpareBytes = 10000;

// A memory DC compatible with the screen, deleted with this.
class ScreenMemoryDc {
 public:
  ScreenMemoryDc() : m_hdc(::CreateCompatibleDC(nullptr)) {
    if (!m_hdc) MyTrace(0, "Can not create screen compatible DC\n");
  }
  ~ScreenMemoryDc() {
    if (m_hdc) ::DeleteDC(m_hdc);
  }
  ScreenMemoryDc(const ScreenMemoryDc&) = delete;
  ScreenMemoryDc& operator=(const ScreenMemoryDc&) = delete;
  HDC get() const { return m_hdc; }

 private:
  HDC m_hdc;
};

const char* TrueFalse(BOOL value) { return value ? "TRUE" : "FALSE"; }

}  // namespace

// Builds the packed DIB block for CreateDIB. GetObject reads a DIBSECTION, and a non-null bmBits
// marks a DIB section. Its header is then taken as is; for any other bitmap it is built from the
// BITMAP fields. The masks, the colour table (sections only) and, for a run-length section, the
// pixels go into a new block that is returned unlocked. The caller owns the block and must free or
// attach it.
HGLOBAL CDibData::CreateBitmapInfo(CBitmap* pbmpSrc, BOOL* pbBitsCopied) {
  MyTrace(1, "CDibData::CreateBitmapInfo(pbmpSrc = 0x%p)\n", static_cast<void*>(pbmpSrc));
  ASSERT(pbmpSrc && pbBitsCopied && !m_pHeader);
  // An error of ERROR_SUCCESS leaves the last error as the failing call set it, so only the checks
  // made here overwrite it.
  auto refuse = [](DWORD error) -> HGLOBAL {
    if (error != ERROR_SUCCESS) ::SetLastError(error);
    MyTrace(-1, "CDibData::CreateBitmapInfo() = NULL\n");
    return nullptr;
  };
  // Cleared before any check, so the caller reads FALSE on every failure path.
  if (pbBitsCopied) *pbBitsCopied = FALSE;
  if (!pbmpSrc || !pbBitsCopied) return refuse(ERROR_INVALID_PARAMETER);
  if (!pbmpSrc->GetSafeHandle()) return refuse(ERROR_INVALID_HANDLE);
  if (m_pHeader) return refuse(ERROR_ALREADY_INITIALIZED);

  DIBSECTION ds;
  std::memset(&ds, 0, sizeof ds);
  // The memset keeps every DIBSECTION field past the BITMAP part zero when the handle is not a
  // section. On failure, GDI's own error is kept if it set one; otherwise ERROR_INVALID_PARAMETER
  // is reported.
  if (!pbmpSrc->GetObject(sizeof ds, &ds)) {
    return refuse(::GetLastError() == ERROR_SUCCESS ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS);
  }
  const bool section = ds.dsBm.bmBits != nullptr;

  BITMAPINFOHEADER header{};
  if (section) {
    header = ds.dsBmih;
  } else {
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = ds.dsBm.bmWidth;
    header.biHeight = ds.dsBm.bmHeight;
    header.biPlanes = ds.dsBm.bmPlanes;
    header.biBitCount = ds.dsBm.bmBitsPixel;
    header.biCompression = BI_RGB;
    // One entry per possible value up to 8 bits. For example, 1 plane of 4 bits gives 1 << 4 = 16
    // and 8 bits give 256; deeper bitmaps have no table and get 0.
    const UINT bits = UINT{ds.dsBm.bmPlanes} * ds.dsBm.bmBitsPixel;
    header.biClrUsed = bits <= 8 ? (1u << bits) : 0;
  }
  const DibInfo info(header);
  if (!info.valid) return refuse(ERROR_INVALID_PARAMETER);
  // Written into the block only for a device-dependent bitmap; a section keeps the compression its
  // own header declares.
  const DWORD compression = info.bitCount == 16 || info.bitCount == 32 ? DWORD{BI_BITFIELDS} : info.compression;

  // Zero masks make SetMasks use the defaults for the depth, so m_dwMasks is filled before it is
  // copied into the block below.
  if (section && header.biCompression == BI_BITFIELDS) {
    SetMasks(ds.dsBitfields, info.bitCount);
  } else {
    constexpr DWORD kNone[3] = {0, 0, 0};
    SetMasks(kNone, info.bitCount);
  }

  // kSpareBytes of slack lets FetchBits accept a driver-filled header whose layout ends past
  // allocSize but still inside GlobalSize.
  HGLOBAL hDib = DibGlobalAlloc(info.allocSize + kSpareBytes);
  auto* block = hDib ? static_cast<BYTE*>(DibGlobalLock(hDib)) : nullptr;
  if (!block) {
    if (hDib) DibGlobalFree(hDib);
    // ERROR_SUCCESS keeps the error the allocation or lock set.
    return refuse(ERROR_SUCCESS);
  }
  std::memcpy(block, &header, sizeof header);
  if (!section) reinterpret_cast<BITMAPINFOHEADER*>(block)->biCompression = compression;
  if (info.maskOffset != 0) std::memcpy(block + info.maskOffset, m_dwMasks, sizeof m_dwMasks);

  if (section && info.colorTableOffset != 0) {
    ScreenMemoryDc dc;
    if (dc.get()) {
      // GetDIBColorTable reads the table of the bitmap selected into the DC, and the previous
      // object is restored before the DC is deleted.
      HGDIOBJ old = ::SelectObject(dc.get(), pbmpSrc->GetSafeHandle());
      ::GetDIBColorTable(dc.get(), 0, info.colorCount, reinterpret_cast<RGBQUAD*>(block + info.colorTableOffset));
      ::SelectObject(dc.get(), old);
    }
  }
  if (section && (header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4)) {
    // The section's pixel memory is copied directly, imageSize bytes. *pbBitsCopied then tells
    // CreateDIB to skip FetchBits.
    std::memcpy(block + info.bitsOffset, ds.dsBm.bmBits, info.imageSize);
    *pbBitsCopied = TRUE;
  }
  DibGlobalUnlock(hDib);
  MyTrace(-1, "CDibData::CreateBitmapInfo() = 0x%p\n", hDib);
  return hDib;
}

BOOL CDibData::CreateDIB(HBITMAP hBitmap, BOOL bCompress) {
  // The wrapper attaches for the call and detaches in its destructor, so the caller's handle is
  // never deleted here.
  BorrowedBitmap bitmap(hBitmap);
  return CreateDIB(&bitmap, bCompress);
}

BOOL CDibData::CreateDIB(CBitmap* pbmpSrc, BOOL bCompress) {
  MyTrace(1, "CDibData::CreateDIB(pbmpSrc = 0x%p, %s)\n", static_cast<void*>(pbmpSrc), TrueFalse(bCompress));
  ASSERT(pbmpSrc && !m_pHeader);
  BOOL copied = FALSE;
  HGLOBAL hDib = CreateBitmapInfo(pbmpSrc, &copied);
  if (!hDib) {
    MyTrace(-1, "CDibData::CreateDIB() = NULL\n");
    return FALSE;
  }
  // FetchBits runs only when CreateBitmapInfo did not already copy the pixels. The block is freed
  // on either failure, because Attach keeps nothing when it fails.
  BOOL result = copied ? TRUE : FetchBits(static_cast<HBITMAP>(pbmpSrc->GetSafeHandle()), hDib, bCompress);
  if (result) result = Attach(hDib);
  if (!result) {
    DibGlobalFree(hDib);
    MyTrace(-1, "CDibData::CreateDIB() = FALSE\n");
    return FALSE;
  }
  MyTrace(-1, "CDibData::CreateDIB() = %s\n", TrueFalse(result));
  return result;
}

// Fills the block with two GetDIBits passes. The first, with no pixel buffer, lets the driver fill
// in the header; the second writes the pixels at the layout's bitsOffset. A run-length request
// falls back to BI_RGB when the driver cannot compress, or when the compressed size exceeds the
// uncompressed one.
BOOL CDibData::FetchBits(HBITMAP hBitmap, HGLOBAL hDib, BOOL bCompress) {
  auto* header = static_cast<BITMAPINFOHEADER*>(DibGlobalLock(hDib));
  if (!header) return FALSE;
  const SIZE_T blockSize = ::GlobalSize(hDib);
  // Taken before the driver edits the header, so planned.imageSize stays the uncompressed size
  // used to judge the compressed result.
  const DibInfo planned(*header);
  if (bCompress && planned.bitCount == 4) header->biCompression = BI_RLE4;
  if (bCompress && planned.bitCount == 8) header->biCompression = BI_RLE8;
  // Resets every field the driver may have changed during a compressed attempt.
  auto uncompressed = [&] {
    header->biSizeImage = planned.imageSize;
    header->biCompression = BI_RGB;
    header->biClrUsed = planned.colorCount;
  };

  ScreenMemoryDc dc;
  BOOL ok = dc.get() != nullptr;
  const UINT rows = static_cast<UINT>(DibRowCount(header->biHeight));
  auto* info = reinterpret_cast<BITMAPINFO*>(header);
  // Uncompressed() sets BI_RGB, so a retry is never a compressed request. The loop therefore makes
  // at most two GetDIBits calls: success breaks, and an uncompressed failure clears ok.
  while (ok) {
    const bool asked_compressed = header->biCompression == BI_RLE8 || header->biCompression == BI_RLE4;
    int got = ::GetDIBits(dc.get(), hBitmap, 0, rows, nullptr, info, DIB_RGB_COLORS);
    // A successful call that reports no image size is treated as a failure.
    if (got && header->biSizeImage != 0) {
      if (asked_compressed && header->biSizeImage > planned.imageSize) {
        MyTrace(0, "COMPRESSED[%u] > UNCOMPRESSED[%u]!\n", header->biSizeImage, planned.imageSize);
        MyTrace(0, "Getting uncompressed image\n");
        uncompressed();
        continue;
      }
      break;
    }
    if (asked_compressed) {
      MyTrace(0, "Driver could not compress image!\n");
      MyTrace(0, "Trying to get uncompressed image\n");
      uncompressed();
      continue;
    }
    MyTrace(0, "Driver can not get uncompressed image!\n");
    // Guarantees the failure carries an error code when GDI set none.
    if (::GetLastError() == ERROR_SUCCESS) ::SetLastError(ERROR_INVALID_LEVEL);
    ok = FALSE;
  }
  if (ok) {
    // Recomputed from the driver-filled header, since a changed biClrUsed or compression moves
    // bitsOffset and endOffset.
    const DibInfo filled(*header);
    if (header->biSizeImage > filled.imageSize) {
      MyTrace(0, "THIS SHOULD NOT HAPPEN!\n");
      MyTrace(0, "GDI[%u] > CALC[%u]\n", header->biSizeImage, filled.imageSize);
      ok = FALSE;
    } else if (!filled.valid || filled.endOffset > blockSize) {
      // The driver's layout must still fit the block before any pixel lands in it.
      ok = FALSE;
    } else {
      ok = ::GetDIBits(dc.get(), hBitmap, 0, rows, reinterpret_cast<BYTE*>(header) + filled.bitsOffset, info,
                       DIB_RGB_COLORS) != 0;
    }
  }
  DibGlobalUnlock(hDib);
  return ok;
}
