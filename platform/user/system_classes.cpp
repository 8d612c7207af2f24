// The built-in window classes: the dialog class and the standard controls, registered
// once, on the first use of the class registry.
#include <mutex>

#include "platform/user/api_input.h"
#include "platform/user/internal.h"
#include "platform/user/window_class.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_styles.h"

// The dialog manager and the standard controls sit above the window core, so their entry
// points are reached through weak references. Their libraries make every program that
// links them keep these entry points, whether or not it calls them by name; a program
// that links neither simply has no dialog class and no controls.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) __attribute__((weak));

namespace platform::user {

void RegisterControlClasses() __attribute__((weak));

void EnsureSystemClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    // Three pointer-sized slots: DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER.
    if (&DefDlgProcA) RegisterSystemClass(WC_DIALOGA, DefDlgProcA, CS_DBLCLKS | CS_SAVEBITS, 3 * sizeof(LONG_PTR), arrow, nullptr);
    if (&RegisterControlClasses) RegisterControlClasses();
    EnsureIconLoader();
  });
}

}  // namespace platform::user
