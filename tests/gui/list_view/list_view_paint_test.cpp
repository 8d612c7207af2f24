// Painting: the custom-draw stages in order, the colours the parent leaves, cells it draws
// itself (CDRF_SKIPDEFAULT), the selection colours and WM_PAINT into a given DC.
#include "list_view_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"

namespace list_view_test {
namespace {

// Three colours no system colour is expected to match, so each pixel read shows who painted it.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class Painting : public ListViewTest {
 protected:
  void SetUp() override {
    ListViewTest::SetUp();
    MakeList(0, 0, 240, 120);
    AddColumn("A", 80);
    AddColumn("Zero", 0);  // zero-width: still asked about
    AddColumn("B", 80);
    AddColumn("C", 80);
    AddRow("r0");
    AddRow("r1");
    RECT client;
    GetClientRect(list, &client);
    width = client.right;
    height = client.bottom;
    // The offscreen bitmap matches the list's client size and is filled green first, so any pixel
    // the list leaves alone reads back as kGreen.
    screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, width, height);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH green = CreateSolidBrush(kGreen);
    FillRect(dc, &all, green);
    DeleteObject(green);
  }
  void TearDown() override {
    // The original bitmap is selected back before the bitmap and DC are deleted, and the base
    // TearDown runs last.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    ListViewTest::TearDown();
  }
  // Answers asking for item and cell stages: column 2 red on blue text, column 3 skipped.
  void AnswerCells() {
    // The list passes the structure it will read back, so the answer writes the colours into it
    // through a const_cast.
    answer = [](const NMHDR& hdr, LRESULT* result) {
      if (hdr.code != NM_CUSTOMDRAW) return false;
      auto& draw = const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(hdr));
      switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
        // The prepaint and item stages answer CDRF_NOTIFYSUBITEMDRAW, so a stage is sent for each
        // cell.
        case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; return true;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
          if (draw.iSubItem == 2) {
            draw.clrTextBk = kRed;
            draw.clrText = kBlue;
          }
          *result = draw.iSubItem == 3 ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
          return true;
        default: return false;
      }
    };
  }
  RECT Cell(int item, int column) { return SubRect(item, column, LVIR_BOUNDS); }
  void PaintNow() {
    notices.clear();
    // A DC passed in wparam makes WM_PAINT draw into the offscreen bitmap; notices are cleared so
    // only this paint's stages are seen.
    Send(list, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  }
  HDC screen = nullptr;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  int width = 0;
  int height = 0;
};

TEST_F(Painting, StagesComeInOrderForEveryItemAndColumn) {
  AnswerCells();
  PaintNow();
  std::vector<std::tuple<DWORD, int, int>> stages;
  for (const Notice& n : Of(NM_CUSTOMDRAW)) {
    // The item field means nothing at the prepaint stage and the sub-item field means nothing at
    // item stages, so both are normalised to -1 before comparing.
    int item = n.stage == CDDS_PREPAINT ? -1 : n.item;
    int column = (n.stage & CDDS_SUBITEM) ? n.sub_item : -1;
    stages.emplace_back(n.stage, item, column);
  }
  const DWORD sub = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
  // One prepaint, then for each of the two rows one item stage and four cell stages (the
  // zero-width column included): 11 in all.
  std::vector<std::tuple<DWORD, int, int>> expected{{CDDS_PREPAINT, -1, -1}};
  for (int item = 0; item < 2; ++item) {
    expected.emplace_back(CDDS_ITEMPREPAINT, item, -1);
    for (int column = 0; column < 4; ++column) expected.emplace_back(sub, item, column);
  }
  EXPECT_EQ(stages, expected);
}

// A list that was given no font draws its cells in a font all the same, and says which:
// its header, cell editors and width fitting take the list's font to match the cells.
TEST_F(Painting, AListWithoutAFontNamesTheFontItsCellsAreDrawnIn) {
  // With no font set yet, WM_GETFONT reports 0.
  ASSERT_EQ(Send(list, WM_SETFONT, 0, FALSE), 0);
  std::vector<HGDIOBJ> fonts;
  answer = [&fonts](const NMHDR& hdr, LRESULT* result) {
    if (hdr.code != NM_CUSTOMDRAW) return false;
    const auto& draw = reinterpret_cast<const NMLVCUSTOMDRAW&>(hdr);
    if (draw.nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM))
      fonts.push_back(GetCurrentObject(draw.nmcd.hdc, OBJ_FONT));
    *result = draw.nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) ? CDRF_DODEFAULT : CDRF_NOTIFYSUBITEMDRAW;
    return true;
  };
  PaintNow();
  auto named = reinterpret_cast<HGDIOBJ>(Send(list, WM_GETFONT));
  ASSERT_NE(named, nullptr);
  ASSERT_FALSE(fonts.empty());
  for (HGDIOBJ font : fonts) EXPECT_EQ(font, named);

  // A font the caller sets is reported back unchanged; resetting to 0 before DeleteObject leaves
  // the list holding no deleted font.
  HFONT own = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Verdana");
  Send(list, WM_SETFONT, reinterpret_cast<WPARAM>(own), FALSE);
  EXPECT_EQ(reinterpret_cast<HFONT>(Send(list, WM_GETFONT)), own);
  Send(list, WM_SETFONT, 0, FALSE);
  DeleteObject(own);
}

