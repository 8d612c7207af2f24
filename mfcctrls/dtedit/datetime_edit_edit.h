// CDateTimeEditCtrlEditCtrl: the date-time edit control's text field. It can filter typed
// characters, steps the date field under the caret with Up and Down, reports every change
// as the control's DTN_DATETIMECHANGE, and draws in colours of its own.
#pragma once

#include "platform/afx/afxwin.h"

class CDateTimeEditCtrl;

class CDateTimeEditCtrlEditCtrl : public CEdit {
  DECLARE_DYNAMIC(CDateTimeEditCtrlEditCtrl)

 public:
  // Reads the locale's date separator and short date picture.
  CDateTimeEditCtrlEditCtrl();

  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Each is redrawn at once.
  void SetBkColor(COLORREF crBk);
  void SetTextColor(COLORREF crText);

  BOOL m_bNoTyping = FALSE;  // stepped and picked only, not typed
  BOOL m_bFilter = FALSE;    // typed characters pass the filter
  CString m_strAllowed;      // the filter's characters; empty: digits and the date separator
  BOOL m_bSpin = TRUE;       // Up and Down step the field under the caret
  CBrush m_brBk;
  COLORREF m_crBk;
  COLORREF m_crText;

 protected:
  UINT OnGetDlgCode();
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  void OnStyleChanged(int nStyleType, STYLESTRUCT* lpStyleStruct);
  DECLARE_MESSAGE_MAP()

 private:
  // The control this field belongs to, or null when its parent is something else.
  CDateTimeEditCtrl* OwnerControl() const;
  // Steps the field under the caret by delta, keeps the date inside the control's range
  // and notifies the change.
  void StepField(int delta);
  // Sends the control's parent DTN_DATETIMECHANGE for the text now shown.
  void NotifyDateChange();
};

// Destroys the edit window and creates it again as an "EDIT" with the same style,
// extended style, place, id, font, text and place among its siblings, so that a style the
// edit only reads at creation takes effect.
BOOL RecreateEditCtrl(CWnd* pEdit, void* lpParam);
