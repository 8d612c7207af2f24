/*
 * Keeps a text colour and a background colour, with a solid brush made from the background colour.
 * The reflected WM_CTLCOLOR handler hands both colours to the device context and returns that
 * brush. Each setter therefore only stores its value, rebuilds the brush for a new background, and
 * repaints.
 */
#include "mfcctrls/controls/color_static.h"

IMPLEMENT_DYNAMIC(CColorStatic, CStatic)

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColorStatic::CColorStatic() : m_clrBackground(GetSysColor(COLOR_BTNFACE)) { m_brBackground.CreateSolidBrush(m_clrBackground); }

CColorStatic::~CColorStatic() = default;

void CColorStatic::SetTextColor(COLORREF color) {
  m_clrText = color;
  RedrawNow();
}

void CColorStatic::SetBkColor(COLORREF color) {
  m_clrBackground = color;
  m_brBackground.DeleteObject();
  m_brBackground.CreateSolidBrush(color);
  RedrawNow();
}

void CColorStatic::RedrawNow() {
  // Before the window exists, the setters only store the colours, which take effect at the first
  // paint.
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

HBRUSH CColorStatic::CtlColor(CDC* pDC, UINT) {
  if (!pDC) return nullptr;
  pDC->SetBkColor(m_clrBackground);
  pDC->SetTextColor(m_clrText);
  return static_cast<HBRUSH>(m_brBackground.GetSafeHandle());
}
