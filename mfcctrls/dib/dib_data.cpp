/*
 * Holds one packed DIB in a global block and manages its lifetime. Attach validates a block, locks
 * it once, and derives the pixel pointer, colour table, masks and row table from it. Detach
 * unlocks the block and hands it back, while DeleteObject unlocks it and frees it once no lock
 * remains. Clear forgets every field without releasing anything. The header accessors read the
 * locked header, and the size accessors recompute the shared DibInfo layout from it on each call.
 */
#include "mfcctrls/dib/dib_data.h"

#include <bit>
#include <cstring>
#include <new>

#include "mfcctrls/dib/dib_tracks.h"
#include "mfcctrls/dib/my_trace.h"
#include "platform/afx/afx_debug.h"
#include "platform/types/winerror.h"

IMPLEMENT_DYNAMIC(CDibData, CObject)

namespace {

struct DefaultMasks {
  DWORD masks[3];
  WORD shifts[3];
  short losses[3];
};
// 16-bit defaults are 5-5-5, with shifts 10, 5 and 0 and a loss of 8 - 5 = 3 per channel. The
// 24-bit defaults, also used for 32 bits, are 8 bits per channel with no loss.
constexpr DefaultMasks kMasks16{{0x7C00, 0x03E0, 0x001F}, {10, 5, 0}, {3, 3, 3}};
constexpr DefaultMasks kMasks24{{0xFF0000, 0x00FF00, 0x0000FF}, {16, 8, 0}, {0, 0, 0}};

// Other depths have no defaults, so SetMasks leaves the fields unchanged for them.
const DefaultMasks* DefaultsFor(WORD bitCount) {
  if (bitCount == 16) return &kMasks16;
  if (bitCount == 24 || bitCount == 32) return &kMasks24;
  return nullptr;
}

}  // namespace

CDibData::CDibData() {
  MyTrace(1, "CDibData::CDibData()\n");
  MyTrace(-1, "CDibData::CDibData()\n");
}

// Duplicates the whole GlobalSize of the source block, slack included, and attaches the copy. On
// any failure the new object stays empty, as the ASSERT acts only in debug builds.
CDibData::CDibData(const CDibData& source) : CObject() {
  MyTrace(1, "CDibData::CDibData(const CDibData&)\n");
  ASSERT(source.m_hDib);
  if (source.m_hDib) {
    SIZE_T size = ::GlobalSize(source.m_hDib);
    HGLOBAL hDib = DibGlobalAlloc(static_cast<UINT>(size));
    void* copy = hDib ? DibGlobalLock(hDib) : nullptr;
    if (hDib && !copy) {
      DibGlobalFree(hDib);
      MyTrace(0, "CDibData copy ctor failed to LOCK!\n");
    } else if (hDib) {
      std::memcpy(copy, source.m_pHeader, size);
      DibGlobalUnlock(hDib);
      if (!Attach(hDib)) {
        DibGlobalFree(hDib);
        MyTrace(0, "CDibData copy ctor failed to ATTACH!\n");
      }
    }
  }
  MyTrace(-1, "CDibData::CDibData(const CDibData&)\n");
}

CDibData::~CDibData() {
  MyTrace(1, "CDibData::~CDibData()\n");
  DeleteObject();
  MyTrace(-1, "CDibData::~CDibData()\n");
}

// Only forgets the fields; callers must unlock or free the block first.
void CDibData::Clear() {
  m_hDib = nullptr;
  m_pHeader = nullptr;
  m_pBits = nullptr;
  m_ppRows.reset();
  m_nRows = 0;
  m_pColorTable = nullptr;
  m_wBitCount = 0;
  m_nColors = 0;
  for (int i = 0; i < 3; ++i) {
    m_dwMasks[i] = 0;
    m_wShifts[i] = 0;
    m_wLosses[i] = 0;
  }
}

