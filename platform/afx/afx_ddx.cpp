/*
 * Implements the dialog data exchange and validation routines. Each routine first calls
 * PrepareCtrl or PrepareEditCtrl, which looks up the control and records it in the exchange. Then
 * it either reads the control into the member (m_bSaveAndValidate) or writes the member into the
 * control. A value that fails shows a message box and calls Fail, which focuses the recorded
 * control and throws DataExchangeFailure. A DDV call must therefore follow the DDX call of the
 * control it checks.
 */
#include "platform/afx/afx_ddx.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/afx/afx_app.h"
#include "platform/kernel/diagnostics.h"

HWND CDataExchange::PrepareCtrl(int nIDC) {
  // Gives nullptr when there is no dialog window yet or no control with that id. Recording that
  // nullptr keeps a later Fail from focusing an earlier control.
  HWND control = m_pDlgWnd && m_pDlgWnd->m_hWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
  m_idLastControl = control;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND control = PrepareCtrl(nIDC);
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  // IsWindow guards against a control destroyed since it was prepared. For edit controls, all of
  // the text is selected so the user can retype it.
  if (m_idLastControl && ::IsWindow(m_idLastControl)) {
    ::SetFocus(m_idLastControl);
    if (m_bEditLastControl) ::SendMessageA(m_idLastControl, EM_SETSEL, 0, -1);
  }
  throw platform::afx::DataExchangeFailure();
}

namespace {

CString TextOf(HWND control) {
  CString text;
  // A null control gives an empty string.
  if (control) CWnd::FromHandle(control)->GetWindowText(text);
  return text;
}

// A whole decimal number within [min, max], blanks around it allowed.
bool ParseNumber(const CString& text, long long min, long long max, long long* out) {
  const char* s = text;
  while (*s == ' ' || *s == '\t') ++s;
  if (!*s) return false;
  errno = 0;
  char* end = nullptr;
  // Base 10 with an optional sign, so "+7" and "-3" parse. No digits leaves end at s, and a value
  // outside long long sets ERANGE.
  long long value = std::strtoll(s, &end, 10);
  if (end == s || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Trailing text other than blanks is refused. For example, " 42 " gives 42 but "4 2" fails. The
  // range check is inclusive.
  if (*end || value < min || value > max) return false;
  *out = value;
  return true;
}

template <class T>
void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value, long long min, long long max, const char* format,
                    const char* complaint) {
  // A missing control skips the exchange silently and leaves the member unchanged.
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) {
    long long parsed = 0;
    if (!ParseNumber(TextOf(control), min, max, &parsed)) {
      AfxMessageBox(complaint, MB_OK | MB_ICONEXCLAMATION);
      pDX->Fail();
    }
    // Fail never returns, so this runs only for a value already inside [min, max], and the cast
    // cannot overflow T.
    value = static_cast<T>(parsed);
  } else {
    CString text;
    // The format must match T, for example "%u" for UINT, because Format is variadic.
    text.Format(format, value);
    ::SetWindowTextA(control, text);
  }
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  ExchangeNumber(pDX, nIDC, value, INT_MIN, INT_MAX, "%d", "Please enter an integer.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  // With min 0, "-1" is refused with the message instead of wrapping to a large UINT.
  ExchangeNumber(pDX, nIDC, value, 0, UINT_MAX, "%u", "Please enter a positive integer.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  ExchangeNumber(pDX, nIDC, value, LONG_MIN, LONG_MAX, "%ld", "Please enter an integer.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) {
    // Text is taken as typed, with no trimming or check.
    value = TextOf(control);
  } else {
    ::SetWindowTextA(control, value);
  }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) {
    // The stored value is whatever BM_GETCHECK reports, so a three-state box can give 2.
    value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
  } else {
    if (value < 0 || value > 2) value = 0;  // a stray value shows as unchecked, not as garbage
    ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (!control) return;
  // Starts at -1 so a group with no checked button saves -1.
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  // The group runs from the first button to the next control that starts a group.
  do {
    // Only controls answering DLGC_RADIOBUTTON are counted. For example, with buttons A, a label
    // and B, B has index 1. Loading -1 unchecks every button.
    LRESULT code = ::SendMessageA(control, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_RADIOBUTTON) {
      if (pDX->m_bSaveAndValidate) {
        if (::SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
      } else {
        ::SendMessageA(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      ++index;
    }
    // The loop stops at the last sibling or at the next control with WS_GROUP. The first control
    // itself is never tested for WS_GROUP.
    control = ::GetWindow(control, GW_HWNDNEXT);
  } while (control && !(GetWindowLongA(control, GWL_STYLE) & WS_GROUP));
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) {
    // With nothing selected the list box reports LB_ERR, so -1 is stored. DDX_CBIndex behaves the
    // same.
    index = static_cast<int>(::SendMessageA(control, LB_GETCURSEL, 0, 0));
  } else {
    ::SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) {
    index = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
  } else {
    ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // An object already bound is left alone, so repeated UpdateData calls do not subclass again.
  if (rControl.m_hWnd) return;
  HWND control = pDX->PrepareCtrl(nIDC);
  if (!control || !rControl.SubclassWindow(control)) {
    // A missing control or a failed subclass only logs a warning. The exchange goes on without
    // throwing.
    platform::Diagnose('W', __LINE__, __FILE__, "No control %d to bind\n", nIDC);
  }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  // Only checked when saving. The range includes both ends.
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  CString text;
  text.Format("Please enter an integer between %d and %d.", minVal, maxVal);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  pDX->Fail();
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  CString text;
  text.Format("Please enter an integer between %u and %u.", minVal, maxVal);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  pDX->Fail();
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (!pDX->m_bSaveAndValidate) {
    // When loading, it limits typing in the edit control prepared last. This relies on
    // DDV_MaxChars directly following the DDX_Text of that control.
    if (pDX->m_idLastControl && pDX->m_bEditLastControl) {
      ::SendMessageA(pDX->m_idLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
    return;
  }
  // Checked again when saving, because the text may have been set without typing, despite the
  // limit.
  if (value.GetLength() <= nChars) return;
  CString text;
  text.Format("Enter no more than %d characters.", nChars);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  pDX->Fail();
}
