// The calendar drop-down: opening under the control, the selection it starts with, picks,
// cancelling, a click outside, F4 and the place it takes near the screen's bottom.
#include <string>
#include <vector>

#include "dtedit_fixture.h"
#include "platform/display/headless.h"
#include "platform/kernel/time.h"
#include "platform/user/window_system.h"

namespace dtedit_test {
namespace {

using platform::display::headless::Click;
using platform::display::headless::Key;

// The record starts all zero, so a failed MCM_GETCURSEL leaves zeros and any SameDay check against
// a real date fails.
SYSTEMTIME Selection(HWND monthCal) {
  SYSTEMTIME st{};
  ::SendMessageA(monthCal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
  return st;
}

TEST_F(DtEditTest, TheButtonOpensTheCalendarUnderTheControl) {
  CreateControl();
  SetText("12/31/2008");
  // The calendar opens on the text's date and takes the mouse capture; DTN_DROPDOWN is the only
  // notification because SetText cleared heard.
  ClickButton();
  ASSERT_NE(MonthCal(), nullptr);
  EXPECT_EQ(host.Codes(), std::vector<UINT>{DTN_DROPDOWN});
  EXPECT_TRUE(SameDay(Selection(MonthCal()), Date(2008, 12, 31)));
  EXPECT_EQ(::GetCapture(), MonthCal());
  EXPECT_TRUE(::IsWindowVisible(Popup()));

  CRect popup, client, edit;
  ::GetWindowRect(Popup(), &popup);
  control.GetClientRect(&client);
  control.ClientToScreen(&client);
  Edit()->GetClientRect(&edit);
  Edit()->ClientToScreen(&edit);
  // The pop-up hangs from the bottom of the control's client area and starts at the edit's left
  // edge, all in screen coordinates.
  EXPECT_EQ(popup.top, client.bottom);
  EXPECT_EQ(popup.left, edit.left);
  // The pop-up fits the whole month.
  RECT need{};
  ::SendMessageA(MonthCal(), MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
  // MCM_GETMINREQRECT gives the least size that shows one month.
  EXPECT_GE(popup.Width(), need.right - need.left);
  EXPECT_GE(popup.Height(), need.bottom - need.top);

  // A second click closes it and keeps the text.
  ClickButton();
  EXPECT_EQ(MonthCal(), nullptr);
  EXPECT_EQ(Text(), "12/31/2008");
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));
  // After closing, the focus goes back to the edit.
  EXPECT_EQ(CWnd::GetFocus(), Edit());
}

TEST_F(DtEditTest, TheCalendarStartsOnTodayOrInsideTheRange) {
  CreateControl();
  SYSTEMTIME today{};
  ::GetLocalTime(&today);
  // An empty and an unreadable text both start on today's date; opening and closing with FALSE
  // leave each text as it was.
  for (const char* text : {"", "no date"}) {
    SetText(text);
    control.DropDown();
    ASSERT_NE(MonthCal(), nullptr) << text;
    EXPECT_TRUE(SameDay(Selection(MonthCal()), today)) << text;
    control.CloseCalendar(FALSE);
    EXPECT_EQ(Text(), text);  // opening changes nothing
  }
  SYSTEMTIME range[2] = {Date(2008, 6, 15), Date(2008, 6, 20)};
  control.SendMessage(DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
  // A date before the range starts the selection at the lower limit, one after it at the upper
  // limit, and the calendar gets the range too.
  SetText("01/01/2008");
  control.DropDown();
  EXPECT_TRUE(SameDay(Selection(MonthCal()), range[0]));
  control.CloseCalendar(FALSE);
  SetText("01/01/2009");
  control.DropDown();
  EXPECT_TRUE(SameDay(Selection(MonthCal()), range[1]));
  SYSTEMTIME got[2] = {};
  EXPECT_EQ(::SendMessageA(MonthCal(), MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(got)),
            static_cast<LRESULT>(GDTR_MIN | GDTR_MAX));
  EXPECT_TRUE(SameDay(got[0], range[0]));
  control.CloseCalendar(FALSE);
  // The text outside the range is left as it is; only the calendar's selection was moved into the
  // range.
  EXPECT_EQ(Text(), "01/01/2009");
}

TEST_F(DtEditTest, MovingTheSelectionSetsTheTextAndPickingClosesTheCalendar) {
  CreateControl();
  SetText("12/31/2008");
  ClickButton();
  // Clearing heard here leaves only the notifications caused by the calendar's keys.
  host.heard.clear();
  // Right moves the selection one day, 31 December 2008 to 1 January 2009; the text follows at
  // once while the calendar stays open, and the recorded text shows the edit was updated before
  // the notification went out.
  CalendarKey(VK_RIGHT);
  EXPECT_EQ(Text(), "01/01/2009");
  ASSERT_NE(MonthCal(), nullptr);
  Heard change = host.LastChange();
  EXPECT_EQ(change.flags, static_cast<DWORD>(GDT_VALID));
  EXPECT_TRUE(SameDay(change.st, Date(2009, 1, 1)));
  EXPECT_EQ(change.text, "01/01/2009");

  CalendarKey(VK_RIGHT);
  // A second Right reaches 2 January and Return picks it: two changes for the moves, one for the
  // pick, then DTN_CLOSEUP, with the capture released and the focus back on the edit.
  CalendarKey(VK_RETURN);
  EXPECT_EQ(MonthCal(), nullptr);
  EXPECT_EQ(Text(), "01/02/2009");
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{DTN_DATETIMECHANGE, DTN_DATETIMECHANGE, DTN_DATETIMECHANGE, DTN_CLOSEUP}));
  EXPECT_EQ(CWnd::GetFocus(), Edit());
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(DtEditTest, ClickingADayPicksIt) {
  CreateControl();
  SetText("06/15/2008");
  ClickButton();
  ASSERT_NE(MonthCal(), nullptr);
  host.heard.clear();
  // The middle of the calendar is a day of the grid.
  Click(Middle(CWnd::FromHandle(MonthCal())));
  Pump();
  // Whatever day lies at that point, the reported date is the one the control now holds, and the
  // close-up comes last.
  EXPECT_EQ(MonthCal(), nullptr);
  Heard change = host.LastChange();
  EXPECT_EQ(change.flags, static_cast<DWORD>(GDT_VALID));
  SYSTEMTIME shown{};
  EXPECT_EQ(control.SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown)), GDT_VALID);
  EXPECT_TRUE(SameDay(shown, change.st));
  EXPECT_EQ(host.Codes().back(), static_cast<UINT>(DTN_CLOSEUP));
}

