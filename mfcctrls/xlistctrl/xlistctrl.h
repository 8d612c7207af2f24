// CXListCtrl: a report-mode list whose cells can be more than text. Every cell has a record
// (XLISTCTRLDATA) with its colours, bold text, an image from one of the list's image lists,
// a tooltip and one of four kinds: progress bar, range bar, check box or combo cell with a
// drop-down. The list paints every cell itself, keeps items enabled or disabled, tells its
// parent about check clicks and selection changes through registered messages (and lets it
// refuse a selection change), sorts by header clicks with a stack of the last sort columns,
// offers a header menu to show and hide columns, and saves its column layout in the
// application's profile.
//
// Items must be inserted through the list's own InsertItem, which gives them their records;
// the records follow column insertions and deletions, so a cell always has its record.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "mfcctrls/xlistctrl/xcombolist.h"
#include "mfcctrls/xlistctrl/xheaderctrl.h"
#include "mfcctrls/xlistctrl/xlistctrl_data.h"
#include "mfcctrls/xlistctrl/xlistctrl_painters.h"
#include "platform/afx/afx_tooltips.h"
#include "platform/afx/controls/afx_listctrl.h"

class CXListCtrl : public CListCtrl, public CXHeaderSortSource {
  DECLARE_DYNAMIC(CXListCtrl)

 public:
  CXListCtrl();
  ~CXListCtrl() override;

