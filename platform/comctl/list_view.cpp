// The list-view's window procedure: it hands each message to the part that does that job
// (items, columns, geometry, selection, painting, input).
#include "platform/comctl/list_view.h"

#include "platform/comctl/header_control.h"
#include "platform/comctl/list_view_state.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Only the two view bits count: 0x4001 (LVS_NOCOLUMNHEADER | LVS_REPORT) is report, while 0x0003
// (LVS_LIST) is not.
bool IsReport(HWND hwnd) { return (StyleOf(hwnd) & LVS_TYPEMASK) == LVS_REPORT; }

// The header is placed first, then the scroll bars are recomputed, then the whole client area is
// invalidated with erasing.
void Relayout(HWND hwnd, ListViewState& state) {
  LayoutHeader(hwnd, state);
  UpdateScrollBars(hwnd, state);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Stores the focus for painting, repaints the list, and tells the parent with NM_SETFOCUS or
// NM_KILLFOCUS.
LRESULT SetFocusNotice(HWND hwnd, ListViewState& state, bool focused) {
  state.has_focus = focused;
  InvalidateRect(hwnd, nullptr, TRUE);
  NMHDR hdr{};
  NotifyParent(hwnd, hdr, focused ? NM_SETFOCUS : NM_KILLFOCUS);
  return 0;
}

// The colours are read from the system once, here; the header is only made when the list starts in
// report view.
LRESULT OnCreate(HWND hwnd, ListViewState& state) {
  state.bk = GetSysColor(COLOR_WINDOW);
  state.text = GetSysColor(COLOR_WINDOWTEXT);
  state.text_bk = GetSysColor(COLOR_WINDOW);
  if (IsReport(hwnd)) CreateHeader(hwnd, state);
  UpdateScrollBars(hwnd, state);
  return 0;
}

LRESULT OnStyleChanged(HWND hwnd, ListViewState& state, WPARAM which, const STYLESTRUCT* change) {
  // Extended-style changes and a null STYLESTRUCT leave the list untouched.
  if (static_cast<int>(which) != GWL_STYLE || !change) return 0;
  // The header is created the first time the list is in report view and is kept afterwards;
  // leaving report view only hides it, so repeated style changes never make a second one.
  if (IsReport(hwnd) && !state.header) CreateHeader(hwnd, state);
  SyncHeaderStyle(hwnd, state, change->styleOld, change->styleNew);
  Relayout(hwnd, state);
  return 0;
}

}  // namespace

