#include <utility>

#include "app/resources/resource.h"
#include "app/resources/template_parts.h"

namespace app::resources {

namespace {

// The four suit lines of one hand, 12 units apart from the top down.
void AddHand(DialogTemplate& t, int first_id, short x, short y, short cx) {
  for (int suit = 0; suit < 4; ++suit)
    t.items.push_back(Label(first_id + suit, "", x, static_cast<short>(y + 12 * suit), cx, 8));
}

}  // namespace

DialogTemplate DealViewerTemplate() {
  DialogTemplate t = PageTemplate(204, 165);
  // Each line wide enough for a suit of 13 cards; West ends short of the centre box and
  // North's last line where the box begins.
  AddHand(t, IDC_VIEWER_NORTH_FIRST, 82, 2, 54);
  AddHand(t, IDC_VIEWER_EAST_FIRST, 138, 52, 54);
  AddHand(t, IDC_VIEWER_SOUTH_FIRST, 82, 106, 54);
  AddHand(t, IDC_VIEWER_WEST_FIRST, 0, 52, 54);
  t.items.push_back(GroupBox(IDC_STATIC, "", 58, 46, 66, 60));
  // One line each: the viewer picks a size that fits rather than wrapping a number away.
  // As high as a line of the dialog's font, so the full size fills the label and a
  // smaller one is centred on the same middle; 12 units apart, none reaches the next.
  const std::pair<int, short> centre[] = {
      {IDC_VIEWER_TITLE, 53}, {IDC_VIEWER_TEXT_1, 64}, {IDC_VIEWER_TEXT_2, 76}, {IDC_VIEWER_TEXT_3, 88}};
  for (const auto& [id, y] : centre) t.items.push_back(Label(id, "", 64, y, 54, 8, SS_LEFTNOWORDWRAP));
  // Steps through the deals left and right; it has no buddy.
  DialogItem spin;
  spin.class_name = "msctls_updown32";
  spin.id = IDC_VIEWER_SPIN;
  spin.style = UDS_HORZ | UDS_ARROWKEYS | WS_VISIBLE;
  spin.x = 6;
  spin.y = 136;
  spin.cx = 40;
  spin.cy = 14;
  t.items.push_back(spin);
  return t;
}

}  // namespace app::resources
