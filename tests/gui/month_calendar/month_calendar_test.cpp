// The month calendar control: selection by mouse and keys with its notifications, the
// range, paging, today, colours as drawn and the size it asks for.
#include <cstring>
#include <string>

#include "calendar_fixture.h"

#include "platform/kernel/time.h"

namespace calendar_test {
namespace {

using Notifications = std::vector<UINT>;

TEST_F(CalendarTest, AClickOnADaySelectsItThenPicksIt) {
  HWND calendar = MakeCalendar();
  // 18 June lies in the same month as the selected 15 June, so the page does not turn.
  ClickAt(calendar, DayPoint(calendar, Date(2026, 6, 18)));
  // A click both changes the selection and picks it, in that order.
  EXPECT_EQ(Codes(), (Notifications{MCN_SELCHANGE, MCN_SELECT}));
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_TRUE(SameDay(heard[0].date, Date(2026, 6, 18))) << Show(heard[0].date);
  EXPECT_TRUE(SameDay(heard[1].date, Date(2026, 6, 18)));
  EXPECT_EQ(heard[0].from, calendar);
  // SYSTEMTIME counts weekdays from Sunday as 0, so 4 is Thursday; the calendar fills it in.
  EXPECT_EQ(heard[1].date.wDayOfWeek, 4);  // a Thursday
  EXPECT_TRUE(SameDay(Selection(calendar), Date(2026, 6, 18)));
  EXPECT_EQ(GetCapture(), nullptr);

  // The selected day again: picked without a change.
  heard.clear();
  ClickAt(calendar, DayPoint(calendar, Date(2026, 6, 18)));
  // Clicking the day already selected gives no MCN_SELCHANGE, only MCN_SELECT.
  EXPECT_EQ(Codes(), (Notifications{MCN_SELECT}));

  // A day of the next month in the grid turns the page to it.
  heard.clear();
  // 2 July is drawn in June's trailing row.
  ClickAt(calendar, DayPoint(calendar, Date(2026, 7, 2)));
  EXPECT_EQ(Codes(), (Notifications{MCN_SELCHANGE, MCN_SELECT}));
  EXPECT_TRUE(SameDay(Selection(calendar), Date(2026, 7, 2)));
  // 31 July must now be in the grid and below 1 July, which shows July is the month displayed.
  EXPECT_EQ(DayPoint(calendar, Date(2026, 7, 31)).y > DayPoint(calendar, Date(2026, 7, 1)).y, true);
}

TEST_F(CalendarTest, KeysMoveTheSelectionAndEnterPicksIt) {
  struct Case {
    UINT vk;
    SYSTEMTIME expected;
  };
  // 31 January tests crossing and clamping at the month's end.
  HWND calendar = MakeCalendar(0, Date(2026, 1, 31));
  SetFocus(calendar);
  // Traced: Right gives 1 Feb and Left 31 Jan; Down gives 7 Feb and Up 31 Jan; Page Down clamps to
  // 28 Feb in 2026; Page Up keeps 28, so 28 Jan; End gives 31 Jan and Home 1 Jan.
  for (const Case& c : {Case{VK_RIGHT, Date(2026, 2, 1)}, Case{VK_LEFT, Date(2026, 1, 31)}, Case{VK_DOWN, Date(2026, 2, 7)},
                        Case{VK_UP, Date(2026, 1, 31)}, Case{VK_NEXT, Date(2026, 2, 28)}, Case{VK_PRIOR, Date(2026, 1, 28)},
                        Case{VK_END, Date(2026, 1, 31)}, Case{VK_HOME, Date(2026, 1, 1)}}) {
    heard.clear();
    Press(c.vk);
    EXPECT_TRUE(SameDay(Selection(calendar), c.expected)) << "key " << c.vk << ": " << Show(Selection(calendar));
    // Each move sends exactly one MCN_SELCHANGE and never a pick.
    ASSERT_EQ(Codes(), (Notifications{MCN_SELCHANGE})) << "key " << c.vk;
    EXPECT_TRUE(SameDay(heard[0].date, c.expected));
  }
  heard.clear();
  // Home on 1 January changes nothing, so no notification is sent.
  Press(VK_HOME);  // already there: nothing to tell
  EXPECT_TRUE(heard.empty());
  Press(VK_RETURN);
  ASSERT_EQ(Codes(), (Notifications{MCN_SELECT}));
  EXPECT_TRUE(SameDay(heard[0].date, Date(2026, 1, 1)));
}

TEST_F(CalendarTest, ArrowsPageAMonthKeepingTheDayWhereItExists) {
  // A leap year, so the next month clamps to 29 February.
  HWND calendar = MakeCalendar(0, Date(2024, 1, 31));
  const auto layout = LayoutOf(calendar);
  POINT next{(layout.next.left + layout.next.right) / 2, (layout.next.top + layout.next.bottom) / 2};
  POINT prev{(layout.prev.left + layout.prev.right) / 2, (layout.prev.top + layout.prev.bottom) / 2};
  ClickAt(calendar, next);
  EXPECT_TRUE(SameDay(Selection(calendar), Date(2024, 2, 29))) << Show(Selection(calendar));
  // From 29 February, back twice gives 29 January and then 29 December 2023; the day stays at 29
  // and does not return to 31.
  ClickAt(calendar, prev);
  ClickAt(calendar, prev);
  EXPECT_TRUE(SameDay(Selection(calendar), Date(2023, 12, 29)));
  // Three page turns give three changes, and an arrow click never sends MCN_SELECT.
  EXPECT_EQ(Codes(), (Notifications{MCN_SELCHANGE, MCN_SELCHANGE, MCN_SELCHANGE}));  // never a pick
}

TEST_F(CalendarTest, TheRangeHoldsForEveryWayIn) {
  HWND calendar = MakeCalendar(0, Date(2026, 6, 15));
  SYSTEMTIME limits[2] = {Date(2026, 6, 10), Date(2026, 7, 5)};
  // The range runs from 10 June to 5 July around the selected 15 June.
  ASSERT_TRUE(SendMessageA(calendar, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(limits)));
  SYSTEMTIME got[2] = {};
  EXPECT_EQ(SendMessageA(calendar, MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(got)), static_cast<LRESULT>(GDTR_MIN | GDTR_MAX));
  EXPECT_TRUE(SameDay(got[0], limits[0]) && SameDay(got[1], limits[1]));

  // The program cannot select outside it.
  SYSTEMTIME outside = Date(2026, 6, 9);
  // MCM_SETCURSEL outside the range returns FALSE and leaves the selection alone.
  EXPECT_FALSE(SendMessageA(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&outside)));
  EXPECT_TRUE(SameDay(Selection(calendar), Date(2026, 6, 15)));

