// The combo box's open list: a pop-up window that never takes the activation, holds the
// mouse while open (a press outside it, or a move or minimise of its box, closes it) and
// draws the combo's items.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/combo_state.h"
#include "platform/user/controls/controls.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Width of the list's WS_BORDER, counted once at the top and once at the bottom.
constexpr int kBorder = 1;

// The combo a list belongs to is kept in the list's user data.
HWND ComboOf(HWND list) { return reinterpret_cast<HWND>(GetWindowLongPtrA(list, GWLP_USERDATA)); }

// drop_height includes the field, which FitHeight makes item_height + 6: with drop_height 100 and
// item_height 16, (100 - 22 - 2) / 16 gives 4 rows, cut to 3 when there are only 3 items and
// raised to 1 when the list is empty.
int VisibleRows(const ComboState& state) {
  int rows = (state.drop_height - (state.item_height + 6) - 2 * kBorder) / std::max(state.item_height, 1);
  return std::clamp(rows, 1, std::max(state.items.Count(), 1));
}

// Maps a client y to an item: with top 5 and rows 16 high, y 40 is item 7; above the list or past
// the last item gives -1.
int RowAt(const ComboState& state, POINT p) {
  if (p.y < 0) return -1;
  int index = state.top + p.y / std::max(state.item_height, 1);
  return state.items.Valid(index) ? index : -1;
}

void Paint(HWND list, ComboState& state) {
  ControlPaint paint(list);
  if (!paint.Ready()) return;
  HDC dc = paint.dc;
  RECT client;
  GetClientRect(list, &client);
  // The list is coloured for its combo: the brush is asked for on the combo's behalf as a list
  // box.
  HWND combo = ComboOf(list);
  HGDIOBJ old = SelectObject(dc, ControlFont(state.font));
  HBRUSH brush = ControlBrush(combo, dc, WM_CTLCOLORLISTBOX);
  // A null brush falls back to the window colour.
  FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
  COLORREF text = GetTextColor(dc);
  SetBkMode(dc, TRANSPARENT);
  for (int row = 0; state.top + row < state.items.Count(); ++row) {
    int index = state.top + row;
    RECT r{0, row * state.item_height, client.right, (row + 1) * state.item_height};
    // Drawing stops at the first row that starts below the client.
    if (r.top >= client.bottom) break;
    bool hot = index == state.hot;
    if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    // The hot row is highlighted; the others keep the text colour that ControlBrush left in the
    // DC.
    SetTextColor(dc, hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    RECT t{r.left + 2, r.top, r.right - 2, r.bottom};
    const std::string& s = state.items.At(index).text;
    DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  SelectObject(dc, old);
}

void Scroll(HWND list, ComboState& state, int top) {
  // The last valid top keeps the last page full: 10 items with 4 rows give at most 6.
  int last = std::max(0, state.items.Count() - VisibleRows(state));
  top = std::clamp(top, 0, last);
  if (top == state.top) return;
  state.top = top;
  SetScrollPos(list, SB_VERT, top, TRUE);
  InvalidateRect(list, nullptr, TRUE);
}

}  // namespace

RECT DropRect(HWND combo, const ComboState& state) {
  RECT r;
  GetWindowRect(combo, &r);
  // The list goes right under the combo's window rectangle, as wide as it is and rows times item
  // height plus two borders high: 4 rows of 16 give 66.
  int height = VisibleRows(state) * state.item_height + 2 * kBorder;
  return RECT{r.left, r.bottom, r.right, r.bottom + height};
}

void Highlight(ComboState& state, int index) {
  // Does nothing while the list is closed or for an index that is not an item.
  if (!state.popup || !state.items.Valid(index)) return;
  state.hot = index;
  int rows = VisibleRows(state);
  // An item above the view becomes the first row and one below it the last: with top 0, 4 rows and
  // index 6, top becomes 3.
  if (index < state.top) Scroll(state.popup, state, index);
  else if (index >= state.top + rows) Scroll(state.popup, state, index - rows + 1);
  InvalidateRect(state.popup, nullptr, TRUE);
}

void OpenDropDown(HWND combo, ComboState& state) {
  if (state.popup || !IsWindowEnabled(combo)) return;
  // CBN_DROPDOWN goes out before the size is worked out, so items the parent adds in response are
  // counted; if the parent destroys the combo, nothing opens.
  NotifyParent(combo, CBN_DROPDOWN);
  if (!IsWindow(combo)) return;
  RECT r = DropRect(combo, state);
  bool scrolls = state.items.Count() > VisibleRows(state);
  // The list is topmost and never activated, so the activation, the focus and the keyboard stay
  // with the combo's window.
  HWND list = CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kComboListClass, "",
                              WS_POPUP | WS_BORDER | (scrolls ? WS_VSCROLL : 0), r.left, r.top, r.right - r.left,
                              r.bottom - r.top, combo, nullptr, nullptr, nullptr);
  if (!list) return;
  // The list's procedure finds its combo and the state only through this value.
  SetWindowLongPtrA(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(combo));
  state.popup = list;
  state.hot = state.selection;
  // The list opens at the selection, held so the last page stays full: 10 items, 4 rows and
  // selection 8 give top 6; no selection (-1) gives 0.
  state.top = std::clamp(state.selection, 0, std::max(0, state.items.Count() - VisibleRows(state)));
  if (scrolls) {
    // Range 0 to count - 1 with a page of the visible rows, so the thumb size matches the part
    // shown.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, state.items.Count() - 1,
                    static_cast<UINT>(VisibleRows(state)), state.top, 0};
    SetScrollInfo(list, SB_VERT, &info, FALSE);
  }
  // Shown without activation, matching WS_EX_NOACTIVATE.
  ShowWindow(list, SW_SHOWNA);
  // With the capture, a press anywhere on the screen comes to the list, which is how a press
  // outside it closes it.
  SetCapture(list);
  InvalidateRect(combo, nullptr, TRUE);
}

