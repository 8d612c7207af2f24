// Dialog data exchange: DoDataExchange moves values between a dialog's controls and its
// members, in either direction (m_bSaveAndValidate TRUE: controls to members). A value
// that does not pass (a text that is no number, a DDV range) shows a box, puts the focus
// on the control and fails the exchange: UpdateData returns FALSE.
#pragma once

#include <stdexcept>

#include "platform/afx/afx_wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_idLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;

  // The control with that id, remembered as the one to give the focus on failure.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Shows nothing more, focuses the last control and ends the exchange.
  [[noreturn]] void Fail();
};

namespace platform::afx {

// Thrown by CDataExchange::Fail, caught by UpdateData.
struct DataExchangeFailure : std::exception {
  const char* what() const noexcept override { return "data exchange failed"; }
};

}  // namespace platform::afx

void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked radio button of the group starting at nIDC (-1: none).
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// Binds the control object to the dialog's control (subclassing it) on first use.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
