/*
 * Registers the window classes of the common controls, one group at a time, on request.
 * InitCommonControlsEx checks the structure, then runs the registration of each group whose bit is
 * set, at most once per process. Each registration first makes sure the system classes exist, then
 * registers its own classes with the arrow cursor.
 */
#include "platform/comctl/common_controls.h"

#include "platform/comctl/datetime_picker.h"
#include "platform/comctl/datetime_picker_state.h"
#include "platform/comctl/header_control.h"
#include "platform/comctl/list_view.h"
#include "platform/comctl/month_calendar.h"
#include "platform/comctl/tooltip_control.h"
#include "platform/user/api_input.h"
#include "platform/user/controls/controls.h"
#include "platform/user/internal.h"
#include "platform/user/window_class.h"
#include "platform/user/winuser_styles.h"

namespace {

void RegisterDateClasses() {
  platform::user::EnsureSystemClasses();
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  // The date group has three classes: the picker, the month calendar and the picker's drop-down
  // window.
  platform::user::RegisterSystemClass(DATETIMEPICK_CLASSA, platform::user::DateTimePickerProc, CS_DBLCLKS | CS_PARENTDC, 0,
                                      arrow, nullptr);
  platform::user::RegisterSystemClass(MONTHCAL_CLASSA, platform::user::MonthCalendarProc, CS_DBLCLKS | CS_PARENTDC, 0, arrow,
                                      nullptr);
  platform::user::RegisterSystemClass(platform::user::picker::kDropDownClass, platform::user::picker::DropDownProc, 0, 0, arrow,
                                      nullptr);
}

// The list view's group. The header comes first; the list view adds its own class here.
void RegisterListViewClasses() {
  platform::user::EnsureSystemClasses();
  platform::user::RegisterSystemClass(WC_HEADERA, platform::user::HeaderProc, CS_DBLCLKS, 0, LoadCursorA(nullptr, IDC_ARROW),
                                      nullptr);
  platform::user::RegisterSystemClass(WC_LISTVIEWA, platform::user::ListViewProc, CS_DBLCLKS, 0,
                                      LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

void RegisterBarClasses() {
  platform::user::EnsureSystemClasses();
  platform::user::RegisterSystemClass(TOOLTIPS_CLASSA, platform::user::ToolTipProc, CS_SAVEBITS, 0,
                                      LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

}  // namespace

// A null pointer or a dwSize other than this structure's size is refused before anything is
// registered. Bits of groups not handled here are ignored and the call still returns TRUE.
// Example: dwICC 0x5 registers the header, the list view and the tooltip.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  if (picce->dwICC & ICC_LISTVIEW_CLASSES) {
    // The function-local static runs its initialiser once even when threads race on a first call,
    // so later calls with the same bit do nothing.
    static const bool registered = (RegisterListViewClasses(), true);
    (void)registered;
  }
  if (picce->dwICC & ICC_DATE_CLASSES) {
    static const bool registered = (RegisterDateClasses(), true);
    (void)registered;
  }
  if (picce->dwICC & ICC_BAR_CLASSES) {
    static const bool registered = (RegisterBarClasses(), true);
    (void)registered;
  }
  return TRUE;
}
