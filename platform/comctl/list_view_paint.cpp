// Painting with the custom-draw protocol: NM_CUSTOMDRAW to the parent before the paint,
// before each visible item and (when asked) before each cell, every column included, even
// zero-width ones. A cell the parent answers CDRF_SKIPDEFAULT for is left alone; any other
// cell is drawn here with the colours the parent left in the structure, except that a
// selected row shows the selection colours.
#include <algorithm>

#include "platform/comctl/image_list.h"
#include "platform/comctl/list_view_state.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"

namespace platform::user {
namespace {

// One paint pass into dc. The struct is built with an empty client rect, and Run fills it from
// GetClientRect before anything uses it.
struct Painter {
  HWND hwnd;
  ListViewState& state;
  HDC dc;
  RECT client;

  // CLR_DEFAULT and CLR_NONE both fall back. For example, a parent that leaves clrTextBk as
  // CLR_NONE gets the cell filled with state.bk, or with whatever fallback the caller passes.
  COLORREF Resolve(COLORREF colour, COLORREF fallback) const {
    return (colour == CLR_DEFAULT || colour == CLR_NONE) ? fallback : colour;
  }

  // A new brush is made for each fill and deleted at once, and it is never selected into dc.
  void Fill(const RECT& rect, COLORREF colour) const {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
  }

  // Whether a selected cell shows the selection colours, and which.
  bool Highlight(int item, int column, COLORREF* text, COLORREF* back) const {
    // Unselected rows never highlight. Without LVS_EX_FULLROWSELECT only column 0 of a selected
    // row does.
    if (!(state.items.At(item).state & LVIS_SELECTED)) return false;
    if (column != 0 && !(state.ex_style & LVS_EX_FULLROWSELECT)) return false;
    if (state.has_focus) {
      *text = GetSysColor(COLOR_HIGHLIGHTTEXT);
      *back = GetSysColor(COLOR_HIGHLIGHT);
      return true;
    }
    // Without the focus, a selection shows only under LVS_SHOWSELALWAYS, and then in window text
    // on button face instead of the highlight colours.
    if (!(StyleOf(hwnd) & LVS_SHOWSELALWAYS)) return false;
    *text = GetSysColor(COLOR_WINDOWTEXT);
    *back = GetSysColor(COLOR_BTNFACE);
    return true;
  }

  // Column 0's rectangle from SubItemRect keeps its top and bottom, but its left and right are
  // replaced by the column's span when ColumnSpan knows the column.
  RECT CellRect(int item, int column) const {
    RECT cell{};
    int left = 0, right = 0;
    SubItemRect(state, item, column, LVIR_BOUNDS, &cell);
    if (column == 0 && ColumnSpan(state, 0, &left, &right)) {
      cell.left = left;
      cell.right = right;
    }
    return cell;
  }

  void DrawCheck(int item) const {
    // The state-image index sits in bits 12 and up of the item state. Index 0 draws nothing, and
    // index n draws image n-1 of the state image list.
    UINT image = (state.items.At(item).state & LVIS_STATEIMAGEMASK) >> 12;
    if (!image) return;
    RECT cell = StateIconRect(state, item);
    if (state.images[LVSIL_STATE]) {
      ImageList_Draw(state.images[LVSIL_STATE], static_cast<int>(image) - 1, dc, cell.left, cell.top, ILD_TRANSPARENT);
      return;
    }
    // Without a state image list, a frame check box is drawn, checked only for index 2 and centred
    // in the state-icon cell. For example, an icon width of 16 and a box of 13 put it 1 pixel in
    // (integer division).
    int x = cell.left + (kListStateIconWidth - kListCheckBoxSize) / 2;
    int y = cell.top + (cell.bottom - cell.top - kListCheckBoxSize) / 2;
    RECT box{x, y, x + kListCheckBoxSize, y + kListCheckBoxSize};
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (image == 2 ? DFCS_CHECKED : 0));
  }

