// CDibData's exchange with GDI bitmaps and with .bmp files.
#include <cstring>
#include <optional>
#include <vector>

#include "common/fileutil/working_file.h"
#include "mfcctrls/dib/dib_data.h"
#include "mfcctrls/dib/dib_tracks.h"
#include "mfcctrls/dib/my_trace.h"
#include "platform/afx/afx_debug.h"
#include "platform/gdi/bmp_file.h"
#include "platform/gdi/image_file.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/types/winerror.h"

namespace {

constexpr WORD kBmpType = 0x4D42;  // "BM"
const char* TrueFalse(BOOL value) { return value ? "TRUE" : "FALSE"; }

bool IsRle(const BITMAPINFOHEADER* header) {
  return header->biCompression == BI_RLE8 || header->biCompression == BI_RLE4;
}

}  // namespace

BOOL CDibData::SetDIBits(HBITMAP hBitmap) {
  BorrowedBitmap bitmap(hBitmap);
  return SetDIBits(&bitmap);
}

BOOL CDibData::SetDIBits(CBitmap* pbmpDest) {
  MyTrace(1, "CDibData::SetDIBits(pbmpDest = 0x%p)\n", static_cast<void*>(pbmpDest));
  ASSERT(pbmpDest && pbmpDest->GetSafeHandle() && m_pHeader);
  BOOL result = FALSE;
  BITMAP bm{};
  if (!pbmpDest) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
  } else if (!pbmpDest->GetSafeHandle()) {
    ::SetLastError(ERROR_INVALID_HANDLE);
  } else if (m_pHeader && pbmpDest->GetBitmap(&bm)) {
    ASSERT(std::uint64_t(bm.bmHeight) == DibRowCount(m_pHeader->biHeight));
    ASSERT(bm.bmWidth == m_pHeader->biWidth && bm.bmBitsPixel == m_pHeader->biBitCount &&
           bm.bmPlanes == m_pHeader->biPlanes);
    result = ::SetDIBits(nullptr, static_cast<HBITMAP>(pbmpDest->GetSafeHandle()), 0, static_cast<UINT>(bm.bmHeight),
                         m_pBits, reinterpret_cast<const BITMAPINFO*>(m_pHeader), DIB_RGB_COLORS) != 0;
  }
  MyTrace(-1, "CDibData::SetDIBits() = %s\n", TrueFalse(result));
  return result;
}

HBITMAP CDibData::CreateDIBitmap() {
  MyTrace(1, "CDibData::CreateDIBitmap()\n");
  if (!m_pHeader) {
    MyTrace(-1, "CDibData::CreateDIBitmap() = FALSE\n");
    return nullptr;
  }
  HBITMAP section = nullptr;
  void* bits = nullptr;
  if (m_wBitCount == 2) {
    // Drawing code takes no 2-bit DIBs: this object becomes the 4-bit copy.
    MyTrace(0, "Converting to 4 bits-per-pixel\n");
    std::unique_ptr<CDibData> four = GetConvertedDIB(4, FALSE);
    if (four) {
      MyTrace(0, "Create DIB section\n");
      section = ::CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(four->m_pHeader), DIB_RGB_COLORS, &bits,
                                   nullptr, 0);
      if (section) {
        DeleteObject();
        Attach(four->Detach());
      }
    }
  } else {
    section = ::CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(m_pHeader), DIB_RGB_COLORS, &bits,
                                 nullptr, 0);
    MyTrace(0, "0x%p = CreateDIBitmap();\n", static_cast<void*>(section));
  }
  if (section) SetDIBits(section);
  MyTrace(-1, "CDibData::CreateDIBitmap() = 0x%p\n", static_cast<void*>(section));
  return section;
}

