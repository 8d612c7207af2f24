// The header's default mouse handling, synchronous and without a modal loop (so a test or
// a subclass sees each step):
// - a press on an item (HDS_BUTTONS or HDS_DRAGDROP) captures the mouse; the release over
//   the same item sends HDN_ITEMCLICKA when HDS_BUTTONS is set at release time;
// - with HDS_DRAGDROP, moving SM_CXDRAG pixels away asks HDN_BEGINDRAG (nonzero refuses,
//   the press goes on); the release sends HDN_ENDDRAG with pitem->iOrder, the display
//   position under the pointer, and a zero answer moves the item there;
// - a press on a divider asks HDN_BEGINTRACKA (nonzero refuses); moves send HDN_TRACKA
//   (nonzero skips that step) and change the width at once through HDM_SETITEMA; the
//   release sends HDN_ENDTRACKA;
// - a double click on a divider sends HDN_DIVIDERDBLCLICKA;
// - the right button's release sends NM_RCLICK.
// Losing the capture to another window ends a track with HDN_ENDTRACKA (width kept) and a
// drag with HDN_ENDDRAG naming the item's current place (the answer is ignored), so the
// parent never waits for an end that does not come. A release with no press is ignored.
#include <cstdlib>

#include "platform/comctl/header_control_state.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