  void DrawCell(int item, int column, COLORREF text, COLORREF back) const {
    RECT cell = CellRect(item, column);
    // An empty or inverted cell returns before any drawing, so zero-width columns are notified in
    // PaintItem but never drawn.
    if (cell.right <= cell.left) return;
    // SaveDC and RestoreDC undo the clip, background mode and text colour set below, so one cell's
    // clip does not narrow the next cell.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, cell.left, cell.top, cell.right, cell.bottom);
    RECT label = cell;
    // For column 0 the label is the part right of the check box and icon; other columns use the
    // whole cell as their label.
    if (column == 0) SubItemRect(state, item, 0, LVIR_LABEL, &label);
    COLORREF high_text = 0, high_back = 0;
    bool high = Highlight(item, column, &high_text, &high_back);
    // Column 0's check box and icon stand on the plain background; the highlight covers
    // the label (or, with full-row selection, the whole row).
    if (column == 0) {
      // This is the strip from the cell's left edge to the label, holding the check box and icon.
      RECT icons{cell.left, cell.top, label.left, cell.bottom};
      bool full = high && (state.ex_style & LVS_EX_FULLROWSELECT);
      Fill(icons, full ? high_back : Resolve(back, state.bk));
      if (state.ex_style & LVS_EX_CHECKBOXES) DrawCheck(item);
    }
    Fill(label, high ? high_back : Resolve(back, state.bk));
    int image = state.items.Image(item, column);
    HIMAGELIST small = state.images[LVSIL_SMALL];
    int text_left = label.left;
    // An image needs the small image list and an index of 0 or more. Column 0 draws it in its own
    // LVIR_ICON rectangle; other columns need LVS_EX_SUBITEMIMAGES and push their text right by
    // the icon width.
    if (small && image >= 0) {
      int cx = 0, cy = 0;
      ImageList_GetIconSize(small, &cx, &cy);
      if (column == 0) {
        RECT icon{};
        SubItemRect(state, item, 0, LVIR_ICON, &icon);
        // Vertical centring: an icon rectangle 20 high with cy 16 draws 2 pixels below its top.
        ImageList_Draw(small, image, dc, icon.left, icon.top + (icon.bottom - icon.top - cy) / 2, ILD_TRANSPARENT);
      } else if (state.ex_style & LVS_EX_SUBITEMIMAGES) {
        ImageList_Draw(small, image, dc, label.left, label.top + (label.bottom - label.top - cy) / 2, ILD_TRANSPARENT);
        text_left += cx;
      }
    }
    const std::string& words = state.items.Text(item, column);
    if (!words.empty()) {
      // Padding is kept on both sides; DT_END_ELLIPSIS cuts text that does not fit.
      RECT area{text_left + kListTextPad, label.top, label.right - kListTextPad, label.bottom};
      UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
      // Column 0 is always left-aligned. Any other format value than right or centre also draws
      // left.
      int align = column == 0 ? LVCFMT_LEFT : ColumnFormat(state, column);
      if (align == LVCFMT_RIGHT) format |= DT_RIGHT;
      else if (align == LVCFMT_CENTER) format |= DT_CENTER;
      // Transparent mode keeps the fill made above under the text.
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, high ? high_text : Resolve(text, state.text));
      DrawTextA(dc, words.c_str(), static_cast<int>(words.size()), &area, format);
    }
    RestoreDC(dc, saved);
  }

  // The answer is the parent's return value. PaintItem reads the colours the parent left in the
  // structure after this returns.
  LRESULT Notify(NMLVCUSTOMDRAW& draw) const { return NotifyParent(hwnd, draw.nmcd.hdr, NM_CUSTOMDRAW); }

  // The colours start as the list's text and text_bk, so a parent that changes nothing draws with
  // those. The item fields stay zero for the paint stages.
  NMLVCUSTOMDRAW Stage(DWORD stage, const RECT& rect) const {
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.dwDrawStage = stage;
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = rect;
    draw.clrText = state.text;
    draw.clrTextBk = state.text_bk;
    return draw;
  }

