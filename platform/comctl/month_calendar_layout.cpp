// The calendar's geometry, measured with its font: a frame of the background colour around
// the title (arrows at both ends) and the month area (week-day names, six weeks of days
// and the today line). A window larger than the minimum keeps the grid centred across.
#include <algorithm>
#include <cstring>

#include "platform/comctl/month_calendar_internal.h"
#include "platform/comctl/month_calendar_text.h"
#include "platform/gdi/gdi.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_rect.h"
#include "platform/user/api_windows.h"

namespace platform::user::monthcal {
namespace {

// Width of the background frame on each side of the title and month area.
constexpr int kMargin = 4;

SIZE Extent(HDC dc, const char* text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size;
}

}  // namespace

Layout LayoutOf(HWND hwnd, const CalendarState& state) {
  Layout layout;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(state.font));
  // A day cell must fit two digits or the widest week-day name, whichever is wider.
  SIZE digits = Extent(dc, "00");
  int widest = digits.cx;
  for (const char* name : kDayNames) widest = std::max<int>(widest, Extent(dc, name).cx);
  int title_text = Extent(dc, "September 9999").cx;
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);

  layout.cell_w = widest + 6;
  layout.cell_h = digits.cy + 4;
  const int title_h = digits.cy + 8;
  const bool today_line = !(StyleOf(hwnd) & MCS_NOTODAY);
  // The title needs its text, two arrow squares each title_h wide, and 8 pixels more. The grid
  // needs seven cells.
  layout.minimum.cx = 2 * kMargin + std::max(7 * layout.cell_w, title_text + 2 * title_h + 8);
  // Seven cell rows (names and six weeks), a one-pixel rule under the names, and one more row for
  // the today line.
  layout.minimum.cy = 2 * kMargin + title_h + 7 * layout.cell_h + 1 + (today_line ? layout.cell_h : 0);

  RECT client{};
  GetClientRect(hwnd, &client);
  // A client smaller than the minimum is laid out at the minimum size, so parts past its edge are
  // clipped rather than squeezed.
  const int right = std::max<int>(client.right, layout.minimum.cx) - kMargin;
  const int bottom = std::max<int>(client.bottom, layout.minimum.cy) - kMargin;
  layout.title = RECT{kMargin, kMargin, right, kMargin + title_h};
  layout.prev = RECT{layout.title.left, layout.title.top, layout.title.left + title_h, layout.title.bottom};
  layout.next = RECT{layout.title.right - title_h, layout.title.top, layout.title.right, layout.title.bottom};
  layout.month = RECT{kMargin, layout.title.bottom, right, bottom};
  // Any width beyond seven cells is split evenly on both sides of the grid.
  const int grid_left = layout.month.left + (layout.month.right - layout.month.left - 7 * layout.cell_w) / 2;
  layout.names = RECT{grid_left, layout.month.top, grid_left + 7 * layout.cell_w, layout.month.top + layout.cell_h};
  // The one extra pixel leaves room for the rule painted under the names.
  layout.grid = POINT{grid_left, layout.names.bottom + 1};
  if (today_line) {
    const int top = layout.grid.y + 6 * layout.cell_h;
    layout.today_line = RECT{layout.names.left, top, layout.names.right, top + layout.cell_h};
  }
  return layout;
}

long FirstCell(const CalendarState& state) {
  long first = DayNumber(state.year, state.month, 1);
  // Steps back to Monday. A month starting on a Thursday (WeekDay 3) begins its grid three days
  // earlier.
  return first - WeekDay(first);
}

RECT CellRect(const Layout& layout, int index) {
  const int x = layout.grid.x + (index % 7) * layout.cell_w;
  const int y = layout.grid.y + (index / 7) * layout.cell_h;
  return RECT{x, y, x + layout.cell_w, y + layout.cell_h};
}

Hit HitTest(const Layout& layout, const CalendarState& state, POINT p, long* day) {
  if (PtInRect(&layout.prev, p)) return Hit::Prev;
  if (PtInRect(&layout.next, p)) return Hit::Next;
  // With MCS_NOTODAY, today_line stays empty and no point falls in it.
  if (PtInRect(&layout.today_line, p)) {
    *day = state.TodayShown();
    return Hit::Today;
  }
  // This check comes before dividing because integer division rounds toward zero. Without it,
  // points a little left of or above the grid would land in column or row 0.
  if (p.x < layout.grid.x || p.y < layout.grid.y) return Hit::Nowhere;
  const int column = (p.x - layout.grid.x) / layout.cell_w;
  const int row = (p.y - layout.grid.y) / layout.cell_h;
  if (column >= 7 || row >= 6) return Hit::Nowhere;
  *day = FirstCell(state) + row * 7 + column;
  return Hit::Day;
}

}  // namespace platform::user::monthcal
