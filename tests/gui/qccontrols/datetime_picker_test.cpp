// The date-time picker control and its class-library wrapper.
#include <cstring>
#include <string>

#include "qc_fixture.h"

namespace qc_test {
namespace {

// Child, visible and bordered, but without DTS_SHOWNONE, so this picker has no empty state and a
// request to clear it is refused.
constexpr DWORD kPickerStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;

// Fills the fields in order and leaves wDayOfWeek at 0 from the value-initialisation; the time of
// day defaults to midnight.
SYSTEMTIME Time(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0) {
  SYSTEMTIME st{};
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  st.wMilliseconds = ms;
  return st;
}

// Compares every field except wDayOfWeek, so a time the control hands back with its weekday filled
// in still matches the time that was given.
bool SameInstant(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour && a.wMinute == b.wMinute &&
         a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

class PickerTest : public QCTest {
 protected:
  // Each test starts with a picker that is a child of the fixture's host, with id kControl; if
  // creation fails, the test stops here.
  void SetUp() override {
    QCTest::SetUp();
    ASSERT_TRUE(picker.Create(kPickerStyle, kRect, &host, kControl));
  }
  // Copies the CString into std::string so that EXPECT_EQ compares contents, not pointers.
  std::string Text() const {
    CString text;
    picker.GetWindowText(text);
    return std::string(text);
  }
  CDateTimeCtrl picker;
};

TEST_F(PickerTest, KeepsAValidTimeAndShowsItsDate) {
  SYSTEMTIME leap = Time(2024, 2, 29, 13, 45, 10, 250);
  leap.wDayOfWeek = 0;  // ignored on the way in
  ASSERT_TRUE(picker.SetTime(&leap));
  SYSTEMTIME got{};
  // GetTime answers with a GDT_* flag; the cast makes both sides of the comparison the same type.
  EXPECT_EQ(picker.GetTime(&got), static_cast<DWORD>(GDT_VALID));
  EXPECT_TRUE(SameInstant(got, leap));
  EXPECT_EQ(got.wDayOfWeek, 4);  // a Thursday
  // The shown text is day.month.year without leading zeros and without the time of day.
  EXPECT_EQ(Text(), "29.2.2024");
  // Without an out-pointer there is nowhere to write, so the answer is GDT_ERROR rather than
  // GDT_VALID.
  EXPECT_EQ(picker.GetTime(nullptr), static_cast<DWORD>(GDT_ERROR));
}

TEST_F(PickerTest, RefusesTimesThatNameNoInstantAndKeepsTheOldOne) {
  const SYSTEMTIME kept = Time(2025, 6, 1, 8);
  ASSERT_TRUE(picker.SetTime(&kept));
  struct Case {
    const char* what;
    SYSTEMTIME time;
  };
  // Each case breaks one field. For example, 30 February fails only because 2023 has 28 days in
  // February.
  for (const Case& c : {Case{"30 February", Time(2023, 2, 30)}, Case{"month 13", Time(2023, 13, 1)}, Case{"month 0", Time(2023, 0, 1)},
                        Case{"hour 24", Time(2023, 1, 1, 24)}, Case{"before 1601", Time(1600, 12, 31)},
                        Case{"after 9999", Time(10000, 1, 1)},
                        Case{"second 60", Time(2023, 1, 1, 0, 0, 60)}}) {
    // On a failure, the case name is streamed into the message.
    EXPECT_FALSE(picker.SetTime(&c.time)) << c.what;
  }
  // A missing time, an unknown flag and clearing without DTS_SHOWNONE are refused too.
  EXPECT_FALSE(picker.SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, 0));
  // The flag here is neither GDT_VALID nor GDT_NONE, so a valid time is still refused.
  EXPECT_FALSE(picker.SendMessage(DTM_SETSYSTEMTIME, 7, reinterpret_cast<LPARAM>(&kept)));
  // The cast selects the SYSTEMTIME-pointer overload of SetTime.
  EXPECT_FALSE(picker.SetTime(static_cast<const SYSTEMTIME*>(nullptr)));
  SYSTEMTIME got{};
  // After every refusal the picker still holds the time it had before them.
  EXPECT_EQ(picker.GetTime(&got), static_cast<DWORD>(GDT_VALID));
  EXPECT_TRUE(SameInstant(got, kept));
}

TEST_F(PickerTest, WithShowNoneTheDateCanBeCleared) {
  CDateTimeCtrl optional;
  // A second picker with its own id and a rect below the first, so the two do not overlap.
  ASSERT_TRUE(optional.Create(kPickerStyle | DTS_SHOWNONE, CRect(10, 40, 160, 64), &host, kControl + 1));
  EXPECT_TRUE(optional.SetTime(COleDateTime()));  // 30.12.1899 is still a date
  COleDateTime none;
  none.SetStatus(COleDateTime::null);
  // A COleDateTime with null status is the wrapper's way to clear the date.
  EXPECT_TRUE(optional.SetTime(none));
  SYSTEMTIME got{};
  EXPECT_EQ(optional.GetTime(&got), static_cast<DWORD>(GDT_NONE));
  // Starts from a valid date, so the null status afterwards shows that GetTime overwrote it.
  COleDateTime read(45000.0);
  EXPECT_TRUE(optional.GetTime(read));
  EXPECT_EQ(read.GetStatus(), COleDateTime::null);
  EXPECT_EQ(optional.GetWindowTextLength(), 0);
}

TEST_F(PickerTest, TakesAndGivesOleDates) {
  COleDateTime when(2026, 12, 14, 10, 30, 5);
  ASSERT_TRUE(picker.SetTime(when));
  COleDateTime read;
  ASSERT_TRUE(picker.GetTime(read));
  EXPECT_EQ(read.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(read.GetYear(), 2026);
  EXPECT_EQ(read.GetMonth(), 12);
  EXPECT_EQ(read.GetDay(), 14);
  EXPECT_EQ(read.GetHour(), 10);
  EXPECT_EQ(read.GetMinute(), 30);
  EXPECT_EQ(read.GetSecond(), 5);
  COleDateTime invalid;
  invalid.SetStatus(COleDateTime::invalid);
  // An invalid status is refused; the text check below confirms the old date is still shown.
  EXPECT_FALSE(picker.SetTime(invalid));
  EXPECT_EQ(Text(), "14.12.2026");
}

TEST_F(PickerTest, TextSetsTheDateOnlyWhenItReadsAsOne) {
  ASSERT_TRUE(picker.SetTime(COleDateTime(2024, 1, 31, 7, 15, 0)));
  // Text sent to the picker is parsed as a date and, when it parses, replaces the date part only.
  EXPECT_TRUE(::SetWindowTextA(picker.m_hWnd, "1.3.2025"));
  SYSTEMTIME got{};
  picker.GetTime(&got);
  EXPECT_TRUE(SameInstant(got, Time(2025, 3, 1, 7, 15, 0))) << Text();  // the time of day stays
  // The strings are, in order: empty, a day April lacks, trailing characters, the wrong separator,
  // letters, and a five-digit year. Each is refused and the old text stays.
  for (const char* bad : {"", "31.4.2025", "1.3.2025x", "1/3/2025", "abc", "1.3.99999"}) {
    EXPECT_FALSE(::SetWindowTextA(picker.m_hWnd, bad)) << bad;
    EXPECT_EQ(Text(), "1.3.2025") << bad;
  }
  EXPECT_FALSE(picker.SendMessage(WM_SETTEXT, 0, 0));
  char small[5];
  // With 5 bytes, 4 characters fit before the terminator, so "1.3.2025" is cut to "1.3." and the
  // call returns 4.
  EXPECT_EQ(picker.SendMessage(WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 4);
  EXPECT_STREQ(small, "1.3.");
}

TEST_F(PickerTest, KeepsTheSixCalendarColours) {
  for (int i = 0; i < 6; ++i) {
    COLORREF before = picker.GetMonthCalColor(i);
    // SetMonthCalColor returns the colour the slot held before.
    EXPECT_EQ(picker.SetMonthCalColor(i, RGB(i, 1, 2)), before) << i;
    EXPECT_EQ(picker.GetMonthCalColor(i), RGB(i, 1, 2)) << i;
  }
  // The two values just outside 0..5 give CLR_INVALID for both set and get.
  for (int bad : {-1, 6}) {
    EXPECT_EQ(picker.SetMonthCalColor(bad, RGB(1, 1, 1)), CLR_INVALID) << bad;
    EXPECT_EQ(picker.GetMonthCalColor(bad), CLR_INVALID) << bad;
  }
}

TEST_F(PickerTest, PaintingAsksTheParentForColoursAndUsesThem) {
  for (BOOL enabled : {TRUE, FALSE}) {
    picker.EnableWindow(enabled);
    // The counter is reset so the check below sees exactly the colour messages of one paint.
    host.colour_messages = 0;
    COLORREF shown = ShownBackground(picker.m_hWnd);
    EXPECT_EQ(host.colour_messages, 1) << enabled;
    // An enabled picker asks with CTLCOLOR_EDIT and a disabled one with CTLCOLOR_STATIC.
    EXPECT_EQ(host.last_colour_kind, enabled ? CTLCOLOR_EDIT : CTLCOLOR_STATIC);
    // Without colours of its own the host answers with the system's.
    EXPECT_EQ(shown, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE)) << enabled;
  }
}

TEST(CommonControls, RegistrationNeedsAWellSizedRequest) {
  // cbSize is one byte too large, which is enough for the request to be refused.
  INITCOMMONCONTROLSEX wrong{sizeof(INITCOMMONCONTROLSEX) + 1, ICC_DATE_CLASSES};
  EXPECT_FALSE(InitCommonControlsEx(nullptr));
  EXPECT_FALSE(InitCommonControlsEx(&wrong));
  INITCOMMONCONTROLSEX right{sizeof(INITCOMMONCONTROLSEX), ICC_DATE_CLASSES};
  EXPECT_TRUE(InitCommonControlsEx(&right));
  EXPECT_TRUE(InitCommonControlsEx(&right));  // again is harmless
}

}  // namespace
}  // namespace qc_test
