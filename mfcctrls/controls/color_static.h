// CColorStatic: a static text with its own text and background colours; changing either
// repaints the control at once.
#pragma once

#include "platform/afx/afxwin.h"

class CColorStatic : public CStatic {
  DECLARE_DYNAMIC(CColorStatic)

 public:
  CColorStatic();
  ~CColorStatic() override;

  void SetTextColor(COLORREF color);
  void SetBkColor(COLORREF color);

 protected:
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

  DECLARE_MESSAGE_MAP()

 private:
  void RedrawNow();

  CBrush m_brBackground;
  COLORREF m_clrBackground;
  COLORREF m_clrText = RGB(0, 0, 0);
};
