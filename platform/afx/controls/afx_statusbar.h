// CStatusBar: a row of text panes along the bottom of its parent, laid out by the
// parent's RepositionBars. A pane with SBPS_STRETCH takes the width the others leave.
#pragma once

#include <vector>

#include "platform/afx/afx_wnd.h"

#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_PANE_FIRST 0xE900

#define CBRS_ALIGN_LEFT 0x1000u
#define CBRS_ALIGN_TOP 0x2000u
#define CBRS_ALIGN_RIGHT 0x4000u
#define CBRS_ALIGN_BOTTOM 0x8000u
#define CBRS_BORDER_TOP 0x0200u
#define CBRS_TOP (CBRS_ALIGN_TOP | 0x0800u)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_ALL 0xFFFFu

#define SBPS_NORMAL 0x0000u
#define SBPS_NOBORDERS 0x0100u
#define SBPS_POPOUT 0x0200u
#define SBPS_DISABLED 0x04000000u
#define SBPS_STRETCH 0x08000000u

class CStatusBar : public CWnd {
  DECLARE_DYNAMIC(CStatusBar)

 public:
  // The bar's own style bits (CBRS_*) are kept apart from the window's.
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
  // One pane per id; each starts with the string resource of its id (empty without one).
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
  // Repaints the bar when a pane text was set without an update since it last painted: a
  // text set with one is on the screen already.
  void RepaintPendingTexts();
  CString GetPaneText(int nIndex) const;
  int GetCount() const { return static_cast<int>(m_panes.size()); }
  int CommandToIndex(UINT nIDFind) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  DWORD GetBarStyle() const { return m_dwStyle; }
  // The bar's height for its font.
  int BarHeight() const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint();
  void Layout(AFX_SIZEPARENTPARAMS* layout);

  struct Pane {
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    CString text;
  };
  std::vector<Pane> m_panes;
  DWORD m_dwStyle = 0;
  HFONT m_font = nullptr;  // null: the system's font
  bool m_textsPending = false;  // a pane text was set without an update and not painted yet
};
