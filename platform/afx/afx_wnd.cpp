// The heart of CWnd: handle maps, the hooks into the window system, the window procedure
// glue and the dispatch through message maps with reflection.
#include "platform/afx/afx_wnd.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/afx/afx_app.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_debug.h"
#include "platform/afx/afx_tooltips.h"
#include "platform/user/window_system.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace platform::afx {
namespace {

// The maps belong to the user-interface thread, as the windows do.
struct HandleMaps {
  // Objects bound by Attach; the map does not own them.
  std::unordered_map<HWND, CWnd*> permanent;
  // Wrappers made by FromHandle for windows without a permanent object; the map owns them until
  // DeleteTempMap.
  std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
};

HandleMaps& Maps() {
  static HandleMaps maps;
  return maps;
}

// Set just before CreateWindowExA and consumed by the first window creation that follows, so
// windows created later get no object bound this way.
CWnd* g_pending_create = nullptr;
// The nesting depth of AfxCallWndProc calls on this thread.
int g_depth = 0;
// The message the innermost AfxCallWndProc is handling, which Default, GetCurrentMessage and the
// reflection helpers read.
MSG g_current{};

bool IsKeyOrMouse(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

void CreateHook(HWND hwnd, const CREATESTRUCTA*) {
  CWnd* wnd = g_pending_create;
  if (!wnd) return;
  // The pending object is cleared before attaching, so a window created while attaching cannot
  // claim the same object.
  g_pending_create = nullptr;
  AfxAttachCreated(wnd, hwnd);
}

// The pre-translation walk offers the message to the tooltips, then to each window's
// permanent object; when the walk ends at a top-level window other than the main window,
// the main window gets the last chance.
bool PreTranslateHook(HWND hwnd, MSG* msg) {
  if (hwnd == msg->hwnd) FilterToolTipMessage(msg);  // once per message, at the walk's start
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (wnd && wnd->PreTranslateMessage(msg)) return true;
  // A child window declines here so the walk moves on to its parent; only a top-level window
  // reaches the main window's last chance.
  if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) return false;
  CWnd* main = AfxGetMainWnd();
  // The main window is skipped when it is missing, is the window already asked, or has been
  // destroyed.
  if (!main || !main->m_hWnd || main->m_hWnd == hwnd || !::IsWindow(main->m_hWnd)) return false;
  return main->PreTranslateMessage(msg) != FALSE;
}

}  // namespace

void InstallHooks() {
  static std::once_flag once;
  // The hooks are installed once per process, however many windows are created or attached.
  std::call_once(once, [] {
    platform::user::SetCreateHook(CreateHook);
    platform::user::SetPreTranslateHook(PreTranslateHook);
  });
}

void HookWindowCreate(CWnd* wnd) {
  InstallHooks();
  g_pending_create = wnd;
}

bool UnhookWindowCreate() {
  // Returns true when the create hook took the pending object, and false when no window creation
  // consumed it.
  bool unused = g_pending_create != nullptr;
  g_pending_create = nullptr;
  return !unused;
}

int DispatchDepth() { return g_depth; }

}  // namespace platform::afx

using platform::afx::Maps;

// Binds a window made by CreateEx or a dialog creation to its object before the window's
// first message.
void AfxAttachCreated(CWnd* wnd, HWND hwnd) {
  // Attach fails when the window already has a permanent object, and then its procedure is left
  // unchanged.
  if (!wnd->Attach(hwnd)) return;
  wnd->PreSubclassWindow();
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  // The previous procedure is kept so that DefWindowProc forwards to it. When the class already
  // uses AfxWndProc, m_pfnSuper stays null so the call cannot loop back into itself.
  if (old != AfxWndProc) wnd->m_pfnSuper = old;
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  // A window with no permanent object, before attaching or after detaching, gets default
  // processing.
  if (!wnd) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  return AfxCallWndProc(wnd, hwnd, message, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Scope saves the outer message and depth and restores them on exit, so after a nested send
  // returns, Default again sees the outer message.
  struct Scope {
    MSG saved = platform::afx::g_current;
    Scope(HWND h, UINT m, WPARAM w, LPARAM l) {
      platform::afx::g_current = MSG{h, m, w, l, 0, {}};
      ++platform::afx::g_depth;
    }
    ~Scope() {
      platform::afx::g_current = saved;
      --platform::afx::g_depth;
    }
  } scope(hwnd, message, wParam, lParam);
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  // The test fails when the base handler has already detached the object, which keeps
  // PostNcDestroy from running twice.
  if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd) {
    // A class that kept WM_NCDESTROY from the base handler still loses its window.
    wnd->RestoreProc();
    wnd->Detach();
    wnd->PostNcDestroy();
  }
  return result;
}

