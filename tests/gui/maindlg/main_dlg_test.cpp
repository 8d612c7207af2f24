// The main dialog: its initialisation, the machine watch's effect on the navigation
// buttons and pages, page switching, closing, and Enter/Esc.
#include <string>

#include "app/automation/main_dlg_auto_proxy.h"
#include "app/terminal/terminal_command.h"
#include "maindlg_fixture.h"
#include "platform/clock/clock.h"
#include "platform/display/headless.h"

namespace maindlg_test {
namespace {

namespace headless = platform::display::headless;

// Buttons whose pages need the machine; the watch enables them only while a terminal exists.
const int kMachineButtons[] = {IDC_MAIN_DEAL_MENU, IDC_MAIN_SPLIT, IDC_MAIN_SERVICE};
// Buttons that stay enabled with or without a machine.
const int kOtherButtons[] = {IDC_MAIN_PARAMETERS, IDC_MAIN_CARD_DISTRIBUTION, IDC_MAIN_ABOUT};

TEST_F(MainDlgTest, InitialisationShowsTheStartPageUnderTheProgramsTitle) {
  CMainDlg& dlg = CreateDialog();
  CString title;
  dlg.GetWindowText(title);
  // The title starts with the program name and is longer than it.
  EXPECT_EQ(std::string(title).rfind("Tavelon", 0), 0u) << title;
  EXPECT_NE(std::string(title), "Tavelon");  // the version follows directly
  // Page 0 is the start page; button i shows page i + 1, as the click test below checks.
  EXPECT_EQ(dlg.m_Pages.size(), 7u);
  EXPECT_EQ(ShownPages(dlg), "0");
  for (int i = 0; i < CMainDlg::kNavButtons; ++i) {
    EXPECT_EQ(dlg.NavButton(i).GetType(), FooButton::kCheckPush);
    EXPECT_FALSE(dlg.NavButton(i).GetCheck());
  }
  EXPECT_NE(CStatusDialog::GetGlobalStatusBar(), nullptr);
}

TEST_F(MainDlgTest, FirstPassWithoutMachineDisablesMachineButtonsAndShowsCardDistribution) {
  CMainDlg& dlg = CreateDialog();
  // The first watch pass with no machine leaves g_pTerminal null, disables the machine buttons and
  // shows page 2 with only its button checked.
  KickIdle();
  EXPECT_EQ(g_pTerminal, nullptr);
  for (int id : kMachineButtons) EXPECT_FALSE(Enabled(dlg, id)) << id;
  for (int id : kOtherButtons) EXPECT_TRUE(Enabled(dlg, id)) << id;
  for (int i = 0; i < CMainDlg::kNavButtons; ++i)
    EXPECT_EQ(dlg.NavButton(i).GetCheck(), CMainDlg::kNavButtonIds[i] == IDC_MAIN_CARD_DISTRIBUTION) << i;
  EXPECT_EQ(ShownPages(dlg), "2");
  EXPECT_TRUE(m_log.Has('I', "No terminal\n"));
}

TEST_F(MainDlgTest, FirstPassWithMachineEnablesButtonsAndStaysOnTheStartPage) {
  StartMachine();
  CMainDlg& dlg = CreateDialog();
  // The machine may take more than one pass to be found, so passes repeat until the terminal
  // exists.
  ASSERT_TRUE(KickUntilConnected(true));
  for (int id : kMachineButtons) EXPECT_TRUE(Enabled(dlg, id)) << id;
  // Connecting enables the buttons but does not change the page.
  EXPECT_EQ(ShownPages(dlg), "0");
  for (int i = 0; i < CMainDlg::kNavButtons; ++i) EXPECT_FALSE(dlg.NavButton(i).GetCheck()) << i;
  EXPECT_TRUE(m_log.Has('D', "Device found\n"));
}

// The status bar is painted as each text is set; a pass repaints it only for a text set
// without an update.
TEST_F(MainDlgTest, WatchPassRepaintsTheStatusBarOnlyForATextNotYetShown) {
  CMainDlg& dlg = CreateDialog();
  KickIdle();
  CStatusBar* bar = CStatusDialog::GetGlobalStatusBar();
  ASSERT_NE(bar, nullptr);
  // Each probe moves the frozen clock by the pass spacing so the watch runs, then asks whether the
  // status bar still has an area waiting to be painted.
  auto pass_leaves_paint = [&] {
    platform::clock::Advance(CMachineWatch::kPassSpacingMs);
    dlg.SendMessage(WM_KICKIDLE, 0, 0);
    return GetUpdateRect(bar->m_hWnd, nullptr, FALSE) != FALSE;
  };
  EXPECT_FALSE(pass_leaves_paint());
  dlg.SetStatusText("Starting sort", 0);
  EXPECT_FALSE(pass_leaves_paint()) << "painted as it was set";
  // bRedraw FALSE sets the text without painting, so the next pass must invalidate the bar.
  bar->SetPaneText(0, "Done sorting this deal", FALSE);
  EXPECT_TRUE(pass_leaves_paint());
  // Pump lets the pending paint happen, after which a further pass must not ask for another.
  Pump();
  EXPECT_FALSE(pass_leaves_paint()) << "painted once";
}

TEST_F(MainDlgTest, UnplugShowsCardDistributionAndReplugOnlyEnablesTheButtons) {
  termsim::Machine& machine = StartMachine();
  CMainDlg& dlg = CreateDialog();
  // The deal menu page is replaced before connecting so its hide notifications are counted.
  RecordingPage& dealMenu = ReplacePage(dlg, CMainDlg::kPageDealMenu, IDD_PAGE_DEAL_MENU);
  ASSERT_TRUE(KickUntilConnected(true));
  Click(dlg, IDC_MAIN_DEAL_MENU);
  ASSERT_EQ(ShownPages(dlg), "3");
  ASSERT_TRUE(Checked(dlg, IDC_MAIN_DEAL_MENU));

  // Unplugging makes the watch drop the terminal; the shown deal page is hidden exactly once and
  // card distribution replaces it.
  machine.Unplug();
  ASSERT_TRUE(KickUntilConnected(false));
  EXPECT_TRUE(m_log.Has('D', "Device gone\n"));
  EXPECT_EQ(dealMenu.hidden, 1);  // its timer stops and it saves its settings
  EXPECT_EQ(ShownPages(dlg), "2");
  EXPECT_TRUE(Checked(dlg, IDC_MAIN_CARD_DISTRIBUTION));
  EXPECT_FALSE(Checked(dlg, IDC_MAIN_DEAL_MENU));
  for (int id : kMachineButtons) EXPECT_FALSE(Enabled(dlg, id)) << id;

  // On replug the buttons come back but the page stays at 2; the deal menu is not shown again.
  machine.Replug();
  ASSERT_TRUE(KickUntilConnected(true));
  for (int id : kMachineButtons) EXPECT_TRUE(Enabled(dlg, id)) << id;
  EXPECT_EQ(ShownPages(dlg), "2");
}

TEST_F(MainDlgTest, EachButtonShowsItsPageAndReclickLeavesThePageAlone) {
  CMainDlg& dlg = CreateDialog();
  StartMachine();
  ASSERT_TRUE(KickUntilConnected(true));
  // Buttons in kNavButtonIds order show pages 1 upwards; e.g. the button at index 2 shows page 3
  // and is the only one checked.
  for (int i = 0; i < CMainDlg::kNavButtons; ++i) {
    Click(dlg, CMainDlg::kNavButtonIds[i]);
    EXPECT_EQ(ShownPages(dlg), std::to_string(i + 1)) << "button " << CMainDlg::kNavButtonIds[i];
    EXPECT_TRUE(dlg.NavButton(i).GetCheck());
  }

  // Clicking the button of the page already shown must not hide and reshow it: one show and no
  // hide.
  RecordingPage& parameters = ReplacePage(dlg, CMainDlg::kPageParameters, IDD_PAGE_PARAMETERS);
  Click(dlg, IDC_MAIN_PARAMETERS);
  ASSERT_EQ(parameters.shown, 1);
  Click(dlg, IDC_MAIN_PARAMETERS);
  Click(dlg, IDC_MAIN_PARAMETERS);
  EXPECT_EQ(parameters.shown, 1);
  EXPECT_EQ(parameters.hidden, 0);
  EXPECT_EQ(ShownPages(dlg), "1");
}

// Only the button of the page shown looks pressed, whether the mouse, the keyboard or the
// program chose the page.
TEST_F(MainDlgTest, TheButtonsShowThePageShownWhateverChoseIt) {
  CMainDlg& dlg = CreateDialog();
  KickIdle();  // no machine: "Card distribution", and "About" is the next tab stop after it
  auto expect_checked = [&](int id, const char* how) {
    for (int i = 0; i < CMainDlg::kNavButtons; ++i)
      EXPECT_EQ(dlg.NavButton(i).GetCheck(), CMainDlg::kNavButtonIds[i] == id) << how << ", button " << i;
  };
  // Clicking card distribution gives its button the focus; Tab moves to About and Space presses
  // it, so the keyboard path checks only About.
  Click(dlg, IDC_MAIN_CARD_DISTRIBUTION);
  headless::Key(VK_TAB);
  headless::Key(VK_SPACE);
  Pump();
  ASSERT_EQ(ShownPages(dlg), "6");
  expect_checked(IDC_MAIN_ABOUT, "tab and space");

  // ShowPage called directly must update the checks too.
  dlg.ShowPage(CMainDlg::kPageParameters);
  expect_checked(IDC_MAIN_PARAMETERS, "shown by the program");
  dlg.ShowPage(CMainDlg::kPageStart);
  // Id 0 matches no button, so every button must be unchecked on the start page.
  expect_checked(0, "the start page has no button");
}

TEST_F(MainDlgTest, CloseHidesTheShownPageSoItSavesThenEndsTheDialog) {
  CMainDlg& dlg = CreateDialog();
  RecordingPage& parameters = ReplacePage(dlg, CMainDlg::kPageParameters, IDD_PAGE_PARAMETERS);
  Click(dlg, IDC_MAIN_PARAMETERS);
  ASSERT_EQ(parameters.shown, 1);

  // Closing hides the shown page once, leaves no page shown and ends the dialog with IDOK.
  dlg.SendMessage(WM_CLOSE);
  EXPECT_EQ(parameters.hidden, 1);
  EXPECT_EQ(ShownPages(dlg), "");
  EXPECT_TRUE(m_log.Has('D', "Displaying 65535\n"));
  EXPECT_EQ(dlg.m_nModalResult, IDOK);
}

TEST_F(MainDlgTest, EnterAndEscapeDoNothing) {
  CMainDlg& dlg = CreateDialog();
  // About is shown first so a key that changed the page would also be seen.
  Click(dlg, IDC_MAIN_ABOUT);
  for (UINT key : {UINT(VK_RETURN), UINT(VK_ESCAPE)}) {
    headless::Key(key);
    Pump();
    EXPECT_TRUE(dlg.IsWindowVisible()) << key;
    // -1 means no modal result was set: neither key ends the dialog.
    EXPECT_EQ(dlg.m_nModalResult, -1) << key;
    EXPECT_EQ(ShownPages(dlg), "6") << key;
  }
}

TEST_F(MainDlgTest, LockNavigationFollowsTheMachine) {
  CMainDlg& dlg = CreateDialog();
  KickIdle();  // no machine
  // Locking disables every navigation button; unlocking restores the state the watch last set, so
  // the machine buttons stay disabled with no machine.
  dlg.LockNavigation(TRUE);
  for (int id : CMainDlg::kNavButtonIds) EXPECT_FALSE(Enabled(dlg, id)) << id;
  dlg.LockNavigation(FALSE);
  for (int id : kOtherButtons) EXPECT_TRUE(Enabled(dlg, id)) << id;
  for (int id : kMachineButtons) EXPECT_FALSE(Enabled(dlg, id)) << id;

  StartMachine();
  ASSERT_TRUE(KickUntilConnected(true));
  // With a terminal, unlocking brings back every button.
  dlg.LockNavigation(TRUE);
  dlg.LockNavigation(FALSE);
  for (int id : CMainDlg::kNavButtonIds) EXPECT_TRUE(Enabled(dlg, id)) << id;
}

}  // namespace
}  // namespace maindlg_test

