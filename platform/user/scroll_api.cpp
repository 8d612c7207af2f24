// The standard scroll bars of windows (SB_HORZ / SB_VERT), kept beside the window; SB_CTL
// forwards to the scroll bar control's messages.
#include "platform/kernel/handles.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/internal.h"
#include "platform/user/scroll_bars.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_styles.h"

using namespace platform::user;

namespace {

ScrollModel* BarOf(HWND hwnd, int bar) {
  WindowPtr w = Find(hwnd);
  // Only SB_HORZ and SB_VERT have storage here. ScrollBarsOf creates that storage on first use.
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  WindowScrollBars& bars = ScrollBarsOf(*w);
  return bar == SB_VERT ? &bars.vert : &bars.horz;
}

void SetBarShown(HWND hwnd, DWORD bits, bool show) {
  WindowPtr w = Peek(hwnd);
  if (!w) return;
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  // An unchanged style returns early, so no frame recalculation happens.
  if (style == w->style) return;
  w->style = style;
  // SWP_FRAMECHANGED makes the frame, and with it the client area, be laid out again with or
  // without the bar. Position, size, order and activation stay as they are.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// A bar with nothing to scroll is removed, or disabled with SIF_DISABLENOSCROLL.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (!info) return 0;
  // For SB_CTL the window is the scroll bar control itself, and redraw travels as WPARAM.
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  ScrollModel* model = BarOf(hwnd, bar);
  if (!model) return 0;
  // Apply returns the position after clamping to the new range and page.
  int pos = model->Apply(*info);
  if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
    // A bar is needed only when Limit exceeds min. For example, min 0, max 99, page 100 gives
    // Limit 0, so not needed; page 50 gives Limit 50, so needed.
    bool needed = model->Limit() > model->min;
    model->disabled = !needed;
    // With SIF_DISABLENOSCROLL and nothing to scroll, the bar keeps its shown state and is only
    // disabled. Otherwise it is shown exactly when it is needed.
    if (needed || !(info->fMask & SIF_DISABLENOSCROLL)) SetBarShown(hwnd, bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL, needed);
  }
  // Only the frame of this window is repainted; children are left alone.
  if (redraw) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!info) return FALSE;
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  ScrollModel* model = BarOf(hwnd, bar);
  if (!model) return FALSE;
  model->Describe(info);
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO old{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  // The old position is read first so it can be returned. A missing bar returns 0 and changes
  // nothing.
  if (!GetScrollInfo(hwnd, bar, &old)) return 0;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  // Apply clamps the new position, so it may differ from pos.
  SetScrollInfo(hwnd, bar, &info, redraw);
  return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, min, max, 0, 0, 0};
  // TRUE is returned even when the bar does not exist.
  SetScrollInfo(hwnd, bar, &info, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &info)) return FALSE;
  if (min) *min = info.nMin;
  if (max) *max = info.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!Find(hwnd)) return FALSE;
  // For SB_CTL the control window itself is shown or hidden.
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
  // Any bar value other than SB_VERT or SB_HORZ changes both style bits.
  DWORD bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : (WS_VSCROLL | WS_HSCROLL);
  SetBarShown(hwnd, bits, show != FALSE);
  return TRUE;
}