  // One item: its own stage, then the cells (each asked when the item stage said so).
  void PaintItem(int item, LRESULT paint_answer) const {
    RECT row{};
    ItemRect(state, item, LVIR_BOUNDS, &row);
    // Without CDRF_NOTIFYITEMDRAW in the prepaint answer, the item is drawn as if the parent had
    // answered CDRF_DODEFAULT.
    LRESULT item_answer = CDRF_DODEFAULT;
    NMLVCUSTOMDRAW item_draw = Stage(CDDS_ITEMPREPAINT, row);
    const ListViewItem& entry = state.items.At(item);
    // The identity is kept because the parent may insert, delete or sort items while it is
    // notified.
    std::uint64_t id = entry.id;
    item_draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item);
    item_draw.nmcd.lItemlParam = entry.param;
    item_draw.nmcd.uItemState = ((entry.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                                ((entry.state & LVIS_FOCUSED) && state.has_focus ? CDIS_FOCUS : 0);
    if (paint_answer & CDRF_NOTIFYITEMDRAW) {
      item_answer = Notify(item_draw);
      // After each notification the window may be gone, or this index may hold another item. The
      // id check then stops drawing a different row into this row's rectangle, and the post-paint
      // stage is skipped.
      if (!IsWindow(hwnd) || !state.items.Valid(item) || state.items.At(item).id != id) return;
    }
    if (item_answer & CDRF_SKIPDEFAULT) return;
    // Columns go in display order, and zero-width ones are included, so each gets its own subitem
    // notification.
    for (int column : ColumnOrder(state)) {
      COLORREF text = item_draw.clrText, back = item_draw.clrTextBk;
      if (item_answer & CDRF_NOTIFYSUBITEMDRAW) {
        // The cell stage starts from the item structure, so colours the parent set at the item
        // stage carry over to each cell.
        NMLVCUSTOMDRAW cell_draw = item_draw;
        cell_draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
        cell_draw.nmcd.rc = CellRect(item, column);
        cell_draw.iSubItem = column;
        LRESULT answer = Notify(cell_draw);
        if (!IsWindow(hwnd) || !state.items.Valid(item) || state.items.At(item).id != id) return;
        // A skipped cell is left alone, and the loop goes on with the next column.
        if (answer & CDRF_SKIPDEFAULT) continue;
        text = cell_draw.clrText;
        back = cell_draw.clrTextBk;
      }
      DrawCell(item, column, text, back);
    }
    // The post-paint notice is sent only when the item stage asked for it, and never for an item
    // skipped or abandoned above.
    if (item_answer & CDRF_NOTIFYPOSTPAINT) {
      item_draw.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
      Notify(item_draw);
    }
  }

  // A horizontal line goes on the last pixel of each row: with top 20 and height 17, the row at
  // state.top gets y = 36. A vertical line goes one pixel left of each column's right edge. Both
  // move with scroll_x.
  void GridLines(int first, int last) const {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, pen);
    int top = ListTop(state);
    int height = RowHeight(state);
    int right = TotalWidth(state) - state.scroll_x;
    for (int i = first; i <= last; ++i) {
      int y = top + (i - state.top + 1) * height - 1;
      MoveToEx(dc, -state.scroll_x, y, nullptr);
      LineTo(dc, right, y);
    }
    int bottom = top + (last - state.top + 1) * height;
    for (int column : ColumnOrder(state)) {
      int left = 0, edge = 0;
      ColumnSpan(state, column, &left, &edge);
      MoveToEx(dc, edge - 1, top, nullptr);
      LineTo(dc, edge - 1, bottom);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }

  // A focus rectangle is drawn only with the keyboard focus and a focused item. It covers the
  // whole row under full-row selection, otherwise only column 0's label.
  void FocusRectangle() const {
    int item = FocusedItem(state);
    if (!state.has_focus || item < 0) return;
    RECT rect{};
    if (state.ex_style & LVS_EX_FULLROWSELECT) ItemRect(state, item, LVIR_BOUNDS, &rect);
    else SubItemRect(state, item, 0, LVIR_LABEL, &rect);
    if (rect.right > rect.left) DrawFocusRect(dc, &rect);
  }

  void Run() {
    GetClientRect(hwnd, &client);
    HGDIOBJ old_font = SelectObject(dc, ControlFont(state.font));
    NMLVCUSTOMDRAW paint = Stage(CDDS_PREPAINT, client);
    LRESULT answer = Notify(paint);
    // The parent may destroy the window while it answers the prepaint stage.
    if (!IsWindow(hwnd)) return;
    if (!(answer & CDRF_SKIPDEFAULT)) {
      int first = state.top;
      // RowsPerPage counts whole rows, so adding it to top takes in one partly shown row: with top
      // 5, 10 whole rows and 100 items, rows 5 to 15 are painted. With no items, last is -1 and
      // the max keeps rows_bottom at top.
      int last = std::min(state.items.Count() - 1, state.top + RowsPerPage(hwnd, state));
      int top = ListTop(state);
      int rows_bottom = top + std::max(last - first + 1, 0) * RowHeight(state);
      int right = TotalWidth(state) - state.scroll_x;
      // What no row covers: below the last row and right of the last column.
      Fill(RECT{client.left, rows_bottom, client.right, client.bottom}, state.bk);
      Fill(RECT{right, top, client.right, rows_bottom}, state.bk);
      // Each index is checked again, because the parent may delete items during an item
      // notification.
      for (int item = first; item <= last && state.items.Valid(item); ++item) {
        PaintItem(item, answer);
        if (!IsWindow(hwnd)) return;
      }
      // Recomputed because the item count may have shrunk while the parent was notified.
      last = std::min(last, state.items.Count() - 1);
      if ((state.ex_style & LVS_EX_GRIDLINES) && last >= first) GridLines(first, last);
      FocusRectangle();
      if (answer & CDRF_NOTIFYPOSTPAINT) {
        NMLVCUSTOMDRAW post = Stage(CDDS_POSTPAINT, client);
        Notify(post);
      }
    }
    // The font is put back on the normal path, including when the parent answered
    // CDRF_SKIPDEFAULT.
    SelectObject(dc, old_font);
  }
};

}  // namespace

// A given DC is painted as it is, with no BeginPaint. Otherwise BeginPaint and EndPaint stay
// paired, even when no DC comes back.
void PaintListView(HWND hwnd, ListViewState& state, HDC given) {
  if (given) {
    Painter{hwnd, state, given, {}}.Run();
    return;
  }
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) Painter{hwnd, state, dc, {}}.Run();
  EndPaint(hwnd, &ps);
}

// Fills the whole client area with the list background; a null DC does nothing.
void EraseListView(HWND hwnd, const ListViewState& state, HDC dc) {
  if (!dc) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  HBRUSH brush = CreateSolidBrush(state.bk);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
}

}  // namespace platform::user
