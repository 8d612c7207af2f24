/*
 * Builds the card-distribution page at the common 324 x 247 page size: a file name field with Load
 * file beside it, an info line, the deal count and start deal fields, a 210 x 180 placeholder
 * area, and the two tool buttons.
 */
#include "app/resources/resource.h"
#include "app/resources/template_parts.h"

namespace app::resources {

DialogTemplate CardDistributionTemplate() {
  DialogTemplate t = PageTemplate(324, 247);
  // The placeholder spans x 18 to 228, which leaves the column from x 276 free for PrintTool and
  // DealTool at its bottom (y 210 and 228).
  t.items = {
      EditField(IDC_CARDS_FILE_NAME, 18, 9, 228, 12),
      PushButton(IDC_CARDS_LOAD_FILE, "Load file", 252, 9, 60, 12),
      Label(IDC_CARDS_FILE_INFO, "Static", 18, 36, 258, 12),
      Label(IDC_STATIC, "Set total # of deals :", 18, 52, 107, 8),
      EditField(IDC_CARDS_NUMBER_OF_DEALS, 132, 48, 42, 12),
      Label(IDC_STATIC, "Start at deal : ", 198, 52, 49, 8),
      EditField(IDC_CARDS_START_DEAL, 270, 48, 42, 12),
      Placeholder(IDC_CARDS_VIEWER_PLACEHOLDER, 18, 60, 210, 180),
      PushButton(IDC_CARDS_PRINT_TOOL, "PrintTool", 276, 210, 42, 12),
      PushButton(IDC_CARDS_DEAL_TOOL, "DealTool", 276, 228, 42, 12),
  };
  return t;
}

}  // namespace app::resources
