// The static control ("Static"): text (left, centred, right, simple, no word wrap; one
// line shortened with an ellipsis at its end or, for a path, in its middle so that the
// file's name shows), rectangles and frames, etched lines, bitmaps, icons and owner-drawn
// statics.
// Text statics ask the parent for colours with WM_CTLCOLORSTATIC at paint time, fill with
// the brush it returns and draw the text opaque in the DC's colours.
#include <cstdlib>

#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_icons.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/button_paint.h"
#include "platform/user/controls/controls.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Holds the font set through the common font messages, plus the image handle of bitmap and icon
// statics and its IMAGE_BITMAP or IMAGE_ICON type.
struct StaticState : ControlData {
  HFONT font = nullptr;
  HANDLE image = nullptr;
  UINT image_type = 0;
};

// Builds DrawTextA flags from the style. SS_SIMPLE replaces the flags and drops tab expansion;
// SS_LEFTNOWORDWRAP keeps only tab expansion; SS_LEFT and any unlisted kind wrap at words.
UINT TextFormat(DWORD style) {
  DWORD kind = style & SS_TYPEMASK;
  UINT format = DT_EXPANDTABS;
  switch (kind) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format = DT_SINGLELINE | DT_NOCLIP; break;
    case SS_LEFTNOWORDWRAP: break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // A centred-image style turns the text into one vertically centred line without wrapping.
  if (style & SS_CENTERIMAGE) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  UINT ellipsis = 0;
  switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: ellipsis = DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: ellipsis = DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: ellipsis = DT_WORD_ELLIPSIS; break;
    default: break;
  }
  // An ellipsis also forces a single line: SS_CENTER | SS_ENDELLIPSIS gives DT_EXPANDTABS |
  // DT_CENTER | DT_END_ELLIPSIS | DT_SINGLELINE.
  if (ellipsis) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | ellipsis | DT_SINGLELINE;
  return format;
}

// These five kinds are the ones drawn as text.
bool IsText(DWORD kind) {
  return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP;
}

// Fills with the parent's brush if it gives one, then draws the text opaque while enabled, so its
// background uses the DC's colour; a disabled static goes through DrawControlText instead. The
// previous font is restored afterwards.
void PaintText(HDC dc, const Window& w, const StaticState& state, const RECT& client) {
  HBRUSH brush = ControlBrush(w.hwnd, dc, WM_CTLCOLORSTATIC);
  if (brush) FillRect(dc, &client, brush);
  HGDIOBJ old = SelectObject(dc, ControlFont(state.font));
  RECT area = client;
  UINT format = TextFormat(w.style);
  if (w.Enabled()) {
    SetBkMode(dc, OPAQUE);
    DrawTextA(dc, w.text.c_str(), -1, &area, format);
  } else {
    DrawControlText(dc, w.text, area, format, false);
  }
  SelectObject(dc, old);
}

// Rectangles are filled and frames outlined with system colour brushes, and the etched kinds draw
// an etched edge on the top, the left or all sides; any other kind draws nothing.
void PaintShape(HDC dc, DWORD kind, RECT client) {
  switch (kind) {
    case SS_BLACKRECT: FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYRECT: FillRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITERECT: FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW)); break;
    case SS_BLACKFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITEFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOW)); break;
    case SS_ETCHEDHORZ: DrawEdge(dc, &client, EDGE_ETCHED, BF_TOP); break;
    case SS_ETCHEDVERT: DrawEdge(dc, &client, EDGE_ETCHED, BF_LEFT); break;
    case SS_ETCHEDFRAME: DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT); break;
    default: break;
  }
}

// Draws at the top left, or centred with SS_CENTERIMAGE: a 40-pixel-wide client and a 32-pixel
// icon give x = 4, and an icon larger than the client gets a negative offset. Nothing is drawn
// when the icon's size can't be read.
void PaintIcon(HDC dc, const Window& w, const StaticState& state, const RECT& client) {
  SIZE size{};
  if (!GetIconSize(static_cast<HICON>(state.image), &size)) return;
  int x = (w.style & SS_CENTERIMAGE) ? ((client.right - client.left) - size.cx) / 2 : 0;
  int y = (w.style & SS_CENTERIMAGE) ? ((client.bottom - client.top) - size.cy) / 2 : 0;
  DrawIconEx(dc, x, y, static_cast<HICON>(state.image), 0, 0, 0, nullptr, DI_NORMAL);
}

