/*
 * Test scaffolding for the month calendar. A popup host window receives the calendar's WM_NOTIFY
 * messages, records each one with its date and flags in the shared heard list, and passes it to an
 * optional hook. SetUp installs the headless display, the date classes and the host. MakeCalendar
 * puts a calendar in the host with a fixed today and selection, sizes it to its minimum and clears
 * heard, so tests see only their own notifications. The click, key, pixel and layout helpers act
 * through the headless display and the calendar's internal state, and TearDown destroys every
 * top-level window and drains the queue.
 */
#include "calendar_fixture.h"

#include <cstdio>
#include <string>

#include "platform/display/display.h"
#include "platform/display/headless.h"

namespace calendar_test {
namespace {

constexpr const char* kHostClass = "CalendarTestHost";

LRESULT HostProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Every other message goes to the default procedure; notifications are recorded and answered
  // with 0.
  if (message != WM_NOTIFY) return DefWindowProcA(hwnd, message, wparam, lparam);
  const auto& header = *reinterpret_cast<const NMHDR*>(lparam);
  // Date and flags start empty; only the codes below fill them.
  Heard h{header.code, header.hwndFrom, {}, 0};
  if (header.code == MCN_SELCHANGE || header.code == MCN_SELECT) {
    // For both selection codes the start of the selected range is kept.
    h.date = reinterpret_cast<const NMSELCHANGE*>(lparam)->stSelStart;
  } else if (header.code == DTN_DATETIMECHANGE) {
    h.date = reinterpret_cast<const NMDATETIMECHANGE*>(lparam)->st;
    h.flags = reinterpret_cast<const NMDATETIMECHANGE*>(lparam)->dwFlags;
  } else if (header.code == MCN_GETDAYSTATE) {
    const auto& ask = *reinterpret_cast<const NMDAYSTATE*>(lparam);
    h.date = ask.stStart;
    // For a day-state request the flags hold how many months' states are asked for.
    h.flags = static_cast<DWORD>(ask.cDayState);
  }
  CalendarTest::heard.push_back(h);
  // The hook runs after recording, so it already finds its own notification in heard.
  if (CalendarTest::on_notify) CalendarTest::on_notify(header);
  return 0;
}

// Destroys each top-level window and returns TRUE to keep enumerating.
BOOL DestroyEach(HWND hwnd, LPARAM) {
  DestroyWindow(hwnd);
  return TRUE;
}

}  // namespace

// Static so the host procedure, a plain function, can reach them.
std::vector<Heard> CalendarTest::heard;
std::function<void(const NMHDR&)> CalendarTest::on_notify;

SYSTEMTIME Date(WORD year, WORD month, WORD day) {
  SYSTEMTIME st{};
  st.wYear = year;
  st.wMonth = month;
  st.wDay = day;
  return st;
}

bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) { return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay; }

std::string Show(const SYSTEMTIME& date) {
  char text[32];
  // Gives e.g. 2026-12-14; 32 bytes hold even the widest values of the three fields.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", date.wYear, date.wMonth, date.wDay);
  return text;
}

void CalendarTest::SetUp() {
  // Fails the test if the headless display cannot be used, since all input and pixels go through
  // it.
  ASSERT_TRUE(platform::display::UseHeadless());
  platform::display::headless::ResetScript();
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_DATE_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&init));
  // The host class is registered once per process; the static runs the lambda only on the first
  // SetUp, and later ones reuse its result.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = kHostClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    return RegisterClassA(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  host = CreateWindowExA(0, kHostClass, "host", WS_POPUP | WS_VISIBLE, 50, 50, 400, 320, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  // Cleared so nothing from a previous test is seen.
  heard.clear();
  on_notify = nullptr;
  platform::user::PumpPending();
}

void CalendarTest::TearDown() {
  on_notify = nullptr;
  // Destroys the host, and with it its calendar children, plus any other top-level window a test
  // opened.
  EnumWindows(DestroyEach, 0);
  // Capture is released in case a click left it set, then the queue is emptied so no message
  // reaches the next test.
  ReleaseCapture();
  platform::user::PumpPending();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  heard.clear();
}

