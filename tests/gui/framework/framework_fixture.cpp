/*
 * Sets up and tears down the shared fixture for the dialog-framework tests. SetUp switches to the
 * headless display on a fixed screen and points the settings store and the current directory at
 * the test's scratch directory. It then names the application and registers the dialog templates
 * the tests build their dialogs from. TearDown undoes this: it destroys every top-level window,
 * releases the modifier keys, drains queued messages and restores the directory, environment and
 * global hooks, so no test sees another's windows, keys or settings. Static helpers press keys,
 * convert coordinates and open the settings store, and ClipboardHeldElsewhere keeps the clipboard
 * busy from a second thread.
 */
#include "framework_fixture.h"

#include "support/headless_host.h"

#include <stdlib.h>
#include <unistd.h>

#include "platform/afx/afx_debug.h"
#include "platform/afx/app_name.h"
#include "platform/clipboard/clipboard.h"
#include "platform/clock/clock.h"
#include "platform/display/display.h"

namespace framework_test {
namespace {

// EnumWindows callback: returning TRUE keeps the enumeration going, so every top-level window is
// destroyed.
BOOL DestroyEach(HWND hwnd, LPARAM) {
  DestroyWindow(hwnd);
  return TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(TestPage, CZvGenericChildDialog)
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

void RegisterTemplates() {
  using platform::user::DialogItem;
  constexpr DWORD kVisibleTab = WS_VISIBLE | WS_TABSTOP;
  auto main = test_support::HostTemplate(300, 200, WS_POPUP | WS_CAPTION | WS_VISIBLE);
  main.title = "Main";
  // The group box is the placeholder the pages are laid over, and it is the only control here left
  // out of the tab order.
  main.items = {DialogItem{"Button", "", kPlaceholder, BS_GROUPBOX | WS_VISIBLE, 0, 50, 20, 120, 100},
                DialogItem{"Button", "Go", kMainButton, BS_PUSHBUTTON | kVisibleTab, 0, 5, 5, 40, 14},
                DialogItem{"Edit", "", kMainEdit, ES_AUTOHSCROLL | WS_BORDER | kVisibleTab, 0, 5, 150, 40, 12}};
  // The status tests read the remembered position under keys named after this id, 102_X and 102_Y.
  platform::user::RegisterDialogTemplate(kMainTemplate, main);

  // Without WS_VISIBLE the page stays hidden until a test shows it.
  auto page = test_support::HostTemplate(100, 60, WS_CHILD | DS_CONTROL);
  page.items = {DialogItem{"Edit", "", kPageEdit, ES_AUTOHSCROLL | WS_BORDER | kVisibleTab, 0, 5, 5, 60, 12},
                DialogItem{"Button", "Page", kPageButton, BS_PUSHBUTTON | kVisibleTab, 0, 5, 25, 40, 14}};
  platform::user::RegisterDialogTemplate(kPageTemplate, page);
  auto visible = page;
  visible.style |= WS_VISIBLE;
  platform::user::RegisterDialogTemplate(kVisiblePageTemplate, visible);
  // At 200 x 150 it is larger than the placeholder's 120 x 100.
  auto large = page;
  large.cx = 200;
  large.cy = 150;
  platform::user::RegisterDialogTemplate(kLargePageTemplate, large);

  auto controls = test_support::HostTemplate(240, 160, WS_POPUP | WS_CAPTION | WS_VISIBLE);
  controls.title = "Controls";
  constexpr DWORD kList = LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_BORDER | kVisibleTab;
  controls.items = {DialogItem{"Edit", "", kDigitsEdit, ES_AUTOHSCROLL | WS_BORDER | kVisibleTab, 0, 5, 5, 60, 12},
                    DialogItem{"ListBox", "", kRadioList, kList, WS_EX_TRANSPARENT, 5, 25, 80, 60},
                    DialogItem{"ListBox", "", kPlainRadioList, kList, 0, 100, 25, 80, 60},
                    DialogItem{"Static", "SWEN", kColorStatic, SS_LEFT | WS_VISIBLE, 0, 5, 100, 60, 20}};
  platform::user::RegisterDialogTemplate(kControlsTemplate, controls);
}

// Returns only once the other thread has the clipboard open, so the caller can rely on it being
// held.
ClipboardHeldElsewhere::ClipboardHeldElsewhere() {
  std::promise<void> opened;
  std::future<void> is_open = opened.get_future();
  m_holder = std::thread([this, &opened] {
    // m_release is a member, so this future stays valid until the destructor fulfils the promise.
    std::future<void> release = m_release.get_future();
    OpenClipboard(nullptr);
    opened.set_value();
    release.wait();
    CloseClipboard();
  });
  is_open.wait();
}

ClipboardHeldElsewhere::~ClipboardHeldElsewhere() {
  // Release must come before join: the thread waits on this promise, so joining first would never
  // return.
  m_release.set_value();
  m_holder.join();
}

void FrameworkTest::SetUp() {
  ASSERT_TRUE(platform::display::UseHeadless());
  platform::display::headless::ResetScript();
  platform::display::headless::SetScreenSize(kScreenWidth, kScreenHeight);
  ASSERT_FALSE(m_scratch.Path().empty());
  ::setenv("TAVELON_REGISTRY_DIR", (m_scratch / "settings").c_str(), 1);
  platform::registry::SetProblemReporter([](const std::string&) {});
  char cwd[4096] = {};
  // Left empty when getcwd fails, and TearDown then skips the restore.
  m_previous_directory = ::getcwd(cwd, sizeof(cwd)) ? cwd : "";
  ASSERT_EQ(::chdir(m_scratch.Path().c_str()), 0);  // the screen dump's "Test.bmp" lands here
  AfxSetAppName("Tavelon");
  RegisterTemplates();
  // A no-op shower keeps a failed framework assertion from waiting on the operator.
  platform::afx::SetAssertShower([](const char*, int, const char*) {});
}

void FrameworkTest::TearDown() {
  EnumWindows(DestroyEach, 0);
  // A test that ends with a modifier still down must not leave it held for the next test.
  for (UINT vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) platform::display::headless::KeyUp(vk);
  Pump();
  MSG msg;
  // Drains whatever the destroyed windows left queued.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  platform::display::headless::ResetScript();
  platform::afx::FreeTemporaryWrappers();
  platform::clock::ResetTestMode();
  CStatusDialog::SetGlobalStatusBar(nullptr);
  AfxSetAppName(nullptr);
  platform::registry::SetProblemReporter(nullptr);
  if (!m_previous_directory.empty()) static_cast<void>(::chdir(m_previous_directory.c_str()));
  ::unsetenv("TAVELON_REGISTRY_DIR");
}

void FrameworkTest::PressWith(UINT vk, std::vector<UINT> held) {
  for (UINT k : held) platform::display::headless::KeyDown(k);
  // The key is pumped while the modifiers are still down, so its handler sees them; for example,
  // PressWith(VK_F1, {VK_SHIFT, VK_CONTROL}) is Shift+Ctrl+F1.
  platform::display::headless::Key(vk);
  Pump();
  for (UINT k : held) platform::display::headless::KeyUp(k);
  // Pumped again so the key-ups are handled and no modifier carries into the next press.
  Pump();
}

POINT FrameworkTest::ScreenOf(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

CRect FrameworkTest::WindowRect(const CWnd& wnd) {
  CRect rect;
  wnd.GetWindowRect(&rect);
  return rect;
}

CHklmProfile FrameworkTest::Profile() {
  CHklmProfile profile;
  profile.SetRegistryKey("Tavelon");
  return profile;
}

}  // namespace framework_test
