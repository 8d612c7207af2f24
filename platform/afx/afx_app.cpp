/*
 * Holds the single application object and drives it. The CWinApp constructor records itself as the
 * global application and installs the hooks. AfxWinMain then fills in the instance handle, the
 * executable name and the joined command line, and calls InitInstance followed by either Run or
 * ExitInstance. Run spins the window system's modal loop with OnIdle as its idle callback, and
 * OnIdle frees temporary wrappers between messages. Message boxes pass through DoMessageBox and an
 * optional hook, and profile values are registry values under a per-user key built from the
 * registry key, the application name and the section.
 */
#include "platform/afx/afx_app.h"

#include <strings.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_debug.h"
#include "platform/afx/afx_startup_checks.h"
#include "platform/kernel/modules.h"
#include "platform/registry/registry.h"
#include "platform/user/window_system.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace platform::afx {

// Test switches: while set, AfxSocketInit or AfxOleInit reports failure.
bool g_fail_sockets = false;
bool g_fail_ole = false;

namespace {

CWinApp* g_app = nullptr;
// Empty until SetMessageBoxHook is called; while empty, boxes fall through to MessageBoxA.
MessageBoxHook g_message_box_hook;

// Temporary wrappers are freed only while no window procedure is running, so that a
// pointer a handler holds stays valid through any nested loop it starts.
void FreeTemporaries() {
  if (DispatchDepth() > 0) return;
  CWnd::DeleteTempMap();
  CDC::DeleteTempMap();
  CGdiObject::DeleteTempMap();
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { g_message_box_hook = std::move(hook); }

void FreeTemporaryWrappers() { FreeTemporaries(); }

}  // namespace platform::afx

CAppNameField& CAppNameField::operator=(LPCTSTR name) {
  // A null name is stored as the empty name.
  m_name = name ? name : "";
  AfxSetAppName(m_name.c_str());
  return *this;
}

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  // Only one application object may exist at a time, so a second construction fails this
  // assertion.
  ASSERT(platform::afx::g_app == nullptr);
  platform::afx::g_app = this;
  platform::afx::InstallHooks();
  // program_invocation_short_name is the running program's name without its directory, so a
  // program started as /usr/bin/viewer is named viewer.
  m_pszAppName = lpszAppName ? lpszAppName : program_invocation_short_name;
}

CWinApp::~CWinApp() {
  // The global is cleared only while it still points at this object.
  if (platform::afx::g_app == this) platform::afx::g_app = nullptr;
}

int CWinApp::ExitInstance() {
  MSG msg;
  // A WM_QUIT still in the queue is removed and supplies the exit code from its wParam; without
  // one, m_nExitCode keeps its current value.
  if (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) m_nExitCode = static_cast<int>(msg.wParam);
  return m_nExitCode;
}

BOOL CWinApp::OnIdle(LONG lCount) {
  // The first idle call of a pass (count 0) only asks for another call, and from count 1 on the
  // temporaries are freed and FALSE asks for no more idle time.
  if (lCount <= 0) return TRUE;
  platform::afx::FreeTemporaryWrappers();
  return FALSE;
}

int CWinApp::Run() {
  platform::user::ModalLoop loop;
  loop.dialog_messages = false;
  // OnIdle's BOOL is turned into bool, so an override that returns any nonzero value asks for more
  // idle time.
  loop.idle = [this](LONG count) { return OnIdle(count) != FALSE; };
  platform::user::RunModalLoop(loop);
  // ExitInstance runs only after the loop has returned, and its code is what Run and AfxWinMain
  // return.
  return ExitInstance();
}

BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  // The owner is the active window, or the main window's last active popup when none is active, so
  // the box can still get an owner while the application is in the background.
  HWND owner = ::GetActiveWindow();
  if (!owner && m_pMainWnd && m_pMainWnd->m_hWnd) owner = ::GetLastActivePopup(m_pMainWnd->m_hWnd);
  // A hook replaces the box entirely, and its answer is returned as the box's result.
  if (platform::afx::g_message_box_hook) return platform::afx::g_message_box_hook(owner, lpszPrompt, nType, nIDPrompt);
  return ::MessageBoxA(owner, lpszPrompt ? lpszPrompt : "", AfxGetAppName(), nType);
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_registry_key = lpszRegistryKey ? lpszRegistryKey : "";
  // m_pszRegistryKey points into m_registry_key, so the next SetRegistryKey call changes what it
  // shows.
  m_pszRegistryKey = m_registry_key.c_str();
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString key;
  key.LoadString(nIDRegistryKey);
  // Goes through the text overload, so the same empty-key rules apply to the loaded string.
  SetRegistryKey(static_cast<LPCTSTR>(key));
}

HKEY CWinApp::OpenProfileSection(LPCTSTR lpszSection, bool bWrite) {
  // Without a registry key, or with a null or empty section, there is no key, and profile calls
  // fall back to their defaults or FALSE.
  if (m_registry_key.empty() || !lpszSection || !*lpszSection) return nullptr;
  // Example: registry key "Example", application "Viewer" and section "Layout" give
  // Software\Example\Viewer\Layout under HKEY_CURRENT_USER.
  std::string path = "Software\\" + m_registry_key + "\\" + AfxGetAppName() + "\\" + lpszSection;
  HKEY key = nullptr;
  // Writing creates the section key when it is absent, while reading only opens it, so a missing
  // section reads as defaults.
  LSTATUS status = bWrite ? ::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                              KEY_WRITE | KEY_READ, nullptr, &key, nullptr)
                          : ::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
  return status == ERROR_SUCCESS ? key : nullptr;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  HKEY key = OpenProfileSection(lpszSection, false);
  if (!key) return static_cast<UINT>(nDefault);
  DWORD type = 0, value = 0, size = sizeof(value);
  LSTATUS status = ::RegQueryValueExA(key, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  ::RegCloseKey(key);
  // Anything but a four-byte REG_DWORD gives the default; for example, a REG_SZ value "5" returns
  // nDefault.
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value)) return static_cast<UINT>(nDefault);
  return value;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  HKEY key = OpenProfileSection(lpszSection, true);
  if (!key) return FALSE;
  // A negative number is stored as its two's-complement DWORD, so -1 becomes 0xFFFFFFFF and reads
  // back as the same UINT.
  DWORD value = static_cast<DWORD>(nValue);
  LSTATUS status = ::RegSetValueExA(key, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
  if (!ppData || !pBytes) return FALSE;
  *ppData = nullptr;
  *pBytes = 0;
  HKEY key = OpenProfileSection(lpszSection, false);
  if (!key) return FALSE;
  DWORD type = 0, size = 0;
  // The first query passes no buffer and learns only the value's type and size.
  LSTATUS status = ::RegQueryValueExA(key, lpszEntry, nullptr, &type, nullptr, &size);
  BOOL ok = FALSE;
  if (status == ERROR_SUCCESS && type == REG_BINARY) {
    // At least one byte is allocated, so a zero-length value still hands back a non-null buffer to
    // delete[], with *pBytes 0.
    auto data = std::make_unique<BYTE[]>(size ? size : 1);
    // The type is checked again because the value may have changed between the two queries.
    status = ::RegQueryValueExA(key, lpszEntry, nullptr, &type, data.get(), &size);
    if (status == ERROR_SUCCESS && type == REG_BINARY) {
      *ppData = data.release();
      *pBytes = size;
      ok = TRUE;
    }
  }
  ::RegCloseKey(key);
  // On any failure, the unique_ptr still owns the buffer and frees it here.
  return ok;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes) {
  // Null data is accepted only with zero bytes, which stores an empty binary value.
  if (!pData && nBytes) return FALSE;
  HKEY key = OpenProfileSection(lpszSection, true);
  if (!key) return FALSE;
  LSTATUS status = ::RegSetValueExA(key, lpszEntry, 0, REG_BINARY, pData, nBytes);
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// A switch is a word of the command line led by '-' or '/'.
BOOL CWinApp::FindSwitch(const char* name) {
  std::size_t length = std::char_traits<char>::length(name);
  const std::string& line = m_command_line;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A switch character counts only at the start or right after a blank, so "a-b" holds no
    // switch.
    if ((line[i] != '-' && line[i] != '/') || (i > 0 && line[i - 1] != ' ')) continue;
    std::size_t end = line.find(' ', i + 1);
    // The word runs to the next blank or the end: in "-Embedding /x" at i = 0 the blank is at 10,
    // so the word has 9 characters.
    std::size_t word = (end == std::string::npos ? line.size() : end) - (i + 1);
    // Equal lengths keep "-Embeddings" from matching "Embedding", and strncasecmp lets
    // "/EMBEDDING" match.
    if (word == length && strncasecmp(line.c_str() + i + 1, name, length) == 0) return TRUE;
  }
  return FALSE;
}

