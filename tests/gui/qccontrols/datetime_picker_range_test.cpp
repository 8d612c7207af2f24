// The date-time picker's range, display format and calendar font through its class-library
// wrapper.
#include <string>

#include "qc_fixture.h"

namespace qc_test {
namespace {

// Fields not passed stay zero through the value-initialised struct, so Day(2026, 6, 1) is midnight
// with weekday and milliseconds 0.
SYSTEMTIME Day(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0) {
  SYSTEMTIME st{};
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  return st;
}

// Each test gets its own picker, created in SetUp after the base fixture's SetUp; a failed Create
// stops the test there.
class PickerRangeTest : public QCTest {
 protected:
  void SetUp() override {
    QCTest::SetUp();
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, kRect, &host, kControl));
  }
  // The window text is the date as the current display format writes it.
  std::string Text() const {
    CString text;
    picker.GetWindowText(text);
    return std::string(text);
  }
  CDateTimeCtrl picker;
};

TEST_F(PickerRangeTest, TheRangeLimitsEveryWayInAndReplacesBothSides) {
  const SYSTEMTIME inside = Day(2026, 6, 15, 9, 30);
  ASSERT_TRUE(picker.SetTime(&inside));
  COleDateTime low(2026, 6, 1, 0, 0, 0), high(2026, 6, 30, 0, 0, 0);
  ASSERT_TRUE(picker.SetRange(&low, &high));
  COleDateTime got_low, got_high;
  // The returned bits tell which sides are set: both here, only GDTR_MAX once the minimum goes.
  EXPECT_EQ(picker.GetRange(&got_low, &got_high), static_cast<DWORD>(GDTR_MIN | GDTR_MAX));
  EXPECT_EQ(got_low.GetDay(), 1);
  EXPECT_EQ(got_high.GetDay(), 30);

  const SYSTEMTIME before = Day(2026, 5, 31, 23, 59);
  // A time before the minimum and a text after the maximum are both refused, so 15.6.2026 is still
  // shown.
  EXPECT_FALSE(picker.SetTime(&before));
  EXPECT_FALSE(::SetWindowTextA(picker.m_hWnd, "1.7.2026"));
  EXPECT_EQ(Text(), "15.6.2026");
  // The maximum is midnight on the 30th, yet that whole day is inside the range.
  EXPECT_TRUE(::SetWindowTextA(picker.m_hWnd, "30.6.2026"));  // the last day counts whole

  // Only a maximum: the minimum goes, whatever was set before; the date is pulled inside
  // and keeps its time of day.
  SYSTEMTIME max = Day(2026, 6, 20);
  ASSERT_TRUE(picker.SetRange(nullptr, &max));
  SYSTEMTIME limits[2];
  // The SYSTEMTIME and COleDateTime forms of GetRange report the same single side.
  EXPECT_EQ(picker.GetRange(&limits[0], &limits[1]), static_cast<DWORD>(GDTR_MAX));
  EXPECT_EQ(picker.GetRange(&got_low, &got_high), static_cast<DWORD>(GDTR_MAX));
  EXPECT_EQ(got_low.GetStatus(), COleDateTime::null);
  SYSTEMTIME now{};
  picker.GetTime(&now);
  // The date was 30 June from the text set above; the new maximum pulls it back to day 20 while
  // 09:30 stays.
  EXPECT_EQ(now.wDay, 20);
  EXPECT_EQ(now.wHour, 9);
  EXPECT_EQ(now.wMinute, 30);
  const SYSTEMTIME long_ago = Day(1700, 1, 1);
  // With no minimum left, even the year 1700 is accepted.
  EXPECT_TRUE(picker.SetTime(&long_ago));

  // Refused and nothing changes: crossed limits, a date that does not exist.
  SYSTEMTIME late = Day(2026, 8, 1), early = Day(2026, 7, 1), impossible = Day(2026, 2, 30);
  EXPECT_FALSE(picker.SetRange(&late, &early));
  EXPECT_FALSE(picker.SetRange(&impossible, nullptr));
  // After both refused calls the range is still only the maximum of 20 June.
  EXPECT_EQ(picker.GetRange(&limits[0], &limits[1]), static_cast<DWORD>(GDTR_MAX));
  // Neither side: no limits at all.
  EXPECT_TRUE(picker.SetRange(static_cast<const SYSTEMTIME*>(nullptr), nullptr));
  // Zero means neither a minimum nor a maximum.
  EXPECT_EQ(picker.GetRange(&limits[0], &limits[1]), 0u);
}