HBITMAP CDibData::LoadDIB(LPCSTR path) {
  MyTrace(1, "CDibData::LoadDIB(%s)\n", path ? path : "(null)");
  ASSERT(path && !m_pHeader);
  auto fail = [](DWORD error) -> HBITMAP {
    if (error != ERROR_SUCCESS) ::SetLastError(error);
    MyTrace(-1, "CDibData::LoadDIB() = NULL\n");
    return nullptr;
  };
  if (!path) return fail(ERROR_INVALID_PARAMETER);
  // The file is read once, for the dump and the load: a file swapped in between is never
  // dumped as one and loaded as another, and one that is refused is refused once.
  std::vector<std::uint8_t> file;
  const platform::gdi::ImageFileRead read = platform::gdi::ReadImageFile(path, &file);
  DumpDibFileRead(read, file, FALSE);
  if (m_pHeader) return fail(ERROR_ALREADY_INITIALIZED);

  MyTrace(0, "Reading file\n");
  if (read != platform::gdi::ImageFileRead::Read || file.size() < sizeof(BITMAPFILEHEADER)) {
    MyTrace(0, "File Exception\n");
    return fail(ERROR_SUCCESS);
  }
  MyTrace(0, "Checking if valid DIB file\n");
  if (file[0] != 'B' || file[1] != 'M') return fail(ERROR_SUCCESS);
  // The block is the packed DIB: the headers and colour table as the platform's reader
  // converts them (a 40-byte header, whatever header the file has, which Attach takes),
  // then the pixels from where the file header says they are.
  std::vector<std::uint8_t> packed;
  if (platform::gdi::bmp::PackFileDib(file.data(), file.size(), &packed) != platform::gdi::bmp::BmpError::None) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  file = {};

  HGLOBAL hDib = DibGlobalAlloc(static_cast<UINT>(packed.size()));
  auto* block = hDib ? static_cast<BYTE*>(DibGlobalLock(hDib)) : nullptr;
  if (!block) {
    if (hDib) DibGlobalFree(hDib);
    return fail(ERROR_SUCCESS);
  }
  std::memcpy(block, packed.data(), packed.size());
  DibGlobalUnlock(hDib);
  if (!Attach(hDib)) {
    DibGlobalFree(hDib);
    return fail(ERROR_SUCCESS);
  }

  auto section = static_cast<HBITMAP>(
      ::LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  MyTrace(0, "0x%p = LoadImage(...)\n", static_cast<void*>(section));
  // The file is read a second time: one changed in between is no picture of what was read.
  if (section && !SameImage(section)) {
    ::DeleteObject(section);
    DeleteObject();
    return fail(ERROR_INVALID_PARAMETER);
  }
  if (!section) section = CreateDIBitmap();
  if (!section) {
    DeleteObject();
    return fail(ERROR_SUCCESS);
  }

  if (IsRle(m_pHeader) && !TakeDecodedRows(section)) {
    ::DeleteObject(section);
    return fail(ERROR_SUCCESS);
  }
  MyTrace(-1, "CDibData::LoadDIB() = 0x%p\n", static_cast<void*>(section));
  return section;
}

bool CDibData::SameImage(HBITMAP section) const {
  DIBSECTION ds{};
  if (::GetObjectA(section, sizeof ds, &ds) == 0) return false;
  const BITMAPINFOHEADER& h = ds.dsBmih;
  return h.biWidth == m_pHeader->biWidth && DibRowCount(h.biHeight) == DibRowCount(m_pHeader->biHeight) &&
         h.biBitCount == m_wBitCount && DibInfo(h).colorCount == m_nColors;
}

bool CDibData::TakeDecodedRows(HBITMAP section) {
  // Keep the section's decoded rows, and say so in the header, so the pixels can be
  // addressed like any other DIB's.
  DIBSECTION ds{};
  const bool described = ::GetObjectA(section, sizeof ds, &ds) != 0 && ds.dsBm.bmBits;
  const DibInfo decoded(ds.dsBmih);
  const DWORD bitsOffset = GetBitsOffset();
  HGLOBAL detached = Detach();
  HGLOBAL grown = described && decoded.valid && decoded.bitsOffset == bitsOffset
                      ? ::GlobalReAlloc(detached, decoded.endOffset, GMEM_MOVEABLE | GMEM_ZEROINIT)
                      : nullptr;
  if (!grown) {
    DibGlobalFree(detached);
    return false;
  }
  if (grown != detached) {
    int i = FindDibTrack(detached);
    if (i >= 0) g_DibTracks[i].hDib = grown;
  }
  auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(grown));
  header->biCompression = BI_RGB;
  header->biSizeImage = decoded.imageSize;
  std::memcpy(reinterpret_cast<BYTE*>(header) + decoded.bitsOffset, ds.dsBm.bmBits, decoded.imageSize);
  ::GlobalUnlock(grown);
  if (!Attach(grown)) {
    DibGlobalFree(grown);
    return false;
  }
  return true;
}

BOOL CDibData::SaveDIB(LPCSTR path, CBitmap* pbmpSrc, BOOL bCompress, DWORD creation) {
  MyTrace(1, "CDibData::SaveDIB(%s, pbmpSrc = 0x%p, bCompress = %s)\n", path ? path : "(null)",
          static_cast<void*>(pbmpSrc), TrueFalse(bCompress));
  ASSERT(path && (pbmpSrc || m_pHeader));
  auto fail = [](DWORD error) {
    if (error != ERROR_SUCCESS) ::SetLastError(error);
    MyTrace(-1, "CDibData::SaveDIB() = FALSE\n");
    return FALSE;
  };
  if (!path) return fail(ERROR_INVALID_PARAMETER);

  CDibData built;
  const CDibData* dib = this;
  if (pbmpSrc) {
    if (!built.CreateDIB(pbmpSrc, bCompress)) return fail(ERROR_SUCCESS);
    dib = &built;
  } else if (!m_pHeader) {
    return fail(ERROR_SUCCESS);
  } else if (bCompress && (m_wBitCount == 4 || m_wBitCount == 8) && !IsRle(m_pHeader)) {
    if (HBITMAP section = CreateDIBitmap()) {
      if (built.CreateDIB(section, TRUE)) dib = &built;
      ::DeleteObject(section);
    }
  }

  // The sizes come from the shared layout, and what is written is what the block holds
  // of them, judged as the attach judges a block: a header changed since the attach never
  // has the file read past the block, and a load takes the file again.
  const std::optional<std::uint64_t> readable = DibReadableBytes(dib->GetHeader(), ::GlobalSize(dib->m_hDib));
  if (!readable || *readable + sizeof(BITMAPFILEHEADER) > 0xFFFFFFFFu) return fail(ERROR_INVALID_PARAMETER);
  const auto length = static_cast<DWORD>(*readable);
  BITMAPFILEHEADER fileHeader{};
  fileHeader.bfType = kBmpType;
  fileHeader.bfSize = length + sizeof fileHeader;
  fileHeader.bfOffBits = dib->GetBitsOffset() + sizeof fileHeader;
  HANDLE file = OpenWorkingFile(path, GENERIC_WRITE, 0, creation);
  DWORD written = 0;
  bool ok = file != INVALID_HANDLE_VALUE && WriteFile(file, &fileHeader, sizeof fileHeader, &written, nullptr) &&
            written == sizeof fileHeader && WriteFile(file, dib->GetHeader(), length, &written, nullptr) &&
            written == length;
  if (file != INVALID_HANDLE_VALUE) ok = CloseHandle(file) && ok;
  if (!ok) {
    MyTrace(0, "File Exception\n");
    return fail(ERROR_SUCCESS);
  }
  MyTrace(-1, "CDibData::SaveDIB() = TRUE\n");
  return TRUE;
}