HWND CalendarTest::MakeCalendar(DWORD style, SYSTEMTIME selected) {
  // Made 10 x 10 at 10, 10, then resized below to the minimum the control asks for.
  HWND calendar = CreateWindowExA(0, MONTHCAL_CLASSA, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 10, 10, host,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCalendarId)), nullptr, nullptr);
  if (!calendar) return nullptr;
  // A fixed today keeps the layout and the today mark the same on every run.
  SYSTEMTIME today = Date(2026, 12, 14);
  SendMessageA(calendar, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&today));
  SendMessageA(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&selected));
  RECT need{};
  SendMessageA(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
  SetWindowPos(calendar, nullptr, 0, 0, need.right, need.bottom, SWP_NOMOVE | SWP_NOZORDER);
  platform::user::PumpPending();
  // Any notifications from this set-up are dropped so tests start from an empty heard.
  heard.clear();
  return calendar;
}

platform::user::monthcal::Layout CalendarTest::LayoutOf(HWND calendar) {
  auto& state = platform::user::StateOf<platform::user::monthcal::CalendarState>(calendar);
  return platform::user::monthcal::LayoutOf(calendar, state);
}

POINT CalendarTest::DayPoint(HWND calendar, const SYSTEMTIME& day) {
  using namespace platform::user::monthcal;
  auto& state = platform::user::StateOf<CalendarState>(calendar);
  // The grid has 42 cells; index is the day's offset from the first cell, e.g. a day 3 days after
  // the first cell is cell 3.
  const long index = *DayOf(day) - FirstCell(state);
  EXPECT_TRUE(index >= 0 && index < 42) << Show(day) << " is not in the grid";
  RECT cell = CellRect(LayoutOf(calendar), static_cast<int>(index));
  // The centre of the cell, in the calendar's client coordinates.
  return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
}

void CalendarTest::ClickAt(HWND hwnd, POINT client) {
  // Converted to screen coordinates because the headless click takes a screen point.
  ClientToScreen(hwnd, &client);
  platform::display::headless::Click(client);
  platform::user::PumpPending();
}

void CalendarTest::Press(UINT vk) {
  platform::display::headless::Key(vk);
  platform::user::PumpPending();
}

SYSTEMTIME CalendarTest::Selection(HWND calendar) {
  SYSTEMTIME st{};
  // Fails the test if the calendar reports no selection; st then stays zeroed.
  EXPECT_TRUE(SendMessageA(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st)));
  return st;
}

std::vector<UINT> CalendarTest::Codes() const {
  std::vector<UINT> codes;
  for (const Heard& h : heard) codes.push_back(h.code);
  return codes;
}

COLORREF CalendarTest::PixelAt(HWND hwnd, POINT client) {
  // Pending paints are pumped and UpdateWindow forces any left, so the capture shows the current
  // state.
  platform::user::PumpPending();
  UpdateWindow(hwnd);
  platform::user::Pixels pixels = platform::user::CaptureWindow(hwnd, true);
  // A point outside the captured image gives CLR_INVALID instead of reading out of range.
  if (client.x < 0 || client.y < 0 || client.x >= pixels.width || client.y >= pixels.height) return CLR_INVALID;
  std::uint32_t p = pixels.At(client.x, client.y);
  // The pixel holds red in bits 16-23 and blue in bits 0-7; RGB rebuilds it in COLORREF order,
  // with red lowest.
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

bool CalendarTest::Shows(HWND hwnd, RECT area, COLORREF colour) {
  platform::user::PumpPending();
  UpdateWindow(hwnd);
  platform::user::Pixels pixels = platform::user::CaptureWindow(hwnd, true);
  // The area is clipped to the image on every side, so an area partly or wholly outside just has
  // fewer or no pixels to check.
  for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, pixels.height); ++y) {
    for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, pixels.width); ++x) {
      std::uint32_t p = pixels.At(x, y);
      if (RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == colour) return true;
    }
  }
  // No pixel in the clipped area had the colour, or the clipped area was empty.
  return false;
}

}  // namespace calendar_test
