// Relations between windows: parent, owner, children in stacking order and enumeration,
// read from and written to our window tree.
#include <algorithm>

#include "platform/kernel/handles.h"
#include "platform/user/api_windows.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_styles.h"

using namespace platform::user;

namespace {

HWND Sibling(const Window& w, int step) {
  WindowPtr parent = Peek(w.parent);
  if (!parent) return nullptr;
  auto& list = parent->children;
  auto it = std::find(list.begin(), list.end(), w.hwnd);
  if (it == list.end()) return nullptr;
  if (step > 0) return std::next(it) == list.end() ? nullptr : *std::next(it);
  return it == list.begin() ? nullptr : *std::prev(it);
}

bool EnumDescendants(const Window& w, WNDENUMPROC proc, LPARAM lparam) {
  std::vector<HWND> children = w.children;
  for (HWND hwnd : children) {
    WindowPtr child = Peek(hwnd);
    if (!child || child->destroyed) continue;
    if (!proc(hwnd, lparam)) return false;
    if (!EnumDescendants(*child, proc, lparam)) return false;
  }
  return true;
}

}  // namespace

HWND GetParent(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  if (!w) return nullptr;
  if (w->IsChild()) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

// Moves a window under another parent (top of its stacking order), keeping its position
// in client coordinates. A window becoming top-level gets its own surface.
HWND SetParent(HWND child, HWND new_parent) {
  WindowPtr w = Find(child);
  if (!w) return nullptr;
  WindowPtr parent = new_parent ? Find(new_parent) : Desktop();
  if (!parent || IsAncestor(child, parent->hwnd)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND old_parent = w->parent;
  bool was_visible = ReallyVisible(*w);
  if (was_visible) InvalidateCovered(*w);
  if (WindowPtr old = Peek(old_parent)) std::erase(old->children, child);
  bool was_top = IsTopLevel(*w);
  w->parent = parent->hwnd;
  parent->children.insert(parent->children.begin(), child);
  bool is_top = IsTopLevel(*w);
  if (was_top && !is_top) DestroyTopLevelSurface(*w);
  if (!was_top && is_top) CreateTopLevelSurface(w);
  if (ReallyVisible(*w)) Invalidate(w, nullptr, true, true);
  return old_parent == DesktopHwnd() ? nullptr : old_parent;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  WindowPtr w = Find(hwnd);
  if (!w) return nullptr;
  switch (relation) {
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front();
    case GW_HWNDNEXT: return Sibling(*w, 1);
    case GW_HWNDPREV: return Sibling(*w, -1);
    case GW_OWNER: return IsTopLevel(*w) ? w->owner : nullptr;
    case GW_HWNDFIRST:
    case GW_HWNDLAST: {
      WindowPtr parent = Peek(w->parent);
      if (!parent || parent->children.empty()) return nullptr;
      return relation == GW_HWNDFIRST ? parent->children.front() : parent->children.back();
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : DesktopHwnd(), GW_CHILD); }

HWND GetAncestor(HWND hwnd, UINT flags) {
  WindowPtr w = Find(hwnd);
  if (!w || hwnd == DesktopHwnd()) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
      std::vector<HWND> chain = OwnerChain(TopLevelOf(hwnd));
      return chain.empty() ? nullptr : chain.front();
    }
    default: return nullptr;
  }
}

BOOL IsChild(HWND parent, HWND hwnd) {
  for (WindowPtr w = Peek(hwnd); w && w->IsChild(); w = Peek(w->parent)) {
    if (w->parent == parent) return TRUE;
  }
  return FALSE;
}

int GetDlgCtrlID(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  return w && w->IsChild() ? static_cast<int>(w->id) : 0;
}

HWND GetDesktopWindow() { return DesktopHwnd(); }

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam) {
  WindowPtr w = parent ? Find(parent) : Desktop();
  if (!w || !proc) return FALSE;
  EnumDescendants(*w, proc, lparam);
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lparam) {
  if (!proc) return FALSE;
  std::vector<HWND> tops = Desktop()->children;
  for (HWND hwnd : tops) {
    if (IsWindow(hwnd) && !proc(hwnd, lparam)) break;
  }
  return TRUE;
}

// Follows the owned window activated last from window to window, as a box that opened a
// box of its own leads on to that one, and gives the last on the way that takes input: the
// one that keeps the keys while the others wait for it.
HWND GetLastActivePopup(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  if (!w) return nullptr;
  HWND found = hwnd;
  std::vector<HWND> seen = {hwnd};
  for (WindowPtr popup = Peek(w->last_active_popup);
       popup && !popup->destroyed && popup->owner == w->hwnd && popup->Visible() &&
       std::find(seen.begin(), seen.end(), popup->hwnd) == seen.end();
       w = popup, popup = Peek(w->last_active_popup)) {
    seen.push_back(popup->hwnd);
    if (popup->Enabled()) found = popup->hwnd;
  }
  return found;
}
