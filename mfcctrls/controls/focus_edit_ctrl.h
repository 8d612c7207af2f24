// CFocusEditCtrl: a single-line edit that shows its own background colour while it has
// the focus (and is enabled and writable), and that filters what is typed, pasted or
// dropped into it: either only the characters of an include mask, or none of an exclude
// mask, and typed text up to a maximum number of characters. Refused characters are
// swallowed without a beep, with an information entry in the log.
#pragma once

#include "platform/afx/afxwin.h"

class CFocusEditCtrl : public CEdit {
  DECLARE_DYNAMIC(CFocusEditCtrl)

 public:
  CFocusEditCtrl();
  ~CFocusEditCtrl() override;

  // NULL clears the mask. Setting one mask while the other is set is a programming error.
  void SetIncludeMask(LPCTSTR mask);
  void SetExcludeMask(LPCTSTR mask);
  // -1: no limit. Only typed characters are counted against it; the edit's own text limit
  // is left alone.
  void SetMaxLength(int max_length) { m_iMaxLength = max_length; }
  // Also gives the control the focus, which callers rely on.
  void SetFocusBkColor(COLORREF color);
  void EnableFileDrop(bool enable);

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDropFiles(HDROP hDropInfo);
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  BOOL OnEraseBkgnd(CDC* pDC);
  BOOL OnKillFocus();
  BOOL OnSetFocus();
  LRESULT OnCut(WPARAM wParam, LPARAM lParam);
  LRESULT OnCopy(WPARAM wParam, LPARAM lParam);
  LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
  LRESULT OnClear(WPARAM wParam, LPARAM lParam);
  LRESULT OnUndo(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  // Focused, enabled and not read-only: the focus colours apply.
  bool IsActive() const;
  void RecreateFocusBrush();
  // Removes what the mask does not allow, the rest closing up (pasted and dropped text).
  void FilterText(CString& text) const;
  // Puts filtered text in place of the selection, undoably; a read-only field takes none.
  void InsertFiltered(CString text);

  CString m_strExcludeMask;
  CString m_strIncludeMask;
  CBrush m_brFocus;
  bool m_bExcludeMask = false;
  bool m_bIncludeMask = false;
  int m_iMaxLength = -1;
  COLORREF m_clrFocusText = RGB(0, 0, 0);
  COLORREF m_clrFocusBk = RGB(255, 255, 255);
};