void CloseDropDown(HWND combo, ComboState& state, bool choose) {
  HWND list = state.popup;
  if (!list) return;
  // The pointer is cleared before the capture is released and the list destroyed, so the
  // WM_CAPTURECHANGED or WM_CANCELMODE this may bring finds state.popup != list and does not close
  // it a second time.
  state.popup = nullptr;
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
  int old = state.selection;
  // With no valid highlight, choosing keeps the selection but still reports CBN_SELENDOK.
  if (choose && state.items.Valid(state.hot)) {
    state.selection = state.hot;
    if (WindowPtr w = Peek(combo)) w->text = state.items.At(state.selection).text;
  }
  InvalidateRect(combo, nullptr, TRUE);
  // The parent may destroy the combo while handling either notification, so the combo is checked
  // after each.
  NotifyParent(combo, choose ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (!IsWindow(combo)) return;
  NotifyParent(combo, CBN_CLOSEUP);
  // CBN_SELCHANGE only when the chosen index differs from the one before opening.
  if (IsWindow(combo) && state.selection != old) NotifyParent(combo, CBN_SELCHANGE);
}

LRESULT ComboListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND combo = ComboOf(list);
  WindowPtr keep = Peek(combo);
  // With its combo gone, or the combo without control state, the list acts as a plain window.
  if (!keep || !keep->control) return DefWindowProcA(list, message, wparam, lparam);
  ComboState& state = static_cast<ComboState&>(*keep->control);
  RECT client;
  GetClientRect(list, &client);
  switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_MOUSEMOVE: {
      // Moves outside the client or below the last item leave the highlight where it was.
      int row = Contains(client, PointOf(lparam)) ? RowAt(state, PointOf(lparam)) : -1;
      if (row >= 0 && row != state.hot) {
        state.hot = row;
        InvalidateRect(list, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      POINT p = PointOf(lparam);
      RECT window;
      GetWindowRect(list, &window);
      POINT screen = p;
      ClientToScreen(list, &screen);
      // The press is tested in screen coordinates against the whole window, so the border and
      // scroll bar count as inside; anything else cancels.
      if (!Contains(window, screen)) {
        CloseDropDown(combo, state, false);
      } else if (!Contains(client, p)) {
        // The list's own scroll bar: let the frame code follow it.
        ReleaseCapture();
        // The capture is let go so the non-client code can track the scroll bar, the hit test says
        // which part was pressed, and the capture is taken back only if the list survived.
        SendMessageA(list, WM_NCLBUTTONDOWN, static_cast<WPARAM>(SendMessageA(list, WM_NCHITTEST, 0, LparamOf(screen))), LparamOf(screen));
        if (IsWindow(list)) SetCapture(list);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      POINT p = PointOf(lparam);
      // A release over an item chooses it; a release elsewhere, such as after pressing the field
      // and moving, keeps the list open.
      if (Contains(client, p) && RowAt(state, p) >= 0) {
        state.hot = RowAt(state, p);
        CloseDropDown(combo, state, true);
      }
      return 0;
    }
    case WM_VSCROLL: {
      int rows = VisibleRows(state);
      int top = state.top;
      switch (LOWORD(wparam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= rows; break;
        case SB_PAGEDOWN: top += rows; break;
        case SB_THUMBTRACK:
        // Thumb positions come from the high word of wparam, so they are 16-bit.
        case SB_THUMBPOSITION: top = HIWORD(wparam); break;
        default: break;
      }
      Scroll(list, state, top);
      return 0;
    }
    // Three rows per 120 of wheel delta, rolling away from the user scrolling up: a delta of 120
    // moves up 3 rows, -240 moves down 6, and 40 moves up 1 since 3 * 40 / 120 is 1.
    case WM_MOUSEWHEEL: Scroll(list, state, state.top - 3 * static_cast<short>(HIWORD(wparam)) / 120); return 0;
    case WM_CANCELMODE:
      // The box moved or was minimised by the desktop (or a mode ends for another reason):
      // the list closes rather than stay behind on its own.
      if (state.popup == list) CloseDropDown(combo, state, false);
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the mouse to anyone else closes the list.
      if (state.popup == list && reinterpret_cast<HWND>(lparam) != list && lparam) CloseDropDown(combo, state, false);
      return 0;
    // Erasing is skipped; Paint fills the whole client.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(list, state); return 0;
    default: return DefWindowProcA(list, message, wparam, lparam);
  }
}

}  // namespace platform::user