CWnd::~CWnd() {
  // Only a permanent owner destroys its window; a temporary or detached object leaves the window
  // alone.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    DestroyWindow();
    // Destroying through a permanent object does not clear m_hWnd, so the object is unbound here
    // if the handle is still set.
    if (m_hWnd) Detach();
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& permanent = Maps().permanent;
  auto it = permanent.find(hwnd);
  return it == permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  // A permanent object always wins over a temporary wrapper for the same window.
  if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
  auto& temporary = Maps().temporary;
  auto it = temporary.find(hwnd);
  if (it != temporary.end()) return it->second.get();
  // The wrapper lives only until DeleteTempMap, so callers must not keep the returned pointer
  // beyond that.
  auto wnd = std::make_unique<CWnd>(hwnd);
  CWnd* raw = wnd.get();
  temporary.emplace(hwnd, std::move(wnd));
  return raw;
}

void CWnd::DeleteTempMap() {
  // The map is moved out and then cleared, so it is already empty while the old wrappers are being
  // destroyed.
  auto taken = std::move(Maps().temporary);
  Maps().temporary.clear();
  for (auto& entry : taken) entry.second->m_hWnd = nullptr;  // temporaries never own their windows
}

BOOL CWnd::Attach(HWND hwnd) {
  // Rejects a null or dead window and an object that is already bound to a window.
  if (!hwnd || m_hWnd || !::IsWindow(hwnd)) return FALSE;
  auto& maps = Maps();
  if (maps.permanent.count(hwnd)) return FALSE;  // one permanent object per window
  platform::afx::InstallHooks();
  // A permanent binding replaces any temporary wrapper made earlier for the same window.
  maps.temporary.erase(hwnd);
  maps.permanent[hwnd] = this;
  m_hWnd = hwnd;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd) {
    auto& permanent = Maps().permanent;
    auto it = permanent.find(hwnd);
    // The entry is erased only if it belongs to this object, so detaching a stale object never
    // unbinds another one.
    if (it != permanent.end() && it->second == this) permanent.erase(it);
  }
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  PreSubclassWindow();
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  // A null previous procedure means the replacement failed, so the attach is undone.
  if (!old) {
    Detach();
    return FALSE;
  }
  if (old != AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent || !pParent->m_hWnd) return FALSE;
  HWND control = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  return control ? SubclassWindow(control) : FALSE;
}

void CWnd::RestoreProc() {
  if (!m_hWnd || !m_pfnSuper) return;
  // Our procedure is restored only if it is still installed; a procedure set later by someone else
  // is left in place, but m_pfnSuper is dropped either way.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == AfxWndProc) {
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  }
  m_pfnSuper = nullptr;
}

HWND CWnd::UnsubclassWindow() {
  RestoreProc();
  return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext*) {
  // Create always makes a child window, whatever style it is given.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // The rectangle becomes an origin and a size; {10, 20, 110, 70} gives x 10, y 20, width 100 and
  // height 50.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd) return FALSE;  // already bound to a window
  CREATESTRUCT cs{lpParam, nullptr, nIDorHMenu, hWndParent, nHeight, nWidth, y, x, static_cast<LONG>(dwStyle),
                  lpszWindowName, lpszClassName, dwExStyle};
  if (!PreCreateWindow(cs)) {
    // A refusal ends the same way a destroyed window does, so classes that delete themselves in
    // PostNcDestroy still do so.
    PostNcDestroy();
    return FALSE;
  }
  platform::afx::HookWindowCreate(this);
  HWND hwnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                              cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // Clears the pending object in case no window creation consumed it.
  platform::afx::UnhookWindowCreate();
  if (!hwnd) {
    // The window was attached and then destroyed during creation, so the stale binding is dropped.
    if (m_hWnd && !::IsWindow(m_hWnd)) Detach();
    return FALSE;
  }
  // TRUE only if the create hook bound this very object to the new window.
  return m_hWnd == hwnd ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND hwnd = m_hWnd;
  // Read before destroying, because a permanent object may no longer exist once ::DestroyWindow
  // returns.
  bool permanent = FromHandlePermanent(hwnd) == this;
  BOOL done = ::DestroyWindow(hwnd);
  // A permanent object may have deleted itself in PostNcDestroy; only others are touched.
  if (!permanent && done) m_hWnd = nullptr;
  return done;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A message that no map entry or reflection handles falls through to the default or previous
  // procedure.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_hWnd) return 0;
  // A subclassed window forwards to the procedure it had before subclassing.
  if (m_pfnSuper) return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  // Replays the message of the innermost AfxCallWndProc, so it is meaningful only inside a
  // handler.
  const MSG& msg = platform::afx::g_current;
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// The time and the cursor position are read when asked for: timer and paint messages of
// our queue carry no position, and a handler wants where the cursor is now.
const MSG* CWnd::GetCurrentMessage() {
  MSG& msg = platform::afx::g_current;
  msg.time = ::GetMessageTime();
  ::GetCursorPos(&msg.pt);
  return &msg;
}

namespace {

bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

}  // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  if (message == WM_COMMAND) {
    // A handled WM_COMMAND always reports 0.
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    if (!OnNotify(wParam, lParam, &result)) return FALSE;
    *pResult = result;
    return TRUE;
  }
  AfxCall call{message, wParam, lParam};
  // Every WM_CTLCOLOR* message is looked up under the single WM_CTLCOLOR entry.
  if (DispatchToMap(IsCtlColor(message) ? WM_CTLCOLOR : message, 0, 0, call)) {
    *pResult = call.result;
    return TRUE;
  }
  // Without a handler of its own the parent still offers these to the control.
  HWND child = nullptr;
  switch (message) {
    case WM_DRAWITEM:
      // Draw-item and delete-item messages carry the control's handle, while measure-item carries
      // only its id, which is resolved through GetDlgItem. Scroll and colour messages carry the
      // control in lParam.
      if (lParam) child = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
      break;
    case WM_MEASUREITEM:
      if (lParam) child = ::GetDlgItem(m_hWnd, static_cast<int>(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlID));
      break;
    case WM_DELETEITEM:
      if (lParam) child = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem;
      break;
    case WM_HSCROLL:
    case WM_VSCROLL: child = reinterpret_cast<HWND>(lParam); break;
    default:
      if (IsCtlColor(message)) child = reinterpret_cast<HWND>(lParam);
      break;
  }
  // A message is never reflected back to the window that received it.
  if (child && child != m_hWnd && ReflectMsg(child, message, wParam, lParam, &result)) {
    *pResult = result;
    return TRUE;
  }
  return FALSE;
}

