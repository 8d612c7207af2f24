#include "app/resources/resource.h"
#include "app/resources/template_parts.h"

namespace app::resources {

// The title is replaced when the dialog starts; the status bar is added at run time below
// the buttons. A minimize box because the dialog paints its icon when minimised.
DialogTemplate MainDialogTemplate() {
  DialogTemplate t = DialogWithFont(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME, 467, 282);
  t.title = "Card Dealer";
  t.items = {
      PushButton(IDC_MAIN_PARAMETERS, "Parameters", 6, 6, 116, 36),
      PushButton(IDC_MAIN_CARD_DISTRIBUTION, "Card distribution", 6, 51, 116, 36),
      PushButton(IDC_MAIN_DEAL_MENU, "Deal menu", 6, 96, 116, 36),
      PushButton(IDC_MAIN_SPLIT, "Split", 6, 141, 116, 36),
      PushButton(IDC_MAIN_SERVICE, "Service menu", 6, 186, 116, 36),
      PushButton(IDC_MAIN_ABOUT, "About card dealer", 6, 234, 116, 36),
      Placeholder(IDC_MAIN_PAGE_PLACEHOLDER, 127, 6, 332, 264),
  };
  t.items.back().style |= WS_DISABLED;
  return t;
}

}  // namespace app::resources
