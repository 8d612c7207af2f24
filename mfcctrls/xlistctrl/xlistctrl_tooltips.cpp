// CXListCtrl: the tool under the cursor and the text of its tooltip.
#include <algorithm>
#include <cstring>

#include "common/log/log.h"
#include "mfcctrls/xlistctrl/xlistctrl.h"

namespace {

constexpr int kToolTipChars = 79;  // the notification's buffer of 80 with its terminator

}  // namespace

bool CXListCtrl::LabelAt(CPoint point, int& nItem, int& nSubItem) const {
  LVHITTESTINFO info{};
  info.pt = point;
  SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info));
  // Only hits on an item's label count. Points on an icon, in empty space or outside any item give
  // no tool.
  if (info.iItem < 0 || !(info.flags & LVHT_ONITEMLABEL)) return false;
  nItem = info.iItem;
  nSubItem = info.iSubItem;
  return true;
}

INT_PTR CXListCtrl::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
  int nItem = 0;
  int nSubItem = 0;
  if (!pTI || !LabelAt(point, nItem, nSubItem)) return -1;
  pTI->hwnd = m_hWnd;
  // Example: item 2, subitem 3 gives 2004. The +1 keeps item 0, subitem 0 at 1, because
  // OnToolTipText treats id 0 as no tool.
  pTI->uId = static_cast<UINT_PTR>(nItem * 1000 + nSubItem + 1);
  pTI->lpszText = LPSTR_TEXTCALLBACK;
  // The tool covers the whole client area; only the id tells one label from another.
  GetClientRect(&pTI->rect);
  return static_cast<INT_PTR>(pTI->uId);
}

BOOL CXListCtrl::OnToolTipText(UINT /*id*/, NMHDR* pNMHDR, LRESULT* pResult) {
  UINT nID = static_cast<UINT>(pNMHDR->idFrom);
  LOG_T("in CXListCtrl::OnToolTipText: id=%d\n", static_cast<int>(nID));
  if (nID == 0) return TRUE;
  *pResult = 0;
  // The label is found again from the current message's cursor position rather than decoded from
  // the id.
  CPoint point = GetCurrentMessage()->pt;
  ScreenToClient(&point);
  int nItem = 0;
  int nSubItem = 0;
  if (!LabelAt(point, nItem, nSubItem)) return FALSE;
  XLISTCTRLDATA* cell = Cell(nItem, nSubItem);
  if (!cell || cell->strToolTip.IsEmpty()) return FALSE;
  const char* text = cell->strToolTip;
  // At most 79 bytes are copied, so longer tips are cut short.
  size_t length = std::min<size_t>(std::strlen(text), kToolTipChars);
  if (pNMHDR->code == TTN_NEEDTEXTA) {
    auto* info = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
    std::memcpy(info->szText, text, length);
    info->szText[length] = '\0';
  } else {
    // Never sent on this platform; each byte becomes one wide character.
    auto* info = reinterpret_cast<TOOLTIPTEXTW*>(pNMHDR);
    for (size_t i = 0; i < length; ++i) info->szText[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
    info->szText[length] = L'\0';
  }
  return FALSE;
}