BOOL CDibData::DeleteObject() {
  MyTrace(1, "CDibData::DeleteObject()\n");
  // The block is freed only when the unlock reports FALSE, which means no lock remains on it.
  if (m_hDib && !DibGlobalUnlock(m_hDib)) DibGlobalFree(m_hDib);
  Clear();
  MyTrace(-1, "CDibData::DeleteObject() = TRUE\n");
  return TRUE;
}

// Takes ownership of hDib only on success, keeping it locked once. Every failure unlocks it again
// and leaves both the object and the caller's handle untouched.
BOOL CDibData::Attach(HGLOBAL hDib) {
  MyTrace(1, "1 CDibData::Attach(hDib = 0x%p)\n", hDib);
  ASSERT(hDib);
  ASSERT(!m_hDib);
  auto fail = [](DWORD error) {
    if (error != ERROR_SUCCESS) ::SetLastError(error);
    MyTrace(-1, "CDibData::Attach() = FALSE\n");
    return FALSE;
  };
  if (!hDib) return fail(ERROR_INVALID_HANDLE);
  // Attaching over an attached block fails without changing the last error.
  if (m_hDib) return fail(ERROR_SUCCESS);

  SIZE_T size = ::GlobalSize(hDib);
  // A block too small for a header is refused, and any error GlobalSize set is kept.
  if (size < sizeof(BITMAPINFOHEADER)) return fail(::GetLastError() == ERROR_SUCCESS ? ERROR_INVALID_PARAMETER : 0);
  auto* header = static_cast<BITMAPINFOHEADER*>(DibGlobalLock(hDib));
  if (!header) return fail(ERROR_SUCCESS);
  auto refuse = [&](DWORD error) {
    DibGlobalUnlock(hDib);
    return fail(error);
  };
  // A block is taken only as the readers of its file would take it, so that whatever is
  // attached can be saved and loaded again.
  if (!DibBlockReadable(header, size)) return refuse(ERROR_INVALID_PARAMETER);
  const DibInfo info(*header);
  // The rows of an uncompressed DIB are addressed wherever the header puts them, whatever
  // image size it claims; a run-length DIB has none (LoadDIB decodes a file's first).
  const bool rows_held = info.RowsAddressable(size);

  const std::uint64_t rows = DibRowCount(header->biHeight);
  if (rows_held) {
    // At least one entry is allocated, so a zero-row image still has a non-null table marking its
    // rows as addressable.
    m_ppRows.reset(new (std::nothrow) BYTE*[rows == 0 ? 1 : rows]);
    if (!m_ppRows) {
      MyTrace(0, "Memory allocation failer\n");
      return refuse(ERROR_OUTOFMEMORY);
    }
    m_nRows = rows;
  }

  if (info.maskOffset != 0) {
    auto* masks = reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(header) + info.maskOffset);
    SetMasks(masks, info.bitCount);
    // Three zero masks mean the defaults, which the block then holds too.
    if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0) std::memcpy(masks, m_dwMasks, sizeof m_dwMasks);
  } else {
    constexpr DWORD kNone[3] = {0, 0, 0};
    SetMasks(kNone, info.bitCount);
  }

  // Nothing after this point can fail, so the object is filled only once every check has passed.
  m_hDib = hDib;
  m_pHeader = header;
  m_pBits = reinterpret_cast<BYTE*>(header) + info.bitsOffset;
  m_wBitCount = info.bitCount;
  m_nColors = info.colorCount;
  // A depth without a colour table leaves m_pColorTable null.
  if (info.colorTableOffset != 0) {
    m_pColorTable = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(header) + info.colorTableOffset);
  }
  // Built last because it needs m_pHeader and m_pBits set.
  if (m_ppRows) UpdateRowTable();
  MyTrace(-1, "CDibData::Attach() = TRUE\n");
  return TRUE;
}

