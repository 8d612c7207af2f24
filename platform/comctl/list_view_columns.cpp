// The list's columns: all kept by the header child and reached only through its HDM_*
// messages, so a header subclass sees (and may change) every step. Widths and order are
// read back from the header each time they are needed.
#include <algorithm>
#include <string>

#include "platform/comctl/header_control.h"
#include "platform/comctl/image_list.h"
#include "platform/comctl/list_view_state.h"
#include "platform/gdi/gdi.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Size of the buffer the header title is read into when a column is fitted to its title.
constexpr int kMaxTitle = 260;

// Always a horizontal child; it gets sort buttons unless LVS_NOSORTHEADER, is visible unless
// LVS_NOCOLUMNHEADER, and allows drag-and-drop only with LVS_EX_HEADERDRAGDROP.
DWORD HeaderStyleFor(DWORD list_style, DWORD ex_style) {
  DWORD style = WS_CHILD | HDS_HORZ;
  if (!(list_style & LVS_NOSORTHEADER)) style |= HDS_BUTTONS;
  if (!(list_style & LVS_NOCOLUMNHEADER)) style |= WS_VISIBLE;
  if (ex_style & LVS_EX_HEADERDRAGDROP) style |= HDS_DRAGDROP;
  return style;
}

// The header item for a column description; `title` keeps the text alive.
HDITEMA HeaderItemOf(const LVCOLUMNA& info) {
  HDITEMA item{};
  if (info.mask & LVCF_WIDTH) {
    item.mask |= HDI_WIDTH;
    item.cxy = std::max(info.cx, 0);
  }
  if (info.mask & LVCF_TEXT) {
    item.mask |= HDI_TEXT | HDI_FORMAT;
    // The text pointer is borrowed from the caller; HDI_FORMAT comes along so HDF_STRING reaches
    // the header.
    item.pszText = info.pszText;
    item.fmt |= HDF_STRING;
  }
  if (info.mask & LVCF_FMT) {
    item.mask |= HDI_FORMAT;
    // Only the justification, image and bitmap-on-right bits pass, ORed with HDF_STRING when text
    // is also set.
    item.fmt |= info.fmt & (LVCFMT_JUSTIFYMASK | LVCFMT_IMAGE | LVCFMT_BITMAP_ON_RIGHT);
  }
  if (info.mask & LVCF_IMAGE) {
    item.mask |= HDI_IMAGE;
    item.iImage = info.iImage;
  }
  if (info.mask & LVCF_ORDER) {
    item.mask |= HDI_ORDER;
    item.iOrder = info.iOrder;
  }
  return item;
}

bool HeaderItem(const ListViewState& state, int column, HDITEMA* item) {
  // Fails with no header, a negative column or a header that rejects the index; item->mask chooses
  // which fields are read.
  return state.header && column >= 0 && SendMessageA(state.header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(item));
}

void ColumnsChanged(HWND hwnd, ListViewState& state) {
  UpdateScrollBars(hwnd, state);
  InvalidateRect(hwnd, nullptr, TRUE);
}

int LastShownColumn(const ListViewState& state) {
  std::vector<int> order = ColumnOrder(state);
  // The rightmost column on screen is the last entry of the display order, or -1 when there are no
  // columns.
  return order.empty() ? -1 : order.back();
}

}  // namespace

