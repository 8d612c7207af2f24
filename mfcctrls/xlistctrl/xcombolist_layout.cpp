/*
 * Implements the combo drop-down's arithmetic without touching any window. ComputeLayout shrinks
 * the drop-down to whole list rows and places the list box and scroll bar side by side.
 * KeyToAction and ScrollCodePosition turn a key or a WM_VSCROLL code into a requested scroll
 * position. ClampPosition then cuts that request to 0..nMax, so the caller reads the live values
 * first and applies the results afterwards.
 */
#include "mfcctrls/xlistctrl/xcombolist_layout.h"

#include <algorithm>

#include "platform/user/winuser.h"

namespace xcombo {

Layout ComputeLayout(const RECT& windowRect, const RECT& clientRect, int nItemHeight, int nScrollBarWidth) {
  // A zero row height (an empty font) would divide by zero.
  const LONG h = std::max(1, nItemHeight);
  Layout layout{};
  layout.listBox.left = clientRect.left + 1;
  layout.listBox.top = clientRect.top + 1;
  // The list box is inset one pixel at left and top and stops a scroll bar's width short of the
  // client's right edge, where the scroll bar is placed.
  layout.listBox.right = clientRect.right - nScrollBarWidth;
  // Rows that fit in the whole window height. For example, a window 100 tall with rows of 16 gives
  // 6 rows, so the list is 96 tall and the window bottom becomes top + 96 + 4.
  layout.listBox.bottom = layout.listBox.top + ((windowRect.bottom - windowRect.top) / h) * h;
  const LONG listHeight = layout.listBox.bottom - layout.listBox.top;
  layout.nRows = static_cast<int>(listHeight / h);
  layout.window = windowRect;
  layout.window.bottom = windowRect.top + listHeight + 4;
  layout.scrollBar = {layout.listBox.right, layout.listBox.top, layout.listBox.right + nScrollBarWidth,
                      layout.listBox.bottom};
  return layout;
}

KeyAction KeyToAction(UINT nVirtKey, int nCurrent, int nPage, int nMax, const std::function<int(int, char)>& findPrefix) {
  KeyAction action;
  auto move = [&action](int position) {
    action.kind = KeyAction::kMove;
    action.nPosition = position;
  };
  switch (nVirtKey) {
    case VK_RETURN: action.kind = KeyAction::kEnter; break;
    case VK_ESCAPE: action.kind = KeyAction::kEscape; break;
    case VK_DOWN: move(nCurrent + 1); break;
    case VK_UP: move(nCurrent - 1); break;
    // Pages by one row less than nPage. With nCurrent 3 and nPage 8 the request is 10, and with
    // Page Up it is -4, which the caller then clamps.
    case VK_NEXT: move(nCurrent + nPage - 1); break;
    case VK_PRIOR: move(nCurrent - (nPage - 1)); break;
    case VK_HOME: move(0); break;
    case VK_END: move(nMax); break;
    default:
      // Only letters A to Z search, and only when findPrefix is given. Any other key, or a letter
      // with no match, leaves kNone.
      if (nVirtKey >= 'A' && nVirtKey <= 'Z' && findPrefix) {
        int found = findPrefix(nCurrent, static_cast<char>(nVirtKey));
        if (found >= 0) move(found);
      }
      break;
  }
  return action;
}

std::optional<int> ScrollCodePosition(UINT nCode, int nThumb, int nCurrent, int nPage, int nMax) {
  switch (nCode) {
    case SB_LINEUP: return nCurrent - 1;
    case SB_LINEDOWN: return nCurrent + 1;
    case SB_PAGEUP: return nCurrent - nPage;
    case SB_PAGEDOWN: return nCurrent + nPage;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return nThumb;
    case SB_TOP: return 0;
    case SB_BOTTOM: return nMax;
    default: return std::nullopt;
  }
}

// With nMax 5, -2 becomes 0 and 9 becomes 5. A negative nMax yields 0.
int ClampPosition(int nPosition, int nMax) { return std::max(0, std::min(nPosition, nMax)); }

}  // namespace xcombo