  // A click on a day before the minimum does nothing; keys stop at the limits.
  ClickAt(calendar, DayPoint(calendar, Date(2026, 6, 8)));
  // The click on 8 June, before the minimum, sent nothing.
  EXPECT_TRUE(heard.empty());
  SetFocus(calendar);
  // Up from 15 June would give 8 June, so the selection stops at the minimum, 10 June.
  Press(VK_UP);  // 8 June: kept at the minimum
  EXPECT_TRUE(SameDay(Selection(calendar), Date(2026, 6, 10)));
  Press(VK_LEFT);
  // Left at the minimum changes nothing, so only Up's MCN_SELCHANGE was heard.
  EXPECT_EQ(Codes(), (Notifications{MCN_SELCHANGE}));

  // Paging: into the next month as far as the maximum, and no further.
  heard.clear();
  // Page Down from 10 June would give 10 July, past the 5 July maximum, so the selection stops at
  // the maximum.
  Press(VK_NEXT);
  EXPECT_TRUE(SameDay(Selection(calendar), Date(2026, 7, 5))) << Show(Selection(calendar));
  Press(VK_NEXT);
  Press(VK_END);
  EXPECT_TRUE(SameDay(Selection(calendar), Date(2026, 7, 5)));
  // The second Page Down and End both stay at 5 July, so only one change is heard.
  EXPECT_EQ(Codes(), (Notifications{MCN_SELCHANGE}));

  // A new range pulls the selection inside silently; only the maximum replaces both.
  heard.clear();
  // The first entry is zeroed because GDTR_MAX alone is passed and the minimum is not read.
  SYSTEMTIME earlier[2] = {{}, Date(2026, 6, 20)};
  ASSERT_TRUE(SendMessageA(calendar, MCM_SETRANGE, GDTR_MAX, reinterpret_cast<LPARAM>(earlier)));
  EXPECT_TRUE(SameDay(Selection(calendar), Date(2026, 6, 20)));
  // After setting only a maximum, MCM_GETRANGE reports only GDTR_MAX, so the earlier minimum is
  // gone.
  EXPECT_EQ(SendMessageA(calendar, MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(got)), static_cast<LRESULT>(GDTR_MAX));
  EXPECT_TRUE(heard.empty());

