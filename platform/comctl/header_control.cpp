// The header control's window procedure: every HDM_* message, the mouse and painting go
// through it, so a subclass sees and may replace each of them.
#include "platform/comctl/header_control.h"

#include "platform/comctl/header_control_state.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {

// Every HDM_* handler below reaches the header's items, order array, font, images and mouse state
// through this lookup on the window.
HeaderState& HeaderOf(HWND hwnd) { return StateOf<HeaderState>(hwnd); }

// Only 0 to count - 1 pass, so a handler that checks this first returns FALSE for a bad wParam
// instead of indexing past the item vector.
bool ValidItem(const HeaderState& state, int index) {
  return index >= 0 && index < static_cast<int>(state.items.size());
}

// A linear search of the order array that turns an item index into its display position, -1 when
// it is absent; with order {2,0,1}, index 0 is at position 1.
int PositionOf(const HeaderState& state, int index) {
  for (std::size_t p = 0; p < state.order.size(); ++p) {
    if (state.order[p] == index) return static_cast<int>(p);
  }
  return -1;
}

// The parent is notified only when the header is a child with a parent; otherwise this returns 0.
// The NMHEADERA lives on this stack frame, so the parent may read it and pitem only during the
// call.
LRESULT NotifyHeader(HWND hwnd, UINT code, int item, int button, HDITEMA* pitem) {
  WindowPtr w = Peek(hwnd);
  if (!w || !w->IsChild() || !w->parent) return 0;
  NMHEADERA header{};
  header.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(w->id), code};
  header.iItem = item;
  header.iButton = button;
  header.pitem = pitem;
  return SendMessageA(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&header));
}

// The same conditions as NotifyHeader, for codes that carry only a plain NMHDR.
LRESULT NotifyHeaderCode(HWND hwnd, UINT code) {
  WindowPtr w = Peek(hwnd);
  if (!w || !w->IsChild() || !w->parent) return 0;
  NMHDR hdr{hwnd, static_cast<UINT_PTR>(w->id), code};
  return SendMessageA(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&hdr));
}

// Hit testing goes through HDM_HITTEST as a message rather than a direct call, so a subclass that
// replaces it also changes the cursor chosen from it.
HDHITTESTINFO HitAt(HWND hwnd, POINT p) {
  HDHITTESTINFO hit{};
  hit.pt = p;
  SendMessageA(hwnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  return hit;
}

namespace {

// The previous list is returned and not released here; a null lparam leaves the header with no
// list.
LRESULT SetImageList(HWND hwnd, HIMAGELIST images) {
  HeaderState& state = HeaderOf(hwnd);
  HIMAGELIST old = state.images;
  state.images = images;
  InvalidateRect(hwnd, nullptr, TRUE);
  return reinterpret_cast<LRESULT>(old);
}

// The sizing cursor over a divider, the arrow elsewhere.
LRESULT SetHeaderCursor(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  // Only the header's own client area is handled; for a child's window or the non-client area the
  // default handling picks the cursor.
  if (reinterpret_cast<HWND>(wparam) != hwnd || LOWORD(lparam) != HTCLIENT) {
    return DefWindowProcA(hwnd, WM_SETCURSOR, wparam, lparam);
  }
  // WM_SETCURSOR carries no point, so the cursor position is read and mapped into client
  // coordinates.
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(hwnd, &p);
  HDHITTESTINFO hit = HitAt(hwnd, p);
  // While a divider is being tracked the sizing cursor stays even after the pointer leaves the
  // divider zone.
  bool divider = (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) != 0 || HeaderOf(hwnd).mouse == HeaderMouse::Track;
  SetCursor(LoadCursorA(nullptr, divider ? IDC_SIZEWE : IDC_ARROW));
  return TRUE;
}

}  // namespace

LRESULT HeaderProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  // Mouse messages are offered first, so a press, drag or track in progress sees each message
  // before the item handlers; font and text messages come next.
  if (HeaderMouseMessage(hwnd, message, wparam, lparam, &result)) return result;
  HeaderState& state = HeaderOf(hwnd);
  if (FontAndTextMessage(hwnd, state.font, message, wparam, lparam, &result)) return result;
  switch (message) {
    case HDM_GETITEMCOUNT: return static_cast<LRESULT>(state.items.size());
    // Only the A forms are dispatched here; the W message numbers fall through to DefWindowProcA.
    case HDM_INSERTITEMA: return InsertHeaderItem(hwnd, static_cast<int>(wparam), reinterpret_cast<const HDITEMA*>(lparam));
    case HDM_DELETEITEM: return DeleteHeaderItem(hwnd, static_cast<int>(wparam));
    case HDM_GETITEMA: return GetHeaderItem(hwnd, static_cast<int>(wparam), reinterpret_cast<HDITEMA*>(lparam));
    case HDM_SETITEMA: return SetHeaderItem(hwnd, static_cast<int>(wparam), reinterpret_cast<const HDITEMA*>(lparam));
    case HDM_LAYOUT: return HeaderLayout(hwnd, reinterpret_cast<HDLAYOUT*>(lparam));
    case HDM_HITTEST: return HeaderHitTest(hwnd, reinterpret_cast<HDHITTESTINFO*>(lparam));
    case HDM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      int index = static_cast<int>(wparam);
      // A null RECT or a bad index returns FALSE and leaves the RECT as it was.
      if (!rect || !ValidItem(state, index)) return FALSE;
      *rect = HeaderItemRect(hwnd, state, index);
      return TRUE;
    }
    case HDM_SETIMAGELIST: return SetImageList(hwnd, reinterpret_cast<HIMAGELIST>(lparam));
    case HDM_GETIMAGELIST: return reinterpret_cast<LRESULT>(state.images);
    case HDM_ORDERTOINDEX: return OrderToIndex(hwnd, static_cast<int>(wparam));
    case HDM_GETORDERARRAY: return GetOrderArray(hwnd, static_cast<int>(wparam), reinterpret_cast<int*>(lparam));
    case HDM_SETORDERARRAY: return SetOrderArray(hwnd, static_cast<int>(wparam), reinterpret_cast<const int*>(lparam));
    case WM_SETCURSOR: return SetHeaderCursor(hwnd, wparam, lparam);
    case WM_STYLECHANGED:
    // Item rectangles follow the client size and the style, so the whole header is repainted.
    case WM_SIZE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers the whole client area
    case WM_PAINT: PaintHeader(hwnd, reinterpret_cast<HDC>(wparam)); return 0;
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace platform::user
