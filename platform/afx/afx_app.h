// The application object and the program's entry: exactly one CWinApp-derived global
// object exists; AfxWinMain (called by main()) gives it the command line, runs its
// InitInstance and then its message loop (Run) or its ExitInstance. Framework message
// boxes (AfxMessageBox) go through the application's DoMessageBox.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/afx_wnd.h"
#include "platform/afx/app_name.h"

class CWinApp;

// The application's name as a field that can be assigned like the class library's
// m_pszAppName (`m_pszAppName = "Tavelon";`); it keeps its own copy and makes it the name
// AfxGetAppName reports.
class CAppNameField {
 public:
  CAppNameField& operator=(LPCTSTR name);
  operator LPCTSTR() const { return m_name.c_str(); }

 private:
  std::string m_name;
};

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  // Null takes the program's file name.
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  CAppNameField m_pszAppName;
  CWnd* m_pMainWnd = nullptr;
  LPTSTR m_lpCmdLine = nullptr;  // the arguments after the program name, joined by blanks
  HINSTANCE m_hInstance = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszExeName = nullptr;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance();
  // Idle processing: frees temporary wrappers; TRUE asks for more idle time.
  virtual BOOL OnIdle(LONG lCount);
  // The message loop; returns ExitInstance's code once WM_QUIT arrives.
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Every AfxMessageBox arrives here.
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }
  // The arguments after the program name, each as given (m_lpCmdLine joins them, so a
  // path with blanks is one argument only here).
  const std::vector<std::string>& GetArguments() const { return m_arguments; }

  // Names only: the key under which the class library would keep profile settings.
  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  void SetRegistryKey(UINT nIDRegistryKey);
  // TRUE when the command line holds the embedding / automation switch ("-Embedding",
  // "/Embedding", "-Automation", "/Automation", without regard to case).
  BOOL RunEmbedded();
  BOOL RunAutomated();
  HICON LoadIcon(UINT nIDResource) const;
  HICON LoadIcon(LPCTSTR lpszResourceName) const;
  HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;

  // Per-user profile values under HKEY_CURRENT_USER\Software\<registry key>\<application
  // name>\<section>. Without a registry key there is no profile: reads give the default
  // (FALSE for binary values) and writes FALSE. GetProfileBinary hands back, on TRUE, a new[]
  // buffer in *ppData of *pBytes bytes that the caller delete[]s; on FALSE *ppData is null
  // and *pBytes 0. A value of another type reads as absent.
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
  BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);

  // The exit code of the WM_QUIT that ended the program's loops (0 without one).
  int m_nExitCode = 0;

 private:
  friend int AfxWinMain(int argc, char** argv);
  BOOL FindSwitch(const char* name);
  // The section's key, opened for reading or created for writing; null when it cannot be.
  HKEY OpenProfileSection(LPCTSTR lpszSection, bool bWrite);
  std::string m_command_line;
  std::vector<std::string> m_arguments;
  std::string m_registry_key;
  std::string m_exe_name;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// The program's entry, called by main(): initialises the display, hands the command line
// to the application object and runs it. Returns the process exit code.
int AfxWinMain(int argc, char** argv);

// Framework message boxes: through the application's DoMessageBox; without an
// application, the default box.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));

// Initialisation of rich-edit, sockets, OLE and control containers: nothing is needed on
// this platform, so they succeed (a test can make one fail to check the callers' paths).
BOOL AfxInitRichEdit();
BOOL AfxInitRichEdit2();
BOOL AfxSocketInit(void* lpwsaData = nullptr);
BOOL AfxOleInit();
void AfxEnableControlContainer();

namespace platform::afx {

// Where CWinApp::DoMessageBox (the default) shows a box; null restores the window system's
// MessageBox with the application's name as title.
using MessageBoxHook = std::function<int(HWND owner, LPCTSTR text, UINT type, UINT help_id)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform::afx
