// Drawing of the list box: the parent's WM_CTLCOLORLISTBOX brush fills the area the items
// leave; owner-drawn lists get a WM_DRAWITEM per item (ODA_DRAWENTIRE when painting, ODA_SELECT
// and ODA_FOCUS on changes, itemID -1 with ODA_FOCUS for an empty list that has the focus).
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/listbox_state.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Multiple-selection lists read each item's own flag, treating an invalid index as unselected;
// other lists compare with the single selection index.
bool Selected(HWND hwnd, const ListBoxState& state, int index) {
  if (StyleOf(hwnd) & LBS_MULTIPLESEL) return state.items.Valid(index) && state.items.At(index).selected;
  return index == state.selection;
}

// Sends the parent a synchronous WM_DRAWITEM for one item; a window without a parent gets nothing.
// Index -1 (empty list) uses row 0's rectangle and item data 0.
void SendDrawItem(HWND hwnd, const ListBoxState& state, HDC dc, int index, UINT action) {
  WindowPtr w = Peek(hwnd);
  if (!w || !w->IsChild()) return;
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.CtlID = static_cast<UINT>(w->id);
  item.itemID = static_cast<UINT>(index);
  item.itemAction = action;
  item.itemState = (Selected(hwnd, state, index) ? ODS_SELECTED : 0) | (state.focused && index == state.caret ? ODS_FOCUS : 0) |
                   (w->Enabled() ? 0 : ODS_DISABLED);
  item.hwndItem = hwnd;
  item.hDC = dc;
  item.rcItem = index >= 0 ? ItemRect(hwnd, state, index) : ItemRect(hwnd, state, 0);
  item.itemData = state.items.Valid(index) ? state.items.At(index).data : 0;
  SendMessageA(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&item));
}

// Draws one plain item: highlight fill and text colour when selected, else the given brush and the
// DC's current colour; the text is inset 2 pixels and vertically centred, then the caret item gets
// a focus rectangle.
void DrawPlainItem(HWND hwnd, const ListBoxState& state, HDC dc, int index, HBRUSH background) {
  RECT r = ItemRect(hwnd, state, index);
  bool selected = Selected(hwnd, state, index);
  FillRect(dc, &r, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : background);
  COLORREF old_text = SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetTextColor(dc));
  int old_mode = SetBkMode(dc, TRANSPARENT);
  RECT text{r.left + 2, r.top, r.right - 2, r.bottom};
  const std::string& s = state.items.At(index).text;
  DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_text);
  if (state.focused && index == state.caret) DrawFocusRect(dc, &r);
}

}  // namespace

bool OwnerDrawn(HWND hwnd) { return (StyleOf(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

// Plain lists always keep text; owner-drawn ones keep it only with LBS_HASSTRINGS.
bool KeepsStrings(HWND hwnd) { return !OwnerDrawn(hwnd) || (StyleOf(hwnd) & LBS_HASSTRINGS); }

// Counts whole rows fitting the client height, at least 1, with a zero item height read as 1; a
// height of 100 and rows 16 high give 6.
int VisibleItems(HWND hwnd, const ListBoxState& state) {
  RECT client;
  GetClientRect(hwnd, &client);
  return std::max(1, static_cast<int>(client.bottom / std::max(state.item_height, 1)));
}

// Rows are placed relative to the top item: with top 3 and height 16, item 5 spans y 32 to 48, and
// items above top get a negative y.
RECT ItemRect(HWND hwnd, const ListBoxState& state, int index) {
  RECT client;
  GetClientRect(hwnd, &client);
  int top = (index - state.top) * state.item_height;
  return RECT{0, top, client.right, top + state.item_height};
}

// The range is 0 to the last index (0 when empty), the page is the visible row count and the
// position is the top item; 10 items with 4 visible give 0..9 and page 4.
void UpdateListScrollBar(HWND hwnd, const ListBoxState& state) {
  if (!(StyleOf(hwnd) & WS_VSCROLL)) return;
  UINT mask = SIF_RANGE | SIF_PAGE | SIF_POS | ((StyleOf(hwnd) & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
  SCROLLINFO info{sizeof(SCROLLINFO), mask, 0, std::max(state.items.Count() - 1, 0),
                  static_cast<UINT>(VisibleItems(hwnd, state)), state.top, 0};
  SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

void PaintListBox(HWND hwnd, ListBoxState& state) {
  ControlPaint paint(hwnd);
  if (!paint.Ready()) return;
  HDC dc = paint.dc;
  HGDIOBJ old = SelectObject(dc, ControlFont(state.font));
  HBRUSH brush = ControlBrush(hwnd, dc, WM_CTLCOLORLISTBOX);
  RECT client;
  GetClientRect(hwnd, &client);
  // One row more than VisibleItems covers a partly shown last row; 20 items, top 15 and 6 visible
  // give min(5, 7) = 5. A top past the end goes negative and is clamped below.
  int shown = std::min(state.items.Count() - state.top, VisibleItems(hwnd, state) + 1);
  // Only the area below the drawn rows is filled here; the rows draw their own background.
  RECT rest{0, std::max(shown, 0) * state.item_height, client.right, client.bottom};
  if (brush) FillRect(dc, &rest, brush);
  if (state.items.Count() == 0 && state.focused && OwnerDrawn(hwnd)) SendDrawItem(hwnd, state, dc, -1, ODA_FOCUS);
  // Stops if the parent's WM_DRAWITEM handling destroyed the window; the font is restored only
  // while the window still exists.
  for (int i = 0; i < shown && IsWindow(hwnd); ++i) {
    int index = state.top + i;
    if (OwnerDrawn(hwnd)) {
      SendDrawItem(hwnd, state, dc, index, ODA_DRAWENTIRE);
    } else {
      DrawPlainItem(hwnd, state, dc, index, brush);
    }
  }
  if (IsWindow(hwnd)) SelectObject(dc, old);
}

void RedrawItem(HWND hwnd, ListBoxState& state, int index, UINT action) {
  if (!IsWindowVisible(hwnd)) return;
  bool empty_focus = index == -1 && state.items.Count() == 0;
  // Draws only valid items from top through top + visible, which includes the partial last row,
  // except -1 on an empty list.
  if (!empty_focus && (!state.items.Valid(index) || index < state.top || index > state.top + VisibleItems(hwnd, state))) return;
  // Plain lists repaint the row at once through WM_PAINT; owner-drawn lists draw straight onto a
  // window DC with the given action.
  if (!OwnerDrawn(hwnd)) {
    RECT r = ItemRect(hwnd, state, std::max(index, 0));
    RedrawWindow(hwnd, &r, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return;
  }
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, ControlFont(state.font));
  ControlBrush(hwnd, dc, WM_CTLCOLORLISTBOX);
  SendDrawItem(hwnd, state, dc, index, action);
  if (IsWindow(hwnd)) SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
}

}  // namespace platform::user
