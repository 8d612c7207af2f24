// Painting with the six colours: the background frame, the title bar with its arrows and
// text, the month area with the week-day names, the days (those of other months in the
// trailing colour, the selection filled with the title colours, today framed) and the
// today line.
#include <cstdio>
#include <string>

#include "platform/comctl/month_calendar_internal.h"
#include "platform/comctl/month_calendar_text.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_rect.h"
#include "platform/user/api_windows.h"

namespace platform::user::monthcal {
namespace {

// Today's cell is framed in red whatever colours are set.
constexpr COLORREF kTodayFrame = RGB(255, 0, 0);

// Each fill creates and deletes its own brush, so no brush outlives the call.
void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void Text(HDC dc, const std::string& text, RECT rect, COLORREF colour) {
  SetTextColor(dc, colour);
  // DT_NOPREFIX draws an ampersand as written instead of taking it as a mnemonic prefix.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// A triangle pointing left (-1) or right (+1) in the middle of the arrow's square.
void Arrow(HDC dc, const RECT& box, int direction, COLORREF colour) {
  const int cx = (box.left + box.right) / 2;
  const int cy = (box.top + box.bottom) / 2;
  // half is a quarter of the box height. A 24-pixel box gives a triangle 12 pixels tall and 6
  // wide.
  const int half = (box.bottom - box.top) / 4;
  // With direction -1, the base points sit half / 2 right of the centre and the tip half / 2 left
  // of it. Direction +1 mirrors them.
  POINT points[3] = {{cx - direction * half / 2, cy - half}, {cx - direction * half / 2, cy + half}, {cx + direction * half / 2, cy}};
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  Polygon(dc, points, 3);
  // The old pen and brush go back into dc before the new ones are deleted, because GDI objects
  // must not be deleted while still selected.
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(pen);
  DeleteObject(brush);
}

bool Bold(const CalendarState& state, long day, bool in_month, bool before) {
  int year = 0, month = 0, day_of_month = 0;
  CivilDate(day, &year, &month, &day_of_month);
  // Slot 1 holds the month shown. A day from another month belongs to the month before only in the
  // first row (index < 7); anywhere else it belongs to the month after.
  const MONTHDAYSTATE bits = state.bold[in_month ? 1 : (before ? 0 : 2)];
  // Bit day_of_month - 1 is tested, so the 1st is bit 0.
  return (bits >> (day_of_month - 1)) & 1u;
}

void Days(HDC dc, const Layout& layout, const CalendarState& state, bool frame_today) {
  const long first = FirstCell(state);
  const long today = state.TodayShown();
  // Six weeks of seven cells cover any month, with days of the neighbouring months around it.
  for (int index = 0; index < 42; ++index) {
    const long day = first + index;
    int year = 0, month = 0, day_of_month = 0;
    CivilDate(day, &year, &month, &day_of_month);
    const bool in_month = month == state.month && year == state.year;
    RECT cell = CellRect(layout, index);
    COLORREF colour = state.colours[in_month ? MCSC_TEXT : MCSC_TRAILINGTEXT];
    // The selection is filled with the title colours even when it lies outside the month shown.
    if (day == state.selected) {
      Fill(dc, cell, state.colours[MCSC_TITLEBK]);
      colour = state.colours[MCSC_TITLETEXT];
    }
    const std::string number = std::to_string(day_of_month);
    Text(dc, number, cell, colour);
    // Bold days are drawn twice, one pixel apart.
    if (Bold(state, day, in_month, index < 7)) Text(dc, number, RECT{cell.left + 1, cell.top, cell.right + 1, cell.bottom}, colour);
    if (day == today && frame_today) {
      HBRUSH frame = CreateSolidBrush(kTodayFrame);
      FrameRect(dc, &cell, frame);
      DeleteObject(frame);
    }
  }
}

}  // namespace

// month runs from 1 to 12 and is used as a 0-based index.
std::string TitleText(int year, int month) { return std::string(kMonthNames[month - 1]) + " " + std::to_string(year); }

std::string TodayText(long day) {
  SYSTEMTIME time = TimeOf(day);
  char text[32];
  // Day and month are not padded. The year is padded to four digits.
  std::snprintf(text, sizeof text, "Today: %u.%u.%04u", time.wDay, time.wMonth, time.wYear);
  return text;
}

void Paint(HWND hwnd, const CalendarState& state) {
  ControlPaint paint(hwnd);
  if (!paint.Ready()) return;
  HDC dc = paint.dc;
  const Layout layout = LayoutOf(hwnd, state);
  RECT client{};
  GetClientRect(hwnd, &client);
  HGDIOBJ old_font = SelectObject(dc, ControlFont(state.font));
  // Transparent text leaves the fill beneath each string visible.
  SetBkMode(dc, TRANSPARENT);
  // The whole client is filled first. The title and month rectangles then cover it, so only the
  // margin frame keeps the background colour.
  Fill(dc, client, state.colours[MCSC_BACKGROUND]);

  Fill(dc, layout.title, state.colours[MCSC_TITLEBK]);
  Arrow(dc, layout.prev, -1, state.colours[MCSC_TITLETEXT]);
  Arrow(dc, layout.next, 1, state.colours[MCSC_TITLETEXT]);
  Text(dc, TitleText(state.year, state.month), layout.title, state.colours[MCSC_TITLETEXT]);

  Fill(dc, layout.month, state.colours[MCSC_MONTHBK]);
  for (int column = 0; column < 7; ++column) {
    RECT name = CellRect(layout, column);
    // Moving row 0 up by one cell height plus the one-pixel gap puts the names above the grid.
    OffsetRect(&name, 0, layout.names.top - layout.grid.y);
    Text(dc, kDayNames[column], name, state.colours[MCSC_TITLEBK]);
  }
  RECT rule{layout.names.left, layout.names.bottom, layout.names.right, layout.names.bottom + 1};
  // The rule fills the one-pixel gap between names.bottom and grid.y.
  Fill(dc, rule, state.colours[MCSC_TRAILINGTEXT]);
  Days(dc, layout, state, !(StyleOf(hwnd) & MCS_NOTODAYCIRCLE));
  if (!IsRectEmpty(&layout.today_line)) Text(dc, TodayText(state.TodayShown()), layout.today_line, state.colours[MCSC_TEXT]);
  SelectObject(dc, old_font);
}

}  // namespace platform::user::monthcal
