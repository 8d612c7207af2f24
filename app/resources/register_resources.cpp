/*
 * Hands the program's built-in resources to the platform. Each template builder's result is
 * registered under its IDD id, and ResourceString becomes the string loader. The generated icon
 * goes to the icon store under IDR_MAINFRAME, and the cursors are registered last.
 */
#include "app/resources/register_resources.h"

#include "app/resources/resource.h"
#include "app/resources/template_parts.h"
#include "platform/afx/cstring.h"
#include "platform/gdi/resources.h"

namespace app::resources {

void RegisterResources() {
  using platform::user::RegisterDialogTemplate;
  // The main dialog is registered first; its order among the templates has no effect, since each
  // registration is keyed by its own id.
  RegisterDialogTemplate(IDD_MAIN_DIALOG, MainDialogTemplate());
  RegisterDialogTemplate(IDD_PAGE_PARAMETERS, ParametersTemplate());
  RegisterDialogTemplate(IDD_PAGE_CARD_DISTRIBUTION, CardDistributionTemplate());
  RegisterDialogTemplate(IDD_PAGE_DEAL_MENU, DealMenuTemplate());
  RegisterDialogTemplate(IDD_PAGE_SPLIT, SplitTemplate());
  RegisterDialogTemplate(IDD_PAGE_SERVICE, ServiceTemplate());
  RegisterDialogTemplate(IDD_PAGE_ABOUT, AboutTemplate());
  RegisterDialogTemplate(IDD_PAGE_START, StartTemplate());
  RegisterDialogTemplate(IDD_DEAL_VIEWER, DealViewerTemplate());
  RegisterDialogTemplate(IDD_MESSAGE_BOX, MessageBoxTemplate());
  // Ids missing from the string table come back null from the loader.
  platform::afx::SetStringResourceLoader(&ResourceString);
  // The icon's bytes are rebuilt pixel by pixel on every call.
  platform::gdi::RegisterResource(platform::gdi::ResourceKind::Icon, IDR_MAINFRAME, ApplicationIconBytes());
  RegisterCursors();
}

}  // namespace app::resources
