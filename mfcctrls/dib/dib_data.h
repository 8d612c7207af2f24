// CDibData: one device-independent bitmap held in a moveable global block in the packed
// layout (header, masks for BI_BITFIELDS, colour table up to 8 bits per pixel, pixel
// rows), with pixel-level access through a row table whose entry 0 is always the top row.
// While attached the block stays locked once on the object's behalf. Every operation
// traces its entry and result through MyTrace.
#pragma once

#include <memory>

#include "mfcctrls/dib/dib_info.h"
#include "platform/afx/afx_runtime.h"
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
  bool ChannelMasked() const;

  HGLOBAL m_hDib = nullptr;
  BITMAPINFOHEADER* m_pHeader = nullptr;
  BYTE* m_pBits = nullptr;
  // Null also while a run-length DIB's block does not hold its rows uncompressed: then no
  // pixel can be addressed.
  std::unique_ptr<BYTE*[]> m_ppRows;
  RGBQUAD* m_pColorTable = nullptr;
  WORD m_wBitCount = 0;
  UINT m_nColors = 0;
  DWORD m_dwMasks[3] = {};
  WORD m_wShifts[3] = {};
  // Signed: a mask wider than 8 bits has a negative loss, a channel widened to fit it.
  short m_wLosses[3] = {};
};

// The dumps behind DumpDibFile; each reads only within the size bytes it is given.
void DumpFileHeader(const BITMAPFILEHEADER* header);
void DumpBitFields(const BITMAPINFOHEADER* header, std::size_t size);
void DumpColorTable(const BITMAPINFOHEADER* header, std::size_t size);
void DumpDibBits(const BITMAPINFOHEADER* header, std::size_t size);