BOOL CWnd::ReflectMsg(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  CWnd* child = FromHandlePermanent(hWndChild);
  if (!child) return FALSE;
  LRESULT ignored = 0;
  // A null pResult is replaced by a local, so OnChildNotify can always write its result.
  return child->OnChildNotify(message, wParam, lParam, pResult ? pResult : &ignored);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  const MSG& msg = platform::afx::g_current;
  return ReflectMsg(hWndChild, msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
  const MSG& msg = platform::afx::g_current;
  LRESULT ignored = 0;
  return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult ? pResult : &ignored);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  AfxCall call{message, wParam, lParam};
  UINT code = 0;
  // Reflected messages are looked up at WM_REFLECT_BASE plus the message; for commands and
  // notifications, the code narrows the match further.
  UINT map_message = WM_REFLECT_BASE + message;
  switch (message) {
    case WM_COMMAND: code = HIWORD(wParam); break;
    case WM_NOTIFY:
      if (!lParam) return FALSE;
      code = reinterpret_cast<NMHDR*>(lParam)->code;
      break;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY: break;
    default:
      // Messages outside this list are never reflected.
      if (!IsCtlColor(message)) return FALSE;
      map_message = WM_REFLECT_BASE + WM_CTLCOLOR;
      break;
  }
  if (!DispatchToMap(map_message, code, 0, call)) return FALSE;
  // A reflected WM_COMMAND reports 0, just as a directly handled one does.
  if (pResult) *pResult = message == WM_COMMAND ? 0 : call.result;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  auto control = reinterpret_cast<HWND>(lParam);
  // The control's own reflected handler takes precedence, and the parent's command handler runs
  // only if the control declines.
  if (control && control != m_hWnd && ReflectMsg(control, WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
  // LOWORD is the command id and HIWORD is the notification code.
  return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  if (header->hwndFrom && header->hwndFrom != m_hWnd && ReflectMsg(header->hwndFrom, WM_NOTIFY, wParam, lParam, pResult)) {
    return TRUE;
  }
  AfxCall call{WM_NOTIFY, wParam, lParam};
  // The parent's map is searched by notification code and control id.
  if (!DispatchToMap(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom), call)) return FALSE;
  if (pResult) *pResult = call.result;
  return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::PreTranslateInput(LPMSG lpMsg) {
  // Only keyboard and mouse messages are tried as dialog navigation.
  if (!lpMsg || !platform::afx::IsKeyOrMouse(lpMsg->message)) return FALSE;
  return IsDialogMessage(lpMsg);
}

BOOL CWnd::IsDialogMessage(LPMSG lpMsg) { return m_hWnd && lpMsg ? ::IsDialogMessageA(m_hWnd, lpMsg) : FALSE; }
