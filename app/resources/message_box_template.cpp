#include "app/resources/resource.h"
#include "app/resources/template_parts.h"
#include "platform/kits/message_box_dialog.h"

namespace app::resources {

// The icon at the left, the message beside it; the box sizes itself to the message and
// adds its buttons beneath when it opens.
DialogTemplate MessageBoxTemplate() {
  DialogTemplate t = DialogWithFont(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 200, 64);
  t.items = {
      Label(IDC_MESSAGE_BOX_ICON, "", 7, 7, 21, 20, SS_ICON),
      Label(IDC_MESSAGE_BOX_TEXT, "", 35, 7, 158, 24, SS_LEFT | SS_NOPREFIX),
  };
  return t;
}

}  // namespace app::resources
