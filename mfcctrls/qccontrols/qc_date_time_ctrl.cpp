/*
 * Keeps the drop-down calendar's colours in step with the picker's own, and passes the reflected
 * colour message on to the shared handler.
 */
#include "mfcctrls/qccontrols/qc_date_time_ctrl.h"

#include "common/log/log.h"

IMPLEMENT_DYNAMIC(CQCDateTimeCtrl, CDateTimeCtrl)

BEGIN_MESSAGE_MAP(CQCDateTimeCtrl, CDateTimeCtrl)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

void CQCDateTimeCtrl::SetBkColor(COLORREF crBk) {
  // Calendar colours can only be set once the control exists; the stored colours are updated
  // either way.
  if (m_hWnd) {
    SetMonthCalColor(MCSC_BACKGROUND, crBk);
    SetMonthCalColor(MCSC_MONTHBK, crBk);
  }
  CQCColours::SetBkColor(crBk);
}

void CQCDateTimeCtrl::SetTextColor(COLORREF crText) {
  if (m_hWnd) SetMonthCalColor(MCSC_TEXT, crText);
  CQCColours::SetTextColor(crText);
}

HBRUSH CQCDateTimeCtrl::CtlColor(CDC* pDC, UINT nCtlColor) {
  LogLock('T', __LINE__, "qcdatetimectrl"), LogPrintf("BINGO CtlColor\n");
  return CQCColours::CtlColor(pDC, nCtlColor);
}