// Fills the NMHDR that begins every notification record with this control's handle, dialog ID and
// code, then sends it synchronously, so a record on the caller's stack stays valid for the parent.
// Returns 0 when there is no parent.
LRESULT NotifyParent(HWND hwnd, NMHDR& hdr, UINT code) {
  hdr.hwndFrom = hwnd;
  hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  hdr.code = code;
  HWND parent = GetParent(hwnd);
  if (!parent) return 0;
  return SendMessageA(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  ListViewState& state = StateOf<ListViewState>(hwnd);
  switch (message) {
    case WM_CREATE: return OnCreate(hwnd, state);
    case WM_STYLECHANGED: return OnStyleChanged(hwnd, state, wparam, reinterpret_cast<const STYLESTRUCT*>(lparam));
    case WM_SIZE: Relayout(hwnd, state); return 0;
    // Layout and scroll bars are always redone, but the list repaints only when the low word of
    // lParam asks for it; the header is given the same redraw flag.
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wparam);
      if (state.header) SendMessageA(state.header, WM_SETFONT, wparam, lparam);
      LayoutHeader(hwnd, state);
      UpdateScrollBars(hwnd, state);
      if (LOWORD(lparam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    // The font the items are drawn in, also when none was set: the list always has one, so
    // its header, cell editors and width fitting measure what the cells show.
    case WM_GETFONT: return reinterpret_cast<LRESULT>(ControlFont(state.font));
    case WM_SETFOCUS: return SetFocusNotice(hwnd, state, true);
    case WM_KILLFOCUS: return SetFocusNotice(hwnd, state, false);
    // Arrows and characters are asked for so the dialog manager passes those keys to the list.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND: EraseListView(hwnd, state, reinterpret_cast<HDC>(wparam)); return 1;
    case WM_PAINT: PaintListView(hwnd, state, reinterpret_cast<HDC>(wparam)); return 0;
    case WM_VSCROLL: return OnScroll(hwnd, state, SB_VERT, wparam);
    case WM_HSCROLL: return OnScroll(hwnd, state, SB_HORZ, wparam);
    case WM_MOUSEWHEEL: {
      // The signed high word holds 120 per notch, which becomes three rows per notch, and a
      // forward turn scrolls up: delta 120 gives -3 rows, and -240 gives 6. Partial notches
      // truncate to 0 (delta 30 gives 0) and are not carried over.
      int rows = -3 * static_cast<short>(HIWORD(wparam)) / 120;
      ScrollTo(hwnd, state, state.top + rows, state.scroll_x);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return OnButtonDown(hwnd, state, message, wparam, lparam);
    case WM_LBUTTONUP: return 0;  // presses are handled in full when they come
    case WM_KEYDOWN: return OnKeyDown(hwnd, state, wparam);
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lparam);
      // Only the list's own header is answered; other notifications and a null record get 0.
      if (hdr && state.header && hdr->hwndFrom == state.header) return HeaderNotify(hwnd, state, hdr);
      return 0;
    }

    case LVM_GETBKCOLOR: return static_cast<LRESULT>(state.bk);
    case LVM_SETBKCOLOR:
      state.bk = static_cast<COLORREF>(lparam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(state.text);
    case LVM_SETTEXTCOLOR: state.text = static_cast<COLORREF>(lparam); return TRUE;
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(state.text_bk);
    case LVM_SETTEXTBKCOLOR: state.text_bk = static_cast<COLORREF>(lparam); return TRUE;
    case LVM_GETIMAGELIST: return wparam < state.images.size() ? reinterpret_cast<LRESULT>(state.images[wparam]) : 0;
    case LVM_SETIMAGELIST: {
      // An out-of-range index changes nothing and returns 0; otherwise the replaced handle goes
      // back to the caller.
      if (wparam >= state.images.size()) return 0;
      HIMAGELIST old = state.images[wparam];
      state.images[wparam] = reinterpret_cast<HIMAGELIST>(lparam);
      UpdateScrollBars(hwnd, state);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETITEMCOUNT: return state.items.Count();
    case LVM_GETITEMA: return GetItem(state, reinterpret_cast<LVITEMA*>(lparam));
    case LVM_SETITEMA: return SetItem(hwnd, state, reinterpret_cast<const LVITEMA*>(lparam));
    case LVM_INSERTITEMA: return InsertItem(hwnd, state, reinterpret_cast<const LVITEMA*>(lparam));
    case LVM_DELETEITEM: return DeleteItem(hwnd, state, static_cast<int>(wparam));
    case LVM_DELETEALLITEMS: return DeleteAllItems(hwnd, state);
    case LVM_GETNEXTITEM: return GetNextItem(state, static_cast<int>(wparam), static_cast<UINT>(lparam));
    case LVM_FINDITEMA: return FindItem(state, static_cast<int>(wparam), reinterpret_cast<const LVFINDINFOA*>(lparam));
    case LVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      // The LVIR_* part comes in rect->left and is read before ItemRect fills the rectangle; a
      // null rectangle gives FALSE.
      return rect && ItemRect(state, static_cast<int>(wparam), rect->left, rect);
    }
    case LVM_GETSUBITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      // Here rect->top carries the sub-item and rect->left carries the LVIR_* part.
      return rect && SubItemRect(state, static_cast<int>(wparam), rect->top, rect->left, rect);
    }
    case LVM_GETSTRINGWIDTHA: return TextWidth(hwnd, state, reinterpret_cast<const char*>(lparam));
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: return HitTest(state, reinterpret_cast<LVHITTESTINFO*>(lparam));
    case LVM_ENSUREVISIBLE: return EnsureVisible(hwnd, state, static_cast<int>(wparam));
    case LVM_SCROLL: {
      // The pixel amount becomes whole rows by truncating division, while dx stays in pixels. With
      // 17-pixel rows, dy 40 scrolls 2 rows and dy 10 scrolls none.
      int rows = static_cast<int>(lparam) / RowHeight(state);
      ScrollTo(hwnd, state, state.top + rows, state.scroll_x + static_cast<int>(wparam));
      return TRUE;
    }
    case LVM_REDRAWITEMS: {
      // The range is inclusive; a first index above the last invalidates nothing.
      for (int i = static_cast<int>(wparam); i <= static_cast<int>(lparam); ++i) InvalidateItem(hwnd, state, i);
      return TRUE;
    }
    case LVM_GETCOLUMNA: return GetColumn(state, static_cast<int>(wparam), reinterpret_cast<LVCOLUMNA*>(lparam));
    case LVM_SETCOLUMNA: return SetColumn(hwnd, state, static_cast<int>(wparam), reinterpret_cast<const LVCOLUMNA*>(lparam));
    case LVM_INSERTCOLUMNA:
      return InsertColumn(hwnd, state, static_cast<int>(wparam), reinterpret_cast<const LVCOLUMNA*>(lparam));
    case LVM_DELETECOLUMN: return DeleteColumn(hwnd, state, static_cast<int>(wparam));
    case LVM_GETCOLUMNWIDTH: return ColumnWidth(state, static_cast<int>(wparam));
    case LVM_SETCOLUMNWIDTH: return SetColumnWidth(hwnd, state, static_cast<int>(wparam), static_cast<short>(LOWORD(lparam)));
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(state.header);
    case LVM_GETVIEWRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (!rect) return FALSE;
      *rect = RECT{-state.scroll_x, 0, TotalWidth(state) - state.scroll_x, state.items.Count() * RowHeight(state)};
      return TRUE;
    }
    case LVM_GETTOPINDEX: return state.top;
    case LVM_GETCOUNTPERPAGE: return RowsPerPage(hwnd, state);
    case LVM_SETITEMSTATE: return SetItemState(hwnd, state, static_cast<int>(wparam), reinterpret_cast<const LVITEMA*>(lparam));
    case LVM_GETITEMSTATE:
      return state.items.Valid(static_cast<int>(wparam)) ? state.items.At(static_cast<int>(wparam)).state & static_cast<UINT>(lparam) : 0;
    case LVM_GETITEMTEXTA: return GetItemText(state, static_cast<int>(wparam), reinterpret_cast<LVITEMA*>(lparam));
    case LVM_SETITEMTEXTA: return SetItemText(hwnd, state, static_cast<int>(wparam), reinterpret_cast<const LVITEMA*>(lparam));
    // wParam is handed unchanged to every compare call as lParamSort.
    case LVM_SORTITEMS: return SortItems(hwnd, state, static_cast<LPARAM>(wparam), reinterpret_cast<PFNLVCOMPARE>(lparam));
    case LVM_GETSELECTEDCOUNT: {
      int count = 0;
      // The count is made by scanning every item on each call.
      for (int i = 0; i < state.items.Count(); ++i) count += (state.items.At(i).state & LVIS_SELECTED) ? 1 : 0;
      return count;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return SetExtendedStyle(hwnd, state, static_cast<DWORD>(wparam), static_cast<DWORD>(lparam));
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(state.ex_style);
    case LVM_GETCOLUMNORDERARRAY: {
      auto* out = reinterpret_cast<int*>(lparam);
      std::vector<int> order = ColumnOrder(state);
      // Fails for a null buffer or one shorter than the column count, and otherwise writes exactly
      // that count: with 3 columns, wParam 2 fails and wParam 5 fills 3 entries.
      if (!out || wparam < order.size()) return FALSE;
      for (std::size_t i = 0; i < order.size(); ++i) out[i] = order[i];
      return TRUE;
    }
    case LVM_SETCOLUMNORDERARRAY: {
      if (!state.header) return FALSE;
      // The header checks and applies the order, and its answer is returned; the list repaints
      // either way.
      LRESULT done = SendMessageA(state.header, HDM_SETORDERARRAY, wparam, lparam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return done;
    }
    case LVM_GETSELECTIONMARK: return state.mark;
    case LVM_SETSELECTIONMARK: {
      int old = state.mark;
      // Stored as given, with no check against the item count.
      state.mark = static_cast<int>(lparam);
      return old;
    }
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace platform::user