  // Items.
  int InsertItem(const LVITEM* pItem, XLISTCTRLDATA** ppData = nullptr);
  int InsertItem(int nItem, LPCTSTR lpszItem, COLORREF crText, COLORREF crBackground, XLISTCTRLDATA** ppData = nullptr);
  int InsertItem(int nItem, LPCTSTR lpszItem, XLISTCTRLDATA** ppData = nullptr);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  BOOL DeleteAllColumns();
  BOOL SetItem(const LVITEM* pItem);
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText, COLORREF crText, COLORREF crBackground);
  void SetItemTextColor(int nItem, COLORREF cr);
  BOOL SetAllItemsBkColor(COLORREF cr);
  BOOL SetBold(int nItem, int nSubItem, BOOL bBold);
  BOOL GetBold(int nItem, int nSubItem);
  BOOL SetEnabled(int nItem, BOOL bEnable);
  BOOL GetEnabled(int nItem);
  BOOL SetItemData(int nItem, DWORD dwData);
  DWORD GetItemData(int nItem);
  BOOL SetCurSel(int nItem);
  int GetCurSel();
  int GetColumns();
  BOOL IsValidCell(int nItem, int nSubItem);
  BOOL EnableWindow(BOOL bEnable = TRUE);

  // Images.
  BOOL AddImageList(UINT nBitmapID, COLORREF crMask);
  BOOL AddImageList(CImageList* pSource);
  BOOL SetItemImage(int nItem, int nSubItem, int nImage, int nImageList = 0, DWORD dwAnimation = 0);

  // Cell kinds.
  BOOL SetProgress(int nItem, int nSubItem, BOOL bShowText = TRUE, LPCTSTR lpszFormat = nullptr);
  void UpdateProgress(int nItem, int nSubItem, int nPercent);
  void DeleteProgress(int nItem, int nSubItem);
  BOOL SetBar(int nItem, int nSubItem, int nStart, int nStop, COLORREF crBar);
  BOOL SetCheckbox(int nItem, int nSubItem, int nCheckState);
  int GetCheckbox(int nItem, int nSubItem);
  int CountCheckedItems(int nSubItem);
  int GetHeaderCheckedState(int nSubItem);
  BOOL SetHeaderCheckedState(int nSubItem, int nState);
  // A handler for LVN_COLUMNCLICK that the list's own map does not route (header clicks
  // sort instead); a caller may use it to toggle a column's check boxes.
  BOOL OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  // psa is not owned: it must outlive the cell's time as a combo cell.
  BOOL SetComboBox(int nItem, int nSubItem, BOOL bEnable, CStringArray* psa, int nRows, int nInitialSel);
  CString GetComboText(int nItem, int nSubItem);

  // Tooltips and geometry.
  BOOL SetItemToolTipText(int nItem, int nSubItem, LPCTSTR lpszToolTipText);
  CString GetItemToolTipText(int nItem, int nSubItem);
  void DeleteAllToolTips();
  // Cell tooltips, asked only while the host has called EnableToolTips(TRUE): the tool is
  // the item label under the point (id item x 1000 + column + 1, text on demand), and
  // OnToolTipText answers TTN_NEEDTEXT with the cell's tooltip, at most 79 characters.
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
  void UpdateSubItem(int nItem, int nSubItem);
  BOOL GetSubItemRect(int nItem, int nSubItem, int nArea, CRect& rect);
  BOOL ValidateItem(int nItem);
  BOOL ValidateCell(int nItem, int nSubItem);

  // Sorting and column layout.
  void PushSortCol(int nColumn);
  static int CompareFunc(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
  BOOL SetColumnWidth(int nColumn, int cx);
  void SetProfileSection(LPCTSTR lpszSection) { m_strProfileSection = lpszSection ? lpszSection : ""; }
  BOOL SaveState();
  BOOL RestoreState();
  static BOOL IsValidOrderArray(const int* pOrder, int n);
  const std::vector<t_HeaderSortInfo>& GetHeaderSortStack() const override { return m_SortStack; }

  CXHeaderCtrl* GetXHeaderCtrl() { return m_bHeaderSubclassed ? &m_HeaderCtrl : nullptr; }
  // The records of an item, null for an item without them.
  XListItemRecords* GetRecords(int nItem);

  CString m_strName = "No name";
  CString m_strEmptyText = "There are no items to show in this view.";
  BOOL m_bHeaderMenu = TRUE;
  BOOL m_bUseEllipsis = TRUE;

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  virtual BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnPaint();
  void OnSysColorChange();
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnTimer(UINT_PTR nIDEvent);
  BOOL OnClick(NMHDR* pNMHDR, LRESULT* pResult);
  void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
  void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  void OnItemChanging(NMHDR* pNMHDR, LRESULT* pResult);
  LRESULT OnComboEscape(WPARAM wParam, LPARAM lParam);
  LRESULT OnComboComplete(WPARAM wParam, LPARAM lParam);
  LRESULT OnComboMove(WPARAM wParam, LPARAM lParam);
  void OnHeaderClick(NMHDR* pNMHDR, LRESULT* pResult);
  void OnHeaderRClick(NMHDR* pNMHDR, LRESULT* pResult);
  void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
  void OnEndDrag(NMHDR* pNMHDR, LRESULT* pResult);
  void OnEndtrackList(NMHDR* pNMHDR, LRESULT* pResult);
  void OnHdnDividerdblclick(NMHDR* pNMHDR, LRESULT* pResult);

  DECLARE_MESSAGE_MAP()

 private:
  // The list's timers: the combo ones are one-shot, the animation runs while cells animate.
  static constexpr UINT_PTR kComboArrowTimer = 1;
  static constexpr UINT_PTR kComboEscapeTimer = 2;
  static constexpr UINT_PTR kComboChoiceTimer = 3;
  static constexpr UINT_PTR kComboMoveTimer = 4;
  static constexpr int kComboScrollBarWidth = 11;
  static constexpr UINT_PTR kAnimationTimer = 99;

  // Records.
  XListItemRecords* MakeRecords(int nItem);
  void FreeRecords(int nItem);
  void FreeAllRecords();
  XLISTCTRLDATA* Cell(int nItem, int nSubItem);
  // The item and column whose label holds a client point; false elsewhere.
  bool LabelAt(CPoint point, int& nItem, int& nSubItem) const;
  void OnColumnInserted(int nColumn, int nWidth);
  void OnColumnDeleted(int nColumn);

  // Platform list calls, straight to the control.
  int PlatformItemCount() const;
  CString PlatformItemText(int nItem, int nSubItem) const;
  BOOL PlatformSetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  LPARAM PlatformItemData(int nItem) const;
  BOOL PlatformSubItemRect(int nItem, int nSubItem, int nArea, CRect& rect) const;
  BOOL IsItemSelected(int nItem) const;

  void SubclassHeaderCtrl();
  void ReadSysColors(bool bIncludeItemBackground);
  CWnd* NotifyTarget() const;
  LRESULT SendToParent(UINT message, WPARAM wParam, LPARAM lParam);
  void UpdateHeaderCheckState(int nSubItem);
  void EscapeCombo();
  void CloseComboList();
  void AdvanceAnimations();
  void RemoveAnimatedCells(XListItemRecords* records);

  // Painting.
  xlist::XListColors Colors() const;
  void GetDrawColors(int nItem, int nSubItem, COLORREF& crText, COLORREF& crBkgnd);
  void DrawCellText(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect,
                    XLISTCTRLDATA* pXLCD);
  int DrawCellImage(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect,
                    XLISTCTRLDATA* pXLCD);
  void DrawProgress(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect,
                    XLISTCTRLDATA* pXLCD);
  void DrawBar(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect,
               XLISTCTRLDATA* pXLCD);
  void DrawCheckbox(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect,
                    XLISTCTRLDATA* pXLCD);
  void DrawComboBox(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect,
                    XLISTCTRLDATA* pXLCD);
  void OpenComboList(int nItem, int nSubItem, CDC* pDC, const CRect& rect, XLISTCTRLDATA* pXLCD);
  void DrawEmptyText();

  CXHeaderCtrl m_HeaderCtrl;
  CImageList m_HeaderImageList;  // the application may fill it for the header's check boxes
  std::vector<std::unique_ptr<CImageList>> m_ImageLists;
  std::vector<XLISTCTRLDATA*> m_AnimatedCells;
  int m_nMaxImageHeight = 0;
  std::vector<t_HeaderSortInfo> m_SortStack;
  BOOL m_bRepost = FALSE;
  BOOL m_bHeaderSubclassed = FALSE;

  COLORREF m_crFace = 0;
  COLORREF m_crHilite = 0;
  COLORREF m_crShadow = 0;
  COLORREF m_crBtnFace = 0;
  COLORREF m_crBtnShadow = 0;
  COLORREF m_crBtnText = 0;
  COLORREF m_crGrayText = 0;
  COLORREF m_crHighLight = 0;
  COLORREF m_crHighLightText = 0;
  COLORREF m_crWindow = 0;
  COLORREF m_crWindowText = 0;
  COLORREF m_crItemBackground = 0;

  BOOL m_bComboArrowClicked = FALSE;
  int m_nComboItem = 0;
  int m_nComboSubItem = 0;
  CRect m_rectComboButton;
  CRect m_rectComboList;
  std::unique_ptr<CXComboList> m_pComboList;
  CFont m_ListFont;
  BOOL m_bFontCreated = FALSE;
  CString m_strInitialString;
  CString m_strProfileSection;

  // The records of every item, keyed by the pointer each item carries as its item data.
  std::unordered_map<const XListItemRecords*, std::unique_ptr<XListItemRecords>> m_Records;
};
