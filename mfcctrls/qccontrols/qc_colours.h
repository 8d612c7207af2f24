// What the coloured controls share: a background colour with its solid brush and a text
// colour, handed to the control through its reflected colour message. TBase is the
// control's wrapper class (CEdit, CComboBox, CDateTimeCtrl).
#pragma once

#include "platform/afx/afxwin.h"

template <class TBase>
class CQCColours : public TBase {
 public:
  CQCColours() : m_crBk(GetSysColor(COLOR_WINDOW)), m_crText(GetSysColor(COLOR_WINDOWTEXT)) { m_brBk.CreateSolidBrush(m_crBk); }

  void SetBkColor(COLORREF crBk) {
    m_crBk = crBk;
    m_brBk.DeleteObject();
    m_brBk.CreateSolidBrush(crBk);
    RedrawNow();
  }
  void SetTextColor(COLORREF crText) {
    m_crText = crText;
    RedrawNow();
  }
  virtual BOOL EnableWindow(BOOL bEnable = TRUE) { return TBase::EnableWindow(bEnable); }

 protected:
  HBRUSH CtlColor(CDC* pDC, UINT) {
    if (!pDC) return nullptr;
    pDC->SetBkColor(m_crBk);
    pDC->SetTextColor(m_crText);
    return static_cast<HBRUSH>(m_brBk.GetSafeHandle());
  }

  CBrush m_brBk;
  COLORREF m_crBk;
  // Starts as the system's window text colour, so a control never paints with an unset one.
  COLORREF m_crText;

 private:
  void RedrawNow() {
    if (this->m_hWnd) this->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
};