BOOL CWinApp::RunEmbedded() { return FindSwitch("Embedding"); }
BOOL CWinApp::RunAutomated() { return FindSwitch("Automation"); }

// MAKEINTRESOURCEA turns the id into the pointer form the text overload takes.
HICON CWinApp::LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCEA(nIDResource)); }

// The shared icon of the resource, the same handle on every call (never to be destroyed).
HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const { return ::LoadIconA(m_hInstance, lpszResourceName); }

// A null instance loads one of the system's predefined cursors, such as IDC_ARROW.
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorA(nullptr, lpszCursorName); }

CWinApp* AfxGetApp() { return platform::afx::g_app; }

CWnd* AfxGetMainWnd() { return platform::afx::g_app ? platform::afx::g_app->GetMainWnd() : nullptr; }

HINSTANCE AfxGetInstanceHandle() { return platform::afx::g_app ? platform::afx::g_app->m_hInstance : nullptr; }
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  // A handle set before AfxWinMain runs is kept.
  if (!app->m_hInstance) app->m_hInstance = ::GetModuleHandleA(nullptr);  // where the program's resources are
  app->m_exe_name = argc > 0 && argv[0] ? argv[0] : "";
  app->m_pszExeName = app->m_exe_name.c_str();
  app->m_command_line.clear();
  app->m_arguments.clear();
  // Arguments start after the program name, and null entries are skipped.
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    if (!app->m_command_line.empty()) app->m_command_line += ' ';
    app->m_command_line += argv[i];
    app->m_arguments.emplace_back(argv[i]);
  }
  // m_lpCmdLine points into m_command_line, so it changes whenever that string is rebuilt.
  app->m_lpCmdLine = app->m_command_line.data();
  if (!app->InitInstance()) {
    // A main window that InitInstance created before failing is destroyed before ExitInstance
    // supplies the exit code.
    if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  // With an application, its possibly overridden DoMessageBox decides; without one, the same
  // hook-or-default path runs.
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
  HWND owner = ::GetActiveWindow();
  if (platform::afx::g_message_box_hook) return platform::afx::g_message_box_hook(owner, lpszText, nType, nIDHelp);
  return ::MessageBoxA(owner, lpszText ? lpszText : "", AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString prompt;
  // A missing string resource is reported through the assertion handler, and the box is still
  // shown with whatever the prompt holds.
  if (!prompt.LoadString(nIDPrompt)) AfxAssertFailedLine(__FILE__, __LINE__, "string resource of AfxMessageBox");
  // The default help id UINT(-1) means the prompt's own id is passed as the help id.
  return AfxMessageBox(prompt, nType, nIDHelp == UINT(-1) ? nIDPrompt : nIDHelp);
}

BOOL AfxInitRichEdit() { return TRUE; }
BOOL AfxInitRichEdit2() { return TRUE; }
BOOL AfxSocketInit(void*) { return platform::afx::g_fail_sockets ? FALSE : TRUE; }
BOOL AfxOleInit() { return platform::afx::g_fail_ole ? FALSE : TRUE; }
void AfxEnableControlContainer() {}
