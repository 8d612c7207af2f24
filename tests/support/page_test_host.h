// Shared by the page tests: the program's own templates on a headless 1280 x 1024 screen,
// settings, current directory and device tree of the test's own, a host dialog with the
// main dialog's placeholder and status bar, and the simulated machine connected as the
// program's current terminal. Header-only: link the test with app_resources, app_terminal,
// common_usb, mfcctrls_dialogs and tools_termsim.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/pages/page_host.h"
#include "app/terminal/terminal_command.h"
#include "common/usb/device_list.h"
#include "include/usbinterface.h"
#include "mfcctrls/dialogs/genericchilddialog.h"
#include "mfcctrls/dialogs/status_dialog.h"
#include "platform/clock/clock.h"
#include "platform/display/headless.h"
#include "platform/user/dialogs/dialog_template.h"
#include "platform/user/window_system.h"
#include "support/find_machine.h"
#include "support/log_capture.h"
#include "support/program_environment.h"
#include "support/scratch_dir.h"
#include "tools/termsim/lib/machine.h"

namespace page_test {

constexpr WORD kHostTemplate = 900;  // not one of the program's ids
constexpr int kPlaceholder = 1050;

// A top-level status dialog laid out like the main dialog's page area: a hidden placeholder
// group box and the status bar all pages write to. Records navigation lock requests.
class HostDialog : public CStatusDialog, public CPageHost {
 public:
  HostDialog() : CStatusDialog(kHostTemplate, nullptr, "MainDialog") {}
  BOOL Create() {
    if (!CStatusDialog::Create(kHostTemplate)) return FALSE;
    if (::IsWindow(m_StatusBar.GetSafeHwnd())) SetGlobalStatusBar(&m_StatusBar);
    return TRUE;
  }
  void LockNavigation(BOOL bLock) override { locks.push_back(bLock); }
  // Pane 0 of the bar every page writes to.
  static CString StatusText() {
    CStatusBar* bar = GetGlobalStatusBar();
    return bar ? bar->GetPaneText(0) : CString();
  }
  std::vector<BOOL> locks;
};

inline void RegisterHostTemplate() {
  using platform::user::DialogItem;
  platform::user::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
  t.cx = 467;
  t.cy = 282;
  t.font_face = "Verdana";
  t.point_size = 8;
  t.title = "Host";
  t.items = {DialogItem{"Button", "", kPlaceholder, BS_GROUPBOX | WS_DISABLED, 0, 127, 6, 332, 264}};
  platform::user::RegisterDialogTemplate(kHostTemplate, t);
}

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_environment.Enter(m_scratch);
    if (HasFatalFailure()) return;
    RegisterHostTemplate();
    UsbGlobalInit();
    m_host = std::make_unique<HostDialog>();
    ASSERT_TRUE(m_host->Create());
  }

  void TearDown() override {
    m_pages.clear();
    if (m_host && m_host->GetSafeHwnd()) m_host->DestroyWindow();
    m_host.reset();
    Unconnect();
    m_machine.reset();
    UsbGlobalCleanup();
    m_environment.Leave();
  }

  // Builds the page over the host's placeholder as the main dialog does; hidden until Show.
  template <class Page>
  Page& CreatePage(const char* name) {
    auto page = std::make_unique<Page>(name);
    page->Create(m_host.get(), kPlaceholder, 0, &g_ChildMargins);
    Page& made = *page;
    m_pages.push_back(std::move(page));
    return made;
  }
  static void Show(CWnd& page) { page.ShowWindow(SW_SHOW); Pump(); }
  static void Hide(CWnd& page) { page.ShowWindow(SW_HIDE); Pump(); }

  // The simulated machine on a fake HID device, connected as the program's terminal.
  termsim::Machine& StartMachine(termsim::MachineConfig config = {}) {
    m_machine = test_support::ProgramEnvironment::StartHidMachine(m_scratch, std::move(config));
    g_pTerminal = tavelon_test::FindAndArmMachine();
    EXPECT_NE(g_pTerminal, nullptr);
    return *m_machine;
  }
  static void Unconnect() {
    delete g_pTerminal;
    g_pTerminal = nullptr;
  }

  static void Pump() { platform::user::PumpPending(); }
  // Moves the frozen clock on in steps, handling the timers that come due at each step.
  static void Run(DWORD ms, DWORD step = 10) {
    for (DWORD done = 0; done < ms; done += step) {
      platform::clock::Advance(step);
      Pump();
    }
  }
  static CString Text(CWnd& dialog, int id) {
    CString text;
    if (CWnd* item = dialog.GetDlgItem(id)) item->GetWindowText(text);
    return text;
  }
  static BOOL Enabled(CWnd& dialog, int id) {
    CWnd* item = dialog.GetDlgItem(id);
    return item && item->IsWindowEnabled();
  }
  // A left click at the control's centre through the real input path.
  static void Click(CWnd& dialog, int id) {
    CWnd* item = dialog.GetDlgItem(id);
    ASSERT_NE(item, nullptr) << "no control " << id;
    CRect r;
    item->GetWindowRect(&r);
    platform::display::headless::Click(POINT{r.left + r.Width() / 2, r.top + r.Height() / 2});
    Pump();
  }

  test_support::ScratchDir m_scratch;
  test_support::ProgramEnvironment m_environment;
  test_support::LogCapture m_log;
  std::unique_ptr<HostDialog> m_host;
  std::unique_ptr<termsim::Machine> m_machine;
  std::vector<std::unique_ptr<CWnd>> m_pages;
};

}  // namespace page_test
