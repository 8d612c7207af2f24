// CMainDlg: the program's one top-level window; its modal loop is the program's message
// loop. It holds the seven pages and shows one at a time over a placeholder, offers six
// navigation buttons, carries the status bar every page writes into, and runs the
// machine watch (machine_watch.h) from its idle handler.
//
// Test seam: SetIdleDriver installs a callback that runs at the end of every idle pass
// of the dialog's own modal loop (never inside a nested box or file dialog). A test that
// runs the whole program in process (CMeroCtrlApp with AfxWinMain) drives it from there:
// clicks through the headless display, moves the test clock, and ends the run by posting
// WM_CLOSE to the dialog.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/maindlg/machine_watch.h"
#include "app/pages/page_host.h"
#include "app/resources/resource.h"
#include "app/automation/main_dlg_auto_proxy.h"
#include "mfcctrls/dialogs/genericchilddialog.h"
#include "mfcctrls/dialogs/status_dialog.h"
#include "mfcctrls/foobutton/foobutton.h"
#include "platform/kits/instance_checker.h"

class CMainDlg : public CStatusDialog, public CPageHost, public CAutoProxyOwner, private WatchView {
  DECLARE_DYNAMIC(CMainDlg)

 public:
  enum { IDD = IDD_MAIN_DIALOG };
  // The pages, by number.
  enum : int {
    kPageStart = 0,
    kPageParameters = 1,
    kPageCardDistribution = 2,
    kPageDealMenu = 3,
    kPageSplit = 4,
    kPageService = 5,
    kPageAbout = 6,
    kNoPage = 65535,  // hides them all
  };
  static constexpr int kNavButtons = 6;
  // The navigation buttons' control ids in button order (pages 1 to 6).
  static const int kNavButtonIds[kNavButtons];
  static constexpr UINT kTimerId = 102;
  static constexpr UINT kTimerPeriodMs = 1200;

  explicit CMainDlg(CWnd* pParent = nullptr);
  ~CMainDlg() override;

  // Hides every other page and shows page nPage, with only its navigation button checked;
  // 65535 hides all. The page already shown is left alone, so it keeps its state (the deal
  // menu its dealing position).
  void ShowPage(int nPage);
  void LockNavigation(BOOL bLock) override;
  void UpdateControls();
  void RegisterStatusBar();
  // TRUE when no automation object exists; otherwise hides the dialog.
  BOOL CanExit();
  // Loads the deal file on the card-distribution page, as choosing it with "Load file"
  // would, and shows that page: at the next idle pass of this dialog's own loop, so never
  // under an open box or file dialog. A later file before then takes its place. While a
  // page that works the machine is shown (deal menu, split, service), that page stays: the
  // status bar says that the file waits, and it is loaded when the card-distribution page
  // is next shown.
  void OpenDealFile(const std::string& path);

  // Null when there is no such page.
  CZvGenericChildDialog* Page(int nPage) const;
  FooButton& NavButton(int index) { return m_NavButtons[index]; }

  // See the seam above; an empty function removes the driver.
  using IdleDriver = std::function<void(CMainDlg& dialog)>;
  static void SetIdleDriver(IdleDriver driver);

  CInstanceChecker m_InstanceChecker;
  std::map<int, std::unique_ptr<CZvGenericChildDialog>> m_Pages;

 protected:
  HICON m_hIcon;
  FooButton m_NavButtons[kNavButtons];

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Enter and Esc do nothing.
  void OnOK() override {}
  void OnCancel() override {}

  LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
  void OnClose();
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnSysCommand(UINT nID, LPARAM lParam);
  void OnTimer(UINT_PTR nIDEvent);
  void OnParameters();
  void OnCardDistribution();
  void OnDealMenu();
  void OnSplit();
  void OnServiceMenu();
  void OnAbout();
  DECLARE_MESSAGE_MAP()

 private:
  void CreatePages();
  // A second start handed over a deal file through the instance channel.
  void OnDealFileHandedOver(const std::string& path);
  void OpenPendingDealFile();
  // The number of the page shown, kNoPage when none is.
  int ShownPage() const;
  // The status text that said a deal file waits goes once the card-distribution page shows.
  void ForgetDealFileWaitText();
  // Hides the shown page, so that it saves its settings, and ends the dialog.
  void CloseNow();
  void EnableMachineButtons(BOOL enable) override;
  void ShowCardDistribution() override;
  void RepaintStatusBar() override;

  std::optional<std::string> m_PendingDealFile;
  CString m_DealFileWaitText;  // empty when no handed-over file waits
  // A close asked for while a box or file dialog of this window was open, to be done once
  // this dialog's own loop runs again.
  bool m_CloseWaiting = false;
};
