#include "app/resources/resource.h"
#include "app/resources/template_parts.h"

namespace app::resources {

DialogTemplate ParametersTemplate() {
  DialogTemplate t = PageTemplate(324, 247);
  t.items = {
      // The three lists and their groups reach as far right as the column of check boxes
      // and tool fields allows, to show as much of "D1,D1,D1....D2,D2,D2" as fits.
      RadioList(IDC_PARAM_CARD_BARCODE, 24, 24, 60, 48),
      RadioList(IDC_PARAM_SORT_ORDER, 24, 90, 60, 48),
      RadioList(IDC_PARAM_DEAL_ORDER, 24, 162, 60, 48),
      GroupBox(IDC_STATIC, "Cards", 18, 12, 68, 66),
      GroupBox(IDC_STATIC, "Sort order", 18, 78, 68, 66),
      GroupBox(IDC_STATIC, "Deal order", 18, 150, 68, 66),
      CheckBox(IDC_PARAM_STOPCARD, "Use stopcard", 91, 18, 156, 10),
      CheckBox(IDC_PARAM_BUTTON_START, "Button start", 91, 36, 156, 10),
      CheckBox(IDC_PARAM_TRAY_START, "Tray start (not possible with soft boards)", 91, 54, 156, 10),
      CheckBox(IDC_PARAM_DEAL_VISIBLE, "Deal visible in dealmenu", 91, 72, 156, 10),
      CheckBox(IDC_PARAM_JUST_DEALT_VISIBLE, "Just dealt visible in deal menu", 91, 90, 156, 10),
      EditField(IDC_PARAM_DEAL_TOOL, 90, 120, 228, 12),
      PushButton(IDC_PARAM_SETUP_DEAL_TOOL, "Setup deal tool", 90, 138, 60, 12),
      EditField(IDC_PARAM_PRINT_TOOL, 90, 168, 228, 12),
      PushButton(IDC_PARAM_SETUP_PRINT_TOOL, "Setup print tool", 90, 186, 60, 12),
      PushButton(IDC_PARAM_USE_DEFAULTS, "Use defaults", 18, 222, 300, 16),
  };
  return t;
}

}  // namespace app::resources