// Fills with the parent's brush, then draws an icon through PaintIcon or a bitmap at its own size;
// any other type, or no image, leaves only the fill.
void PaintBitmap(HDC dc, const Window& w, const StaticState& state, const RECT& client) {
  HBRUSH brush = ControlBrush(w.hwnd, dc, WM_CTLCOLORSTATIC);
  if (brush) FillRect(dc, &client, brush);
  if (state.image && state.image_type == IMAGE_ICON) {
    PaintIcon(dc, w, state, client);
    return;
  }
  if (!state.image || state.image_type != IMAGE_BITMAP) return;
  BITMAP info{};
  // The bitmap's width and height come from its BITMAP description; if that fails, nothing is
  // drawn.
  if (!GetObjectA(state.image, sizeof info, &info)) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, state.image);
  int x = 0;
  int y = 0;
  if (w.style & SS_CENTERIMAGE) {
    x = ((client.right - client.left) - info.bmWidth) / 2;
    y = ((client.bottom - client.top) - info.bmHeight) / 2;
  }
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  // The memory DC's original object goes back before the DC is deleted, so the bitmap is no longer
  // selected into it.
  SelectObject(memory, old);
  DeleteDC(memory);
}

// The owner gets the whole client area with ODA_DRAWENTIRE and itemID 0, flagged ODS_DISABLED when
// the window is disabled.
void PaintOwner(HDC dc, const Window& w) {
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_STATIC;
  item.CtlID = static_cast<UINT>(w.id);
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = w.Enabled() ? 0 : ODS_DISABLED;
  item.hwndItem = w.hwnd;
  item.hDC = dc;
  GetClientRect(w.hwnd, &item.rcItem);
  SendMessageA(w.parent, WM_DRAWITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&item));
}

// Picks the drawing by the style's type bits: text, image or owner-drawn, and shapes for
// everything else.
void Paint(HWND hwnd, StaticState& state) {
  ControlPaint paint(hwnd);
  if (!paint.Ready()) return;
  HDC dc = paint.dc;
  const Window& w = *paint.window;
  RECT client;
  GetClientRect(hwnd, &client);
  DWORD kind = w.style & SS_TYPEMASK;
  if (IsText(kind)) {
    PaintText(dc, w, state, client);
  } else if (kind == SS_BITMAP || kind == SS_ICON) {
    PaintBitmap(dc, w, state, client);
  } else if (kind == SS_OWNERDRAW) {
    PaintOwner(dc, w);
  } else {
    PaintShape(dc, kind, client);
  }
}

// An icon static names its icon in its text: "#128" for a resource id, else a name.
void LoadNamedIcon(HWND hwnd, StaticState& state) {
  WindowPtr w = Peek(hwnd);
  if (!w || (w->style & SS_TYPEMASK) != SS_ICON || w->text.empty()) return;
  LPCSTR name = w->text.c_str();
  // The digits after '#' become an integer resource id; a failed load leaves the image unchanged.
  if (w->text[0] == '#') name = MAKEINTRESOURCEA(std::atoi(w->text.c_str() + 1));
  if (HICON icon = LoadIconA(w->instance, name)) {
    state.image = icon;
    state.image_type = IMAGE_ICON;
  }
}

// Stores the new handle and type and repaints; the previous handle is returned, not destroyed.
LRESULT SetImage(HWND hwnd, StaticState& state, WPARAM type, LPARAM image) {
  HANDLE old = state.image;
  state.image = reinterpret_cast<HANDLE>(image);
  state.image_type = static_cast<UINT>(type);
  InvalidateRect(hwnd, nullptr, TRUE);
  return reinterpret_cast<LRESULT>(old);
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  StaticState& state = StateOf<StaticState>(hwnd);
  LRESULT common = 0;
  // Font and text messages shared among controls are handled first, and when they are handled
  // their result is returned.
  if (FontAndTextMessage(hwnd, state.font, message, wparam, lparam, &common)) return common;
  switch (message) {
    case WM_NCCREATE:
      // SS_SUNKEN is shown through the WS_EX_STATICEDGE extended style, which is set during
      // WM_NCCREATE.
      if (WindowPtr w = Peek(hwnd); w && (w->style & SS_SUNKEN)) w->ex_style |= WS_EX_STATICEDGE;
      return TRUE;
    case WM_CREATE: LoadNamedIcon(hwnd, state); return 0;
    case WM_NCHITTEST:
      // Without SS_NOTIFY the static is transparent to the mouse, so it gets no clicks and sends
      // no STN_ notifications.
      if (!(StyleOf(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
      return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case STM_SETIMAGE: return SetImage(hwnd, state, wparam, lparam);
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(state.image);
    // The icon arrives in wparam and is stored as IMAGE_ICON; STM_GETICON returns the image
    // whatever its type.
    case STM_SETICON: return SetImage(hwnd, state, IMAGE_ICON, static_cast<LPARAM>(wparam));
    case STM_GETICON: return reinterpret_cast<LRESULT>(state.image);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, state); return 0;
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace platform::user
