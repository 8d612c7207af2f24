/*
 * Menus here are kept as plain item lists, with no window of their own. AppendMenu records each
 * item's flags, id and text, plus a sub-menu pointer for MF_POPUP items. TrackPopupMenu asks the
 * single process-wide tracker for a choice. It then checks that choice with HasCommand, which
 * searches enabled command items recursively through the sub-menus. The checked id is either
 * returned or posted to the owner as WM_COMMAND.
 */
#include "platform/afx/afx_menu.h"

#include "platform/afx/afx_wnd.h"

namespace {

// The function-local static is built on first use and shared by every menu, so one SetMenuTracker
// call affects all later tracking.
platform::afx::MenuTracker& Tracker() {
  static platform::afx::MenuTracker tracker;
  return tracker;
}

}  // namespace

void platform::afx::SetMenuTracker(MenuTracker tracker) { Tracker() = std::move(tracker); }

BOOL CMenu::CreatePopupMenu() {
  // A second create fails and leaves the items already appended in place.
  if (m_created) return FALSE;
  m_created = true;
  m_items.clear();
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  if (!m_created) return FALSE;
  m_created = false;
  m_items.clear();
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  if (!m_created) return FALSE;
  if (nFlags & MF_POPUP) {
    // The id is reinterpreted as the sub-menu pointer and the item's own id is 0, so GetMenuItemID
    // gives 0 for a pop-up item.
    m_items.push_back(Item{nFlags, 0, CString(lpszNewItem), reinterpret_cast<const CMenu*>(nIDNewItem)});
    return TRUE;
  }
  // Separators always store id 0, whatever id was passed.
  m_items.push_back(Item{nFlags, (nFlags & MF_SEPARATOR) ? 0 : nIDNewItem, CString(lpszNewItem)});
  return TRUE;
}

UINT CMenu::GetMenuItemID(int nPos) const {
  // An out-of-range position gives (UINT)-1, that is 0xFFFFFFFF.
  if (nPos < 0 || static_cast<std::size_t>(nPos) >= m_items.size()) return static_cast<UINT>(-1);
  return static_cast<UINT>(m_items[static_cast<std::size_t>(nPos)].id);
}

bool CMenu::HasCommand(UINT_PTR id) const {
  for (const Item& item : m_items) {
    if (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) continue;
    // A pop-up pointing to its own menu is skipped, which stops one-level self-recursion; longer
    // cycles between menus are not checked.
    if ((item.flags & MF_POPUP) ? item.popup && item.popup != this && item.popup->HasCommand(id) : item.id == id) return true;
  }
  return false;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT) {
  if (!m_created || m_items.empty()) return FALSE;
  HWND owner = pWnd ? pWnd->GetSafeHwnd() : nullptr;
  // Without a tracker installed the choice is 0.
  UINT_PTR chosen = Tracker() ? Tracker()(*this, nFlags, POINT{x, y}, owner) : 0;
  // Only an enabled command item of this menu or of its sub-menus can be chosen.
  if (!chosen || !HasCommand(chosen)) chosen = 0;
  // The id is returned cast to BOOL, so an id of 0 cannot be told apart from no choice.
  if (nFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // The id goes in wParam with a zero high word and lParam 0, the shape of a menu command.
  if (chosen && owner && !(nFlags & TPM_NONOTIFY)) ::PostMessageA(owner, WM_COMMAND, chosen, 0);
  return chosen != 0;
}
