// The per-thread tooltip of the class library and the hit test that feeds it.
#include "platform/afx/afx_tooltips.h"

#include "platform/afx/afx_wnd.h"
#include "platform/comctl/common_controls.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_windows.h"
#include "platform/user/winuser_styles.h"

// The base window reports no tool; classes override it to name the tool under the point.
INT_PTR CWnd::OnToolHitTest(CPoint, TOOLINFOA*) const { return -1; }

namespace platform::afx {
namespace {

// The thread's tooltip and the one tool it holds.
struct ToolTipThreadState {
  // Null until a window with tooltips first receives a mouse message.
  HWND tip = nullptr;
  bool has_tool = false;
  HWND tool_hwnd = nullptr;
  // Together with tool_hwnd, this identifies the tool the tooltip currently holds; both are
  // meaningful only while has_tool is true.
  UINT_PTR tool_id = 0;
};

ToolTipThreadState& ThreadState() {
  // thread_local gives each user-interface thread its own tooltip and tool.
  thread_local ToolTipThreadState state;
  return state;
}

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

// The nearest window, from the message's window up through its parents, with tooltips on.
CWnd* ToolTipOwner(HWND hwnd) {
  while (hwnd && ::IsWindow(hwnd)) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (wnd && wnd->ToolTipsEnabled()) return wnd;
    // The climb stops at a top-level window, so a popup never hands its mouse messages to its
    // owner's tooltips.
    if (!(::GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) break;
    hwnd = ::GetParent(hwnd);
  }
  return nullptr;
}

HWND EnsureToolTip(ToolTipThreadState& state, CWnd* owner) {
  // An existing tip is reused. A destroyed one is recreated, and the remembered tool is forgotten
  // because the new control holds no tools.
  if (state.tip && ::IsWindow(state.tip)) return state.tip;
  state.has_tool = false;
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  if (!InitCommonControlsEx(&init)) return state.tip = nullptr;
  CWnd* top = owner->GetTopLevelParent();
  // The tip is owned by the owner's top-level window, stays above other windows and never takes
  // activation.
  state.tip = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, TOOLTIPS_CLASSA, "",
                                WS_POPUP | WS_BORDER, 0, 0, 0, 0, top ? top->m_hWnd : owner->m_hWnd, nullptr, nullptr,
                                nullptr);
  return state.tip;
}

void DropTool(ToolTipThreadState& state) {
  if (!state.has_tool) return;
  // The flag is cleared first so that the state forgets the tool even when the tip window is
  // already gone.
  state.has_tool = false;
  if (!state.tip || !::IsWindow(state.tip)) return;
  TOOLINFOA info{};
  info.cbSize = sizeof(info);
  info.hwnd = state.tool_hwnd;
  info.uId = state.tool_id;
  ::SendMessageA(state.tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace

void FilterToolTipMessage(const MSG* msg) {
  if (!msg) return;
  ToolTipThreadState& state = ThreadState();
  if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
    // A key press only hides the visible tip; the tool stays registered for the next hover.
    if (state.tip && ::IsWindow(state.tip)) ::SendMessageA(state.tip, TTM_POP, 0, 0);
    return;
  }
  if (!IsMouseMessage(msg->message)) return;
  CWnd* owner = ToolTipOwner(msg->hwnd);
  if (!owner) {
    DropTool(state);
    return;
  }
  CPoint point = msg->pt;
  // OnToolHitTest works in the owner's client coordinates, while the message carries a screen
  // point.
  owner->ScreenToClient(&point);
  TOOLINFOA info{};
  info.cbSize = sizeof(info);
  if (owner->OnToolHitTest(point, &info) == -1) {
    DropTool(state);
    return;
  }
  // A hit test that leaves hwnd null names the owner itself as the tool's window.
  if (!info.hwnd) info.hwnd = owner->m_hWnd;
  HWND tip = EnsureToolTip(state, owner);
  if (!tip) return;
  // The tool is replaced only when the window or id changes, so moving within one tool keeps the
  // tooltip's hover timing running.
  if (!state.has_tool || state.tool_hwnd != info.hwnd || state.tool_id != info.uId) {
    DropTool(state);
    // If adding the tool fails, has_tool stays false (DropTool cleared it) and the message is not
    // relayed.
    if (!::SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info))) return;
    state.has_tool = true;
    state.tool_hwnd = info.hwnd;
    state.tool_id = info.uId;
  }
  ::SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}

HWND ThreadToolTip() {
  HWND tip = ThreadState().tip;
  return tip && ::IsWindow(tip) ? tip : nullptr;
}

}  // namespace platform::afx