TEST_F(Painting, CellsTakeTheParentsColoursAndSkippedCellsAreLeftAlone) {
  AnswerCells();
  PaintNow();
  RECT red = Cell(0, 2);
  RECT skipped = Cell(1, 3);
  RECT plain = SubRect(0, 0, LVIR_LABEL);  // column 0 alone (its bounds are the row)
  EXPECT_EQ(GetPixel(dc, red.left + 2, red.top + 1), kRed);
  EXPECT_EQ(GetPixel(dc, red.right - 2, red.bottom - 1), kRed);
  EXPECT_EQ(GetPixel(dc, skipped.left + 2, skipped.top + 1), kGreen);  // untouched
  // An untouched cell is filled in the window colour; three pixels in from the right edge stays
  // clear of the left-aligned text.
  EXPECT_EQ(GetPixel(dc, plain.right - 3, plain.top + 1), GetSysColor(COLOR_WINDOW));
  // The cell's text is drawn in the parent's text colour.
  SetText(0, 2, "WWWW");
  PaintNow();
  int blue = 0;
  // Every pixel of the cell is scanned, counting those in the parent's text colour.
  for (int x = red.left; x < red.right; ++x) {
    for (int y = red.top; y < red.bottom; ++y) blue += GetPixel(dc, x, y) == kBlue ? 1 : 0;
  }
  EXPECT_GT(blue, 0);
}

TEST_F(Painting, SkipDefaultAtThePaintStageDrawsNothing) {
  answer = [](const NMHDR& hdr, LRESULT* result) {
    if (hdr.code != NM_CUSTOMDRAW) return false;
    *result = CDRF_SKIPDEFAULT;
    return true;
  };
  PaintNow();
  // Only the prepaint stage is sent; because it skipped, even the area below the rows stays green.
  EXPECT_EQ(Of(NM_CUSTOMDRAW).size(), 1u);
  EXPECT_EQ(GetPixel(dc, 5, height - 2), kGreen);
  EXPECT_EQ(GetPixel(dc, Cell(0, 0).left + 5, Cell(0, 0).top + 1), kGreen);
}

TEST_F(Painting, WithoutItemNotificationsTheListPaintsEveryCellItself) {
  PaintNow();
  // Without an answer the prepaint reply is 0, so no item or cell stages follow.
  EXPECT_EQ(Of(NM_CUSTOMDRAW).size(), 1u);
  EXPECT_EQ(GetPixel(dc, Cell(1, 3).left + 2, Cell(1, 3).top + 1), GetSysColor(COLOR_WINDOW));
  // The list itself fills the area below the last row in the window colour.
  EXPECT_EQ(GetPixel(dc, 5, height - 2), GetSysColor(COLOR_WINDOW));
}

TEST_F(Painting, SelectedRowsShowTheSelectionColoursOverTheParentsColours) {
  SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) | static_cast<LONG>(LVS_SHOWSELALWAYS));
  Send(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  LVITEMA item{};
  item.state = LVIS_SELECTED;
  item.stateMask = LVIS_SELECTED;
  Send(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
  AnswerCells();
  SetFocus(parent);  // unfocused: LVS_SHOWSELALWAYS shows it in the button face
  PaintNow();
  RECT cell = Cell(0, 2);
  // The selection colour replaces the parent's red background for the selected row.
  EXPECT_EQ(GetPixel(dc, cell.left + 2, cell.top + 1), GetSysColor(COLOR_BTNFACE));
  SetFocus(list);
  PaintNow();
  EXPECT_EQ(GetPixel(dc, cell.left + 2, cell.top + 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(GetPixel(dc, Cell(1, 2).left + 2, Cell(1, 2).top + 1), kRed);  // row 1 is not selected
}

}  // namespace
}  // namespace list_view_test