void CreateHeader(HWND hwnd, ListViewState& state) {
  DWORD style = HeaderStyleFor(StyleOf(hwnd), state.ex_style);
  // Made at zero size and placed by LayoutHeader; while it is null, column operations fail.
  state.header = CreateWindowExA(0, WC_HEADERA, "", style, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
  if (!state.header) return;
  // Only a font that is already set is passed on, without a redraw.
  if (state.font) SendMessageA(state.header, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
  LayoutHeader(hwnd, state);
}

void SyncHeaderStyle(HWND hwnd, ListViewState& state, DWORD old_style, DWORD new_style) {
  (void)hwnd;
  if (!state.header || !IsWindow(state.header)) return;
  DWORD style = static_cast<DWORD>(GetWindowLongA(state.header, GWL_STYLE));
  DWORD wanted = style;
  // Only HDS_BUTTONS follows the list style, and only when LVS_NOSORTHEADER toggled; the other
  // header bits are left as found.
  if ((old_style ^ new_style) & LVS_NOSORTHEADER) {
    wanted = (new_style & LVS_NOSORTHEADER) ? (wanted & ~HDS_BUTTONS) : (wanted | HDS_BUTTONS);
  }
  if (wanted != style) SetWindowLongA(state.header, GWL_STYLE, static_cast<LONG>(wanted));
  // Shown only in report view without LVS_NOCOLUMNHEADER; SW_SHOWNA shows it without activating
  // it.
  bool shown = !(new_style & LVS_NOCOLUMNHEADER) && (new_style & LVS_TYPEMASK) == LVS_REPORT;
  ShowWindow(state.header, shown ? SW_SHOWNA : SW_HIDE);
}

int ColumnCount(const ListViewState& state) {
  if (!state.header) return 0;
  return std::max(static_cast<int>(SendMessageA(state.header, HDM_GETITEMCOUNT, 0, 0)), 0);
}

std::vector<int> ColumnOrder(const ListViewState& state) {
  int count = ColumnCount(state);
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
  if (count == 0) return order;
  std::vector<int> asked(order.size(), -1);
  // Slots the header leaves unwritten stay -1 and fail the check: {2, 0, 1} is used, while {0, 0,
  // 1} falls back to {0, 1, 2}.
  if (SendMessageA(state.header, HDM_GETORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(asked.data()))) {
    // Used only when it really is a permutation, so geometry never indexes past the columns.
    std::vector<int> sorted = asked;
    std::sort(sorted.begin(), sorted.end());
    if (sorted == order) return asked;
  }
  return order;
}

int ColumnWidth(const ListViewState& state, int column) {
  HDITEMA item{};
  item.mask = HDI_WIDTH;
  return HeaderItem(state, column, &item) ? std::max(item.cxy, 0) : 0;
}

int ColumnFormat(const ListViewState& state, int column) {
  HDITEMA item{};
  item.mask = HDI_FORMAT;
  return HeaderItem(state, column, &item) ? (item.fmt & LVCFMT_JUSTIFYMASK) : LVCFMT_LEFT;
}

LRESULT InsertColumn(HWND hwnd, ListViewState& state, int column, const LVCOLUMNA* info) {
  if (!info || column < 0 || !state.header) return -1;
  HDITEMA item = HeaderItemOf(*info);
  if (!(item.mask & HDI_WIDTH)) {
    item.mask |= HDI_WIDTH;  // a column always has a defined width
    item.cxy = 0;
  }
  // A position past the end appends: with 3 columns, position 10 inserts at 3.
  column = std::min(column, ColumnCount(state));
  int index = static_cast<int>(SendMessageA(state.header, HDM_INSERTITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item)));
  if (index < 0) return -1;
  // The item store follows the index the header reports, not the one asked for.
  state.items.InsertColumn(index);
  ColumnsChanged(hwnd, state);
  return index;
}

LRESULT DeleteColumn(HWND hwnd, ListViewState& state, int column) {
  if (!state.header || column < 0 || column >= ColumnCount(state)) return FALSE;
  // The items change only after the header agrees to the deletion.
  if (!SendMessageA(state.header, HDM_DELETEITEM, static_cast<WPARAM>(column), 0)) return FALSE;
  state.items.DeleteColumn(column);
  ColumnsChanged(hwnd, state);
  return TRUE;
}

LRESULT GetColumn(const ListViewState& state, int column, LVCOLUMNA* info) {
  if (!info) return FALSE;
  HDITEMA item{};
  if (info->mask & LVCF_WIDTH) item.mask |= HDI_WIDTH;
  if (info->mask & LVCF_FMT) item.mask |= HDI_FORMAT;
  if (info->mask & LVCF_IMAGE) item.mask |= HDI_IMAGE;
  if (info->mask & LVCF_ORDER) item.mask |= HDI_ORDER;
  // The header copies the title straight into the caller's buffer; without a buffer of positive
  // size the text is skipped and the call can still succeed.
  if ((info->mask & LVCF_TEXT) && info->pszText && info->cchTextMax > 0) {
    item.mask |= HDI_TEXT;
    item.pszText = info->pszText;
    item.cchTextMax = info->cchTextMax;
  }
  if (!HeaderItem(state, column, &item)) return FALSE;
  if (info->mask & LVCF_WIDTH) info->cx = item.cxy;
  if (info->mask & LVCF_FMT) info->fmt = item.fmt & (LVCFMT_JUSTIFYMASK | LVCFMT_IMAGE | LVCFMT_BITMAP_ON_RIGHT);
  if (info->mask & LVCF_IMAGE) info->iImage = item.iImage;
  if (info->mask & LVCF_ORDER) info->iOrder = item.iOrder;
  if (info->mask & LVCF_SUBITEM) info->iSubItem = column;
  return TRUE;
}

LRESULT SetColumn(HWND hwnd, ListViewState& state, int column, const LVCOLUMNA* info) {
  if (!info || !state.header || column < 0 || column >= ColumnCount(state)) return FALSE;
  HDITEMA item = HeaderItemOf(*info);
  // Text alone makes HeaderItemOf send HDI_FORMAT with just HDF_STRING, which would reset the
  // alignment, so the old format is merged in.
  if ((info->mask & LVCF_TEXT) && !(info->mask & LVCF_FMT)) {
    // Keep the column's alignment when only the text changes.
    HDITEMA old{};
    old.mask = HDI_FORMAT;
    if (HeaderItem(state, column, &old)) item.fmt |= old.fmt;
  }
  // A mask with nothing the header uses, such as LVCF_SUBITEM alone, succeeds without a message or
  // a repaint.
  if (!item.mask) return TRUE;
  if (!SendMessageA(state.header, HDM_SETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item))) return FALSE;
  ColumnsChanged(hwnd, state);
  return TRUE;
}

