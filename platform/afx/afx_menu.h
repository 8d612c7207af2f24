// CMenu: a pop-up menu of command items, built with CreatePopupMenu and AppendMenu.
// The window system draws no menus yet: TrackPopupMenu hands the menu to the tracker the
// presentation installs (tests script the choice with SetMenuTracker); without one no item
// is chosen and the call returns 0, as a menu dismissed without a choice does.
#pragma once

#include <functional>
#include <vector>

#include "platform/afx/afx_runtime.h"
#include "platform/afx/cstring.h"
#include "platform/afx/geometry.h"

class CWnd;

#ifndef MF_STRING
#define MF_STRING 0x0000u
#define MF_GRAYED 0x0001u
#define MF_DISABLED 0x0002u
#define MF_CHECKED 0x0008u
#define MF_SEPARATOR 0x0800u
#endif
#ifndef MF_POPUP
// The item opens a sub-menu: AppendMenu's id is then the sub-menu's CMenu*, which must
// outlive the tracking.
#define MF_POPUP 0x0010u
#endif
#ifndef TPM_LEFTALIGN
#define TPM_LEFTALIGN 0x0000u
#define TPM_LEFTBUTTON 0x0000u
#define TPM_RIGHTBUTTON 0x0002u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u
#endif

class CMenu : public CObject {
 public:
  struct Item {
    UINT flags;
    UINT_PTR id;
    CString text;
    const CMenu* popup = nullptr;  // the sub-menu of an MF_POPUP item
  };

  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  UINT GetMenuItemCount() const { return static_cast<UINT>(m_items.size()); }
  UINT GetMenuItemID(int nPos) const;
  const std::vector<Item>& Items() const { return m_items; }

  // With TPM_RETURNCMD the chosen item's id (0 for none); otherwise the choice is sent to
  // the owner as WM_COMMAND and the result is whether an item was chosen.
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
  // An enabled command item with this id, here or in a sub-menu.
  bool HasCommand(UINT_PTR id) const;

 private:
  bool m_created = false;
  std::vector<Item> m_items;
};

namespace platform::afx {

// Shows the menu at the screen point for the owner and gives the chosen id, 0 for none.
using MenuTracker = std::function<UINT_PTR(const CMenu& menu, UINT flags, POINT at, HWND owner)>;
void SetMenuTracker(MenuTracker tracker);

}  // namespace platform::afx
