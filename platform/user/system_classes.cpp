// The built-in window classes: the dialog class and the standard controls, registered
// once, on the first use of the class registry.
#include <mutex>

#include "platform/user/api_dialogs.h"
#include "platform/user/api_input.h"
#include "platform/user/controls.h"
#include "platform/user/internal.h"
#include "platform/user/window_class.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {

void EnsureSystemClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    // Three pointer-sized slots: DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER.
    RegisterSystemClass(WC_DIALOGA, DefDlgProcA, CS_DBLCLKS | CS_SAVEBITS, 3 * sizeof(LONG_PTR), arrow, nullptr);
    RegisterControlClasses();
    EnsureIconLoader();
  });
}

}  // namespace platform::user
