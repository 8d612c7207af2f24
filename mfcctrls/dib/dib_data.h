// CDibData: one device-independent bitmap held in a moveable global block in the packed
// layout (header, masks for BI_BITFIELDS, colour table up to 8 bits per pixel, pixel
// rows), with pixel-level access through a row table whose entry 0 is always the top row.
// While attached the block stays locked once on the object's behalf. Every operation
// traces its entry and result through MyTrace.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "mfcctrls/dib/dib_info.h"
#include "platform/afx/afx_gdiobj.h"
#include "platform/afx/afx_runtime.h"
#include "platform/gdi/image_file.h"
#include "platform/kernel/files.h"
#include "platform/kernel/global_memory.h"

class CDibData : public CObject {
  DECLARE_DYNAMIC(CDibData)

 public:
  CDibData();
  CDibData(const CDibData& source);
  CDibData& operator=(const CDibData&) = delete;
  ~CDibData() override;

  BOOL DeleteObject();
  BOOL Attach(HGLOBAL hDib);
  HGLOBAL Detach();

  // Building from a bitmap or DIB section; the object must be empty.
  BOOL CreateDIB(CBitmap* pbmpSrc, BOOL bCompress = FALSE);
  BOOL CreateDIB(HBITMAP hBitmap, BOOL bCompress = FALSE);
  // The first step of CreateDIB: a new unlocked block with the header, masks and colour
  // table (pixels too for a run-length section, then *pbBitsCopied is set).
  HGLOBAL CreateBitmapInfo(CBitmap* pbmpSrc, BOOL* pbBitsCopied);
  // A new DIB of this one's size with another depth and zeroed pixels.
  std::unique_ptr<CDibData> CreateEmptyDIB(WORD wBitCount);
  // This image converted to another depth; null when it cannot be.
  std::unique_ptr<CDibData> GetConvertedDIB(WORD wBitCount, BOOL bOptimize = FALSE);

  // Exchange with GDI and files.
  BOOL SetDIBits(CBitmap* pbmpDest);
  BOOL SetDIBits(HBITMAP hBitmap);
  HBITMAP CreateDIBitmap();
  HBITMAP LoadDIB(LPCSTR path);
  // Writes a ".bmp" file, created by the disposition given (CREATE_ALWAYS replaces, and
  // CREATE_NEW only makes a new file); never through a symbolic link, which is refused
  // with a warning entry.
  BOOL SaveDIB(LPCSTR path, CBitmap* pbmpSrc = nullptr, BOOL bCompress = FALSE, DWORD creation = CREATE_ALWAYS);

  // Header accessors; each needs an attached block.
  BITMAPINFOHEADER* GetHeader() const;
  LONG GetWidth() const;
  LONG GetHeight() const;
  WORD GetPlanes() const;
  WORD GetBitsPerPlane() const;
  WORD GetBitCount() const;
  DWORD GetCompression() const;
  DWORD GetSizeImage() const;
  DWORD GetClrUsed() const;
  DWORD GetClrImportant() const;
  DWORD GetHeaderSize() const;
  DWORD GetMaskSize() const;
  DWORD GetDefaultColorCount() const;
  DWORD GetColorCount() const;
  DWORD GetPaletteSize() const;
  DWORD GetBitsOffset() const;
  BYTE* GetBits() const;
  DWORD GetStride() const;
  DWORD GetImageSize() const;
  DWORD GetDibSize() const;

  // A .bmp file's structures to the debug trace; the partial dump leaves out the pixels.
  static void DumpDibFile(LPCSTR path, BOOL full);

  // The raw value of a pixel; 0xFFFFFFFF where there is none (outside the image, or
  // run-length data), which a 32-bit pixel of all ones also reads as.
  DWORD GetPixelValue(int x, int y) const;
  BOOL SetPixelValue(int x, int y, DWORD value);
  COLORREF GetPixel(int x, int y) const;
  BOOL SetPixel(int x, int y, COLORREF colour);
  BOOL GetColorTable(UINT first, UINT count, RGBQUAD* buffer) const;
  BOOL SetColorTable(UINT first, UINT count, const RGBQUAD* buffer);
  int FindNearestColor(const RGBQUAD* colour) const;
  int FindNearestColor(COLORREF colour) const;
  void UpdateRowTable();

  // Up to maxColors colours chosen by the octree quantizer with colorBits bits a channel;
  // the number written, 0 on failure.
  UINT GetOptimalColors(RGBQUAD* colours, UINT maxColors, UINT colorBits);

 protected:
  // Zeroes every field; the row table is released.
  void Clear();
  // The layout of the attached header.
  DibInfo Layout() const;
  bool ChannelMasked() const;
  // The raw value of a pixel; nothing where there is none.
  std::optional<DWORD> ReadPixelValue(int x, int y) const;
  // Masks, shifts and losses from three masks (the defaults for the depth when all are 0).
  void SetMasks(const DWORD masks[3], WORD bitCount);
  // Copies every pixel of this DIB into target: raw values, nearest table colours or colours.
  void CopyRawPixels(CDibData& target) const;
  void CopyNearestPixels(CDibData& target) const;
  void CopyColourPixels(CDibData& target) const;
  // CreateDIB's GDI part: header, then pixels from the screen-compatible DC into the block.
  BOOL FetchBits(HBITMAP hBitmap, HGLOBAL hDib, BOOL bCompress);
  // LoadDIB's checks on the section it loaded: the same size, depth and colours as the
  // attached DIB; and, for a run-length file, taking over its decoded rows (on failure the
  // object is left empty).
  bool SameImage(HBITMAP section) const;
  bool TakeDecodedRows(HBITMAP section);

  HGLOBAL m_hDib = nullptr;
  BITMAPINFOHEADER* m_pHeader = nullptr;
  BYTE* m_pBits = nullptr;
  // Null also for run-length data, whose bytes are codes (DibInfo::RowsAddressable): then
  // no pixel can be addressed.
  std::unique_ptr<BYTE*[]> m_ppRows;
  std::uint64_t m_nRows = 0;  // entries of m_ppRows
  RGBQUAD* m_pColorTable = nullptr;
  WORD m_wBitCount = 0;
  UINT m_nColors = 0;
  DWORD m_dwMasks[3] = {};
  WORD m_wShifts[3] = {};
  // Signed: a mask wider than 8 bits has a negative loss, a channel widened to fit it.
  short m_wLosses[3] = {};
};

// A bitmap handle wrapped for one call; the handle stays the caller's.
class BorrowedBitmap : public CBitmap {
 public:
  explicit BorrowedBitmap(HBITMAP hBitmap) { Attach(hBitmap); }
  ~BorrowedBitmap() override { Detach(); }
};

// The dumps behind DumpDibFile; each reads only within the size bytes it is given.
void DumpFileHeader(const BITMAPFILEHEADER* header);
void DumpBitFields(const BITMAPINFOHEADER* header, std::size_t size);
void DumpColorTable(const BITMAPINFOHEADER* header, std::size_t size);
void DumpDibBits(const BITMAPINFOHEADER* header, std::size_t size);
// The same with the pixel data at bitsAt bytes from the header (a file's pixel offset).
void DumpDibBits(const BITMAPINFOHEADER* header, std::size_t size, std::size_t bitsAt);
// DumpDibFile of a file already read, `read` saying how the reading went: LoadDIB dumps
// the very bytes it goes on to load.
void DumpDibFileRead(platform::gdi::ImageFileRead read, const std::vector<std::uint8_t>& file, BOOL full);
