// The date-time picker's drop-down calendar: opening and closing with the notifications in
// order, a picked day becoming the date, the range, colours and font reaching the calendar.
#include "calendar_fixture.h"

#include "platform/display/headless.h"
#include "platform/user/system_parameters.h"
#include "platform/user/window_system.h"

namespace calendar_test {
namespace {

// Control id of the picker, passed through the HMENU argument of CreateWindowExA.
constexpr int kPickerId = 9;

// Each test starts with a picker child of the host, 150 by 24 at (20, 20), holding 15 June 2026 at
// 09:00 with no drop-down open.
class PickerDropDownTest : public CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    picker = CreateWindowExA(0, DATETIMEPICK_CLASSA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 20, 150, 24, host,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPickerId)), nullptr, nullptr);
    ASSERT_NE(picker, nullptr);
    SYSTEMTIME start = Date(2026, 6, 15);
    start.wHour = 9;
    // The hour is set to 9 so that a later pick can show that the time of day survives when only
    // the day is replaced.
    ASSERT_TRUE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start)));
    // Delivers whatever the creation and the date change left queued, so a test begins from a
    // settled window.
    platform::user::PumpPending();
  }
  // DTM_GETMONTHCAL gives the drop-down's calendar, or null while it is closed; the tests use null
  // to mean closed.
  HWND Calendar() const { return reinterpret_cast<HWND>(SendMessageA(picker, DTM_GETMONTHCAL, 0, 0)); }
  void ClickButton() {
    RECT client{};
    GetClientRect(picker, &client);
    // The point 6 pixels in from the right edge, half way down, is where these tests click to
    // reach the drop-down button.
    ClickAt(picker, POINT{client.right - 6, client.bottom / 2});
  }
  SYSTEMTIME Value() {
    SYSTEMTIME st{};
    // The value must be valid here; the date read is returned even when the check fails, so the
    // caller's comparison still reports.
    EXPECT_EQ(SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), GDT_VALID);
    return st;
  }
  HWND picker = nullptr;
};

TEST_F(PickerDropDownTest, PickingADaySetsTheDateAndClosesTheCalendar) {
  ClickButton();
  HWND calendar = Calendar();
  ASSERT_NE(calendar, nullptr);
  // Opening sends exactly one notification, DTN_DROPDOWN, and it comes from the picker itself.
  EXPECT_EQ(Codes(), (std::vector<UINT>{DTN_DROPDOWN}));
  EXPECT_EQ(heard[0].from, picker);
  EXPECT_TRUE(SameDay(Selection(calendar), Date(2026, 6, 15)));
  // It opens under the picker, left-aligned, and the picker keeps the focus.
  RECT under{}, popup{};
  GetWindowRect(picker, &under);
  // The calendar lives in a popup, so its top-level ancestor is the window that is placed against
  // the picker.
  GetWindowRect(GetAncestor(calendar, GA_ROOT), &popup);
  EXPECT_EQ(popup.top, under.bottom);
  EXPECT_EQ(popup.left, under.left);
  EXPECT_EQ(GetFocus(), picker);

  // Cleared so that the next checks see only what the pick sends.
  heard.clear();
  ClickAt(calendar, DayPoint(calendar, Date(2026, 6, 24)));
  // The change is reported before the close-up, and DTN_CLOSEUP comes only after the calendar has
  // handed over its day.
  EXPECT_EQ(Codes(), (std::vector<UINT>{DTN_DATETIMECHANGE, DTN_CLOSEUP}));
  EXPECT_EQ(heard[0].flags, static_cast<DWORD>(GDT_VALID));
  EXPECT_TRUE(SameDay(heard[0].date, Date(2026, 6, 24)));
  EXPECT_EQ(Calendar(), nullptr);
  // The calendar window is destroyed, not just hidden, and any mouse capture taken while it was
  // open is released.
  EXPECT_FALSE(IsWindow(calendar));
  EXPECT_EQ(GetCapture(), nullptr);
  SYSTEMTIME now = Value();
  EXPECT_TRUE(SameDay(now, Date(2026, 6, 24)));
  EXPECT_EQ(now.wHour, 9);  // the time of day stays
  char text[32] = {};
  GetWindowTextA(picker, text, sizeof text);
  // The text shows day, month and year without leading zeros.
  EXPECT_STREQ(text, "24.6.2026");
}

TEST_F(PickerDropDownTest, AClickOutsideOrEscapeClosesWithoutAChange) {
  ClickButton();
  ASSERT_NE(Calendar(), nullptr);
  heard.clear();
  // A click on the host away from the popup closes it and sends only DTN_CLOSEUP, with no date
  // change.
  ClickAt(host, POINT{380, 300});
  EXPECT_EQ(Codes(), (std::vector<UINT>{DTN_CLOSEUP}));
  EXPECT_EQ(Calendar(), nullptr);

  // F4 opens it from the keyboard; keys move its selection; Escape closes it.
  SetFocus(picker);
  heard.clear();
  Press(VK_F4);
  ASSERT_NE(Calendar(), nullptr);
  // The arrow key goes to the open calendar even though the focus stays on the picker: 15 June
  // moves to 16 June.
  Press(VK_RIGHT);
  EXPECT_TRUE(SameDay(Selection(Calendar()), Date(2026, 6, 16)));
  Press(VK_ESCAPE);
  EXPECT_EQ(Codes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));
  // Escape throws away the moved selection, so the picker still holds 15 June.
  EXPECT_TRUE(SameDay(Value(), Date(2026, 6, 15)));

  // Enter picks the day moved to.
  heard.clear();
  Press(VK_F4);
  // Down moves a week, from 15 to 22 June, and Enter takes that day.
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_EQ(Codes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}));
  EXPECT_TRUE(SameDay(Value(), Date(2026, 6, 22)));
}

