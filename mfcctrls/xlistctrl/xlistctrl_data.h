// XLISTCTRLDATA: the record the extended list keeps for every cell. Each item's item data
// points at an XListItemRecords, one record per column, which the list owns; record 0 also
// carries the item-wide values (enabled, the caller's user data).
#pragma once

#include <vector>

#include "platform/afx/collections.h"
#include "platform/afx/cstring.h"

struct XLISTCTRLDATA {
  XLISTCTRLDATA();

  BOOL bEnabled = TRUE;  // record 0 only: a disabled item is drawn gray and ignores clicks
  BOOL bBold = FALSE;
  int nImage = -1;  // index in the cell's image list, -1 for none
  CString strToolTip;
  int nItem = 0;
  int nSubItem = 0;

  BOOL bCombo = FALSE;
  BOOL bComboOpen = FALSE;  // the arrow was clicked: the cell is drawn open
  CStringArray* psaChoices = nullptr;  // not owned: the caller keeps it alive while the cell is a combo
  int nComboRows = 10;
  int nComboInitialSel = 0;

  COLORREF crText;
  COLORREF crBackground;

  BOOL bProgress = FALSE;
  int nProgress = 0;  // percent 0..100
  CString strProgressFormat;  // one integer conversion; empty gives "%d%%"
  BOOL bProgressText = TRUE;

  int nCheckState = -1;  // -1 no box, 0 clear, 1 set

  BOOL bBar = FALSE;
  int nBarStart = 0;
  int nBarStop = 0;
  COLORREF crBar;

  int nImageList = 0;  // position in the list's image lists
  int nReserved = 250;
  int nAnimFirst = 0;
  int nAnimLast = 0;

  DWORD dwUserData = 0;  // record 0 only
};

// The records of one item, one per column. The list keeps the count equal to its column
// count: a column inserted or deleted after items exist inserts or removes a record here.
struct XListItemRecords {
  std::vector<XLISTCTRLDATA> cells;

  XLISTCTRLDATA* Cell(int nSubItem) {
    return nSubItem >= 0 && nSubItem < static_cast<int>(cells.size()) ? &cells[static_cast<size_t>(nSubItem)] : nullptr;
  }
  const XLISTCTRLDATA* Cell(int nSubItem) const {
    return nSubItem >= 0 && nSubItem < static_cast<int>(cells.size()) ? &cells[static_cast<size_t>(nSubItem)] : nullptr;
  }
  // Numbers every record with its column after a change of the column set.
  void Renumber() {
    for (size_t i = 0; i < cells.size(); ++i) cells[i].nSubItem = static_cast<int>(i);
  }
};
