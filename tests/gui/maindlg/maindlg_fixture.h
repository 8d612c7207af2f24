// Shared by the main-dialog and start-up tests: the program's resources on a headless
// 1280 x 1024 screen, settings, current directory, pipes and device tree of the test's
// own, the test clock frozen, and the simulated machine on a fake HID device that the
// dialog's own watch finds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/maindlg/main_dlg.h"
#include "support/log_capture.h"
#include "support/program_environment.h"
#include "support/scratch_dir.h"
#include "tools/termsim/lib/machine.h"

namespace maindlg_test {

class MainDlgTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // The main dialog created modelessly (its initialisation has run; no watch pass yet).
  CMainDlg& CreateDialog();
  // One idle pass of the dialog after the watch's spacing has passed.
  void KickIdle();
  // Idle passes until the watch has a machine (want true) or none, at most 50.
  bool KickUntilConnected(bool want);

  termsim::Machine& StartMachine();

  static void Pump();
  // A left click at the control's centre through the real input path.
  static void Click(CWnd& dialog, int id);
  static BOOL Enabled(CWnd& dialog, int id);
  static bool Checked(CMainDlg& dialog, int id);
  // The page's own visible style, whatever its parent's state.
  static bool PageShown(CMainDlg& dialog, int page);
  // Which pages have their visible style, as a string of page numbers ("2").
  static std::string ShownPages(CMainDlg& dialog);

  test_support::ScratchDir m_scratch;
  test_support::LogCapture m_log{test_support::LogCapture::kTraceAsInfo};
  std::unique_ptr<CMainDlg> m_dialog;
  std::unique_ptr<termsim::Machine> m_machine;
  test_support::ProgramEnvironment m_environment;
};

// A page that counts the show notifications it gets; stands in for a real page to check
// what the dialog tells its pages.
class RecordingPage : public CZvGenericChildDialog {
 public:
  explicit RecordingPage(UINT template_id) : CZvGenericChildDialog("Recording"), m_template(template_id) {}
  UINT GetDialogID() const override { return m_template; }
  int shown = 0;
  int hidden = 0;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  UINT m_template;
};

// Puts a recording page in place of the dialog's page nPage (hidden, as pages start).
RecordingPage& ReplacePage(CMainDlg& dialog, int nPage, UINT template_id);

}  // namespace maindlg_test
