// Shared by the date-time edit control tests: the headless display, a host dialog that
// records what the control tells it, and helpers to drive the control and its drop-down.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfcctrls/dtedit/datetime_edit_ctrl.h"
#include "platform/afx/afxwin.h"

namespace dtedit_test {

constexpr WORD kHostTemplate = 710;
constexpr UINT kControl = 1401;

// One notification or command from the control, with the text it showed then.
struct Heard {
  UINT message;  // WM_NOTIFY or WM_COMMAND
  UINT code;     // the notification code (DTN_*) or the command's code (EN_*)
  HWND from;
  UINT_PTR id;
  DWORD flags = 0;  // DTN_DATETIMECHANGE
  SYSTEMTIME st{};
  std::string text;
};

class Host : public CDialog {
 public:
  std::vector<Heard> heard;
  int oks = 0;
  int cancels = 0;

  // The notification codes heard, in order (commands left out).
  std::vector<UINT> Codes() const;
  // The last DTN_DATETIMECHANGE heard; fails the test when there is none.
  Heard LastChange() const;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override { ++oks; }
  void OnCancel() override { ++cancels; }
};

class DtEditTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void Pump();
  // Creates the control at kRect on the host, shown and focused.
  void CreateControl(DWORD extraStyle = 0);
  CWnd* Edit() const { return control.GetDlgItem(1); }
  CWnd* Button() const { return control.GetDlgItem(2); }
  std::string Text() const;
  void SetText(const char* text);
  // Screen point at the middle of a window.
  static POINT Middle(CWnd* wnd);
  // The open calendar's month calendar and its pop-up, or null.
  HWND MonthCal() const;
  HWND Popup() const;
  // Opens the drop-down with a click on the button.
  void ClickButton();
  // A key sent to the month calendar as its own keyboard input.
  void CalendarKey(UINT vk);

  static constexpr RECT kRect{10, 10, 170, 32};
  Host host;
  CDateTimeEditCtrl control;
};

SYSTEMTIME Date(WORD year, WORD month, WORD day);
bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b);

}  // namespace dtedit_test
