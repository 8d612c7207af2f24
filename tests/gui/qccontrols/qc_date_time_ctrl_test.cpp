// The coloured date-time picker: its trace entry per colour message, the calendar colours
// it sets, and the background it paints.
#include <array>
#include <string>
#include <vector>

#include "mfcctrls/qccontrols/qc_date_time_ctrl.h"
#include "qc_fixture.h"
#include "support/log_capture.h"

namespace qc_test {
namespace {

using test_support::LogCapture;

// The same style as the plain picker tests, without DTS_SHOWNONE.
constexpr DWORD kPickerStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;

TEST_F(QCTest, EveryPickerColourMessageAddsOneTraceEntry) {
  CQCDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(kPickerStyle, kRect, &host, kControl));
  // Pending paints from creation are handled first, so they do not add entries to the capture
  // below.
  Pump();
  const std::vector<std::string> one = {"BINGO CtlColor\n"};
  {
    // This mode records trace entries as 'I' messages, so the trace ring becomes visible to the
    // test.
    LogCapture log(LogCapture::kTraceAsInfo);
    for (UINT message : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC}) {
      log.Reset();
      EXPECT_NE(AskColour(picker, message), nullptr);
      EXPECT_EQ(log.Messages('I'), one) << message << log.Dump();
    }
    // A whole paint must produce exactly one entry, meaning the picker sends one colour message
    // per paint.
    log.Reset();
    picker.Invalidate();
    picker.UpdateWindow();
    EXPECT_EQ(log.Messages('I'), one) << "one paint" << log.Dump();
  }
  // A trace entry: it goes to the trace ring, never to the log itself.
  LogCapture log;
  AskColour(picker, WM_CTLCOLOREDIT);
  EXPECT_TRUE(log.Empty()) << log.Dump();
}

TEST_F(QCTest, PickerColoursGoToTheCalendarsBackgroundAndText) {
  CQCDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(kPickerStyle, kRect, &host, kControl));
  std::array<COLORREF, 6> before{};
  // The six defaults are recorded first, because the slots the colours do not touch must keep
  // them.
  for (int i = 0; i < 6; ++i) before[static_cast<std::size_t>(i)] = picker.GetMonthCalColor(i);
  const COLORREF bk = RGB(10, 20, 30), text = RGB(200, 210, 220);
  picker.SetBkColor(bk);
  picker.SetTextColor(text);
  // Slots 0, 1 and 4 take the background, text and background colours; slots 2, 3 and 5 keep what
  // they had before.
  const std::array<COLORREF, 6> expected{bk, text, before[MCSC_TITLEBK], before[MCSC_TITLETEXT], bk, before[MCSC_TRAILINGTEXT]};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(picker.GetMonthCalColor(i), expected[static_cast<std::size_t>(i)]) << "index " << i;
}

TEST_F(QCTest, PickerPaintsItsBackgroundEnabledOrDisabled) {
  CQCDateTimeCtrl picker;
  // Colours given before the window exists apply once it does.
  const COLORREF early = RGB(90, 0, 90), later = RGB(0, 90, 90);
  picker.SetBkColor(early);
  ASSERT_TRUE(picker.Create(kPickerStyle, kRect, &host, kControl));
  EXPECT_EQ(ShownBackground(picker.m_hWnd), early);
  picker.SetBkColor(later);
  for (BOOL enabled : {TRUE, FALSE}) {
    // EnableWindow is called through the base reference so that the base's version is the one
    // exercised.
    CQCColours<CDateTimeCtrl>& base = picker;
    base.EnableWindow(enabled);
    EXPECT_EQ(picker.IsWindowEnabled(), enabled);
    EXPECT_EQ(ShownBackground(picker.m_hWnd), later) << enabled;
    // Only the kind of colour message follows the enabled state; the background stays the one that
    // was set.
    EXPECT_EQ(host.last_colour_kind, enabled ? CTLCOLOR_EDIT : CTLCOLOR_STATIC);
  }
  // The picker has no read-only state, yet SetReadOnly still reports success.
  EXPECT_TRUE(picker.SetReadOnly(TRUE));
}

}  // namespace
}  // namespace qc_test
