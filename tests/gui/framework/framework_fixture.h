// Shared by the dialog-framework tests: the headless display on a 1280 x 1024 screen, a
// registry and a current directory of the test's own, small dialog templates, and
// clean-up of windows, keys and scripts between tests.
#pragma once

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mfcctrls/dialogs/genericchilddialog.h"
#include "mfcctrls/dialogs/status_dialog.h"
#include "platform/display/headless.h"
#include "platform/user/window_system.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"

namespace framework_test {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// Templates. The main dialog has the program's id, a placeholder group box, a button and
// an edit; the pages have an edit and a button; the controls dialog holds one of each
// control under test.
constexpr WORD kMainTemplate = 102;
constexpr WORD kPageTemplate = 1070;
constexpr WORD kVisiblePageTemplate = 1072;  // the same page with WS_VISIBLE
constexpr WORD kLargePageTemplate = 1074;    // larger than the placeholder
constexpr WORD kControlsTemplate = 600;
constexpr int kPlaceholder = 1050;
constexpr int kMainButton = 1001;
constexpr int kMainEdit = 1002;
constexpr int kPageEdit = 1101;
constexpr int kPageButton = 1102;
constexpr int kDigitsEdit = 1201;
constexpr int kRadioList = 1202;       // with WS_EX_TRANSPARENT
constexpr int kPlainRadioList = 1203;  // without
constexpr int kColorStatic = 1204;

void RegisterTemplates();

// A top-level status dialog from the main template, named "MainDialog".
class MainDialog : public CStatusDialog {
 public:
  explicit MainDialog(BOOL status_bar = TRUE) : CStatusDialog(kMainTemplate, nullptr, "MainDialog") {
    SetStatusBarEnabled(status_bar);
  }
  BOOL Create() { return CStatusDialog::Create(kMainTemplate); }
  MPCStatusBar& Bar() { return m_StatusBar; }
  void RegisterStatusBar() {
    if (::IsWindow(m_StatusBar.GetSafeHwnd())) SetGlobalStatusBar(&m_StatusBar);
  }
  void SetHelpPick(t_ctrl_list controls) {
    m_Controls = std::move(controls);
    m_bHelpPick = TRUE;
  }
  BOOL HelpPick() const { return m_bHelpPick; }
};

// A page that counts the show notifications it gets.
class TestPage : public CZvGenericChildDialog {
 public:
  explicit TestPage(UINT template_id = kPageTemplate) : CZvGenericChildDialog("TestPage"), m_template(template_id) {
    SetStatusBarEnabled(FALSE);
  }
  UINT GetDialogID() const override { return m_template; }
  int shown = 0;
  int hidden = 0;

 protected:
  void OnShowWindow(BOOL show, UINT status) {
    ++(show ? shown : hidden);
    CZvGenericChildDialog::OnShowWindow(show, status);
  }
  DECLARE_MESSAGE_MAP()

 private:
  UINT m_template;
};

// Another thread holds the clipboard open while this lives, so this one cannot open it.
class ClipboardHeldElsewhere {
 public:
  ClipboardHeldElsewhere();
  ~ClipboardHeldElsewhere();
  ClipboardHeldElsewhere(const ClipboardHeldElsewhere&) = delete;
  ClipboardHeldElsewhere& operator=(const ClipboardHeldElsewhere&) = delete;

 private:
  std::promise<void> m_release;
  std::thread m_holder;
};

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // Keys as the operator presses them: the modifiers are held until the key is handled.
  static void PressWith(UINT vk, std::vector<UINT> held = {});
  static void Pump() { platform::user::PumpPending(); }
  static POINT ScreenOf(HWND hwnd, int x, int y);
  // Where the window lies on the screen.
  static CRect WindowRect(const CWnd& wnd);
  // The settings store as the dialogs use it.
  static CHklmProfile Profile();

  test_support::ScratchDir m_scratch;
  std::string m_previous_directory;
  // Keeps the log off the console, and a stray critical entry from ending the tests.
  test_support::LogCapture m_quiet_log;
};

}  // namespace framework_test
