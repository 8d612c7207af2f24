/*
 * Prepares each class-library test and cleans up after it. RegisterTemplates registers three
 * dialog templates under the header's ids: a host, a child page and a modal dialog. AfxTest::SetUp
 * switches to the headless display, clears its script, registers the templates and installs an
 * empty assertion shower. TearDown destroys every top-level window, then empties the message
 * queue. After that it drops the message-box hook, resets the script and frees temporary wrappers,
 * so nothing carries over into the next test.
 */
#include "afx_fixture.h"

#include "support/headless_host.h"

namespace afx_test {
namespace {

// Returning TRUE keeps EnumWindows going, so every top-level window is destroyed, not just the
// first.
BOOL DestroyEach(HWND hwnd, LPARAM) {
  DestroyWindow(hwnd);
  return TRUE;
}

}  // namespace

void RegisterTemplates() {
  using platform::user::DialogItem;
  auto host = test_support::HostTemplate(300, 200, WS_POPUP | WS_CAPTION);
  host.items = {DialogItem{"Button", "", kPlaceholder, BS_GROUPBOX | WS_DISABLED, 0, 50, 20, 100, 80}};
  platform::user::RegisterDialogTemplate(kHostTemplate, host);

  auto page = test_support::HostTemplate(120, 80, WS_CHILD | WS_VISIBLE | DS_CONTROL);
  page.items = {DialogItem{"Button", "Press", kButton, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 5, 5, 50, 14},
                DialogItem{"Edit", "", kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, 5, 25, 60, 12},
                DialogItem{"Button", "Check", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0, 5, 45, 60, 12}};
  platform::user::RegisterDialogTemplate(kPageTemplate, page);

  auto modal = test_support::HostTemplate(150, 60, WS_POPUP | WS_CAPTION | DS_MODALFRAME);
  modal.items = {DialogItem{"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 10, 40, 50, 14},
                 DialogItem{"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 70, 40, 50, 14},
                 DialogItem{"Edit", "", kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, 10, 10, 60, 12}};
  platform::user::RegisterDialogTemplate(kModalTemplate, modal);
}

void AfxTest::SetUp() {
  platform::display::UseHeadless();
  platform::display::headless::ResetScript();
  RegisterTemplates();
  // The shower ignores file, line and text, so a failed assertion shows nothing on screen.
  platform::afx::SetAssertShower([](const char*, int, const char*) {});
}

void AfxTest::TearDown() {
  EnumWindows(DestroyEach, 0);
  MSG msg;
  // Drains whatever the destroyed windows left queued, so it cannot reach the next test.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  platform::afx::SetMessageBoxHook(nullptr);
  platform::display::headless::ResetScript();
  platform::afx::FreeTemporaryWrappers();
}

}  // namespace afx_test
