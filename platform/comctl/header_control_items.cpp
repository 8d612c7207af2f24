// Header items and their display order. Item indexes never change with the order; the
// order array maps display positions to indexes and is kept a permutation at all times.
#include <algorithm>
#include <cstring>

#include "platform/comctl/header_control_state.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"

namespace platform::user {
namespace {

// The text is copied into the item's own string, so the caller's buffer need not outlive the call;
// null and -1 both give an empty text.
std::string TextOf(LPCSTR text) {
  if (!text || text == reinterpret_cast<LPCSTR>(-1)) return {};  // no callback texts here
  return text;
}

// Fields the mask names, from a caller's HDITEMA; negative widths become 0.
void Apply(HeaderEntry& item, const HDITEMA& from) {
  // HDI_ORDER is not applied here: the callers place the item in the order array themselves.
  if (from.mask & HDI_WIDTH) item.width = std::max(0, from.cxy);
  if (from.mask & HDI_TEXT) item.text = TextOf(from.pszText);
  if (from.mask & HDI_FORMAT) item.fmt = from.fmt;
  if (from.mask & HDI_LPARAM) item.lparam = from.lParam;
  if (from.mask & HDI_BITMAP) item.bitmap = from.hbm;
  if (from.mask & HDI_IMAGE) item.image = from.iImage;
}

// A press, drag or track on an item that goes away ends with it.
void ForgetMouse(HWND hwnd, HeaderState& state) {
  // Idle means no press, drag or track is in progress, so there is nothing to end or release.
  if (state.mouse == HeaderMouse::Idle) return;
  state.mouse = HeaderMouse::Idle;
  state.item = -1;
  // The capture is released only when this header holds it, so another window's capture is left
  // alone.
  if (GetCapture() == hwnd) ReleaseCapture();
}

}  // namespace

// The index is taken out and put back at the clamped position, so the order stays a permutation;
// an unknown index changes nothing. With order {0,1,2}, moving index 0 to position 5 clamps to 2,
// and erasing then inserting gives {1,2,0}.
void MoveToPosition(HeaderState& state, int index, int position) {
  int from = PositionOf(state, index);
  if (from < 0) return;
  position = std::clamp(position, 0, static_cast<int>(state.order.size()) - 1);
  state.order.erase(state.order.begin() + from);
  state.order.insert(state.order.begin() + position, index);
}

LRESULT InsertHeaderItem(HWND hwnd, int index, const HDITEMA* item) {
  HeaderState& state = HeaderOf(hwnd);
  // A negative index fails with -1; an index past the end appends, so index 9 with 3 items becomes
  // 3.
  if (!item || index < 0) return -1;
  int count = static_cast<int>(state.items.size());
  index = std::min(index, count);
  HeaderEntry added;
  Apply(added, *item);
  state.items.insert(state.items.begin() + index, added);
  // Entries at or after the new index move up by one so the order still names the same items:
  // order {1,0} with an insert at 0 becomes {2,1}, then {0,2,1}.
  for (int& entry : state.order) {
    if (entry >= index) ++entry;
  }
  // The position comes from iOrder when HDI_ORDER is set and iOrder is not negative, capped at the
  // old count so it can append; otherwise it equals the item index.
  int position = (item->mask & HDI_ORDER) && item->iOrder >= 0 ? std::min(item->iOrder, count) : index;
  state.order.insert(state.order.begin() + position, index);
  InvalidateRect(hwnd, nullptr, TRUE);
  return index;
}

LRESULT DeleteHeaderItem(HWND hwnd, int index) {
  HeaderState& state = HeaderOf(hwnd);
  if (!ValidItem(state, index)) return FALSE;
  // The mouse operation ends before the items shift, since its stored item index would otherwise
  // name a different item.
  ForgetMouse(hwnd, state);
  state.items.erase(state.items.begin() + index);
  // The index is valid, so PositionOf finds it; the entries above it then shift down to close the
  // gap.
  state.order.erase(state.order.begin() + PositionOf(state, index));
  for (int& entry : state.order) {
    if (entry > index) --entry;
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT GetHeaderItem(HWND hwnd, int index, HDITEMA* item) {
  const HeaderState& state = HeaderOf(hwnd);
  if (!item || !ValidItem(state, index)) return FALSE;
  const HeaderEntry& from = state.items[static_cast<std::size_t>(index)];
  if (item->mask & HDI_WIDTH) item->cxy = from.width;
  // Text is written only into a non-null buffer with room, cut to cchTextMax - 1 characters and
  // always terminated: "Name" into a buffer of 3 gives "Na".
  if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
    std::size_t n = std::min(from.text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
    std::memcpy(item->pszText, from.text.data(), n);
    item->pszText[n] = '\0';
  }
  if (item->mask & HDI_FORMAT) item->fmt = from.fmt;
  if (item->mask & HDI_LPARAM) item->lParam = from.lparam;
  if (item->mask & HDI_BITMAP) item->hbm = from.bitmap;
  if (item->mask & HDI_IMAGE) item->iImage = from.image;
  // The display position is read from the order array, not stored in the item.
  if (item->mask & HDI_ORDER) item->iOrder = PositionOf(state, index);
  return TRUE;
}

LRESULT SetHeaderItem(HWND hwnd, int index, const HDITEMA* item) {
  if (!item || !ValidItem(HeaderOf(hwnd), index)) return FALSE;
  // The parent is shown a copy, so edits it makes to that record are not applied; a nonzero answer
  // refuses the change.
  HDITEMA change = *item;
  if (NotifyHeader(hwnd, HDN_ITEMCHANGINGA, index, 0, &change)) return FALSE;
  // The parent may have destroyed the header or removed items while it was asked.
  if (!IsWindow(hwnd)) return FALSE;
  HeaderState& state = HeaderOf(hwnd);
  if (!ValidItem(state, index)) return FALSE;
  Apply(state.items[static_cast<std::size_t>(index)], *item);
  if ((item->mask & HDI_ORDER) && item->iOrder >= 0) MoveToPosition(state, index, item->iOrder);
  InvalidateRect(hwnd, nullptr, TRUE);
  // A fresh copy is sent with HDN_ITEMCHANGED, so edits made to the first record are not passed
  // on.
  change = *item;
  NotifyHeader(hwnd, HDN_ITEMCHANGEDA, index, 0, &change);
  return TRUE;
}

// The width goes through HDM_SETITEMA, so a subclass sees it and the parent can refuse it on
// HDN_ITEMCHANGING.
void SetHeaderItemWidth(HWND hwnd, int index, int width) {
  HDITEMA item{};
  item.mask = HDI_WIDTH;
  item.cxy = std::max(0, width);
  SendMessageA(hwnd, HDM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

LRESULT GetOrderArray(HWND hwnd, int count, int* order) {
  const HeaderState& state = HeaderOf(hwnd);
  // The count must equal the item count exactly; a smaller buffer fails rather than receiving part
  // of the order, and zero items with a null pointer succeeds.
  if (count != static_cast<int>(state.order.size()) || (count > 0 && !order)) return FALSE;
  std::copy(state.order.begin(), state.order.end(), order);
  return TRUE;
}

// Only a permutation of all the item indexes is taken; anything else changes nothing.
LRESULT SetOrderArray(HWND hwnd, int count, const int* order) {
  HeaderState& state = HeaderOf(hwnd);
  if (count != static_cast<int>(state.order.size()) || (count > 0 && !order)) return FALSE;
  // Each index must be in range and appear only once, which with count equal to the item count
  // makes the array a permutation; {0,0,2} fails at the second 0.
  std::vector<bool> seen(static_cast<std::size_t>(count), false);
  for (int p = 0; p < count; ++p) {
    int index = order[p];
    if (index < 0 || index >= count || seen[static_cast<std::size_t>(index)]) return FALSE;
    seen[static_cast<std::size_t>(index)] = true;
  }
  // The order is replaced only after the whole array has passed the check.
  state.order.assign(order, order + count);
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT OrderToIndex(HWND hwnd, int position) {
  const HeaderState& state = HeaderOf(hwnd);
  // A position outside the order gives -1; with order {2,0,1}, position 0 gives index 2.
  if (position < 0 || position >= static_cast<int>(state.order.size())) return -1;
  return state.order[static_cast<std::size_t>(position)];
}

}  // namespace platform::user
