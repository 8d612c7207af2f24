/*
 * Builds the split page: the split-count radio list in its group box, four tall pocket buttons
 * with a caption under each, and the Start Split and Continue buttons along the bottom.
 */
#include "app/resources/resource.h"
#include "app/resources/template_parts.h"

namespace app::resources {

DialogTemplate SplitTemplate() {
  DialogTemplate t = PageTemplate(324, 247);
  // The pockets stand right to left: pocket 4 sits at x 24 and pocket 1 at x 204, 60 units apart.
  // Each caption shares its button's x and width and begins at y 156, where the 60-unit-high
  // button ends.
  t.items = {
      GroupBox(IDC_STATIC, "Split count", 25, 12, 120, 48),
      RadioList(IDC_SPLIT_COUNT, 30, 24, 108, 30),
      PushButton(IDC_SPLIT_POCKET_4, "", 24, 96, 48, 60),
      PushButton(IDC_SPLIT_POCKET_3, "", 84, 96, 48, 60),
      PushButton(IDC_SPLIT_POCKET_2, "", 144, 96, 48, 60),
      PushButton(IDC_SPLIT_POCKET_1, "", 204, 96, 48, 60),
      Label(IDC_STATIC, "STOP CARD", 24, 156, 48, 12, SS_CENTER),
      Label(IDC_STATIC, "DECK 1", 84, 156, 48, 12, SS_CENTER),
      Label(IDC_STATIC, "DECK 2", 144, 156, 48, 12, SS_CENTER),
      Label(IDC_STATIC, "COPIES", 204, 156, 48, 12, SS_CENTER),
      PushButton(IDC_SPLIT_START, "Start Split", 25, 198, 120, 36),
      PushButton(IDC_SPLIT_CONTINUE, "Continue", 174, 198, 120, 36),
  };
  return t;
}

}  // namespace app::resources