DWORD HeaderStyle(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

HDITEMA WidthItem(int width) {
  HDITEMA item{};
  item.mask = HDI_WIDTH;
  item.cxy = width;
  return item;
}

HDITEMA OrderItem(int position) {
  HDITEMA item{};
  item.mask = HDI_ORDER;
  item.iOrder = position;
  return item;
}

// The state again after the parent was asked something, when the header and the item
// still exist.
HeaderState* StillThere(HWND hwnd, int item) {
  if (!IsWindow(hwnd)) return nullptr;
  HeaderState& state = HeaderOf(hwnd);
  return ValidItem(state, item) ? &state : nullptr;
}

int WidthOf(const HeaderState& state, int item) { return state.items[static_cast<std::size_t>(item)].width; }

void BeginTrack(HWND hwnd, int item, POINT p) {
  HDITEMA width = WidthItem(WidthOf(HeaderOf(hwnd), item));
  if (NotifyHeader(hwnd, HDN_BEGINTRACKA, item, 0, &width)) return;
  HeaderState* state = StillThere(hwnd, item);
  if (!state) return;
  state->mouse = HeaderMouse::Track;
  state->item = item;
  state->down = p;
  state->start_width = WidthOf(*state, item);
  SetCapture(hwnd);
}

void ButtonDown(HWND hwnd, POINT p, bool double_click) {
  if (HeaderOf(hwnd).mouse != HeaderMouse::Idle) return;
  HDHITTESTINFO hit = HitAt(hwnd, p);
  HeaderState* state = StillThere(hwnd, hit.iItem);  // a subclass may have answered anything
  if (!state) return;
  if (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
    if (double_click) NotifyHeader(hwnd, HDN_DIVIDERDBLCLICKA, hit.iItem, 0, nullptr);
    else BeginTrack(hwnd, hit.iItem, p);
    return;
  }
  if (!(HeaderStyle(hwnd) & (HDS_BUTTONS | HDS_DRAGDROP))) return;
  state->mouse = HeaderMouse::Press;
  state->item = hit.iItem;
  state->down = p;
  state->over = true;
  state->drag_refused = false;
  SetCapture(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

bool OverItem(HWND hwnd, int item, POINT p) {
  HDHITTESTINFO hit = HitAt(hwnd, p);
  return (hit.flags & HHT_ONHEADER) && hit.iItem == item;
}

void Track(HWND hwnd, HeaderState& state, POINT p) {
  int item = state.item;
  HDITEMA width = WidthItem(std::max(0, state.start_width + p.x - state.down.x));
  if (NotifyHeader(hwnd, HDN_TRACKA, item, 0, &width)) return;
  if (StillThere(hwnd, item)) SetHeaderItemWidth(hwnd, item, width.cxy);
}

void Press(HWND hwnd, int pressed, POINT p) {
  bool over = OverItem(hwnd, pressed, p);
  HeaderState* still = StillThere(hwnd, pressed);
  if (!still || still->mouse != HeaderMouse::Press) return;
  HeaderState& state = *still;
  if (over != state.over) {
    state.over = over;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  if (!(HeaderStyle(hwnd) & HDS_DRAGDROP) || state.drag_refused) return;
  int threshold = GetSystemMetrics(SM_CXDRAG);
  if (std::abs(p.x - state.down.x) < threshold && std::abs(p.y - state.down.y) < threshold) return;
  int item = state.item;
  HDITEMA order = OrderItem(PositionOf(state, item));
  LRESULT refused = NotifyHeader(hwnd, HDN_BEGINDRAG, item, 0, &order);
  still = StillThere(hwnd, item);
  if (!still || still->mouse != HeaderMouse::Press) return;
  if (refused) {
    still->drag_refused = true;
  } else {
    still->mouse = HeaderMouse::Drag;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

// Ends what the button started; `release` is the button's release point, absent when the
// capture went to another window.
void Finish(HWND hwnd, const POINT* release) {
  HeaderMouse mouse = HeaderOf(hwnd).mouse;
  int item = HeaderOf(hwnd).item;
  if (mouse == HeaderMouse::Idle) return;
  bool clicked = release && mouse == HeaderMouse::Press && (HeaderStyle(hwnd) & HDS_BUTTONS) && OverItem(hwnd, item, *release);
  if (!IsWindow(hwnd)) return;
  HeaderState& state = HeaderOf(hwnd);
  int target = release ? DropPosition(state, release->x) : PositionOf(state, item);
  state.mouse = HeaderMouse::Idle;
  state.item = -1;
  if (GetCapture() == hwnd) ReleaseCapture();
  HeaderState* now = StillThere(hwnd, item);
  if (!now) return;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (mouse == HeaderMouse::Track) {
    HDITEMA width = WidthItem(WidthOf(*now, item));
    NotifyHeader(hwnd, HDN_ENDTRACKA, item, 0, &width);
  } else if (mouse == HeaderMouse::Drag) {
    HDITEMA order = OrderItem(target);
    bool refused = NotifyHeader(hwnd, HDN_ENDDRAG, item, 0, &order) != 0;
    HeaderState* still = StillThere(hwnd, item);
    if (release && !refused && still) {
      MoveToPosition(*still, item, target);
      InvalidateRect(hwnd, nullptr, TRUE);
    }
  } else if (clicked) {
    NotifyHeader(hwnd, HDN_ITEMCLICKA, item, 0, nullptr);
  }
}

}  // namespace

bool HeaderMouseMessage(HWND hwnd, UINT message, WPARAM, LPARAM lparam, LRESULT* result) {
  *result = 0;
  POINT p = PointOf(lparam);
  switch (message) {
    case WM_LBUTTONDOWN: ButtonDown(hwnd, p, false); return true;
    case WM_LBUTTONDBLCLK: ButtonDown(hwnd, p, true); return true;
    case WM_MOUSEMOVE: {
      HeaderState& state = HeaderOf(hwnd);
      if (state.mouse == HeaderMouse::Track) Track(hwnd, state, p);
      else if (state.mouse == HeaderMouse::Press) Press(hwnd, state.item, p);
      return true;
    }
    case WM_LBUTTONUP: Finish(hwnd, &p); return true;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lparam) != hwnd) Finish(hwnd, nullptr);
      return true;
    case WM_RBUTTONDOWN: return true;
    case WM_RBUTTONUP: NotifyHeaderCode(hwnd, NM_RCLICK); return true;
    default: return false;
  }
}

}  // namespace platform::user