// Gives the single-line width in the control font, without padding; a null text or a failed GetDC
// gives 0.
int TextWidth(HWND hwnd, const ListViewState& state, const char* text) {
  if (!text) return 0;
  HDC dc = GetDC(hwnd);
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc, ControlFont(state.font));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::char_traits<char>::length(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size.cx;
}

// Takes the widest cell text plus kListTextPad on each side, plus the small icon width for a shown
// sub-item image; column 0 adds the check-box cell and the small icon. A 40-pixel text in column 0
// with check boxes and 16-pixel icons gives 40 + 12 + 16 + 16 = 84.
int ContentWidth(HWND hwnd, const ListViewState& state, int column) {
  int icon_cx = 0, icon_cy = 0;
  if (state.images[LVSIL_SMALL]) ImageList_GetIconSize(state.images[LVSIL_SMALL], &icon_cx, &icon_cy);
  int widest = 0;
  for (int i = 0; i < state.items.Count(); ++i) {
    int width = TextWidth(hwnd, state, state.items.Text(i, column).c_str()) + 2 * kListTextPad;
    if (column > 0 && (state.ex_style & LVS_EX_SUBITEMIMAGES) && state.items.Image(i, column) >= 0) width += icon_cx;
    widest = std::max(widest, width);
  }
  if (column == 0) {
    if (state.ex_style & LVS_EX_CHECKBOXES) widest += kListStateIconWidth;
    widest += icon_cx;
  }
  return widest;
}

LRESULT SetColumnWidth(HWND hwnd, ListViewState& state, int column, int width) {
  if (!state.header || column < 0 || column >= ColumnCount(state)) return FALSE;
  // Other negative widths are not autosized but stored as 0 below.
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
    int content = ContentWidth(hwnd, state, column);
    if (width == LVSCW_AUTOSIZE_USEHEADER) {
      char title[kMaxTitle] = {};
      HDITEMA item{};
      item.mask = HDI_TEXT;
      item.pszText = title;
      item.cchTextMax = kMaxTitle;
      // The title is measured in the list's font plus kListHeaderTextPad, and a title that cannot
      // be read counts as 0; the wider of the title and the cells wins.
      int header = HeaderItem(state, column, &item) ? TextWidth(hwnd, state, title) + kListHeaderTextPad : 0;
      width = std::max(header, content);
      if (column == LastShownColumn(state)) {
        // The rightmost column takes up what is left of the client width.
        RECT client;
        GetClientRect(hwnd, &client);
        // The other columns take the total less this column's current width: a client right edge
        // of 500 and 300 pixels of other columns make it at least 200.
        int others = TotalWidth(state) - ColumnWidth(state, column);
        width = std::max(width, static_cast<int>(client.right) - others);
      }
    } else {
      width = content;
    }
  }
  HDITEMA item{};
  item.mask = HDI_WIDTH;
  item.cxy = std::max(width, 0);
  if (!SendMessageA(state.header, HDM_SETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item))) return FALSE;
  ColumnsChanged(hwnd, state);
  return TRUE;
}

// The A and W forms are handled alike, as only iItem is read; every code is answered with 0.
LRESULT HeaderNotify(HWND hwnd, ListViewState& state, NMHDR* hdr) {
  auto* header = reinterpret_cast<NMHEADERA*>(hdr);
  switch (hdr->code) {
    case HDN_ITEMCLICKA:
    case HDN_ITEMCLICKW: {
      NMLISTVIEW click{};
      click.iItem = -1;
      click.iSubItem = header->iItem;
      NotifyParent(hwnd, click.hdr, LVN_COLUMNCLICK);
      return 0;
    }
    case HDN_DIVIDERDBLCLICKA:
    // A divider double-click fits the column to its cells only, not to its title.
    case HDN_DIVIDERDBLCLICKW: SetColumnWidth(hwnd, state, header->iItem, LVSCW_AUTOSIZE); return 0;
    case HDN_ITEMCHANGEDA:
    case HDN_ITEMCHANGEDW:
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW:
    case HDN_ENDDRAG: ColumnsChanged(hwnd, state); return 0;
    default: return 0;
  }
}

}  // namespace platform::user
