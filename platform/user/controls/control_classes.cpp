// Registration of the standard controls' classes.
#include "platform/user/api_input.h"
#include "platform/user/controls/combo_state.h"
#include "platform/user/controls/controls.h"
#include "platform/user/window_class.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {

// Registers a window procedure for each standard control class and for the combo box's drop-down
// list class. Every class gets the arrow cursor except the edit class, which gets the I-beam, and
// none has a background brush.
void RegisterControlClasses() {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR beam = LoadCursorA(nullptr, IDC_IBEAM);
  RegisterSystemClass(WC_BUTTONA, ButtonProc, CS_DBLCLKS | CS_PARENTDC, 0, arrow, nullptr);
  RegisterSystemClass(WC_STATICA, StaticProc, CS_DBLCLKS | CS_PARENTDC, 0, arrow, nullptr);
  RegisterSystemClass(WC_EDITA, EditProc, CS_DBLCLKS | CS_PARENTDC, 0, beam, nullptr);
  RegisterSystemClass(WC_LISTBOXA, ListBoxProc, CS_DBLCLKS | CS_PARENTDC, 0, arrow, nullptr);
  RegisterSystemClass(WC_COMBOBOXA, ComboBoxProc, CS_DBLCLKS | CS_PARENTDC, 0, arrow, nullptr);
  // The drop-down list is the only class here with CS_SAVEBITS, and it has neither CS_DBLCLKS nor
  // CS_PARENTDC.
  RegisterSystemClass(kComboListClass, ComboListProc, CS_SAVEBITS, 0, arrow, nullptr);
  RegisterSystemClass(WC_SCROLLBARA, ScrollBarProc, CS_DBLCLKS | CS_PARENTDC, 0, arrow, nullptr);
  // The up-down class keeps double-clicks but, unlike the others, does not use CS_PARENTDC.
  RegisterSystemClass(UPDOWN_CLASSA, UpDownProc, CS_DBLCLKS, 0, arrow, nullptr);
}

}  // namespace platform::user
