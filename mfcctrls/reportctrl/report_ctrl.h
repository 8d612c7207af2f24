// CReportCtrl: a list view that always shows the report (details) view, with columns
// defined by one text, colours and images per cell, a typed sort by a clicked column (in
// groups between separator rows), row states addressed by flags, three check-box modes,
// moving and swapping rows, and its own in-place cell editor.
//
// Each row owns a record, kept in the list item's data: the caller's data for the row and
// the text and background colour of every cell. The parent hears of sorts, check changes
// and edits through the WM_REPORT_* messages, and may refuse an edit.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mfcctrls/reportctrl/report_row_states.h"
#include "platform/afx/afxwin.h"
#include "platform/afx/controls/afx_header.h"
#include "platform/afx/controls/afx_imagelist.h"
#include "platform/afx/controls/afx_listctrl.h"

// Sent to the parent: wParam row, lParam the mouse message that changed the check box.
#define WM_REPORT_CHECKCHANGED (WM_APP + 10000)
// Sent to the parent: wParam sort column, lParam ascending.
#define WM_REPORT_SORTED (WM_APP + 10001)
// Sent to the parent: wParam row, lParam column, after an edit changed the cell's text.
#define WM_REPORT_EDITED (WM_APP + 10002)
// Sent to the parent: wParam row, lParam column, before an edit; 0 refuses it.
#define WM_REPORT_EDITREQUEST (WM_APP + 10003)

class CReportCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CReportCtrl)

 public:
  CReportCtrl();
  ~CReportCtrl() override;
  CReportCtrl(const CReportCtrl&) = delete;
  CReportCtrl& operator=(const CReportCtrl&) = delete;

  virtual BOOL Create(CWnd* pParentWnd, UINT nID, LPCRECT lpRect = nullptr, DWORD dwStyle = WS_BORDER | WS_TABSTOP);

  // Columns and rows.
  BOOL DefineColumns(LPCTSTR lpszColumns);
  int ColumnCount() const;
  int InsertColumn(int nCol, const LVCOLUMN* pColumn);
  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
  BOOL DeleteColumn(int nCol);
  BOOL RemoveAllColumns();
  int InsertItem(const LVITEM* pItem);
  int InsertItem(int nItem, LPCTSTR lpszItem);
  int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
  int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
  // A row with the first text, then columns 1, 2, ... from the others, up to a null text or
  // the last column; the new row or -1.
  template <typename... Texts>
  int InsertRowTexts(int nItem, LPCTSTR lpszText, Texts... more) {
    return InsertRowTextList(nItem, {lpszText, static_cast<LPCTSTR>(more)...});
  }
  int InsertRowTextList(int nItem, std::initializer_list<LPCTSTR> texts);
  BOOL DeleteItem(int nItem, BOOL bSelectNextItem = FALSE);
  int DeleteAllItems(DWORD dwStates = ROW_ANY);
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  BOOL SetItemText(int nItem, int nSubItem, TCHAR chText);
  BOOL SetItemText(int nItem, int nSubItem, int nValue);
  BOOL SetItemText(int nItem, int nSubItem, UINT nValue);
  BOOL SetItemText(int nItem, int nSubItem, double dValue, int nPrecision = -1);
  BOOL SetItemText(int nItem, int nSubItem, const COleDateTime& dateTime, DWORD dwFlags = 0);
  BOOL SetItemData(int nItem, DWORD dwData);
  DWORD GetItemData(int nItem) const;
  BOOL GetItem(LVITEM* pItem) const;
  BOOL SetItem(const LVITEM* pItem);
  BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
               LPARAM lParam);
  // -1 stands for the system's window text (background) colour. An invalid row or column
  // widens the change to the whole column or row; both invalid, to every cell.
  BOOL SetCellTextColor(int nItem, int nSubItem, COLORREF color = static_cast<COLORREF>(-1), BOOL bRedraw = TRUE);
  BOOL SetCellBackColor(int nItem, int nSubItem, COLORREF color = static_cast<COLORREF>(-1), BOOL bRedraw = TRUE);
  COLORREF GetCellTextColor(int nItem, int nSubItem) const;
  COLORREF GetCellBackColor(int nItem, int nSubItem) const;
  BOOL SetCellImage(int nItem, int nSubItem, int nImage);
  int GetCellImage(int nItem, int nSubItem) const;
  int MoveRow(int nFrom, int nTo);
  int MoveRowUp(int nItem, int nCount = 1) { return MoveRow(nItem, nItem - nCount); }
  int MoveRowDown(int nItem, int nCount = 1) { return MoveRow(nItem, nItem + nCount); }
  int MoveRowFirst(int nItem) { return MoveRow(nItem, -1); }
  int MoveRowLast(int nItem) { return MoveRow(nItem, 0x7FFFFFFF); }
  BOOL ExchangeRows(int nItem1, int nItem2);
  void ShowGridLines(BOOL bShow = TRUE);
  void FitToParent();
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  DWORD SetExtendedStyle(DWORD dwNewStyle);

  // Header.
  CHeaderCtrl* GetHeaderCtrl() const;
  BOOL HasHeader() const;
  BOOL AllowHeaderSort(BOOL bAllow = TRUE);
  BOOL HeaderSortAllowed() const;
  CString HeaderCaption(int nColumn) const;
  BOOL SetHeaderCaption(int nColumn, LPCTSTR lpszCaption);
  BOOL SetHeaderIcon(int nColumn, int nImage, BOOL bLeft = TRUE);
  int HeaderIcon(int nColumn) const;
  BOOL UseHeaderImages(CImageList* pImageList);
  BOOL LoadHeaderImages(UINT nBitmapID, COLORREF crMask);
  BOOL LoadRowImages(UINT nBitmapID, COLORREF crMask);
  CImageList* RowImages() const;

  // Sorting, states, checks and editing.
  void SortByColumn(int nColumn, BOOL bAscending = TRUE);
  int SortedColumn() const { return m_nSortCol; }
  BOOL SortedAscending() const { return m_bSortAscending; }
  void SetGroupSeparator(LPCTSTR lpszSeparator);
  LPCTSTR GroupSeparator() const;
  DWORD RowStates(int nItem) const;
  BOOL RowMatches(int nItem, DWORD dwStates) const;
  BOOL ApplyRowStates(int nItem, DWORD dwStates);
  int ApplyStatesWhere(DWORD dwMatch, DWORD dwStates);
  int CountRows(DWORD dwStates = ROW_ANY) const;
  int NextRowWith(DWORD dwStates, int nAfter = -1) const;
  int PrevRowWith(DWORD dwStates, int nBefore = -1) const;
  int ToggleRows(int nWhat);
  void SetCheckMode(int nMode);
  int CheckMode() const { return m_nChkStyle; }
  BOOL SetCheck(int nItem, BOOL bCheck = TRUE);
  BOOL SelectRowByData(DWORD dwData);
  BOOL SelectRow(int nItem);
  int FirstSelectedRow() const;
  DWORD FirstSelectedData() const;
  void AllowCellEdit(BOOL bAllow = TRUE);
  BOOL CellEditAllowed() const { return m_bAllowEdit; }
  BOOL BeginCellEdit(int nItem, int nSubItem);
  BOOL FinishCellEdit(BOOL bCommit = TRUE);
  BOOL InCellEdit() const;
  CEdit* CellEditor() const { return m_pWndEdit.get(); }

 protected:
  void PreSubclassWindow() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  void OnRButtonDblClk(UINT nFlags, CPoint point);
  void OnMButtonDown(UINT nFlags, CPoint point);
  void OnMButtonDblClk(UINT nFlags, CPoint point);
  void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
  void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);

  DECLARE_MESSAGE_MAP()

 private:
  struct RowRecord {
    DWORD dwData = 0;
    std::vector<COLORREF> textColors;
    std::vector<COLORREF> backColors;
  };
  // Everything of a row that moves with it.
  struct RowContent {
    std::vector<CString> texts;
    std::vector<int> images;
    UINT state = 0;
    LPARAM record = 0;
  };

  RowRecord* Record(int nItem) const;
  LPARAM NewRecord(DWORD dwData);
  void FreeRecord(int nItem);
  void ForgetSort();
  BOOL IsValidRow(int nItem) const;
  BOOL IsValidColumn(int nColumn) const;
  RowContent TakeRow(int nItem) const;
  void PutRow(int nItem, const RowContent& content);
  void SortRange(int nFirst, int nLast, int nColumn, BOOL bAscending);
  BOOL SetCellColor(int nItem, int nSubItem, COLORREF color, bool text, BOOL bRedraw);
  void ApplySingleCheck(int nFrom);
  void OnMouse(UINT message, UINT nFlags, CPoint point);
  BOOL HandleEditKey(UINT key);
  LRESULT NotifyParent(UINT message, WPARAM wParam, LPARAM lParam) const;

  static DWORD StyleRule(DWORD style);

  BOOL m_bCreating = FALSE;  // between PreCreateWindow and WM_CREATE
  BOOL m_bDestroying = FALSE;
  std::unique_ptr<CEdit> m_pWndEdit;
  std::optional<std::string> m_groupSeparator;
  BOOL m_bAllowEdit = FALSE;
  int m_nEditItem = -1;
  int m_nEditSubItem = -1;
  int m_nChkStyle = CHECKS_FREE;
  int m_nEditAlign = 0;  // 0 left, 1 centre, 2 right
  CImageList m_imgList;
  CImageList m_headerImgList;
  int m_nSortCol = -1;
  BOOL m_bSortAscending = TRUE;
  // The records of the rows, keyed by the item data that points at them: a row whose data
  // is not one of these (inserted around the class) simply has no record.
  std::map<LPARAM, std::unique_ptr<RowRecord>> m_records;
};
