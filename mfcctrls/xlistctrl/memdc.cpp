#include "mfcctrls/xlistctrl/memdc.h"

#ifndef DT_RASPRINTER
#define DT_RASPRINTER 2
#endif

namespace {

// A printer DC is drawn into directly: an off-screen copy would only cost memory.
BOOL IsPrinting(CDC* pDC) { return pDC->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER; }

}  // namespace

CMemDC::CMemDC(CDC* pDC, const CRect* pRect) : m_pDC(pDC), m_bMemDC(FALSE) {
  ASSERT(pDC);
  if (!pDC) return;
  m_bMemDC = !IsPrinting(pDC);
  if (pRect) {
    m_rect = *pRect;
  } else {
    pDC->GetClipBox(&m_rect);
  }

  if (m_bMemDC) {
    CreateCompatibleDC(pDC);
    pDC->LPtoDP(reinterpret_cast<LPPOINT>(&m_rect), 2);
    m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
    m_oldBitmap = SelectObject(&m_bitmap);
    // Only the text mapping mode exists here: extents need no copying.
    SetMapMode(::GetMapMode(pDC->m_hDC));
    pDC->DPtoLP(reinterpret_cast<LPPOINT>(&m_rect), 2);
    SetWindowOrg(m_rect.left, m_rect.top);
  } else {
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
  }
  FillSolidRect(&m_rect, pDC->GetBkColor());
}

CMemDC::~CMemDC() {
  if (!m_pDC) return;
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_oldBitmap);
  } else {
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
  }
}
