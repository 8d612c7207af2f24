/*
 * Paints every button kind. PaintButton opens the paint, selects the control's font, asks for
 * colours through ControlBrush and then chooses by kind: owner-drawn, push (including BS_PUSHLIKE
 * check and radio buttons, whose check shows through DFCS_CHECKED), group box, or check and radio
 * box. Each label goes through DrawControlText, which draws it greyed over a one-pixel highlight
 * when the window is disabled. DrawOwnerButton also serves button.cpp's immediate redraws, taking
 * a DC of its own when it is given none.
 */
#include "platform/user/controls/button_paint.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/controls/controls.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Side of the check or radio box and the gap between it and its label, in pixels.
constexpr int kCheckSize = 13;
constexpr int kCheckGap = 4;

// BS_CENTER is BS_LEFT|BS_RIGHT, so masking with it gives none, left, right or centre; none takes
// the caller's default, which is centred for push buttons and left for check boxes.
UINT TextFormat(DWORD style, UINT horizontal_default) {
  UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  DWORD horizontal = style & BS_CENTER;
  if (horizontal == BS_LEFT) format |= DT_LEFT;
  else if (horizontal == BS_RIGHT) format |= DT_RIGHT;
  else if (horizontal == BS_CENTER) format |= DT_CENTER;
  else format |= horizontal_default;
  // DrawText places text vertically only on a single line, so BS_TOP and BS_BOTTOM apply to
  // single-line labels alone, and multi-line text is centred by PlaceText.
  if (!(style & BS_MULTILINE)) {
    DWORD vertical = style & BS_VCENTER;
    if (vertical == BS_TOP) format |= DT_TOP;
    else if (vertical == BS_BOTTOM) format |= DT_BOTTOM;
    else format |= DT_VCENTER;
  }
  return format;
}

// Multi-line text is centred vertically by measuring it first.
RECT PlaceText(HDC dc, const std::string& text, RECT area, UINT format) {
  // A single-line label keeps the whole area, and the DT_ flags place it.
  if (format & DT_SINGLELINE) return area;
  RECT measure = area;
  DrawTextA(dc, text.c_str(), -1, &measure, format | DT_CALCRECT);
  int height = measure.bottom - measure.top;
  // The measured block is centred: an area 40 high holding 30 pixels of text starts 5 below
  // area.top; text taller than the area starts above it.
  int top = area.top + ((area.bottom - area.top) - height) / 2;
  return RECT{area.left, top, area.right, top + height};
}

void PaintPush(HDC dc, const Window& w, const ButtonState& state, RECT rect) {
  DWORD kind = w.style & BS_TYPEMASK;
  bool enabled = w.Enabled();
  // The default push button gets a one-pixel window-frame outline, and the face is drawn inside
  // it.
  if (kind == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &rect, GetSysColorBrush(COLOR_WINDOWFRAME));
    rect = RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  }
  // A push-like check or radio button shows any nonzero check, indeterminate included, as pressed
  // in.
  UINT frame = DFCS_BUTTONPUSH | (state.pushed ? DFCS_PUSHED : 0) | ((w.style & BS_PUSHLIKE) && state.check ? DFCS_CHECKED : 0);
  DrawFrameControl(dc, &rect, DFC_BUTTON, frame);
  RECT text{rect.left + 4, rect.top + 3, rect.right - 4, rect.bottom - 3};
  // While pushed, the label moves one pixel right and down with the face.
  if (state.pushed) text = RECT{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
  UINT format = TextFormat(w.style, DT_CENTER);
  DrawControlText(dc, w.text, PlaceText(dc, w.text, text, format), format, enabled);
  if (state.focused) {
    RECT focus{rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3};
    DrawFocusRect(dc, &focus);
  }
}

void PaintCheck(HDC dc, const Window& w, const ButtonState& state, RECT rect) {
  DWORD kind = w.style & BS_TYPEMASK;
  bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
  bool left_text = (w.style & BS_LEFTTEXT) != 0;
  // The box is centred vertically: a client 20 high puts it at (20 - 13) / 2 = 3, spanning 3 to
  // 16.
  int top = rect.top + ((rect.bottom - rect.top) - kCheckSize) / 2;
  RECT box = left_text ? RECT{rect.right - kCheckSize, top, rect.right, top + kCheckSize}
                       : RECT{rect.left, top, rect.left + kCheckSize, top + kCheckSize};
  UINT frame = radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
  if (state.check == BST_CHECKED) frame |= DFCS_CHECKED;
  // Indeterminate is drawn as a checked three-state box.
  if (state.check == BST_INDETERMINATE) frame |= DFCS_BUTTON3STATE | DFCS_CHECKED;
  if (state.pushed) frame |= DFCS_PUSHED;
  if (!w.Enabled()) frame |= DFCS_INACTIVE;
  DrawFrameControl(dc, &box, DFC_BUTTON, frame);
  RECT text = left_text ? RECT{rect.left, rect.top, box.left - kCheckGap, rect.bottom}
                        : RECT{box.right + kCheckGap, rect.top, rect.right, rect.bottom};
  UINT format = TextFormat(w.style, DT_LEFT);
  RECT placed = PlaceText(dc, w.text, text, format);
  DrawControlText(dc, w.text, placed, format, w.Enabled());
  if (state.focused && !w.text.empty()) {
    RECT extent = placed;
    // Measures the label's own extent, with the alignment flags dropped, so the focus rectangle
    // frames the text and not the whole label area.
    DrawTextA(dc, w.text.c_str(), -1, &extent, (format & ~static_cast<UINT>(DT_VCENTER | DT_CENTER | DT_RIGHT)) | DT_CALCRECT);
    int height = extent.bottom - extent.top;
    // A single-line label's placed rectangle is the whole area, so the measured height is centred
    // in it; a multi-line one already fits its text.
    int ftop = placed.top + ((format & DT_SINGLELINE) ? ((placed.bottom - placed.top) - height) / 2 : 0);
    // The focus rectangle is one pixel larger on each side, and its right edge stays inside the
    // client.
    RECT focus{extent.left - 1, ftop - 1, std::min<LONG>(extent.right + 1, rect.right), ftop + height + 1};
    DrawFocusRect(dc, &focus);
  }
}

