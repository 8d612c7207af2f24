// The header's default look: the button face, each item as a raised button (sunken while
// pressed or dragged), its image and bitmap at the left (at the right with
// HDF_BITMAP_ON_RIGHT) and its text in what remains with the item's alignment and an end
// ellipsis. Owner-drawn items (HDF_OWNERDRAW) go to the parent as WM_DRAWITEM. Texts are
// drawn whenever an item has one, with or without HDF_STRING.
#include <algorithm>

#include "platform/comctl/header_control_state.h"
#include "platform/comctl/image_list.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_rect.h"
#include "platform/user/api_windows.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

constexpr int kContentInset = 6;  // left and right of an item's content, and between parts

bool Pressed(HWND hwnd, const HeaderState& state, int index) {
  if (state.item != index) return false;
  if (state.mouse == HeaderMouse::Drag) return true;
  return state.mouse == HeaderMouse::Press && state.over && (GetWindowLongA(hwnd, GWL_STYLE) & HDS_BUTTONS);
}

void OwnerDraw(HWND hwnd, HDC dc, const HeaderEntry& item, int index, const RECT& rect, bool pressed) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_HEADER;
  draw.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  draw.itemID = static_cast<UINT>(index);
  draw.itemAction = ODA_DRAWENTIRE;
  draw.itemState = pressed ? ODS_SELECTED : 0;
  draw.hwndItem = hwnd;
  draw.hDC = dc;
  draw.rcItem = rect;
  draw.itemData = static_cast<ULONG_PTR>(item.lparam);
  SendMessageA(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
}

// Takes `width` pixels off the content's left or right edge; false when they do not fit.
bool Take(RECT& content, int width, bool right, int* x) {
  if (width <= 0 || width > content.right - content.left) return false;
  if (right) {
    *x = content.right - width;
    content.right -= width + kContentInset;
  } else {
    *x = content.left;
    content.left += width + kContentInset;
  }
  return true;
}

void DrawImage(HDC dc, const HeaderState& state, const HeaderEntry& item, RECT& content, bool right) {
  if (!(item.fmt & HDF_IMAGE) || !state.images || item.image < 0) return;
  int cx = 0;
  int cy = 0;
  if (!ImageList_GetIconSize(state.images, &cx, &cy)) return;
  int x = 0;
  if (!Take(content, cx, right, &x)) return;
  int y = (content.top + content.bottom - cy) / 2;
  ImageList_Draw(state.images, item.image, dc, x, y, ILD_TRANSPARENT);
}

void DrawBitmap(HDC dc, const HeaderEntry& item, RECT& content, bool right) {
  if (!(item.fmt & HDF_BITMAP) || !item.bitmap) return;
  BITMAP bm{};
  if (!GetObjectA(item.bitmap, sizeof bm, &bm)) return;
  int x = 0;
  if (!Take(content, bm.bmWidth, right, &x)) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, item.bitmap);
  BitBlt(dc, x, (content.top + content.bottom - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void DrawContent(HWND hwnd, HDC dc, const HeaderState& state, const HeaderEntry& item, RECT rect, bool pressed) {
  DrawEdge(dc, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  RECT content{rect.left + kContentInset, rect.top + 2, rect.right - kContentInset, rect.bottom - 2};
  if (pressed) OffsetRect(&content, 1, 1);
  int saved = SaveDC(dc);
  IntersectClipRect(dc, rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
  bool right = (item.fmt & HDF_BITMAP_ON_RIGHT) != 0;
  DrawImage(dc, state, item, content, right);
  DrawBitmap(dc, item, content, right);
  if (!item.text.empty() && content.right > content.left) {
    UINT align = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER : DT_LEFT;
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &content,
              align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  RestoreDC(dc, saved);
}

void PaintInto(HWND hwnd, HDC dc) {
  RECT client{};
  GetClientRect(hwnd, &client);
  int saved = SaveDC(dc);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  SelectObject(dc, ControlFont(HeaderOf(hwnd).font));
  SetBkMode(dc, TRANSPARENT);
  // Owner drawing may send messages back to the header: read the state afresh each time.
  for (std::size_t p = 0; IsWindow(hwnd) && p < HeaderOf(hwnd).order.size(); ++p) {
    const HeaderState& state = HeaderOf(hwnd);
    int index = state.order[p];
    const HeaderEntry item = state.items[static_cast<std::size_t>(index)];
    RECT rect = HeaderItemRect(hwnd, state, index);
    if (rect.right <= rect.left) continue;
    bool pressed = Pressed(hwnd, state, index);
    if (item.fmt & HDF_OWNERDRAW) OwnerDraw(hwnd, dc, item, index, rect, pressed);
    else DrawContent(hwnd, dc, state, item, rect, pressed);
  }
  RestoreDC(dc, saved);
}

}  // namespace

void PaintHeader(HWND hwnd, HDC dc) {
  if (dc) {
    PaintInto(hwnd, dc);
    return;
  }
  ControlPaint paint(hwnd);
  if (paint.Ready()) PaintInto(hwnd, paint.dc);
}

}  // namespace platform::user
