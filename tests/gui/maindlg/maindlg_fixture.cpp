/*
 * Helpers for the main-dialog tests. Each test runs in its own scratch environment with the clock
 * frozen and creates the dialog modelessly. It drives the dialog's idle passes by advancing the
 * clock and sending WM_KICKIDLE, then reads state back through controls and page styles. SetUp
 * must run before CreateDialog or StartMachine; TearDown undoes them in turn: dialog, terminal,
 * machine, USB state, watch, environment. RecordingPage stands in for a page so the tests can
 * count the show and hide notifications the dialog sends it.
 */
#include "maindlg_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include "app/terminal/terminal_command.h"
#include "include/usbinterface.h"
#include "platform/afx/afx_debug.h"
#include "platform/clock/clock.h"
#include "platform/display/headless.h"
#include "platform/user/window_system.h"

namespace maindlg_test {

namespace headless = platform::display::headless;

BEGIN_MESSAGE_MAP(RecordingPage, CZvGenericChildDialog)
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

void RecordingPage::OnShowWindow(BOOL show, UINT status) {
  // One counter per direction; the base handler still runs so the page otherwise behaves as
  // before.
  ++(show ? shown : hidden);
  CZvGenericChildDialog::OnShowWindow(show, status);
}

// The page is created in the dialog's placeholder with the shared child margins; replacing the
// m_Pages entry frees the page that was there.
RecordingPage& ReplacePage(CMainDlg& dialog, int nPage, UINT template_id) {
  auto page = std::make_unique<RecordingPage>(template_id);
  page->Create(&dialog, IDC_MAIN_PAGE_PLACEHOLDER, 0, &g_ChildMargins);
  // The reference is taken before the move, since page is null afterwards.
  RecordingPage& made = *page;
  dialog.m_Pages[nPage] = std::move(page);
  return made;
}

void MainDlgTest::SetUp() {
  m_environment.Enter(m_scratch);
  // Stops if the environment could not be entered, so no later step runs outside the test's
  // environment.
  if (HasFatalFailure()) return;
  // Rate 0 freezes the test clock; watch passes fall due only when a test calls Advance.
  platform::clock::SetRate(0.0);
  TheMachineWatch().Reset();
}

void MainDlgTest::TearDown() {
  CMainDlg::SetIdleDriver(nullptr);
  // The window is destroyed only if it still exists, since a test may already have ended it.
  if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->DestroyWindow();
  m_dialog.reset();
  // The terminal made by the watch is freed and its global cleared before the machine it talks to
  // is stopped.
  delete g_pTerminal;
  g_pTerminal = nullptr;
  m_machine.reset();
  UsbGlobalCleanup();
  TheMachineWatch().Reset();
  m_environment.Leave();
}

CMainDlg& MainDlgTest::CreateDialog() {
  m_dialog = std::make_unique<CMainDlg>();
  EXPECT_TRUE(m_dialog->Create(CMainDlg::IDD));
  m_dialog->ShowWindow(SW_SHOW);
  Pump();
  return *m_dialog;
}

void MainDlgTest::KickIdle() {
  // Advancing by exactly the spacing makes the watch due on this pass.
  platform::clock::Advance(CMachineWatch::kPassSpacingMs);
  m_dialog->SendMessage(WM_KICKIDLE, 0, 0);
  Pump();
}

bool MainDlgTest::KickUntilConnected(bool want) {
  // At most 50 passes with 10 ms sleeps, so a connection that never comes fails after about half a
  // second.
  for (int pass = 0; pass < 50; ++pass) {
    KickIdle();
    if ((g_pTerminal != nullptr) == want) return true;
    // On the frozen clock this returns once the simulated machine has done its part.
    Sleep(10);
  }
  return false;
}

termsim::Machine& MainDlgTest::StartMachine() {
  m_machine = test_support::ProgramEnvironment::StartHidMachine(m_scratch);
  return *m_machine;
}

void MainDlgTest::Pump() { platform::user::PumpPending(); }

void MainDlgTest::Click(CWnd& dialog, int id) {
  CWnd* item = dialog.GetDlgItem(id);
  ASSERT_NE(item, nullptr) << "no control " << id;
  CRect r;
  item->GetWindowRect(&r);
  // Aims at the centre in screen coordinates so the click goes through hit-testing like a real
  // mouse.
  headless::Click(POINT{r.left + r.Width() / 2, r.top + r.Height() / 2});
  Pump();
}

BOOL MainDlgTest::Enabled(CWnd& dialog, int id) {
  CWnd* item = dialog.GetDlgItem(id);
  // A missing control counts as disabled.
  return item && item->IsWindowEnabled();
}

bool MainDlgTest::Checked(CMainDlg& dialog, int id) {
  for (int i = 0; i < CMainDlg::kNavButtons; ++i)
    if (CMainDlg::kNavButtonIds[i] == id) return dialog.NavButton(i).GetCheck();
  // An id that belongs to no navigation button gives false.
  return false;
}

bool MainDlgTest::PageShown(CMainDlg& dialog, int page) {
  CZvGenericChildDialog* p = dialog.Page(page);
  // A missing page, or one with no window, counts as not shown.
  return p && p->GetSafeHwnd() && (p->GetStyle() & WS_VISIBLE) != 0;
}

std::string MainDlgTest::ShownPages(CMainDlg& dialog) {
  std::string shown;
  for (auto& [number, page] : dialog.m_Pages)
    if (PageShown(dialog, number)) shown += std::to_string(number);
  return shown;
}

}  // namespace maindlg_test