void PaintGroup(HDC dc, const Window& w, RECT rect) {
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  // The frame starts half a font height down, so its top line runs through the middle of the
  // caption.
  int half = metrics.tmHeight / 2;
  RECT frame{rect.left, rect.top + half, rect.right, rect.bottom};
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (w.text.empty()) return;
  RECT text{rect.left + 8, rect.top, rect.right - 8, rect.top + metrics.tmHeight};
  RECT extent = text;
  DrawTextA(dc, w.text.c_str(), -1, &extent, DT_SINGLELINE | DT_LEFT | DT_CALCRECT);
  // The caption band is two pixels wider on each side than the text, but no wider than the caption
  // area; filling it with the static brush blanks the etched line behind the caption.
  RECT band{text.left - 2, text.top, std::min(extent.right + 2, text.right), text.bottom};
  SetBkMode(dc, OPAQUE);
  HBRUSH brush = ControlBrush(w.hwnd, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &band, brush);
  DrawControlText(dc, w.text, text, DT_SINGLELINE | DT_LEFT | DT_TOP, w.Enabled());
}

}  // namespace

void DrawControlText(HDC dc, const std::string& text, RECT rect, UINT format, bool enabled) {
  if (text.empty()) return;
  // Transparent mode keeps DrawText from painting a box behind the label; the old mode is restored
  // afterwards.
  int old_mode = SetBkMode(dc, TRANSPARENT);
  if (enabled) {
    DrawTextA(dc, text.c_str(), -1, &rect, format);
  } else {
    // A disabled label is drawn twice: a highlight copy one pixel right and down, then grey text
    // over it, which gives an engraved look; the text colour is then restored.
    COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT shadow{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
    DrawTextA(dc, text.c_str(), -1, &shadow, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), -1, &rect, format);
    SetTextColor(dc, old);
  }
  SetBkMode(dc, old_mode);
}

void DrawOwnerButton(HWND hwnd, const ButtonState& state, UINT action, HDC given) {
  WindowPtr w = Peek(hwnd);
  // Only child windows are drawn: the request goes to the parent with the window's id.
  if (!w || !w->IsChild()) return;
  HDC dc = given ? given : GetDC(hwnd);
  if (!dc) return;
  // The control's font is selected, so the parent draws with it unless it chooses another.
  HGDIOBJ old = SelectObject(dc, ControlFont(state.font));
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(w->id);
  item.itemAction = action;
  item.itemState = (state.pushed ? ODS_SELECTED : 0) | (state.focused ? ODS_FOCUS : 0) | (w->Enabled() ? 0 : ODS_DISABLED);
  item.hwndItem = hwnd;
  item.hDC = dc;
  GetClientRect(hwnd, &item.rcItem);
  SendMessageA(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&item));
  // The parent may destroy the button while it handles WM_DRAWITEM, so the old font is put back
  // only when the window still exists; a DC of its own is released in any case.
  if (IsWindow(hwnd)) SelectObject(dc, old);
  if (!given) ReleaseDC(hwnd, dc);
}

void PaintButton(HWND hwnd, ButtonState& state) {
  ControlPaint paint(hwnd);
  if (!paint.Ready()) return;
  HDC dc = paint.dc;
  WindowPtr w = paint.window;
  DWORD kind = w->style & BS_TYPEMASK;
  HGDIOBJ old_font = SelectObject(dc, ControlFont(state.font));
  RECT client;
  GetClientRect(hwnd, &client);
  // BS_USERBUTTON and BS_PUSHBOX are painted as push buttons.
  bool push = kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_USERBUTTON || kind == BS_PUSHBOX;
  if (kind == BS_OWNERDRAW) {
    // The returned brush is not used here: the parent covers an owner-drawn face and
    // DrawFrameControl covers a push face.
    ControlBrush(hwnd, dc, WM_CTLCOLORBTN);
    DrawOwnerButton(hwnd, state, ODA_DRAWENTIRE, dc);
  } else if (push || (w->style & BS_PUSHLIKE)) {
    ControlBrush(hwnd, dc, WM_CTLCOLORBTN);
    PaintPush(dc, *w, state, client);
  } else if (kind == BS_GROUPBOX) {
    ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC);
    PaintGroup(dc, *w, client);
  } else {
    // Check and radio buttons fill the whole client first, since only the box and the label are
    // drawn on top.
    HBRUSH brush = ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &client, brush);
    PaintCheck(dc, *w, state, client);
  }
  // The font is restored only if painting, which may call out to the parent, left the window
  // alive.
  if (IsWindow(hwnd)) SelectObject(dc, old_font);
}

}  // namespace platform::user
