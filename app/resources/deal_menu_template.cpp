#include "app/resources/resource.h"
#include "app/resources/template_parts.h"

namespace app::resources {

namespace {

// One column of the just-dealt grid: its header and the four suit rows under it. A row
// reaches to the next column (or the group's edge), wide enough for a suit of 13 cards.
void AddGridColumn(DialogTemplate& t, int header_id, int first_row_id, short x, short header_cx, short row_cx) {
  t.items.push_back(Label(header_id, "", x, 196, header_cx, 8));
  constexpr short kRowY[] = {207, 219, 231, 243};
  for (int row = 0; row < 4; ++row) t.items.push_back(Label(first_row_id + row, "", x, kRowY[row], row_cx, 8));
}

}  // namespace

// Tall enough for the "Just dealt" group box, which reaches 258 units down.
DialogTemplate DealMenuTemplate() {
  DialogTemplate t = PageTemplate(324, 260);
  t.items = {
      // A long path gives way in its middle: the file's own name always shows.
      Label(IDC_DEAL_FILE_NAME, "", 12, 0, 306, 8, SS_LEFT | SS_PATHELLIPSIS | SS_NOPREFIX),
      Label(IDC_DEAL_INFORMATION, "", 12, 18, 210, 8),
      Placeholder(IDC_DEAL_VIEWER_PLACEHOLDER, 6, 24, 216, 156),
      Label(IDC_STATIC, "Set total # of copies :", 228, 12, 90, 8),
      EditField(IDC_DEAL_COPIES, 228, 24, 42, 12),
      ReadOnlyField(IDC_DEAL_SUMMARY, 228, 36, 90, 72),
      // One line each: the page picks a size that fits rather than wrapping the numbers away.
      // Each ends where the next begins, the last where Reset begins.
      Label(IDC_DEAL_LARGE_1, "", 228, 120, 96, 24, SS_LEFTNOWORDWRAP),
      Label(IDC_DEAL_LARGE_2, "", 228, 144, 96, 24, SS_LEFTNOWORDWRAP),
      Label(IDC_DEAL_LARGE_3, "", 228, 168, 96, 24, SS_LEFTNOWORDWRAP),
      PushButton(IDC_DEAL_RESET, "Reset", 228, 192, 84, 30),
      PushButton(IDC_DEAL_START, "Start", 228, 228, 84, 30),
      GroupBox(IDC_STATIC, "Just dealt", 0, 187, 222, 71),
  };
  // The summary holds several lines and may outgrow its box.
  DialogItem& summary = t.items[5];
  summary.style = (summary.style & ~static_cast<DWORD>(ES_AUTOHSCROLL)) | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
  AddGridColumn(t, IDC_DEAL_HEADER_1, IDC_DEAL_GRID_1_FIRST, 8, 50, 52);
  AddGridColumn(t, IDC_DEAL_HEADER_2, IDC_DEAL_GRID_2_FIRST, 60, 50, 54);
  AddGridColumn(t, IDC_DEAL_HEADER_3, IDC_DEAL_GRID_3_FIRST, 114, 50, 54);
  AddGridColumn(t, IDC_DEAL_HEADER_4, IDC_DEAL_GRID_4_FIRST, 168, 42, 52);
  return t;
}

}  // namespace app::resources