TEST_F(PickerRangeTest, TheDisplayFormatWritesAndReadsTheText) {
  const SYSTEMTIME when = Day(2026, 3, 5, 21, 7, 2);
  ASSERT_TRUE(picker.SetTime(&when));
  struct Case {
    const char* format;
    const char* shown;
  };
  for (const Case& c : {Case{"dd/MM/yyyy", "05/03/2026"}, Case{"'Date: 'd.M.yy", "Date: 5.3.26"}, Case{"HH:mm:ss", "21:07:02"},
                        Case{"h:mm tt", "9:07 PM"}, Case{"''yyyy''", "'2026'"}, Case{"d 'd' M", "5 d 3"}}) {
    // Each case applies a format to the fixed value 5 March 2026, 21:07:02.
    ASSERT_TRUE(picker.SetFormat(c.format));
    EXPECT_EQ(Text(), c.shown) << c.format;
    // The shown text reads back as the same value.
    EXPECT_TRUE(::SetWindowTextA(picker.m_hWnd, c.shown)) << c.format;
    SYSTEMTIME got{};
    picker.GetTime(&got);
    // Day times 100 plus month packs the date into one number: 5 March gives 503 for every format,
    // including those that show no date.
    EXPECT_EQ(got.wDay * 100 + got.wMonth, 503) << c.format;
    // For "h:mm tt" the text "9:07 PM" reads back as hour 21 through the PM marker.
    EXPECT_EQ(got.wHour, 21) << c.format;
  }
  ASSERT_TRUE(picker.SetFormat("hh:mm tt"));
  EXPECT_TRUE(::SetWindowTextA(picker.m_hWnd, "11:30 am"));
  SYSTEMTIME got{};
  picker.GetTime(&got);
  EXPECT_EQ(got.wHour, 11);
  // Under the 12-hour hh an hour of 13 is refused, with or without PM.
  EXPECT_FALSE(::SetWindowTextA(picker.m_hWnd, "13:30 PM"));
  ASSERT_TRUE(picker.SetFormat("dd.MM.yy"));
  EXPECT_TRUE(::SetWindowTextA(picker.m_hWnd, "01.02.29"));  // two-digit years: 1930 to 2029
  picker.GetTime(&got);
  EXPECT_EQ(got.wYear, 2029);
  // Under yy the year 30 reads as 1930, one past the window's end at 29.
  EXPECT_TRUE(::SetWindowTextA(picker.m_hWnd, "01.02.30"));
  picker.GetTime(&got);
  EXPECT_EQ(got.wYear, 1930);
  // A four-digit year does not fit the two-digit yy field.
  EXPECT_FALSE(::SetWindowTextA(picker.m_hWnd, "01.02.2030"));
  // With no format the default shows day and month without leading zeros.
  ASSERT_TRUE(picker.SetFormat(nullptr));
  EXPECT_EQ(Text(), "1.2.1930");
}

TEST_F(PickerRangeTest, TheCalendarFontAndColoursReachTheOpenCalendar) {
  EXPECT_EQ(picker.GetMonthCalFont(), nullptr);
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(120, "DejaVu Sans"));
  picker.SetMonthCalFont(font);
  ASSERT_NE(picker.GetMonthCalFont(), nullptr);
  EXPECT_EQ(static_cast<HFONT>(*picker.GetMonthCalFont()), static_cast<HFONT>(font));
  // No calendar window exists while the picker is closed.
  EXPECT_EQ(picker.GetMonthCalCtrl(), nullptr);

  for (int round = 0; round < 2; ++round) {  // each opening has a calendar window of its own
    picker.SendMessage(WM_KEYDOWN, VK_F4);
    CMonthCalCtrl* calendar = picker.GetMonthCalCtrl();
    ASSERT_NE(calendar, nullptr) << round;
    EXPECT_EQ(calendar->m_hWnd, reinterpret_cast<HWND>(picker.SendMessage(DTM_GETMONTHCAL)));
    EXPECT_EQ(reinterpret_cast<HFONT>(calendar->SendMessage(WM_GETFONT)), static_cast<HFONT>(font));
    // The red part follows the round, so each opening gets a colour of its own.
    picker.SetMonthCalColor(MCSC_TITLEBK, RGB(round, 2, 3));
    EXPECT_EQ(calendar->GetColor(MCSC_TITLEBK), RGB(round, 2, 3));
    picker.SendMessage(WM_KEYDOWN, VK_ESCAPE);
    // Escape closes the calendar, and the wrapper no longer returns it.
    EXPECT_EQ(picker.GetMonthCalCtrl(), nullptr);
  }
}

}  // namespace
}  // namespace qc_test
