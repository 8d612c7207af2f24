#include "mfcctrls/dib/dib_quantizer.h"

#include "mfcctrls/dib/dib_data.h"
#include "mfcctrls/dib/my_trace.h"
#include "platform/afx/afx_debug.h"
#include "platform/kernel/handles.h"
#include "platform/types/winerror.h"

CDibQuantizer::CDibQuantizer(UINT nMaxColors, UINT nColorBits) : CQuantizer(nMaxColors, nColorBits) {}

CDibQuantizer::~CDibQuantizer() = default;

BOOL CDibQuantizer::ProcessDib(CDibData* pDib) {
  ASSERT(pDib);
  if (!pDib) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ASSERT(pDib->GetHeader());
  if (!pDib->GetHeader()) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const LONG width = pDib->GetWidth();
  const std::uint64_t rows = DibRowCount(pDib->GetHeight());
  for (std::uint64_t y = 0; y < rows; ++y) {
    for (LONG x = 0; x < width; ++x) {
      // Every pixel of a DIB with rows reads as a colour; one that could not be read
      // (CLR_INVALID) would count as white.
      COLORREF colour = pDib->GetPixel(x, static_cast<int>(y));
      InsertColor(&m_pTree, GetRValue(colour), GetGValue(colour), GetBValue(colour), m_nColorBits, 0, &m_nLeafCount,
                  m_pReducibleNodes);
      while (m_nLeafCount > m_nMaxColors) {
        if (!MergeDeepestNode(m_nColorBits, &m_nLeafCount, m_pReducibleNodes)) break;
      }
    }
  }
  return TRUE;
}

UINT CDibData::GetOptimalColors(RGBQUAD* colours, UINT maxColors, UINT colorBits) {
  MyTrace(1, "CDibData::GetOptimalColors(0x%p, %u, %u)\n", static_cast<void*>(colours), maxColors, colorBits);
  ASSERT(m_pHeader && colours && maxColors && colorBits);
  UINT result = 0;
  if (!m_hDib) {
    ::SetLastError(ERROR_INVALID_HANDLE);
  } else if (!colours || maxColors == 0 || colorBits == 0 || colorBits > 8 || !m_ppRows) {
    // The quantizer keeps eight levels of reducible nodes: more bits are no request it can
    // serve. Without a row table no pixel can be read, and walking the size the header
    // declares would cost its width x height for nothing.
    ::SetLastError(ERROR_INVALID_PARAMETER);
  } else {
    CDibQuantizer quantizer(maxColors, colorBits);
    quantizer.ProcessDib(this);
    UINT n = quantizer.GetLeafCount();
    if (n <= maxColors) {
      quantizer.FillColorTable(colours);
      result = n;
    }
  }
  MyTrace(-1, "CDibData::GetOptimalColors() = %u\n", result);
  return result;
}