  // Refused: a minimum after the maximum, a date that does not exist. Nothing changes.
  SYSTEMTIME crossed[2] = {Date(2026, 8, 1), Date(2026, 7, 1)};
  SYSTEMTIME impossible[2] = {Date(2026, 2, 30), Date(2026, 7, 1)};
  // A minimum after the maximum is refused.
  EXPECT_FALSE(SendMessageA(calendar, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(crossed)));
  // 30 February is refused as a date that does not exist.
  EXPECT_FALSE(SendMessageA(calendar, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(impossible)));
  // A null range pointer is refused.
  EXPECT_FALSE(SendMessageA(calendar, MCM_SETRANGE, GDTR_MIN, 0));
  // The range set before stays as it was.
  EXPECT_EQ(SendMessageA(calendar, MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(got)), static_cast<LRESULT>(GDTR_MAX));
  EXPECT_TRUE(SameDay(got[1], Date(2026, 6, 20)));
}

TEST_F(CalendarTest, ProgramChangesSendNoNotification) {
  HWND calendar = MakeCalendar();
  SYSTEMTIME other = Date(2027, 3, 3);
  SYSTEMTIME today = Date(2027, 3, 1);
  // Selection and today set by messages send no MCN_SELCHANGE; heard stays empty.
  ASSERT_TRUE(SendMessageA(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&other)));
  SendMessageA(calendar, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&today));
  SYSTEMTIME got{};
  ASSERT_TRUE(SendMessageA(calendar, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&got)));
  EXPECT_TRUE(SameDay(got, today));
  EXPECT_TRUE(heard.empty());
  // The time of day is not kept; the day of the week is filled in.
  other.wHour = 13;
  SendMessageA(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&other));
  got = Selection(calendar);
  // The selection keeps the day only; 13:00 comes back as hour 0.
  EXPECT_EQ(got.wHour, 0);
  // 3 March 2027 is a Wednesday, 3 in SYSTEMTIME's Sunday-based count.
  EXPECT_EQ(got.wDayOfWeek, 3);  // a Wednesday
  // Without a day of its own, today is the clock's date again.
  SendMessageA(calendar, MCM_SETTODAY, 0, 0);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  SendMessageA(calendar, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_TRUE(SameDay(got, now));
  // MCM_GETCURSEL with a null pointer returns FALSE.
  EXPECT_FALSE(SendMessageA(calendar, MCM_GETCURSEL, 0, 0));
}

TEST_F(CalendarTest, ClickingTheTodayLineSelectsToday) {
  HWND calendar = MakeCalendar();
  const auto layout = LayoutOf(calendar);
  ClickAt(calendar, POINT{(layout.today_line.left + layout.today_line.right) / 2, (layout.today_line.top + layout.today_line.bottom) / 2});
  EXPECT_EQ(Codes(), (Notifications{MCN_SELCHANGE, MCN_SELECT}));
  // Today is fixed by the fixture at 14 December 2026, so the click jumps from June to that day,
  // with both a change and a pick.
  EXPECT_TRUE(SameDay(Selection(calendar), Date(2026, 12, 14)));
}

