/*
 * Owner-draws each list item as a radio button followed by its text, taken from the item data,
 * with the selected item drawn checked. An empty list draws only the focus rectangle. When
 * WS_EX_TRANSPARENT is set, the item fill and the reflected list-box colour both use the
 * dialog-face colour, so items and the empty area match.
 */
#include "mfcctrls/controls/radio_list_box.h"

IMPLEMENT_DYNAMIC(CRadioListBox, CListBox)

BEGIN_MESSAGE_MAP(CRadioListBox, CListBox)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

namespace {

bool IsTransparent(const CWnd& list) { return (list.GetExStyle() & WS_EX_TRANSPARENT) != 0; }

}  // namespace

void CRadioListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (!lpDrawItemStruct) return;
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  if (!dc) return;
  RECT& item = lpDrawItemStruct->rcItem;
  UINT action = lpDrawItemStruct->itemAction;
  UINT state = lpDrawItemStruct->itemState;

  // An empty list shows only where the focus is.
  if (lpDrawItemStruct->itemID == static_cast<UINT>(-1)) {
    if (action & ODA_FOCUS) dc->DrawFocusRect(&item);
    return;
  }

  int height = item.bottom - item.top;
  if (action & (ODA_DRAWENTIRE | ODA_SELECT)) {
    dc->FillSolidRect(&item, GetSysColor(IsTransparent(*this) ? COLOR_BTNFACE : COLOR_WINDOW));
    // The radio is a square inset from the item's top-left corner. Example: a 16-pixel item gives
    // corners (left+2, top+2) and (left+13, top+13), an 11-pixel square.
    CRect radio(item.left + 2, item.top + 2, item.left + height - 3, item.top + height - 3);
    dc->DrawFrameControl(&radio, DFC_BUTTON, DFCS_BUTTONRADIO | ((state & ODS_SELECTED) ? DFCS_CHECKED : 0));
    dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc->SetBkMode(TRANSPARENT);
    // The text starts one item height to the right, clear of the radio.
    item.left += height;
    const auto* text = reinterpret_cast<LPCTSTR>(lpDrawItemStruct->itemData);
    if (text) dc->DrawText(text, -1, &item, DT_SINGLELINE | DT_VCENTER);
  }
  if ((action & ODA_FOCUS) || ((action & ODA_SELECT) && (state & ODS_FOCUS))) dc->DrawFocusRect(&item);
}

HBRUSH CRadioListBox::CtlColor(CDC*, UINT nCtlColor) {
  // A system colour brush is owned by the system and is not deleted here. A null return leaves the
  // colours to the default handling.
  if (IsTransparent(*this) && nCtlColor == CTLCOLOR_LISTBOX) return GetSysColorBrush(COLOR_BTNFACE);
  return nullptr;
}
