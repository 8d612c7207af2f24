// The combo drop-down's arithmetic as pure functions: where its list box and scroll bar
// go, and where keys and scroll codes move the scroll position.
#pragma once

#include <functional>
#include <optional>

#include "platform/types/wintypes.h"

namespace xcombo {

// The drop-down sized to whole rows.
struct Layout {
  RECT window;     // the drop-down's new window rectangle (same coordinates as given)
  RECT listBox;    // the list box in the drop-down's client coordinates
  RECT scrollBar;  // the scroll bar in the drop-down's client coordinates
  int nRows;       // rows visible
};
// windowRect: the drop-down's window rectangle; clientRect: its client rectangle;
// nItemHeight: the list box's row height (taken as 1 when smaller); nScrollBarWidth: the
// scroll bar's width.
Layout ComputeLayout(const RECT& windowRect, const RECT& clientRect, int nItemHeight, int nScrollBarWidth);

// What a key pressed in the drop-down does.
struct KeyAction {
  enum Kind { kNone, kEnter, kEscape, kMove } kind = kNone;
  int nPosition = 0;  // for kMove: the scroll position asked for, before it is cut to range
};
// nCurrent: the list box's selection (0 when none); nPage: the scroll page; nMax: the
// scroll range's maximum; findPrefix(start, letter): the index of the first string after
// start beginning with the letter (no case), -1 when none.
KeyAction KeyToAction(UINT nVirtKey, int nCurrent, int nPage, int nMax, const std::function<int(int, char)>& findPrefix);

// The scroll position a WM_VSCROLL code moves to, nothing for SB_ENDSCROLL and unknown codes.
std::optional<int> ScrollCodePosition(UINT nCode, int nThumb, int nCurrent, int nPage, int nMax);

// A position cut to 0..nMax.
int ClampPosition(int nPosition, int nMax);

}  // namespace xcombo
