// The tooltip control: a list of tools, the hover timing of the tool under the cursor and
// the pop-up that shows its text.
#include "platform/comctl/tooltip_control.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_rect.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Timer id for the delay before the pop-up appears.
constexpr UINT_PTR kHoverTimer = 1;
constexpr int kPadding = 3;       // between the border and the text
// Used in place of the cursor height when SM_CYCURSOR gives nothing.
constexpr int kCursorGap = 20;    // below the cursor's hot spot when the cursor has no height

// A tool is identified by its window and id. rect is in that window's client coordinates.
struct Tool {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  // A callback tool keeps no text. Each pop-up asks its window with TTN_NEEDTEXTA.
  bool callback = false;
  std::string text;
};

struct ToolTipState : ControlData {
  std::vector<Tool> tools;
  bool active = true;
  bool has_current = false;  // the cursor is on a tool (current_hwnd, current_id)
  HWND current_hwnd = nullptr;
  UINT_PTR current_id = 0;
  HFONT font = nullptr;
};

ToolTipState& ToolTipOf(HWND hwnd) { return StateOf<ToolTipState>(hwnd); }

// The returned pointer points into tools, so any later add or delete invalidates it.
Tool* FindTool(ToolTipState& state, HWND hwnd, UINT_PTR id) {
  auto it = std::find_if(state.tools.begin(), state.tools.end(),
                         [&](const Tool& tool) { return tool.hwnd == hwnd && tool.id == id; });
  return it == state.tools.end() ? nullptr : &*it;
}

// The tool whose area holds a screen point; a tool of a window that is gone holds none.
const Tool* ToolAt(const ToolTipState& state, POINT screen) {
  for (const Tool& tool : state.tools) {
    // A destroyed tool window is skipped before ScreenToClient is called. Where areas overlap, the
    // earliest added tool wins.
    if (!IsWindow(tool.hwnd)) continue;
    POINT p = screen;
    ScreenToClient(tool.hwnd, &p);
    if (PtInRect(&tool.rect, p)) return &tool;
  }
  return nullptr;
}

void Hide(HWND hwnd) {
  // Killing the timer cancels a pending pop-up as well as hiding a shown one.
  KillTimer(hwnd, kHoverTimer);
  if (IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_HIDE);
}

void Forget(HWND hwnd, ToolTipState& state) {
  Hide(hwnd);
  state.has_current = false;
}

LRESULT AddTool(HWND hwnd, const TOOLINFOA* info) {
  // A tool needs a window and a TOOLINFOA of at least the expected size.
  if (!info || info->cbSize < sizeof(TOOLINFOA) || !info->hwnd) return FALSE;
  ToolTipState& state = ToolTipOf(hwnd);
  Tool tool;
  tool.hwnd = info->hwnd;
  tool.id = info->uId;
  tool.rect = info->rect;
  tool.callback = info->lpszText == LPSTR_TEXTCALLBACKA;
  // A null lpszText leaves text empty, and a tool with empty text never pops up.
  if (!tool.callback && info->lpszText) tool.text = info->lpszText;
  // Adding a window and id pair that is already present replaces that tool, so the list never
  // holds two tools with the same pair.
  if (Tool* existing = FindTool(state, tool.hwnd, tool.id)) {
    *existing = std::move(tool);
  } else {
    state.tools.push_back(std::move(tool));
  }
  return TRUE;
}

LRESULT DeleteTool(HWND hwnd, const TOOLINFOA* info) {
  if (!info) return 0;
  ToolTipState& state = ToolTipOf(hwnd);
  std::erase_if(state.tools, [&](const Tool& tool) { return tool.hwnd == info->hwnd && tool.id == info->uId; });
  // Deleting the tool under the cursor hides its tip and clears the current tool.
  if (state.has_current && state.current_hwnd == info->hwnd && state.current_id == info->uId) Forget(hwnd, state);
  return 0;
}

bool IsButtonMessage(UINT message) {
  // The wheel is excluded, so scrolling does not hide the tip.
  return message >= WM_LBUTTONDOWN && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL;
}

// A move onto another tool starts the delay over; a move off every tool or a button hides.
LRESULT RelayEvent(HWND hwnd, const MSG* msg) {
  if (!msg) return 0;
  ToolTipState& state = ToolTipOf(hwnd);
  if (IsButtonMessage(msg->message)) {
    Hide(hwnd);  // and no new pop-up until the cursor reaches another tool
    return 0;
  }
  if (msg->message != WM_MOUSEMOVE) return 0;
  const Tool* tool = ToolAt(state, msg->pt);
  if (!tool) {
    Forget(hwnd, state);
    return 0;
  }
  // has_current survives a button press, so further moves on the same tool return here without
  // restarting the delay.
  if (state.has_current && state.current_hwnd == tool->hwnd && state.current_id == tool->id) return 0;
  // Moving straight onto another tool hides the old tip before the new delay starts.
  Hide(hwnd);
  state.has_current = true;
  state.current_hwnd = tool->hwnd;
  state.current_id = tool->id;
  if (state.active) SetTimer(hwnd, kHoverTimer, kToolTipInitialDelayMs, nullptr);
  return 0;
}

