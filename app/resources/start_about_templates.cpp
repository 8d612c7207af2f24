/*
 * Builds two page templates. The start page is 177 x 134, smaller than the other pages, and lists
 * three steps above a taller hint label. The about page is 324 x 247, with its description in the
 * upper half and two read-only version fields near the bottom.
 */
#include "app/resources/resource.h"
#include "app/resources/template_parts.h"

namespace app::resources {

DialogTemplate StartTemplate() {
  DialogTemplate t = PageTemplate(177, 134);
  t.items = {
      Label(IDC_STATIC, "1. SET PARAMETERS", 17, 11, 97, 8),
      Label(IDC_STATIC, "2. CHOOSE CARD DISTRIBUTION FILE", 17, 23, 139, 8),
      Label(IDC_STATIC, "3. DEAL THE CARDS", 17, 35, 97, 8),
      Label(IDC_START_HINT, "Static", 17, 54, 132, 72),
  };
  // The transparent extended style goes only on the hint label, which is the last item.
  t.items.back().ex_style = WS_EX_TRANSPARENT;
  return t;
}

// The upper half says what the program is; the lower half holds the two version fields.
DialogTemplate AboutTemplate() {
  // The description lines start at x 18 and are 288 wide. The version captions at y 192 and 210
  // have their fields beside them at x 132.
  DialogTemplate t = PageTemplate(324, 247);
  t.items = {
      Label(IDC_STATIC, "Card Dealer", 18, 18, 288, 12),
      Label(IDC_STATIC, "The controller program of the card-dealing machine", 18, 42, 288, 12),
      Label(IDC_STATIC, "for duplicate bridge.", 18, 60, 288, 12),
      Label(IDC_STATIC, "It deals the boards of a deal file, splits decks and", 18, 84, 288, 12),
      Label(IDC_STATIC, "shows the machine's counters and versions.", 18, 102, 288, 12),
      Label(IDC_STATIC, "Machine firmware version", 18, 192, 90, 12),
      ReadOnlyField(IDC_ABOUT_FIRMWARE_VERSION, 132, 192, 144, 12),
      Label(IDC_STATIC, "Program version", 18, 210, 90, 12),
      ReadOnlyField(IDC_ABOUT_PROGRAM_VERSION, 132, 210, 150, 12),
  };
  return t;
}

}  // namespace app::resources