TEST_F(CalendarTest, ColoursAreDrawnWhereTheyBelong) {
  HWND calendar = MakeCalendar(0, Date(2026, 6, 15));
  const COLORREF colours[6] = {RGB(10, 200, 30), RGB(200, 0, 0), RGB(0, 0, 160), RGB(250, 250, 0), RGB(230, 230, 255), RGB(0, 150, 150)};
  // The colour indices run from 0 to 5, and the array follows their order, so each MCSC value
  // indexes its own colour below.
  for (int i = 0; i < 6; ++i) SendMessageA(calendar, MCM_SETCOLOR, static_cast<WPARAM>(i), static_cast<LPARAM>(colours[i]));
  // Index 6 is out of range and returns CLR_INVALID.
  EXPECT_EQ(SendMessageA(calendar, MCM_SETCOLOR, 6, 0), static_cast<LRESULT>(CLR_INVALID));
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(calendar, MCM_GETCOLOR, MCSC_TITLETEXT, 0)), colours[MCSC_TITLETEXT]);
  const auto layout = LayoutOf(calendar);
  EXPECT_EQ(PixelAt(calendar, POINT{1, 1}), colours[MCSC_BACKGROUND]);
  // Just right of the previous-month arrow and one pixel into the title band is title background,
  // not arrow.
  EXPECT_EQ(PixelAt(calendar, POINT{layout.prev.right + 2, layout.title.top + 1}), colours[MCSC_TITLEBK]);
  EXPECT_EQ(PixelAt(calendar, POINT{layout.month.left + 1, layout.month.top + 1}), colours[MCSC_MONTHBK]);
  // The selection is filled with the title colours; days of the month in the text colour,
  // those of the months around in the trailing colour.
  POINT selected = DayPoint(calendar, Date(2026, 6, 15));
  // One pixel inside the corner of the selected cell lies clear of the digits, so it shows the
  // fill.
  EXPECT_EQ(PixelAt(calendar, POINT{selected.x - layout.cell_w / 2 + 1, selected.y - layout.cell_h / 2 + 1}), colours[MCSC_TITLEBK]);
  auto cell = [&](const SYSTEMTIME& day) {
    POINT p = DayPoint(calendar, day);
    return RECT{p.x - layout.cell_w / 2, p.y - layout.cell_h / 2, p.x + layout.cell_w / 2, p.y + layout.cell_h / 2};
  };
  EXPECT_TRUE(Shows(calendar, cell(Date(2026, 6, 15)), colours[MCSC_TITLETEXT]));
  EXPECT_TRUE(Shows(calendar, cell(Date(2026, 6, 16)), colours[MCSC_TEXT]));
  // An ordinary day of the month never uses the trailing colour.
  EXPECT_FALSE(Shows(calendar, cell(Date(2026, 6, 16)), colours[MCSC_TRAILINGTEXT]));
  EXPECT_TRUE(Shows(calendar, cell(Date(2026, 7, 1)), colours[MCSC_TRAILINGTEXT]));
}

TEST_F(CalendarTest, TheMinimumSizeShowsTheWholeMonth) {
  HWND plain = MakeCalendar();
  HWND bordered = MakeCalendar(WS_BORDER);
  HWND no_today = MakeCalendar(MCS_NOTODAY);
  RECT a{}, b{}, c{};
  ASSERT_TRUE(SendMessageA(plain, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&a)));
  SendMessageA(bordered, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&b));
  SendMessageA(no_today, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&c));
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.top, 0);
  // WS_BORDER adds one pixel on each side, so both width and height grow by 2.
  EXPECT_EQ(b.right - a.right, 2);  // the border on both sides
  EXPECT_EQ(b.bottom - a.bottom, 2);
  // MCS_NOTODAY drops the today line, so less height is needed.
  EXPECT_LT(c.bottom, a.bottom);
  // A null rectangle pointer returns FALSE.
  EXPECT_FALSE(SendMessageA(plain, MCM_GETMINREQRECT, 0, 0));
  // At that size every cell and the today line lie inside the client area.
  RECT client{};
  GetClientRect(bordered, &client);
  const auto layout = LayoutOf(bordered);
  // Cell 41 is the last of the grid's 42 cells, 6 rows of 7.
  RECT last = platform::user::monthcal::CellRect(layout, 41);
  EXPECT_LE(last.bottom, layout.today_line.top);
  EXPECT_LE(layout.today_line.bottom, client.bottom);
  EXPECT_LE(layout.next.right, client.right);
  // A larger font asks for more room.
  LOGFONTA big{};
  // A negative height asks for a character height of 30 pixels, well above the default, so the
  // minimum size must grow.
  big.lfHeight = -30;
  std::strcpy(big.lfFaceName, "DejaVu Sans");
  HFONT font = CreateFontIndirectA(&big);
  SendMessageA(plain, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(plain, WM_GETFONT, 0, 0)), font);
  RECT larger{};
  SendMessageA(plain, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&larger));
  EXPECT_GT(larger.right, a.right);
  EXPECT_GT(larger.bottom, a.bottom);
  // The window is destroyed before the font is deleted, because WM_SETFONT only lends the handle.
  DestroyWindow(plain);
  DeleteObject(font);
}