// The tool's text, asked of its window for a callback tool.
std::string TextOf(HWND hwnd, const Tool& tool) {
  if (!tool.callback) return tool.text;
  NMTTDISPINFOA info{};
  info.hdr = NMHDR{hwnd, tool.id, TTN_NEEDTEXTA};
  // lpszText starts at szText. The owner may write into szText, point lpszText at its own string,
  // or set it to null.
  info.lpszText = info.szText;
  SendMessageA(tool.hwnd, WM_NOTIFY, static_cast<WPARAM>(tool.id), reinterpret_cast<LPARAM>(&info));
  // strnlen stops at the end of the buffer if the owner leaves szText without a terminator.
  if (info.lpszText == info.szText) return std::string(info.szText, strnlen(info.szText, sizeof(info.szText)));
  if (!info.lpszText || info.lpszText == LPSTR_TEXTCALLBACKA) return std::string();
  return info.lpszText;
}

SIZE TextSize(HWND hwnd, const ToolTipState& state, const std::string& text) {
  RECT area{0, 0, 0, 0};
  HDC dc = GetDC(hwnd);
  if (!dc) return SIZE{0, 0};
  HGDIOBJ old = SelectObject(dc, ControlFont(state.font));
  // DT_CALCRECT sets the right and bottom of area to the text's extent without drawing anything.
  DrawTextA(dc, text.c_str(), -1, &area, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return SIZE{area.right - area.left, area.bottom - area.top};
}

// Below the cursor, kept on the screen.
void Show(HWND hwnd, const ToolTipState& state, const std::string& text) {
  SetWindowTextA(hwnd, text.c_str());
  SIZE size = TextSize(hwnd, state, text);
  // Adds the padding plus a one-pixel border on each side.
  int width = size.cx + 2 * (kPadding + 1);
  int height = size.cy + 2 * (kPadding + 1);
  POINT cursor{};
  GetCursorPos(&cursor);
  int gap = GetSystemMetrics(SM_CYCURSOR);
  if (gap <= 0) gap = kCursorGap;
  int x = cursor.x;
  int y = cursor.y + gap;
  int screen_w = GetSystemMetrics(SM_CXSCREEN);
  int screen_h = GetSystemMetrics(SM_CYSCREEN);
  if (screen_w > 0 && x + width > screen_w) x = screen_w - width;
  // A tip that would run off the bottom is placed above the cursor instead. Its left and top are
  // then held at 0 or more.
  if (screen_h > 0 && y + height > screen_h) y = cursor.y - height;
  MoveWindow(hwnd, std::max(x, 0), std::max(y, 0), width, height, FALSE);
  // SW_SHOWNA shows the tip without activating it.
  ShowWindow(hwnd, SW_SHOWNA);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void OnHoverTimer(HWND hwnd) {
  // Killing the timer makes each hover produce one pop-up instead of a repeat after every delay.
  KillTimer(hwnd, kHoverTimer);
  ToolTipState& state = ToolTipOf(hwnd);
  if (!state.active || !state.has_current) return;
  const Tool* found = FindTool(state, state.current_hwnd, state.current_id);
  if (!found || !IsWindow(found->hwnd)) return;
  Tool tool = *found;  // the owner may change the tools while it answers
  std::string text = TextOf(hwnd, tool);
  // While answering TTN_NEEDTEXTA, the owner may destroy the tooltip or the cursor may leave the
  // tool. Both are checked again, and the state is fetched anew instead of being reused across the
  // send.
  if (!IsWindow(hwnd) || text.empty()) return;
  ToolTipState& after = ToolTipOf(hwnd);
  if (!after.has_current || after.current_hwnd != tool.hwnd || after.current_id != tool.id) return;
  Show(hwnd, after, text);
}

void Paint(HWND hwnd, const ToolTipState& state) {
  ControlPaint paint(hwnd);
  if (!paint.Ready()) return;
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(paint.dc, &client, GetSysColorBrush(COLOR_INFOBK));
  HGDIOBJ old = SelectObject(paint.dc, ControlFont(state.font));
  SetTextColor(paint.dc, GetSysColor(COLOR_INFOTEXT));
  SetBkMode(paint.dc, TRANSPARENT);
  RECT area = client;
  InflateRect(&area, -kPadding, -kPadding);
  // Draws the window text that Show stored with SetWindowTextA.
  DrawTextA(paint.dc, paint.window->text.c_str(), -1, &area, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(paint.dc, old);
}

}  // namespace

LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case TTM_ADDTOOLA: return AddTool(hwnd, reinterpret_cast<const TOOLINFOA*>(lparam));
    case TTM_DELTOOLA: return DeleteTool(hwnd, reinterpret_cast<const TOOLINFOA*>(lparam));
    case TTM_RELAYEVENT: return RelayEvent(hwnd, reinterpret_cast<const MSG*>(lparam));
    case TTM_ACTIVATE: {
      ToolTipState& state = ToolTipOf(hwnd);
      state.active = wparam != 0;
      // Deactivating also forgets the current tool, so after reactivation a tip waits for a move
      // onto a tool.
      if (!state.active) Forget(hwnd, state);
      return 0;
    }
    case TTM_POP: Hide(hwnd); return 0;
    case WM_TIMER:
      if (wparam == kHoverTimer) OnHoverTimer(hwnd);
      return 0;
    case WM_NCHITTEST: return HTTRANSPARENT;  // the cursor reaches the window below
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_PAINT: Paint(hwnd, ToolTipOf(hwnd)); return 0;
    // Reporting the background as erased leaves all filling to Paint, which covers the whole
    // client.
    case WM_ERASEBKGND: return 1;
    default: break;
  }
  LRESULT result = 0;
  // Messages that FontAndTextMessage does not take go on to DefWindowProcA.
  if (FontAndTextMessage(hwnd, ToolTipOf(hwnd).font, message, wparam, lparam, &result)) return result;
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

}  // namespace platform::user
