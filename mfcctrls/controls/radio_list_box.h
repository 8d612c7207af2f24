// CRadioListBox: an owner-drawn list box (LBS_OWNERDRAWFIXED without LBS_HASSTRINGS)
// showing each item as a radio button with its text beside it; the selected item is the
// checked one. Each item's data is a pointer to its NUL-terminated text, which must live
// as long as the item. With WS_EX_TRANSPARENT the list takes the dialog-face colour.
#pragma once

#include "platform/afx/afxwin.h"

class CRadioListBox : public CListBox {
  DECLARE_DYNAMIC(CRadioListBox)

 public:
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

  DECLARE_MESSAGE_MAP()
};
