// CXHeaderCtrl: the header of the extended list. The list subclasses its own header window
// with it, so every header item stands for one list column. It paints the whole header
// itself (with a sort arrow on every column of the list's sort stack), lets columns be
// hidden (width 0, moved behind the visible ones in display order) and shown again, keeps
// one record per column in the item's lParam, and drags dividers itself.
//
// The owning list creates a column's record (new t_HeaderItemInfo, SetItemInfo) when it
// inserts the column and deletes it when it deletes the column; the header deletes the
// records left when its window is destroyed. The sort arrows come from the parent window
// when it implements CXHeaderSortSource.
#pragma once

#include "mfcctrls/xlistctrl/xheaderctrl_sort.h"
#include "platform/afx/afxwin.h"

// One column's record, held by pointer in the header item's lParam.
struct t_HeaderItemInfo {
  int nSavedWidth = 0;  // width to restore when the column is shown again
  BOOL bMayHide = TRUE;  // the column may be hidden or shown from the list's header menu
  BOOL bMayDrag = TRUE;  // the column may be moved by dragging its header item
  BOOL bVisible = TRUE;  // the column is shown
};

class CXHeaderCtrl : public CHeaderCtrl {
  DECLARE_DYNCREATE(CXHeaderCtrl)

 public:
  CXHeaderCtrl();
  ~CXHeaderCtrl() override;

  // Set by the owning list while it refuses to let a column be dragged.
  BOOL m_bColumnDragBlocked = FALSE;

  BOOL SetStyleValue(int nKind, DWORD dwValue);
  BOOL SetItemWidth(int nItem, int cx);
  int GetItemWidth(int nItem);
  BOOL GetItemWidths(int* p, int n);
  BOOL SetItemWidths(int n, const int* p);
  BOOL GetVisible(int nItem);
  BOOL GetVisibleArray(int* p, int n);
  BOOL SetVisibleArray(int n, const int* p);
  int GetVisibleCount();
  void SetVisible(int nItem, BOOL bVisible);
  BOOL GetMayHide(int nItem);
  void SetMayHide(int nItem, BOOL bMayHide);
  BOOL GetMayDrag(int nItem);
  void SetMayDrag(int nItem, BOOL bMayDrag);
  t_HeaderItemInfo* GetItemInfo(int nItem);
  BOOL SetItemInfo(int nItem, t_HeaderItemInfo* pInfo);
  BOOL RestoreItemWidth(int nItem);
  int IndexToOrder(int nItem);
  int FindVisibleItem(int nItem);
  BOOL MoveHiddenToEnd(int n, const int* pOrder);
  int HitTestItem(CPoint pt);
  int GetSpacing() const { return m_iSpacing; }

  // Owner-drawn items are a subclass's job: draws nothing.
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  // Draws one item's content; returns the width of the text drawn, 0 when none.
  virtual int DrawItem(CDC* pDC, CRect rect, LPHDITEM lphdi);

 protected:
  void DrawCtrl(CDC* pDC);
  int DrawItemImage(CDC* pDC, CRect& rect, LPHDITEM lphdi, BOOL bRight);
  int DrawItemBitmap(CDC* pDC, CRect& rect, LPHDITEM lphdi, CBitmap* pBitmap, BITMAP* pBitmapInfo, BOOL bRight);
  int DrawItemText(CDC* pDC, CRect rect, LPHDITEM lphdi);
  void BeginDragDivider();
  LRESULT EndDragDivider(BOOL bSubmit);
  void DrawTrackLine();
  // The platform's hit test of a client point.
  HDHITTESTINFO HitTestPoint(CPoint point);
  // Sends the parent WM_NOTIFY with an NMHEADER of the code and item (button 0, no item
  // record); returns the parent's answer.
  LRESULT NotifyParent(UINT nCode, int nItem);
  void ReadSysColors();
  // The order array of all items (empty when the header has none).
  std::vector<int> ReadOrder();

  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnSysColorChange();
  LRESULT OnInsertItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnDeleteItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetImageList(WPARAM wParam, LPARAM lParam);
  LRESULT OnLayout(WPARAM wParam, LPARAM lParam);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnCaptureChanged(CWnd* pWnd);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnDestroy();
  LRESULT OnHeaderReorder(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

  int m_iSpacing = 6;
  CSize m_sizeImage{0, 0};
  int m_nStyleValue2Low = 8;   // set by SetStyleValue kind 2; no drawing reads them
  int m_nStyleValue2High = 8;
  BOOL m_bExtendLayout = FALSE;
  int m_nStyleValue4 = 0;      // set by SetStyleValue kind 4; no drawing reads it
  COLORREF m_cr3DHighLight = 0;
  COLORREF m_cr3DShadow = 0;
  COLORREF m_cr3DFace = 0;
  COLORREF m_crBtnText = 0;
  COLORREF m_crGrayText = 0;
  int m_nDraggingItem = -1;
  CPoint m_ptDown{0, 0};
  CPoint m_ptTrack{0, 0};
  CPoint m_ptUp{0, 0};
  int m_nDragStartWidth = 0;
  BOOL m_bFullDrag = FALSE;
};