// With all three masks zero, the depth's defaults are used, or the fields are left unchanged when
// it has none. Otherwise each shift is the mask's trailing zeros and each loss is 8 minus its
// width. For example, 0x07E0 gives shift 5 and loss 2, and a 10-bit mask gives loss -2. A zero
// mask among nonzero ones keeps its old shift and loss.
void CDibData::SetMasks(const DWORD masks[3], WORD bitCount) {
  if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0) {
    if (const DefaultMasks* d = DefaultsFor(bitCount)) {
      std::memcpy(m_dwMasks, d->masks, sizeof m_dwMasks);
      std::memcpy(m_wShifts, d->shifts, sizeof m_wShifts);
      std::memcpy(m_wLosses, d->losses, sizeof m_wLosses);
    }
    return;
  }
  // Each mask is one run of bits (the shared layout refuses any other), so its width is
  // its bit count, as the drawing layer reads it.
  for (int i = 0; i < 3; ++i) {
    m_dwMasks[i] = masks[i];
    if (masks[i] == 0) continue;
    m_wShifts[i] = static_cast<WORD>(std::countr_zero(masks[i]));
    m_wLosses[i] = static_cast<short>(8 - std::popcount(masks[i]));
  }
}

// Unlocks the block once and empties the object; the returned handle is the caller's to free.
HGLOBAL CDibData::Detach() {
  MyTrace(1, "CDibData::Detach()\n");
  HGLOBAL hDib = m_hDib;
  if (hDib) DibGlobalUnlock(hDib);
  Clear();
  MyTrace(-1, "CDibData::Detach() = 0x%p\n", hDib);
  return hDib;
}

BITMAPINFOHEADER* CDibData::GetHeader() const {
  ASSERT(m_pHeader);
  return m_pHeader;
}

// Unattached, each accessor asserts in debug builds and returns the type's zero value.
#define DIB_HEADER_FIELD(name, field, type) \
  type CDibData::name() const {             \
    ASSERT(m_pHeader);                      \
    return m_pHeader ? m_pHeader->field : type{}; \
  }
DIB_HEADER_FIELD(GetWidth, biWidth, LONG)
DIB_HEADER_FIELD(GetHeight, biHeight, LONG)
DIB_HEADER_FIELD(GetPlanes, biPlanes, WORD)
DIB_HEADER_FIELD(GetBitsPerPlane, biBitCount, WORD)
DIB_HEADER_FIELD(GetCompression, biCompression, DWORD)
DIB_HEADER_FIELD(GetSizeImage, biSizeImage, DWORD)
DIB_HEADER_FIELD(GetClrUsed, biClrUsed, DWORD)
DIB_HEADER_FIELD(GetClrImportant, biClrImportant, DWORD)
DIB_HEADER_FIELD(GetHeaderSize, biSize, DWORD)
#undef DIB_HEADER_FIELD

WORD CDibData::GetBitCount() const { return static_cast<WORD>(GetPlanes() * GetBitsPerPlane()); }

// An unattached object yields the layout of an all-zero header.
DibInfo CDibData::Layout() const {
  ASSERT(m_pHeader);
  return DibInfo(m_pHeader ? *m_pHeader : BITMAPINFOHEADER{});
}

// The sizes below are the shared layout's, so that a file written from them places the
// colour table and the pixels where every reader looks for them.
DWORD CDibData::GetMaskSize() const { return Layout().maskSize; }

DWORD CDibData::GetDefaultColorCount() const { return Layout().paletteEntries; }

DWORD CDibData::GetColorCount() const { return Layout().colorCount; }

DWORD CDibData::GetPaletteSize() const { return Layout().colorTableSize; }

DWORD CDibData::GetBitsOffset() const { return Layout().bitsOffset; }

// Computed from the layout, so it is null when nothing is attached.
BYTE* CDibData::GetBits() const {
  return m_pHeader ? reinterpret_cast<BYTE*>(m_pHeader) + GetBitsOffset() : nullptr;
}

DWORD CDibData::GetStride() const { return Layout().stride; }

// The stride times the row count, cut to a DWORD.
DWORD CDibData::GetImageSize() const { return static_cast<DWORD>(GetStride() * DibRowCount(GetHeight())); }

// The offset just past the pixels, which is the full packed size of the DIB.
DWORD CDibData::GetDibSize() const { return Layout().endOffset; }