TEST_F(DtEditTest, EscRestoresTheTextAndEnterKeepsIt) {
  CreateControl();
  SetText("12/31/2008");
  ClickButton();
  CalendarKey(VK_RIGHT);
  host.heard.clear();
  // Esc puts back the text from before the calendar opened, sending one change with 31 December
  // and the close-up; the host's OnCancel is not called.
  Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(MonthCal(), nullptr);
  EXPECT_EQ(Text(), "12/31/2008");
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{DTN_DATETIMECHANGE, DTN_CLOSEUP}));
  EXPECT_TRUE(SameDay(host.LastChange().st, Date(2008, 12, 31)));
  EXPECT_EQ(host.cancels, 0);  // used up by the calendar

  ClickButton();
  CalendarKey(VK_LEFT);
  // Left moves to 30 December and Return keeps it without reaching the host's OnOK.
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(MonthCal(), nullptr);
  EXPECT_EQ(Text(), "12/30/2008");
  EXPECT_EQ(host.oks, 0);

  // With no calendar open both keys reach the dialog.
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(host.oks, 1);
  EXPECT_EQ(host.cancels, 1);
}

TEST_F(DtEditTest, CancellingBackToAnUnreadableTextReportsNoDate) {
  CreateControl();
  SetText("soon");
  ClickButton();
  CalendarKey(VK_RIGHT);
  host.heard.clear();
  // With a calendar open this message, with wParam 1, closes it and answers 1; the text goes back
  // to "soon", which is no date, so the change carries GDT_NONE.
  EXPECT_EQ(control.SendMessage(WM_USER + 1, 1), 1);
  EXPECT_EQ(Text(), "soon");
  EXPECT_EQ(host.LastChange().flags, static_cast<DWORD>(GDT_NONE));
  EXPECT_EQ(control.SendMessage(WM_USER + 1, 1), 0);  // none open
}

