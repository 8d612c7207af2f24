// Shared by the coloured-control tests: the headless display, a visible host dialog that
// counts the edit changes and colour messages it sees, and clean-up between tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/afx/afxwin.h"
#include "platform/user/window_system.h"
#include "support/headless_host.h"

namespace qc_test {

using test_support::AsColorref;
using test_support::FindTopLevel;

constexpr WORD kHostTemplate = 700;
constexpr UINT kControl = 1301;

class Host : public CDialog {
 public:
  int changes = 0;  // EN_CHANGE from kControl
  int colour_messages = 0;
  HWND last_colour_from = nullptr;
  UINT last_colour_kind = 0;  // CTLCOLOR_*

 protected:
  void OnChange() { ++changes; }
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
  DECLARE_MESSAGE_MAP()
};

class QCTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void Pump() { platform::user::PumpPending(); }
  // The colour shown at the middle of the window's left part (clear of the text and
  // of a drop button), after pending paints.
  static COLORREF ShownBackground(HWND hwnd);
  // The colour message `message` as the control would send it, answered by the host.
  HBRUSH AskColour(CWnd& control, UINT message);

  static constexpr RECT kRect{10, 10, 160, 34};
  Host host;
};

}  // namespace qc_test