TEST_F(CalendarTest, TheParentMayDestroyTheCalendarWhenADayIsPicked) {
  HWND calendar = MakeCalendar();
  on_notify = [](const NMHDR& header) {
    // The parent destroys the calendar while it is still handling the click that sent MCN_SELECT.
    if (header.code == MCN_SELECT) DestroyWindow(header.hwndFrom);
  };
  ClickAt(calendar, DayPoint(calendar, Date(2026, 6, 3)));
  EXPECT_FALSE(IsWindow(calendar));
  EXPECT_EQ(Codes(), (Notifications{MCN_SELCHANGE, MCN_SELECT}));
  // The calendar's capture from the click does not outlive the window.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CalendarTest, WithDayStatesTheParentIsAskedForEachMonthShown) {
  HWND calendar = CreateWindowExA(0, MONTHCAL_CLASSA, "", WS_CHILD | WS_VISIBLE | MCS_DAYSTATE, 10, 10, 200, 200, host,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCalendarId)), nullptr, nullptr);
  // An MCS_DAYSTATE calendar asks its parent for bold days as soon as it is created.
  ASSERT_EQ(Codes(), (Notifications{MCN_GETDAYSTATE}));  // on creation
  heard.clear();
  on_notify = [](const NMHDR& header) {
    if (header.code != MCN_GETDAYSTATE) return;
    const auto& ask = reinterpret_cast<const NMDAYSTATE&>(header);
    // Bit n stands for day n+1, so bit 9 makes the 10th bold in every month asked for.
    for (int i = 0; i < ask.cDayState; ++i) ask.prgDayState[i] = 1u << 9;  // the 10th
  };
  SYSTEMTIME march = Date(2026, 3, 15);
  SendMessageA(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&march));
  ASSERT_EQ(Codes(), (Notifications{MCN_GETDAYSTATE}));
  // The request starts at February, the month before March, so March is at index 1 of the bold
  // table checked below.
  EXPECT_TRUE(SameDay(heard[0].date, Date(2026, 2, 1))) << Show(heard[0].date);  // from the month before
  EXPECT_EQ(heard[0].flags, 3u);
  const auto& state = platform::user::StateOf<platform::user::monthcal::CalendarState>(calendar);
  EXPECT_EQ(state.bold[1], 1u << 9);
  // Another day of the same month asks nothing.
  heard.clear();
  // 20 March is in the month already shown, so the bold table is not asked for again.
  SYSTEMTIME same = Date(2026, 3, 20);
  SendMessageA(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&same));
  EXPECT_TRUE(heard.empty());
}

TEST(CalendarDays, DayNumbersRoundTripAndKnowTheWeek) {
  using namespace platform::user::monthcal;
  struct Case {
    // Weekdays here count from Monday as 0, unlike SYSTEMTIME.
    int year, month, day, week_day;  // 0 Monday
  };
  // The cases include 1601-01-01 and 9999-12-31, the ends of the span that the checks below treat
  // as the limits.
  for (const Case& c : {Case{1970, 1, 1, 3}, Case{1601, 1, 1, 0}, Case{2000, 2, 29, 1}, Case{2026, 12, 14, 0}, Case{9999, 12, 31, 4}}) {
    long n = DayNumber(c.year, c.month, c.day);
    int y = 0, m = 0, d = 0;
    CivilDate(n, &y, &m, &d);
    // Dates are compared as yyyymmdd numbers, so a failure shows the whole date at once.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day);
    EXPECT_EQ(WeekDay(n), c.week_day) << c.year << "-" << c.month << "-" << c.day;
  }
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  // The day before 1601-01-01 is refused, as are 29 February in a non-leap year and month 13.
  EXPECT_FALSE(DayOf(Date(1600, 12, 31)));
  EXPECT_FALSE(DayOf(Date(2023, 2, 29)));
  EXPECT_FALSE(DayOf(Date(2023, 13, 1)));
  // One month back from 31 March clamps to 28 February 2023.
  EXPECT_EQ(*AddMonths(DayNumber(2023, 3, 31), -1), DayNumber(2023, 2, 28));
  // Stepping past December 9999, or before January 1601, gives no day at all.
  EXPECT_FALSE(AddMonths(DayNumber(9999, 12, 1), 1));
  EXPECT_FALSE(AddMonths(DayNumber(1601, 1, 1), -1));
}

}  // namespace
}  // namespace calendar_test