TEST_F(DtEditTest, AClickOutsideClosesTheCalendarAndKeepsTheDate) {
  CreateControl();
  SetText("12/31/2008");
  ClickButton();
  CalendarKey(VK_RIGHT);
  CRect hostRect;
  host.GetWindowRect(&hostRect);
  // A click in the host near its bottom-right corner, away from the pop-up, closes the calendar
  // but keeps the date moved to, unlike Esc.
  Click(POINT{hostRect.right - 5, hostRect.bottom - 5});
  Pump();
  EXPECT_EQ(MonthCal(), nullptr);
  EXPECT_EQ(Text(), "01/01/2009");
  EXPECT_EQ(host.Codes().back(), static_cast<UINT>(DTN_CLOSEUP));
}

TEST_F(DtEditTest, F4TogglesTheCalendar) {
  CreateControl();
  SetText("12/31/2008");
  Key(VK_F4);
  Pump();
  EXPECT_NE(MonthCal(), nullptr);
  Key(VK_F4);
  Pump();
  EXPECT_EQ(MonthCal(), nullptr);
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));
}

TEST_F(DtEditTest, LeavingTheApplicationOrDisablingTheControlClosesTheCalendar) {
  CreateControl();
  SetText("12/31/2008");
  ClickButton();
  CalendarKey(VK_RIGHT);
  ::SendMessageA(Popup(), WM_ACTIVATEAPP, FALSE, 0);
  Pump();
  EXPECT_EQ(MonthCal(), nullptr);
  EXPECT_EQ(Text(), "12/31/2008");  // cancelled

  ClickButton();
  CalendarKey(VK_RIGHT);
  control.EnableWindow(FALSE);
  Pump();
  EXPECT_EQ(MonthCal(), nullptr);
  EXPECT_EQ(Text(), "01/01/2009");  // kept
}

// A move or a minimise by the desktop closes the calendar, cancelled, as leaving the
// program does: it never stays behind on its own.
TEST_F(DtEditTest, TheDesktopMovingOrMinimisingTheWindowClosesTheCalendar) {
  namespace headless = platform::display::headless;
  CreateControl();
  SetText("12/31/2008");
  const auto window = platform::user::NativeOfWindow(host.m_hWnd);
  struct Case {
    const char* what;
    void (*take)(platform::display::NativeWindow);
    void (*give_back)(platform::display::NativeWindow);
  };
  // Each case has a way to undo what it does, so the host is back in place and restored before the
  // next case opens the calendar.
  const Case cases[] = {
      {"moved", [](platform::display::NativeWindow w) { headless::RequestMove(w, POINT{200, 150}); },
       [](platform::display::NativeWindow w) { headless::RequestMove(w, POINT{0, 0}); }},
      {"minimised", [](platform::display::NativeWindow w) { headless::RequestMinimized(w, true); },
       [](platform::display::NativeWindow w) { headless::RequestMinimized(w, false); }},
  };
  for (const Case& c : cases) {
    ClickButton();
    ASSERT_NE(MonthCal(), nullptr) << c.what;
    CalendarKey(VK_RIGHT);
    // The headless desktop moves or minimises the host; after the pump the calendar is gone, the
    // capture released and the text restored.
    c.take(window);
    Pump();
    EXPECT_EQ(MonthCal(), nullptr) << c.what;
    EXPECT_EQ(::GetCapture(), nullptr) << c.what;
    EXPECT_EQ(Text(), "12/31/2008") << c.what;  // cancelled
    c.give_back(window);
    Pump();
  }
}

