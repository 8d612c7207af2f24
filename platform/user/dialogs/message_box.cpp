// MessageBoxA: a real modal dialog of the dialog manager with an icon, the text and the
// buttons of the type, centred over its owner. A backend without a person in front of it
// answers from its script: the box is made and its loop runs as usual until the scripted
// button is pressed.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_paint.h"
#include "platform/user/api_windows.h"
#include "platform/user/dialogs/api_dialogs.h"
#include "platform/user/internal.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// These are client pixels, not dialog units, because Layout places the controls directly.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kTextWidth = 360;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 8;
// BoxProc matches the wparam of WM_DRAWITEM against this id to draw the badge.
constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;
// This is the system timer that presses the scripted answer, and PressScripted kills it.
constexpr UINT_PTR kAnswerTimer = 0xB0;

struct BoxButton {
  int id;
  const char* text;
};

// Buttons are listed left to right, and the MB_DEFBUTTON index counts along this order. An unknown
// type gets OK alone.
std::vector<BoxButton> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
    default: return {{IDOK, "OK"}};
  }
}

// The Box lives on MessageBoxA's stack, and BoxProc reaches it through DWLP_USER while the modal
// loop runs. answer_after is in milliseconds.
struct Box {
  std::string text;
  UINT type = 0;
  std::vector<BoxButton> buttons;
  int default_id = IDOK;
  bool scripted = false;
  int answer = 0;
  DWORD answer_after = 0;
};

bool HasButton(const Box& box, int id) {
  return std::any_of(box.buttons.begin(), box.buttons.end(), [id](const BoxButton& b) { return b.id == id; });
}

// Esc and the close box: Cancel when there is one, OK for a box with only OK, else nothing.
int EscapeAnswer(const Box& box) {
  // For example, MB_YESNO gives 0, so Esc and the close box do nothing, while MB_OK gives IDOK.
  if (HasButton(box, IDCANCEL)) return IDCANCEL;
  if (box.buttons.size() == 1) return box.buttons.front().id;
  return 0;
}

// This wraps the text at kTextWidth in the dialog's font, and DT_CALCRECT only measures it.
// DT_NOPREFIX matches the static's SS_NOPREFIX, so '&' is measured as a character. The 1x1 minimum
// keeps empty text valid.
SIZE MeasureText(HWND dialog, const std::string& text) {
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
  RECT r{0, 0, kTextWidth, 0};
  DrawTextA(dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return SIZE{std::max<LONG>(r.right - r.left, 1), std::max<LONG>(r.bottom - r.top, 1)};
}

HWND Child(HWND dialog, const char* cls, const char* text, DWORD style, const RECT& r, int id) {
  HWND control = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                 dialog, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
  // Each control gets the dialog's font, so the text is shown in the same font it was measured
  // with.
  SendMessageA(control, WM_SETFONT, SendMessageA(dialog, WM_GETFONT, 0, 0), FALSE);
  return control;
}

void Layout(HWND dialog, Box& box) {
  bool icon = (box.type & MB_ICONMASK) != 0;
  SIZE text = MeasureText(dialog, box.text);
  int text_left = kMargin + (icon ? kIconSize + kMargin : 0);
  // Text shorter than the icon is centred against it. For example, a height of 16 gives text_top =
  // 12 + 8 = 20.
  int text_top = kMargin + (icon && text.cy < kIconSize ? (kIconSize - text.cy) / 2 : 0);
  if (icon) Child(dialog, WC_STATICA, "", SS_OWNERDRAW, RECT{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize}, kIconId);
  Child(dialog, WC_STATICA, box.text.c_str(), SS_LEFT | SS_NOPREFIX, RECT{text_left, text_top, text_left + text.cx, text_top + text.cy}, kTextId);
  int count = static_cast<int>(box.buttons.size());
  // For example, three buttons make a row of 3*75 + 2*8 = 241 pixels.
  int row_width = count * kButtonWidth + (count - 1) * kButtonGap;
  // The client width is the widest of the text row, the button row with margins, and what the
  // caption needs.
  int width = std::max({text_left + static_cast<int>(text.cx) + kMargin, row_width + 2 * kMargin,
                        CaptionFitClientWidth(dialog)});
  // Buttons go below the lower of the text and the icon. For example, an icon with 16-pixel text
  // gives max(36, 44) + 14 = 58.
  int row_top = std::max<int>(text_top + text.cy, icon ? kMargin + kIconSize : 0) + kMargin + 2;
  int x = (width - row_width) / 2;
  for (const BoxButton& b : box.buttons) {
    DWORD style = WS_TABSTOP | (b.id == box.default_id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    // WS_GROUP on the first button makes arrow keys cycle among the buttons only.
    if (&b == &box.buttons.front()) style |= WS_GROUP;
    Child(dialog, WC_BUTTONA, b.text, style, RECT{x, row_top, x + kButtonWidth, row_top + kButtonHeight}, b.id);
    x += kButtonWidth + kButtonGap;
  }
  RECT frame{0, 0, width, row_top + kButtonHeight + kMargin};
  // The client size is grown by the dialog's own styles, so the client area comes out at exactly
  // width × height.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
  int w = frame.right - frame.left;
  int h = frame.bottom - frame.top;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // The box is centred on a visible owner's window, else on the screen. Clamping at 0 keeps its
  // top-left on screen, though it may still run past the right or bottom edge.
  if (HWND owner = GetWindow(dialog, GW_OWNER); owner && IsWindowVisible(owner)) GetWindowRect(owner, &area);
  int left = std::max<int>(0, area.left + ((area.right - area.left) - w) / 2);
  int top = std::max<int>(0, area.top + ((area.bottom - area.top) - h) / 2);
  SetWindowPos(dialog, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  // This is sent after the buttons exist, so the default frame and Enter both follow default_id.
  SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(box.default_id), 0);
}

// The icon of the type, drawn as a round badge with its sign.
void DrawBadge(const DRAWITEMSTRUCT& item, UINT type) {
  COLORREF colour = RGB(0, 90, 200);
  const char* sign = "i";
  // Any other icon value, including the information icon, keeps the blue "i".
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: colour = RGB(200, 30, 30); sign = "X"; break;
    case MB_ICONQUESTION: sign = "?"; break;
    case MB_ICONEXCLAMATION: colour = RGB(230, 170, 0); sign = "!"; break;
    default: break;
  }
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  // The pen and brush are selected back out before they are deleted.
  HGDIOBJ old_brush = SelectObject(item.hDC, brush);
  HGDIOBJ old_pen = SelectObject(item.hDC, pen);
  Ellipse(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
  SelectObject(item.hDC, old_brush);
  SelectObject(item.hDC, old_pen);
  DeleteObject(brush);
  DeleteObject(pen);
  HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
  HGDIOBJ old_font = SelectObject(item.hDC, font);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, RGB(255, 255, 255));
  RECT r = item.rcItem;
  DrawTextA(item.hDC, sign, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  SelectObject(item.hDC, old_font);
  DeleteObject(font);
}

void PressScripted(HWND dialog, UINT, UINT_PTR, DWORD) {
  auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // The timer is killed first, so it fires once. Posting rather than sending lets the answer
  // arrive through the modal loop like a real click.
  KillSystemTimer(dialog, kAnswerTimer);
  if (!box) return;
  PostMessageA(dialog, WM_COMMAND, MAKELONG(static_cast<WORD>(box->answer), BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, box->answer)));
}

INT_PTR BoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // This stays null until WM_INITDIALOG stores the pointer, so earlier messages go unhandled.
  auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      box = reinterpret_cast<Box*>(lparam);
      SetWindowLongPtrA(dialog, DWLP_USER, lparam);
      Layout(dialog, *box);
      // Returning FALSE below tells DefDlgProcA that the focus was set here, on the default
      // button.
      SetFocus(GetDlgItem(dialog, box->default_id));
      // A delay of 0 becomes 1 ms, so the answer comes on the loop's next timer.
      if (box->scripted) SetSystemTimer(dialog, kAnswerTimer, box->answer_after ? box->answer_after : 1, PressScripted);
      return FALSE;
    case WM_COMMAND: {
      if (!box) return FALSE;
      int id = LOWORD(wparam);
      // Esc and the close box arrive as IDCANCEL. A box without Cancel maps that through
      // EscapeAnswer, and ids that are not its buttons are ignored.
      if (id == IDCANCEL && !HasButton(*box, IDCANCEL)) id = EscapeAnswer(*box);
      if (id && HasButton(*box, id)) EndDialog(dialog, id);
      return TRUE;
    }
    case WM_DRAWITEM:
      // TRUE is returned for every WM_DRAWITEM.
      if (box && wparam == kIconId) DrawBadge(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam), box->type);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