// A move or a minimise by the desktop closes the calendar without a change: it never stays
// behind on its own.
TEST_F(PickerDropDownTest, TheDesktopMovingOrMinimisingTheWindowClosesTheCalendar) {
  namespace headless = platform::display::headless;
  // The native window behind the host, which the headless desktop can move or minimise.
  const auto window = platform::user::NativeOfWindow(GetAncestor(picker, GA_ROOT));
  struct Case {
    const char* what;
    void (*take)(platform::display::NativeWindow);
    void (*give_back)(platform::display::NativeWindow);
  };
  // Each case pairs a desktop action with its undo, so every pass of the loop opens the calendar
  // from the same window state.
  const Case cases[] = {
      {"moved", [](platform::display::NativeWindow w) { headless::RequestMove(w, POINT{200, 150}); },
       [](platform::display::NativeWindow w) { headless::RequestMove(w, POINT{0, 0}); }},
      {"minimised", [](platform::display::NativeWindow w) { headless::RequestMinimized(w, true); },
       [](platform::display::NativeWindow w) { headless::RequestMinimized(w, false); }},
  };
  for (const Case& c : cases) {
    ClickButton();
    HWND calendar = Calendar();
    ASSERT_NE(calendar, nullptr) << c.what;
    heard.clear();
    c.take(window);
    // The headless request reaches the window only when pending messages are pumped.
    platform::user::PumpPending();
    EXPECT_EQ(Calendar(), nullptr) << c.what;
    EXPECT_FALSE(IsWindow(calendar)) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
    EXPECT_EQ(Codes(), (std::vector<UINT>{DTN_CLOSEUP})) << c.what;
    EXPECT_TRUE(SameDay(Value(), Date(2026, 6, 15))) << c.what;
    // Undone before the next case, which clicks the button at its usual place again.
    c.give_back(window);
    platform::user::PumpPending();
  }
}

TEST_F(PickerDropDownTest, TheCalendarTakesTheRangeColoursAndFont) {
  SYSTEMTIME limits[2] = {Date(2026, 6, 20), Date(2026, 8, 1)};
  // Limits of 20 June to 1 August, set while the value is 15 June, before the minimum.
  ASSERT_TRUE(SendMessageA(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(limits)));
  // The value moves to the minimum, and heard stays empty, so no DTN_DATETIMECHANGE is sent.
  EXPECT_TRUE(SameDay(Value(), Date(2026, 6, 20)));  // pulled inside, silently
  EXPECT_TRUE(heard.empty());
  // Colour and font are given to the picker while no calendar exists; they are expected to reach
  // the calendar created on opening.
  SendMessageA(picker, DTM_SETMCCOLOR, MCSC_MONTHBK, RGB(1, 2, 3));
  HFONT font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  SendMessageA(picker, DTM_SETMCFONT, reinterpret_cast<WPARAM>(font), 0);
  ClickButton();
  HWND calendar = Calendar();
  ASSERT_NE(calendar, nullptr);
  SYSTEMTIME got[2] = {};
  EXPECT_EQ(SendMessageA(calendar, MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(got)), static_cast<LRESULT>(GDTR_MIN | GDTR_MAX));
  EXPECT_TRUE(SameDay(got[0], limits[0]) && SameDay(got[1], limits[1]));
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(calendar, MCM_GETCOLOR, MCSC_MONTHBK, 0)), RGB(1, 2, 3));
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(calendar, WM_GETFONT, 0, 0)), font);
  // While open, a colour goes to the calendar and the calendar's old one comes back.
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(picker, DTM_SETMCCOLOR, MCSC_MONTHBK, RGB(4, 5, 6))), RGB(1, 2, 3));
  // The new colour is already applied to the open calendar.
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(calendar, MCM_GETCOLOR, MCSC_MONTHBK, 0)), RGB(4, 5, 6));
  // A day before the minimum cannot be picked.
  heard.clear();
  // 19 June lies before the 20 June minimum: the click sends nothing and the calendar stays open.
  ClickAt(calendar, DayPoint(calendar, Date(2026, 6, 19)));
  EXPECT_TRUE(heard.empty());
  EXPECT_NE(Calendar(), nullptr);
}

TEST_F(PickerDropDownTest, ACalendarWithoutRoomBelowOpensAbove) {
  // The host is made very tall at the top of the screen so that the picker can be placed near the
  // bottom of the work area.
  SetWindowPos(host, nullptr, 50, 0, 400, 2000, SWP_NOZORDER);  // the picker stays near the top
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // 40 pixels above the work area's bottom leaves too little room for the calendar below a
  // 24-pixel picker.
  SetWindowPos(picker, nullptr, 20, work.bottom - 40, 150, 24, SWP_NOZORDER);
  ClickButton();
  ASSERT_NE(Calendar(), nullptr);
  RECT under{}, popup{};
  GetWindowRect(picker, &under);
  GetWindowRect(GetAncestor(Calendar(), GA_ROOT), &popup);
  // The popup's bottom edge meets the picker's top edge instead.
  EXPECT_EQ(popup.bottom, under.top);
}

TEST_F(PickerDropDownTest, DestroyingThePickerTakesTheCalendarWithIt) {
  ClickButton();
  HWND calendar = Calendar();
  ASSERT_NE(calendar, nullptr);
  heard.clear();
  // Destroying the picker while the calendar is open destroys the calendar with it and releases
  // capture, with no notification.
  DestroyWindow(picker);
  EXPECT_FALSE(IsWindow(calendar));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(heard.empty());  // no DTN_CLOSEUP from a picker going away
}

}  // namespace
}  // namespace calendar_test