TEST_F(DtEditTest, NearTheBottomTheCalendarOpensAboveTheControl) {
  CreateControl();
  CRect hostRect;
  host.GetWindowRect(&hostRect);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The control ends some 60 pixels above the screen's bottom: too little for the month.
  host.SetWindowPos(nullptr, hostRect.left, screenHeight - 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Pump();
  control.DropDown();
  ASSERT_NE(Popup(), nullptr);
  CRect popup, window;
  ::GetWindowRect(Popup(), &popup);
  control.GetWindowRect(&window);
  CRect client;
  control.GetClientRect(&client);
  control.ClientToScreen(&client);
  // Opening upwards, the pop-up ends a whole window height above the client bottom: with a client
  // bottom of 900 and a height of 22 it ends at 878.
  EXPECT_EQ(popup.bottom, client.bottom - window.Height());
  EXPECT_LE(popup.bottom, screenHeight);
}

TEST_F(DtEditTest, RightAlignedTheCalendarEndsAtTheEditsRightEdge) {
  // With DTS_RIGHTALIGN the pop-up's right edge lines up with the edit's right edge.
  CreateControl(DTS_RIGHTALIGN);
  host.SetWindowPos(nullptr, 400, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Pump();
  control.DropDown();
  ASSERT_NE(Popup(), nullptr);
  CRect popup, edit;
  ::GetWindowRect(Popup(), &popup);
  Edit()->GetClientRect(&edit);
  Edit()->ClientToScreen(&edit);
  EXPECT_EQ(popup.right, edit.right);
  control.CloseCalendar(FALSE);

  // Where that would pass the work area's left edge, the calendar starts at the edge.
  host.SetWindowPos(nullptr, 0, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Pump();
  control.DropDown();
  ::GetWindowRect(Popup(), &popup);
  // With the host at x 0 the right-aligned pop-up would start left of the work area, so it is
  // moved to begin at 0.
  EXPECT_EQ(popup.left, 0);
}

TEST_F(DtEditTest, TheOpenCalendarTakesColoursFontAndRange) {
  CreateControl();
  // A colour set while closed goes to the calendar when it opens, and an unset text colour reads
  // COLOR_BTNTEXT there as well.
  control.SendMessage(DTM_SETMCCOLOR, MCSC_TITLEBK, RGB(10, 20, 30));
  control.DropDown();
  HWND monthCal = MonthCal();
  ASSERT_NE(monthCal, nullptr);
  EXPECT_EQ(static_cast<COLORREF>(::SendMessageA(monthCal, MCM_GETCOLOR, MCSC_TITLEBK, 0)), RGB(10, 20, 30));
  EXPECT_EQ(static_cast<COLORREF>(::SendMessageA(monthCal, MCM_GETCOLOR, MCSC_TEXT, 0)), GetSysColor(COLOR_BTNTEXT));
  // While open the calendar's own colour answers and takes a new one.
  control.SendMessage(DTM_SETMCCOLOR, MCSC_TEXT, RGB(200, 0, 0));
  EXPECT_EQ(static_cast<COLORREF>(control.SendMessage(DTM_GETMCCOLOR, MCSC_TEXT)), RGB(200, 0, 0));

  SYSTEMTIME range[2] = {Date(2008, 1, 1), Date(2008, 2, 1)};
  // A range set while open reaches the calendar; only the upper limit is given, so MCM_GETRANGE
  // answers GDTR_MAX alone.
  control.SendMessage(DTM_SETRANGE, GDTR_MAX, reinterpret_cast<LPARAM>(range));
  SYSTEMTIME got[2] = {};
  EXPECT_EQ(::SendMessageA(monthCal, MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(got)), static_cast<LRESULT>(GDTR_MAX));
  control.CloseCalendar(FALSE);
}

TEST_F(DtEditTest, DestroyingTheControlWithTheCalendarOpenLeavesNoCapture) {
  {
    // The object ends with the block while its calendar is still open, and afterwards no window
    // may keep the capture.
    CDateTimeEditCtrl local;
    ASSERT_TRUE(local.Create(WS_CHILD | WS_VISIBLE, kRect, &host, kControl + 1));
    local.DropDown();
    ASSERT_NE(local.SendMessage(DTM_GETMONTHCAL), 0);
  }
  EXPECT_EQ(::GetCapture(), nullptr);
  Pump();
}

}  // namespace
}  // namespace dtedit_test