// A modal box; returns the id of the button that closed it, 0 when the loop ended by
// WM_QUIT or the box could not be made.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Box box;
  box.text = text ? text : "";
  box.type = type;
  box.buttons = ButtonsOf(type);
  // The MB_DEFMASK bits shifted right by 8 give the button index, clamped to the last button. For
  // example, MB_DEFBUTTON3 (index 2) on MB_YESNO becomes index 1, which is IDNO.
  std::size_t default_index = std::min<std::size_t>((type & MB_DEFMASK) >> 8, box.buttons.size() - 1);
  box.default_id = box.buttons[default_index].id;
  platform::display::MessageBoxRecord record{box.text, caption ? caption : "Error", type, false};
  if (auto answer = platform::display::Current().MessageBoxAnswer(record)) {
    box.scripted = true;
    // An answer of 0, or one that is not among the box's buttons, falls back to the default
    // button.
    box.answer = answer->button && HasButton(box, answer->button) ? answer->button : box.default_id;
    box.answer_after = answer->after_ms;
  }
  if (type & MB_ICONMASK) MessageBeep(type & MB_ICONMASK);
  DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  dialog.ex_style = (type & MB_TOPMOST) ? WS_EX_TOPMOST : 0;
  // Layout's SetWindowPos replaces this size once the text is measured. DS_SETFONT supplies the
  // font that MeasureText and Child read back through WM_GETFONT.
  dialog.cx = 100;
  dialog.cy = 40;
  dialog.title = record.caption;
  dialog.font_face = "MS Shell Dlg";
  dialog.point_size = 8;
  // The owner's top-level window is used, so a child window passed as the owner still yields the
  // whole window as owner.
  HWND top_owner = owner ? TopLevelOf(owner) : nullptr;
  INT_PTR result = DialogBoxIndirectParamA(nullptr, &dialog, top_owner, BoxProc, reinterpret_cast<LPARAM>(&box));
  // A negative result, meaning the box could not be made, is returned as 0.
  return result < 0 ? 0 : static_cast<int>(result);
}
