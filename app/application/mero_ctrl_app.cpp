#include "app/application/mero_ctrl_app.h"

#include "app/application/command_line_switch.h"
#include "app/application/log_path.h"
#include "app/application/settings_problem_log.h"
#include "app/application/start_arguments.h"
#include "app/automation/automation_registration.h"
#include "app/maindlg/main_dlg.h"
#include "app/resources/resource.h"
#include "common/fileutil/socket_folder.h"
#include "common/log/log.h"
#include "common/version/program_version.h"
#include "debug.h"
#include "platform/kernel/console.h"
#include "platform/kits/message_box_dialog.h"

namespace {

constexpr const char* kAppName = "Tavelon";
constexpr DWORD kLogMaxSize = 10485760;
constexpr DWORD kLogStateFileOpen = 16;

// The application's registered window message; nothing sends it.
UINT g_nAppMessage = 0;

// A second start: the first instance comes to the front and opens the deal file given, if
// any.
void HandOverToFirstInstance(CInstanceChecker& checker, const std::string& dealFile) {
  if (dealFile.empty()) {
    if (!checker.ActivateOtherInstance(nullptr, 0))
      LOG_W("Could not bring the running instance to the front (error %lu)\n",
            static_cast<unsigned long>(GetLastError()));
    return;
  }
  if (!checker.ActivateOtherInstance(dealFile.c_str(), 0))
    LOG_W("Could not hand %s to the running instance (error %lu)\n", dealFile.c_str(),
          static_cast<unsigned long>(GetLastError()));
}

// This start could not take the single-instance channel: it runs without it, and says why.
void WarnWithoutInstanceChannel(DWORD error) {
  if (!WarnIfSocketFolderRefused("single-instance check"))
    LOG_W("Single-instance channel cannot be made (error %lu); no single-instance check\n",
          static_cast<unsigned long>(error));
}

}  // namespace

BEGIN_MESSAGE_MAP(CMeroCtrlApp, CWinApp)
END_MESSAGE_MAP()

CMeroCtrlApp::CMeroCtrlApp() {
  g_nAppMessage = ::RegisterWindowMessageA("{1EFAAB19-9BE7-4ecd-9691-D863FC7EE705}");
  app::automation::InstallAutomationRegistrar();
}

CMeroCtrlApp::~CMeroCtrlApp() = default;

BOOL CMeroCtrlApp::InitInstance() {
  m_pszAppName = kAppName;
  StartArguments start;

  try {
    std::string logPath = LogPathInCurrentDirectory();
    LogSetFileName(logPath.c_str());
    LogSetMaxSize(kLogMaxSize);
    LogInit(kLogStateFileOpen);
    LogSettingsProblems();

    LOG_I("\n ** Application started %s\n ", GetProgramVersionRaw());
    LOG_I("\t %s\n", m_lpCmdLine ? m_lpCmdLine : "");

    start = SplitStartArguments(GetArguments());
    if (CommandLineHasSwitch(start.switchText.c_str(), "-close")) m_bClose = TRUE;
    if (CommandLineHasSwitch(start.switchText.c_str(), "-console")) {
      ::AllocConsole();
    } else {
      LOG_I("No console mode\n");
    }

    LogSetThreadName("Main");
    LogSetCriticalCallback(CriticalErrorHandler);

    g_dbgUtil(__FILE__, __LINE__, 3).Trace();

    SetRegistryKey("Quelmar Consulting");

    // Rich edit, sockets and the component-object library need nothing on this platform;
    // the checks stay so that a failure still ends start-up with its message.
    AfxInitRichEdit();
    AfxInitRichEdit2();
    if (!AfxSocketInit()) {
      AfxMessageBox(IDP_SOCKETS_INIT_FAILED, MB_OK);
      return FALSE;
    }
    if (!AfxOleInit()) {
      AfxMessageBox(IDP_OLE_INIT_FAILED, MB_OK);
      return FALSE;
    }
    AfxEnableControlContainer();

    if (RunEmbedded() || RunAutomated()) {
      COleObjectFactory::RegisterAll();
    } else {
      COleObjectFactory::UpdateRegistryAll(TRUE);
    }
  } catch (...) {
    // Start-up goes on with the main dialog whatever failed above.
  }

  CMainDlg dlg;
  m_pMainWnd = &dlg;

  // Finding no other instance takes the channel for this one in the same step.
  if (dlg.m_InstanceChecker.IsOtherInstanceRunning()) {
    if (m_bClose) {
      if (!dlg.m_InstanceChecker.QuitOtherInstance(0))
        LOG_W("Could not ask the running instance to close (error %lu)\n", static_cast<unsigned long>(GetLastError()));
    } else {
      HandOverToFirstInstance(dlg.m_InstanceChecker, start.dealFile);
    }
    m_pMainWnd = nullptr;
    return FALSE;
  }
  if (!dlg.m_InstanceChecker.HoldsChannel()) WarnWithoutInstanceChannel(GetLastError());

  for (const std::string& other : start.otherDealFiles) LOG_W("Only one deal file is opened, not %s\n", other.c_str());
  if (!start.dealFile.empty()) dlg.OpenDealFile(start.dealFile);

  try {
    dlg.DoModal();
  } catch (...) {
    try {
      LOG_C("Exception in main dialog\n");
    } catch (...) {
    }
  }
  // The dialog object ends with this function: the framework must not reach it later.
  m_pMainWnd = nullptr;
  return FALSE;
}

BOOL CMeroCtrlApp::OnIdle(LONG lCount) {
  LOG_W("Idle\n");
  return CWinApp::OnIdle(lCount);
}

int CMeroCtrlApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  HWND owner = ::GetActiveWindow();
  if (!owner && m_pMainWnd && ::IsWindow(m_pMainWnd->GetSafeHwnd())) owner = ::GetLastActivePopup(m_pMainWnd->GetSafeHwnd());
  if (!owner) return ::MessageBoxA(nullptr, lpszPrompt ? lpszPrompt : "", "", nType);
  CMessageBoxDialog box(CWnd::FromHandle(owner), lpszPrompt, "", nType, nIDPrompt);
  return static_cast<int>(box.DoModal());
}

BOOL CMeroCtrlApp::FormatTime(COleDateTime& time, CString& text) {
  if (time.GetStatus() != COleDateTime::valid) {
    text = "Invalid";
  } else {
    text = time.Format("%H:%M");
  }
  return TRUE;
}

void CriticalErrorHandler(char* text) {
  CString message;
  message.Format("A critical error was encountered \n%s\n", text ? text : "");
  ::MessageBoxA(nullptr, message, "Critical error", MB_OK);
  CWnd* main = AfxGetMainWnd();
  if (main && ::IsWindow(main->GetSafeHwnd())) ::PostMessageA(main->GetSafeHwnd(), WM_QUIT, 1, 0);
}