namespace maindlg_test {
namespace {

TEST_F(MainDlgTest, AutomationObjectKeepsTheDialogAndLosesItWithTheDialog) {
  CMainDlg& dlg = CreateDialog();
  // With no automation object the dialog may exit.
  EXPECT_TRUE(dlg.CanExit());

  // The object belongs to the framework's main window.
  CWinApp app;
  // Set before CreateObject; the proxy is expected to hold exactly this dialog.
  app.m_pMainWnd = &dlg;
  auto* proxy = static_cast<CMainDlgAutoProxy*>(CMainDlgAutoProxy::factory.CreateObject());
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->m_pDialog, &dlg);
  EXPECT_EQ(dlg.m_pAutoProxy, proxy);
  // While the object is linked, the dialog may not exit.
  EXPECT_FALSE(dlg.CanExit());
  // The dialog is no longer visible once the object exists, though CreateDialog showed it.
  EXPECT_FALSE(dlg.IsWindowVisible());

  // Destroying the dialog clears the proxy's pointer; the proxy itself lives on, holding one OLE
  // lock until its release.
  m_dialog.reset();
  EXPECT_EQ(proxy->m_pDialog, nullptr);
  EXPECT_EQ(AfxOleGetLockCount(), 1);
  proxy->ExternalRelease();
  EXPECT_EQ(AfxOleGetLockCount(), 0);
  app.m_pMainWnd = nullptr;
}

TEST_F(MainDlgTest, ReleasedAutomationObjectLeavesTheDialog) {
  CMainDlg& dlg = CreateDialog();
  CWinApp app;
  app.m_pMainWnd = &dlg;
  auto* proxy = static_cast<CMainDlgAutoProxy*>(CMainDlgAutoProxy::factory.CreateObject());
  ASSERT_NE(proxy, nullptr);
  // Releasing the object unlinks it from the dialog, so the dialog may exit again.
  proxy->ExternalRelease();
  EXPECT_EQ(dlg.m_pAutoProxy, nullptr);
  EXPECT_TRUE(dlg.CanExit());
  app.m_pMainWnd = nullptr;
}

}  // namespace
}  // namespace maindlg_test
