// The coloured edit and the edit whose change notification can be switched off.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mfcctrls/qccontrols/edit_notify.h"
#include "mfcctrls/qccontrols/qc_edit.h"
#include "qc_fixture.h"

namespace qc_test {
namespace {

// ES_AUTOHSCROLL lets the text run past the edit's right edge instead of stopping there.
constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;

// An edit that refuses the read-only change.
class RefusingEdit : public CQCEdit {
 protected:
  // Returning FALSE without passing EM_SETREADONLY on leaves the style unchanged and gives
  // SetReadOnly a refusal to report.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == EM_SETREADONLY) return FALSE;
    return CQCEdit::WindowProc(message, wParam, lParam);
  }
};

TEST_F(QCTest, EditMadeEditableShowsWhiteUntilTheNextBackgroundColour) {
  CQCEdit edit;
  ASSERT_TRUE(edit.Create(kEditStyle | ES_READONLY, kRect, &host, kControl));
  const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200), white = RGB(255, 255, 255);
  struct Step {
    const char* what;
    std::function<void()> act;
    COLORREF shown;
    bool read_only;
  };
  // Each step acts and then checks the shown background and the read-only bit. SetReadOnly(FALSE)
  // shows white until the next SetBkColor, and SetReadOnly(TRUE) does not bring the colour back.
  const std::vector<Step> steps = {
      {"coloured while read-only", [&] { edit.SetBkColor(red); }, red, true},
      {"made editable", [&] { edit.SetReadOnly(FALSE); }, white, false},
      {"coloured while editable", [&] { edit.SetBkColor(red); }, red, false},
      {"made editable again", [&] { edit.SetReadOnly(FALSE); }, white, false},
      {"read-only again keeps white", [&] { edit.SetReadOnly(TRUE); }, white, true},
      {"coloured once more", [&] { edit.SetBkColor(blue); }, blue, true},
      {"text colour leaves the background", [&] { edit.SetTextColor(red); }, blue, true},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(ShownBackground(edit.m_hWnd), step.shown) << step.what;
    EXPECT_EQ((edit.GetStyle() & ES_READONLY) != 0, step.read_only) << step.what;
  }
  // The brush comes with the colours in the device context.
  HDC dc = ::GetDC(edit.m_hWnd);
  // A read-only edit asks with WM_CTLCOLORSTATIC. Sending it through the host with the edit's DC
  // lets the host's answer set the DC colours.
  host.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit.m_hWnd));
  // These are the last background (blue) and text (red) colours set in the steps above.
  EXPECT_EQ(GetBkColor(dc), blue);
  EXPECT_EQ(GetTextColor(dc), red);
  ::ReleaseDC(edit.m_hWnd, dc);
}

TEST_F(QCTest, EditTextColourStartsAsTheWindowTextColour) {
  CQCEdit edit;
  ASSERT_TRUE(edit.Create(kEditStyle, kRect, &host, kControl));
  HDC dc = ::GetDC(edit.m_hWnd);
  // The DC is seeded with an odd colour so the test can see the colour message overwrite it.
  SetTextColor(dc, RGB(1, 2, 3));
  host.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit.m_hWnd));
  EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
  ::ReleaseDC(edit.m_hWnd, dc);
}

TEST_F(QCTest, SetReadOnlyReturnsTheEditsAnswer) {
  CQCEdit plain;
  RefusingEdit refusing;
  ASSERT_TRUE(plain.Create(kEditStyle, kRect, &host, kControl));
  ASSERT_TRUE(refusing.Create(kEditStyle, CRect(10, 40, 160, 64), &host, kControl + 1));
  // SetReadOnly passes on the edit's own answer to EM_SETREADONLY instead of assuming success.
  EXPECT_TRUE(plain.SetReadOnly(TRUE));
  EXPECT_FALSE(refusing.SetReadOnly(TRUE));
  EXPECT_FALSE(refusing.GetStyle() & ES_READONLY);
}

TEST_F(QCTest, ChangeNotificationReachesTheParentOnlyWhileSwitchedOn) {
  CEditNotify edit;
  ASSERT_TRUE(edit.Create(kEditStyle, kRect, &host, kControl));
  struct Step {
    const char* what;
    std::optional<BOOL> notify;  // none: leave the flag as it is
    std::function<void()> change;
    int seen;
  };
  const std::vector<Step> steps = {
      {"on after construction", std::nullopt, [&] { edit.SetWindowText("one"); }, 1},
      {"off", FALSE, [&] { edit.SetWindowText("two"); }, 0},
      {"still off, replaced selection", std::nullopt, [&] { edit.ReplaceSel("three"); }, 0},
      {"on again", TRUE, [&] { edit.SetWindowText("four"); }, 1},
  };
  for (const Step& step : steps) {
    // Only steps with a value change the flag, so "still off" checks that it stays off.
    if (step.notify) edit.SetNotify(*step.notify);
    // Resetting the count per step lets each step be checked on its own EN_CHANGE messages.
    host.changes = 0;
    CString before;
    edit.GetWindowText(before);
    step.change();
    CString after;
    edit.GetWindowText(after);
    // Checks that the text really changed, so a count of 0 means the notification was held back,
    // not that nothing happened.
    EXPECT_NE(std::string(after), std::string(before)) << step.what;
    EXPECT_EQ(host.changes, step.seen) << step.what;
  }
}

}  // namespace
}  // namespace qc_test
