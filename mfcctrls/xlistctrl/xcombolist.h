// CXComboList: the drop-down window of a combo cell of the extended list. A bordered
// popup holding a list box of the cell's choices and a vertical scroll bar of its own;
// it tells its owner (the list) about Enter, Esc, moving keys and clicks through the
// registered combo messages, selects the row under a resting mouse and keeps its scroll
// bar in step with the list box.
#pragma once

#include "platform/afx/afxwin.h"

class CXComboList : public CWnd {
 public:
  explicit CXComboList(CWnd* pOwner);
  ~CXComboList() override;

  int AddString(LPCTSTR lpszItem);
  int GetCount() const;
  void GetLBText(int nIndex, CString& str) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
  int SetCurSel(int nSelect);
  int GetCurSel() const;
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  void SetActive(int nScrollBarWidth);
  void SendRegisteredMessage(UINT nMsg, WPARAM wParam, LPARAM lParam);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  virtual CScrollBar* GetScrollBarCtrl(int nBar) const;

  // The children, for the owner's and the tests' queries.
  CListBox& ListBox() { return m_ListBox; }
  CScrollBar& ScrollBar() { return m_wndSBVert; }

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnKillFocus(CWnd* pNewWnd);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnTimer(UINT_PTR nIDEvent);
  void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  // Moves the scroll bar for a key press; FALSE when the key moves nothing.
  BOOL OnKeyDown(UINT nChar);

  CListBox m_ListBox;
  mutable CScrollBar m_wndSBVert;
  CWnd* m_pOwner;
  int m_nKillFocusCount = 0;
  BOOL m_bFirstTime = TRUE;
};
