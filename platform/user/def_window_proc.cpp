// DefWindowProcA: the default handling every window procedure falls back on (frame and
// caption, texts, painting and erasing, cursor, activation, closing, colours of controls).
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_icons.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/display/display.h"
#include "platform/user/internal.h"
#include "platform/user/scroll_bars.h"
#include "platform/user/window_class.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// A class background of COLOR_x + 1 stands for that system colour's brush.
HBRUSH BackgroundBrush(HBRUSH brush) {
  // Values 1 to 31 are taken as a system colour index plus one, so a class background of 6 gives
  // GetSysColorBrush(5); any other value is used as the brush itself.
  auto value = reinterpret_cast<ULONG_PTR>(brush);
  if (value >= 1 && value <= 31) return GetSysColorBrush(static_cast<int>(value - 1));
  return brush;
}

// A null text is stored as an empty string. Only a top-level window passes the text to its native
// title, and it repaints its frame only when it has both bits of WS_CAPTION; a child just keeps
// the string.
LRESULT SetText(const WindowPtr& w, LPARAM lparam) {
  const char* text = reinterpret_cast<const char*>(lparam);
  w->text = text ? text : "";
  if (IsTopLevel(*w)) {
    if (w->native) display::Current().SetTitle(w->native, w->text);
    if ((w->style & WS_CAPTION) == WS_CAPTION) RedrawWindow(w->hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
  }
  return TRUE;
}

// Returns 1 only when it filled, and 0 when there is no class, no background or no DC. The fill is
// client-relative: a client of {10,30,210,130} fills {0,0,200,100}.
LRESULT EraseBackground(const Window& w, HDC dc) {
  HBRUSH brush = w.cls ? BackgroundBrush(w.cls->background) : nullptr;
  if (!brush || !dc) return 0;
  RECT client{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
  FillRect(dc, &client, brush);
  return 1;
}

// The scroll bar case sets only the background colour. Edits and list boxes get the window
// colours, and every other control gets the button face, all with window text.
LRESULT ControlColour(UINT message, HDC dc) {
  bool window_colours = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  if (message == WM_CTLCOLORSCROLLBAR) {
    SetBkColor(dc, GetSysColor(COLOR_SCROLLBAR));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
  }
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(window_colours ? COLOR_WINDOW : COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(window_colours ? COLOR_WINDOW : COLOR_BTNFACE));
}

// A child lets its parent decide first, and a TRUE answer from the parent ends the handling. The
// hit code is read as a signed short because HTERROR is negative. In the client area a class with
// no cursor leaves the current one unchanged.
LRESULT SetCursorDefault(const WindowPtr& w, WPARAM wparam, LPARAM lparam) {
  if (w->IsChild() && SendMessageA(w->parent, WM_SETCURSOR, wparam, lparam)) return TRUE;
  auto hit = static_cast<short>(LOWORD(lparam));
  if (hit == HTERROR) {
    WORD mouse = HIWORD(lparam);
    if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) MessageBeep(0);
    return FALSE;
  }
  if (hit == HTCLIENT) {
    if (w->cls && w->cls->cursor) SetCursor(w->cls->cursor);
    return FALSE;
  }
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  return FALSE;
}

// The WM_HELP goes to the window itself; the default handling of WM_HELP further down passes it up
// through the parents.
LRESULT Help(const WindowPtr& w) {
  HELPINFO info{sizeof(HELPINFO), 1 /* HELPINFO_WINDOW */, static_cast<int>(w->id), w->hwnd, 0, CursorPosition()};
  return SendMessageA(w->hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// WM_MOVE carries the client area's screen position: rect.left 100 plus client.left 4 gives x 104.
// A window already marked destroyed gets no WM_MOVE.
void WindowPosChanged(const WindowPtr& w, const WINDOWPOS* pos) {
  if (!pos) return;
  if (!(pos->flags & 0x0800 /* SWP_NOCLIENTSIZE */)) {
    WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessageA(w->hwnd, WM_SIZE, kind, MAKELONG(w->client.right - w->client.left, w->client.bottom - w->client.top));
  }
  if (!(pos->flags & 0x1000 /* SWP_NOCLIENTMOVE */) && !w->destroyed) {
    SendMessageA(w->hwnd, WM_MOVE, 0, MAKELONG(static_cast<WORD>(w->rect.left + w->client.left), static_cast<WORD>(w->rect.top + w->client.top)));
  }
}

// The low four bits of the command are masked off, so 0xF061 is treated as 0xF060. Commands other
// than these three do nothing.
LRESULT SysCommand(HWND hwnd, WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    default: break;
  }
  return 0;
}

// Dragging the caption moves the window (the frame is ours, so the desktop cannot).
void MoveByCaption(const WindowPtr& w, POINT start) {
  // The origin is read before capture, and every move is measured from it and the press point:
  // origin.left 100, start.x 50, cursor 80 gives left 130.
  HWND hwnd = w->hwnd;
  RECT origin;
  GetWindowRect(hwnd, &origin);
  SetCapture(hwnd);
  MSG msg;
  while (GetCapture() == hwnd) {
    // A WM_QUIT read here ends the drag and is posted again so the outer loop still sees it.
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.hwnd == hwnd && msg.message == WM_LBUTTONUP) break;
    if (msg.hwnd == hwnd && msg.message == WM_MOUSEMOVE) {
      POINT now = CursorPosition();
      SetWindowPos(hwnd, nullptr, origin.left + now.x - start.x, origin.top + now.y - start.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    // The window's other mouse messages are swallowed so its client code sees no input during the
    // drag.
    if (msg.hwnd == hwnd && msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // Capture is released only if this window still holds it; another window may have taken it
  // during the loop.
  if (GetCapture() == hwnd) ReleaseCapture();
}

// Close and minimise are posted, so they run from the message loop after this handler returns.
LRESULT NonClientDown(const WindowPtr& w, WPARAM hit, LPARAM lparam) {
  if (hit == HTCAPTION && IsTopLevel(*w)) {
    MoveByCaption(w, PointOf(lparam));
  } else if (hit == HTCLOSE) {
    PostMessageA(w->hwnd, WM_SYSCOMMAND, SC_CLOSE, lparam);
  } else if (hit == HTMINBUTTON) {
    PostMessageA(w->hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lparam);
  } else if (hit == HTVSCROLL || hit == HTHSCROLL) {
    TrackWindowScrollBar(w, static_cast<LRESULT>(hit), PointOf(lparam));
  }
  return 0;
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowPtr w = Peek(hwnd);
  // A handle with no window behind it gets 0 for every message.
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: {
      // Only the form with wParam FALSE is handled: the window rectangle shrinks by the frame
      // insets, so {0,0,200,100} with insets {4,23,4,4} becomes {4,23,196,96}.
      if (wparam || !lparam) return 0;
      auto* r = reinterpret_cast<RECT*>(lparam);
      RECT insets = FrameInsets(w->style, w->ex_style, IsTopLevel(*w));
      *r = RECT{r->left + insets.left, r->top + insets.top, r->right - insets.right, r->bottom - insets.bottom};
      return 0;
    }
    case WM_NCHITTEST: return FrameHitTest(w, PointOf(lparam));
    case WM_NCPAINT: PaintFrame(w); return 0;
    case WM_NCACTIVATE:
      if ((w->style & WS_CAPTION) == WS_CAPTION && IsTopLevel(*w)) PaintFrame(w);
      // TRUE lets the activation change go ahead.
      return TRUE;
    case WM_NCLBUTTONDOWN: return NonClientDown(w, wparam, lparam);
    case WM_SETTEXT: return SetText(w, lparam);
    case WM_GETTEXT: return CopyText(w->text, wparam, lparam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Begin and EndPaint validate the region; without them WM_PAINT would keep arriving.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: return EraseBackground(*w, reinterpret_cast<HDC>(wparam));
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: return SysCommand(hwnd, wparam);
    case WM_WINDOWPOSCHANGED: WindowPosChanged(w, reinterpret_cast<const WINDOWPOS*>(lparam)); return 0;
    case WM_SETCURSOR: return SetCursorDefault(w, wparam, lparam);
    case WM_MOUSEACTIVATE:
      if (w->IsChild()) {
        // A nonzero answer from the parent is returned; 0 falls through to MA_ACTIVATE.
        LRESULT answer = SendMessageA(w->parent, WM_MOUSEACTIVATE, wparam, lparam);
        if (answer) return answer;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(hwnd);
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_F1) Help(w);
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam is the Alt context flag, so only Alt+F4 closes, and the close is posted
      // to the top-level window.
      if (wparam == VK_F4 && (lparam & (1L << 29))) PostMessageA(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_HELP:
      if (w->IsChild()) return SendMessageA(w->parent, WM_HELP, wparam, lparam);
      return 0;
    case WM_MOUSEWHEEL:
      if (w->IsChild()) return SendMessageA(w->parent, WM_MOUSEWHEEL, wparam, lparam);
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return ControlColour(message, reinterpret_cast<HDC>(wparam));
    case WM_SETREDRAW:
      // WM_SETREDRAW with wParam FALSE stores 1, and any nonzero wParam stores 0.
      w->redraw_off = wparam ? 0 : 1;
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_QUERYDRAGICON: return w->cls ? reinterpret_cast<LRESULT>(w->cls->icon) : 0;
    case WM_SETICON: {
      // Any wParam other than ICON_SMALL sets the big icon. The previous icon is returned, and
      // only top-level windows pass the icons on to their native window.
      HICON& slot = wparam == ICON_SMALL ? w->icon_small : w->icon_big;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lparam);
      if (IsTopLevel(*w)) IconsToNative(*w);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(wparam == ICON_SMALL ? w->icon_small : w->icon_big);
    default: return 0;
  }
}
