// The class library's month calendar wrapper.
#include "calendar_fixture.h"

#include "platform/afx/afxwin.h"

namespace calendar_test {
namespace {

class MonthCalCtrlTest : public CalendarTest {
 protected:
  void TearDown() override {
    CalendarTest::TearDown();
    // Frees the temporary wrappers made by CWnd::FromHandle, after the base teardown has destroyed
    // their windows.
    platform::afx::FreeTemporaryWrappers();
  }
};

TEST_F(MonthCalCtrlTest, CreatedAtAPointItTakesItsMinimumSize) {
  CMonthCalCtrl calendar;
  // Created at a point, the control sizes itself to its minimum; the minimum rectangle's right and
  // bottom are compared as width and height.
  ASSERT_TRUE(calendar.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, POINT{5, 6}, CWnd::FromHandle(host), kCalendarId));
  RECT need{};
  ASSERT_TRUE(calendar.GetMinReqRect(&need));
  RECT window{};
  calendar.GetWindowRect(&window);
  EXPECT_EQ(window.right - window.left, need.right);
  EXPECT_EQ(window.bottom - window.top, need.bottom);
  POINT corner{window.left, window.top};
  ScreenToClient(host, &corner);
  // The point is in the host's client coordinates.
  EXPECT_EQ(corner.x, 5);
  EXPECT_EQ(corner.y, 6);
}

TEST_F(MonthCalCtrlTest, SelectionRangeTodayAndColoursPassThrough) {
  CMonthCalCtrl calendar;
  ASSERT_TRUE(calendar.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 250, 200}, CWnd::FromHandle(host), kCalendarId));
  COleDateTime low(2026, 1, 10, 0, 0, 0);
  COleDateTime invalid;
  invalid.SetStatus(COleDateTime::invalid);
  ASSERT_TRUE(calendar.SetRange(&low, &invalid));  // a value that is not valid leaves that side open
  COleDateTime got_low, got_high;
  // Only the low side is set, so GetRange reports GDTR_MIN alone and the open high side comes back
  // null.
  EXPECT_EQ(calendar.GetRange(&got_low, &got_high), static_cast<DWORD>(GDTR_MIN));
  EXPECT_EQ(got_low.GetDay(), 10);
  EXPECT_EQ(got_high.GetStatus(), COleDateTime::null);

  // The 9th is before the minimum of the 10th, so the selection is refused.
  EXPECT_FALSE(calendar.SetCurSel(COleDateTime(2026, 1, 9, 0, 0, 0)));
  ASSERT_TRUE(calendar.SetCurSel(COleDateTime(2026, 2, 3, 15, 0, 0)));
  COleDateTime selected;
  ASSERT_TRUE(calendar.GetCurSel(selected));
  EXPECT_EQ(selected.GetMonth(), 2);
  EXPECT_EQ(selected.GetDay(), 3);
  // The time of day is dropped: 15:00 in, hour 0 out.
  EXPECT_EQ(selected.GetHour(), 0);

  calendar.SetToday(COleDateTime(2030, 5, 6, 0, 0, 0));
  COleDateTime today;
  ASSERT_TRUE(calendar.GetToday(today));
  EXPECT_EQ(today.GetYear(), 2030);
  // Setting values through the wrapper raises no notification to the host.
  EXPECT_TRUE(heard.empty());

  COLORREF before = calendar.GetColor(MCSC_TITLEBK);
  EXPECT_EQ(calendar.SetColor(MCSC_TITLEBK, RGB(9, 8, 7)), before);
  EXPECT_EQ(calendar.GetColor(MCSC_TITLEBK), RGB(9, 8, 7));
  // 6 is not a colour index the control accepts, so the result is CLR_INVALID.
  EXPECT_EQ(calendar.GetColor(6), CLR_INVALID);
}

}  // namespace
}  // namespace calendar_test
