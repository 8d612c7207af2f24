// Shared by the coloured-control tests: the headless display, a visible host dialog that
// counts the edit changes and colour messages it sees, and clean-up between tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/afx/afxwin.h"
#include "platform/user/window_system.h"

namespace qc_test {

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
  // The first top-level window of that class, or null.
  static HWND FindTopLevel(const char* class_name);
  // The colour message `message` as the control would send it, answered by the host.
  HBRUSH AskColour(CWnd& control, UINT message);

  static constexpr RECT kRect{10, 10, 160, 34};
  Host host;
};

// 0x00RRGGBB as the capture gives it, as a COLORREF.
COLORREF AsColorref(std::uint32_t pixel);

}  // namespace qc_test
