/*
 * Registers the date-and-time picker window class on demand, the first time InitCommonControlsEx
 * is asked for ICC_DATE_CLASSES with a correctly sized structure.
 */
#include "platform/user/common_controls.h"

#include "platform/user/api_input.h"
#include "platform/user/controls.h"
#include "platform/user/datetime_picker.h"
#include "platform/user/internal.h"
#include "platform/user/window_class.h"
#include "platform/user/winuser_styles.h"

namespace {

void RegisterDateClasses() {
  platform::user::EnsureSystemClasses();
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  platform::user::RegisterSystemClass(DATETIMEPICK_CLASSA, platform::user::DateTimePickerProc, CS_DBLCLKS | CS_PARENTDC, 0,
                                      arrow, nullptr);
}

}  // namespace

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  // A null pointer or a structure of any other size fails with FALSE and registers nothing.
  if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  if (picce->dwICC & ICC_DATE_CLASSES) {
    // The function-local static runs RegisterDateClasses only on the first call that asks for date
    // classes, and C++ makes that first run thread-safe; later calls skip it and still return
    // TRUE.
    static const bool registered = (RegisterDateClasses(), true);
    (void)registered;
  }
  return TRUE;
}
