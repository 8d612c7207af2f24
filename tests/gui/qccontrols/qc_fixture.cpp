/*
 * Records every colour message the host sees and gives the fixture its set-up, clean-up and screen
 * probes. SetUp switches to the headless display, registers the host template and creates the
 * dialog, then pumps its pending messages. TearDown destroys all windows and frees the temporary
 * wrappers. ShownBackground samples the painted pixels, and AskColour sends a colour message with
 * the control's own DC.
 */
#include "qc_fixture.h"

#include "support/headless_host.h"

#include <string>

#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/user/dialogs/dialog_template.h"

namespace qc_test {
BEGIN_MESSAGE_MAP(Host, CDialog)
  ON_EN_CHANGE(kControl, &Host::OnChange)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

HBRUSH Host::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
  ++colour_messages;
  // Stores null when no wrapper came with the message.
  last_colour_from = wnd ? wnd->m_hWnd : nullptr;
  last_colour_kind = kind;
  return CDialog::OnCtlColor(dc, wnd, kind);
}

void QCTest::SetUp() {
  platform::display::UseHeadless();
  platform::display::headless::ResetScript();
  platform::user::RegisterDialogTemplate(kHostTemplate, test_support::HostTemplate(200, 120));
  ASSERT_TRUE(host.Create(kHostTemplate, nullptr));
  Pump();
}

void QCTest::TearDown() {
  test_support::DestroyAllWindows();
  platform::afx::FreeTemporaryWrappers();
}

COLORREF QCTest::ShownBackground(HWND hwnd) {
  Pump();
  UpdateWindow(hwnd);
  platform::user::Pixels pixels = platform::user::CaptureWindow(hwnd, true);
  // Windows under 8 pixels in either dimension give CLR_INVALID instead of a sample at (4,
  // height/2).
  if (pixels.width < 8 || pixels.height < 8) return CLR_INVALID;
  return AsColorref(pixels.At(4, pixels.height / 2));
}

HBRUSH QCTest::AskColour(CWnd& control, UINT message) {
  HDC dc = ::GetDC(control.m_hWnd);
  auto brush = reinterpret_cast<HBRUSH>(host.SendMessage(message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control.m_hWnd)));
  ::ReleaseDC(control.m_hWnd, dc);
  return brush;
}

}  // namespace qc_test
