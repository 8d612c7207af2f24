// Header geometry: item rectangles in display order, the hit zones and the layout answer.
//
// Hit zones, for a divider at x = R (the right edge of an item of non-zero width):
//   R - kHeaderDividerZone <= x < R                  HHT_ONDIVIDER, that item;
//   R <= x < R + kHeaderDividerZone, when zero-width items follow the divider in display
//   order                                            HHT_ONDIVOPEN, the first of them;
//   otherwise                                        HHT_ONDIVIDER, that item.
// A point on an item outside these zones is HHT_ONHEADER; right of all items and their
// zones, HHT_NOWHERE. The left edge of the first visible item is no divider.
#include <algorithm>

#include "platform/comctl/header_control_state.h"
#include "platform/user/api_rect.h"
#include "platform/user/api_windows.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

constexpr int kHeaderTextPadding = 4;  // above and below the text

struct Span {
  int index;
  int left;
  int right;
};

std::vector<Span> Spans(const HeaderState& state) {
  std::vector<Span> spans;
  int x = 0;
  for (int index : state.order) {
    int width = state.items[static_cast<std::size_t>(index)].width;
    spans.push_back(Span{index, x, x + width});
    x += width;
  }
  return spans;
}

// The divider at `boundary`: the last item of non-zero width ending there decides the
// item, zero-width items right after it make the right half "open".
void DividerAt(const std::vector<Span>& spans, int boundary, bool right_half, HDHITTESTINFO* info) {
  int owner = -1;
  int first_open = -1;
  for (const Span& s : spans) {
    if (s.right == boundary && s.right > s.left) {
      owner = s.index;
      first_open = -1;
    } else if (owner >= 0 && s.left == boundary && s.right == boundary && first_open < 0) {
      first_open = s.index;
    }
  }
  if (right_half && first_open >= 0) {
    info->flags = HHT_ONDIVOPEN;
    info->iItem = first_open;
  } else {
    info->flags = HHT_ONDIVIDER;
    info->iItem = owner;
  }
}

}  // namespace

int HeaderTotalWidth(const HeaderState& state) {
  int total = 0;
  for (const HeaderEntry& item : state.items) total += item.width;
  return total;
}

RECT HeaderItemRect(HWND hwnd, const HeaderState& state, int index) {
  RECT client{};
  GetClientRect(hwnd, &client);
  for (const Span& s : Spans(state)) {
    if (s.index == index) return RECT{s.left, 0, s.right, client.bottom};
  }
  return RECT{};
}

LRESULT HeaderHitTest(HWND hwnd, HDHITTESTINFO* info) {
  if (!info) return -1;
  const HeaderState& state = HeaderOf(hwnd);
  RECT client{};
  GetClientRect(hwnd, &client);
  const POINT p = info->pt;
  info->flags = 0;
  info->iItem = -1;
  if (p.y < client.top) info->flags |= HHT_ABOVE;
  if (p.y >= client.bottom) info->flags |= HHT_BELOW;
  if (p.x < client.left) info->flags |= HHT_TOLEFT;
  if (p.x >= client.right) info->flags |= HHT_TORIGHT;
  if (info->flags) return -1;

  std::vector<Span> spans = Spans(state);
  int total = HeaderTotalWidth(state);
  const Span* on = nullptr;
  for (const Span& s : spans) {
    if (p.x >= s.left && p.x < s.right) on = &s;
  }
  if (on && p.x >= on->right - kHeaderDividerZone) {
    DividerAt(spans, on->right, false, info);
  } else if (int boundary = on ? on->left : total; boundary > 0 && p.x < boundary + kHeaderDividerZone) {
    DividerAt(spans, boundary, true, info);
  } else if (on) {
    info->flags = HHT_ONHEADER;
    info->iItem = on->index;
  } else {
    info->flags = HHT_NOWHERE;
  }
  return info->iItem;
}

int HeaderHeight(HWND hwnd) {
  if (GetWindowLongA(hwnd, GWL_STYLE) & HDS_HIDDEN) return 0;
  return FontHeight(ControlFont(HeaderOf(hwnd).font)) + 2 * kHeaderTextPadding;
}

// The header takes the top of the given area, its full width.
LRESULT HeaderLayout(HWND hwnd, HDLAYOUT* layout) {
  if (!layout || !layout->prc || !layout->pwpos) return FALSE;
  RECT& area = *layout->prc;
  int height = HeaderHeight(hwnd);
  *layout->pwpos = WINDOWPOS{hwnd, nullptr, area.left, area.top, area.right - area.left, height, SWP_NOZORDER | SWP_NOACTIVATE};
  area.top += height;
  return TRUE;
}

int DropPosition(const HeaderState& state, int x) {
  std::vector<Span> spans = Spans(state);
  if (spans.empty()) return 0;
  for (std::size_t p = 0; p < spans.size(); ++p) {
    if (x < spans[p].right) return static_cast<int>(p);
  }
  // Right of everything: after the last item of non-zero width (zero-width ones stay last).
  int last = 0;
  for (std::size_t p = 0; p < spans.size(); ++p) {
    if (spans[p].right > spans[p].left) last = static_cast<int>(p);
  }
  return last;
}

}  // namespace platform::user
