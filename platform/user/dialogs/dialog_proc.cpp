// DefDlgProcA, the dialog class's window procedure: it offers each message to the
// dialog procedure first and then gives the dialog defaults (background, focus kept
// across hiding and activation, Esc/close as IDCANCEL, the default button, the font).
#include "platform/gdi/gdi.h"
#include "platform/gdi/user_draw.h"
#include "platform/user/api_input.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_windows.h"
#include "platform/user/dialogs/api_dialogs.h"
#include "platform/user/dialogs/dialog_data.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_controls.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Messages whose dialog-procedure result is the message result itself, not DWLP_MSGRESULT.
bool ResultIsDirect(UINT message) {
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG ||
         message == WM_QUERYDRAGICON || message == 0x0039 /* WM_COMPAREITEM */ || message == WM_VKEYTOITEM ||
         message == 0x002F /* WM_CHARTOITEM */;
}

bool Usable(HWND control) { return control && IsWindow(control) && IsWindowVisible(control) && IsWindowEnabled(control); }

void KeepFocus(HWND dialog, DialogData& data, HWND control) {
  if (control && IsChild(dialog, control)) data.saved_focus = control;
}

void SaveFocus(HWND dialog, DialogData& data) { KeepFocus(dialog, data, GetFocus()); }

// The control that had the focus; when it can no longer take it (disabled meanwhile), the
// first one of its own dialog (a page) that can, rather than one elsewhere in the window.
HWND FocusToRestore(HWND dialog, const DialogData& data) {
  HWND saved = data.saved_focus;
  if (saved && IsChild(dialog, saved)) {
    if (Usable(saved)) return saved;
    HWND first_near = GetNextDlgTabItem(GetParent(saved), nullptr, FALSE);
    if (Usable(first_near)) return first_near;
  }
  return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

void RestoreFocus(HWND dialog, DialogData& data) {
  HWND focus = GetFocus();
  if (focus && IsChild(dialog, focus)) return;
  if (HWND target = FocusToRestore(dialog, data)) DialogSetFocus(target);
}

LRESULT Erase(HWND dialog, HDC dc) {
  auto brush = reinterpret_cast<HBRUSH>(SendMessageA(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
  if (!brush) return 0;
  RECT client;
  GetClientRect(dialog, &client);
  FillRect(dc, &client, brush);
  return 1;
}

// The dialog whose Enter the focus window gets: a dialog of its own, or the dialog it is a
// control of.
HWND DialogOfFocus(HWND focus) {
  WindowPtr w = Peek(focus);
  if (!w) return nullptr;
  if (IsDialogWindow(*w)) return focus;
  if (!w->IsChild()) return nullptr;
  WindowPtr parent = Peek(w->parent);
  return parent && IsDialogWindow(*parent) ? parent->hwnd : nullptr;
}

// The button Enter presses with that focus in the dialog: a focused push button, else the
// dialog's default button.
HWND FramedBy(HWND dialog, HWND focus) {
  if (focus != dialog && IsPushButtonCode(SendMessageA(focus, WM_GETDLGCODE, 0, 0))) return focus;
  DialogData* data = DialogOf(dialog);
  return data && data->def_id ? GetDlgItem(dialog, data->def_id) : nullptr;
}

// The dialog whose push buttons have the look the focus gave them, for the thread whose
// focus it is: no other dialog's button shows the default frame.
HWND& FramingDialog() {
  thread_local HWND dialog = nullptr;
  return dialog;
}

// Close and Esc mean IDCANCEL, unless the dialog has a Cancel button that is disabled.
void CloseAsCancel(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) {
    MessageBeep(0);
    return;
  }
  SendMessageA(dialog, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

void SetDefaultId(HWND dialog, DialogData& data, int id) {
  data.def_id = id;
  HWND focus = GetFocus();
  if (focus && DialogOfFocus(focus) == dialog) {
    FrameOnly(dialog, FramedBy(dialog, focus));
  } else if (focus && TopLevelOf(focus) == TopLevelOf(dialog)) {
    // Enter goes to the dialog the focus is in.
    FrameOnly(dialog, nullptr);
  } else {
    // Without the keys in its window, the look follows the id alone: it shows where Enter
    // goes once the window has them again.
    FrameOnly(dialog, id ? GetDlgItem(dialog, id) : nullptr);
  }
}

void NextControl(HWND dialog, WPARAM wparam, LPARAM lparam) {
  HWND root = NavigationRoot(dialog);
  HWND target = nullptr;
  if (LOWORD(lparam)) {
    target = reinterpret_cast<HWND>(wparam);
  } else {
    target = GetNextDlgTabItem(root, GetFocus(), wparam ? TRUE : FALSE);
  }
  if (target) DialogSetFocus(target);
}

LRESULT DefaultDialog(HWND dialog, DialogData& data, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND: return Erase(dialog, reinterpret_cast<HDC>(wparam));
    case WM_SHOWWINDOW:
      if (!wparam) SaveFocus(dialog, data);
      return DefWindowProcA(dialog, message, wparam, lparam);
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        SaveFocus(dialog, data);
      } else {
        RestoreFocus(dialog, data);
      }
      return 0;
    case WM_SETFOCUS: RestoreFocus(dialog, data); return 0;
    case WM_CLOSE: CloseAsCancel(dialog); return 0;
    case DM_GETDEFID: return data.def_id ? MAKELONG(static_cast<WORD>(data.def_id), DC_HASDEFID) : 0;
    case DM_SETDEFID: SetDefaultId(dialog, data, static_cast<int>(wparam)); return TRUE;
    case WM_NEXTDLGCTL: NextControl(dialog, wparam, lparam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(data.font);
    case WM_SETFONT:
      if (data.own_font && data.font != reinterpret_cast<HFONT>(wparam)) {
        DeleteObject(data.font);
        data.own_font = false;
      }
      data.font = reinterpret_cast<HFONT>(wparam);
      return 0;
    case WM_NCDESTROY:
      if (data.own_font) DeleteObject(data.font);
      data.own_font = false;
      data.font = nullptr;
      return 0;
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
    case WM_NOTIFY: return 0;
    default: return DefWindowProcA(dialog, message, wparam, lparam);
  }
}

}  // namespace

bool IsPushButtonCode(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

HWND NavigationRoot(HWND dialog) {
  HWND root = dialog;
  for (WindowPtr w = Peek(dialog); w && w->IsChild() && (w->ex_style & WS_EX_CONTROLPARENT); w = Peek(w->parent)) {
    WindowPtr parent = Peek(w->parent);
    if (!parent || !IsDialogWindow(*parent)) break;
    root = parent->hwnd;
  }
  return root;
}

void DialogSetFocus(HWND control) {
  if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

// Gives `framed` alone among the dialog's push buttons the default look, none when null.
// Owner-drawn buttons are left alone.
void FrameOnly(HWND dialog, HWND framed) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    LRESULT code = SendMessageA(c, WM_GETDLGCODE, 0, 0);
    if (!IsPushButtonCode(code)) continue;
    bool should = c == framed;
    bool looks = (code & DLGC_DEFPUSHBUTTON) != 0;
    if (should != looks) SendMessageA(c, BM_SETSTYLE, should ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

// The default look shows the button Enter would press: a focused push button, else the
// default button of the dialog the focus is in. The dialog the focus leaves keeps none. With
// no focus (a window disabled or deactivated) the looks stay, showing where Enter goes when
// the focus comes back, and the top-level dialog keeps the control that had it: a window
// disabled for a box gets it back when the box closes, as does a dialog whose focused
// button was disabled while it worked.
void DialogFocusChanged(HWND old_focus, HWND new_focus) {
  if (!new_focus) {
    WindowPtr top = Peek(TopLevelOf(old_focus));
    if (top && IsDialogWindow(*top)) KeepFocus(top->hwnd, *static_cast<DialogData*>(top->dialog.get()), old_focus);
    return;
  }
  HWND dialog = DialogOfFocus(new_focus);
  HWND& framing = FramingDialog();
  if (framing && framing != dialog && DialogOf(framing)) FrameOnly(framing, nullptr);
  framing = dialog;
  if (dialog) FrameOnly(dialog, FramedBy(dialog, new_focus));
}

}  // namespace platform::user

using namespace platform::user;

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
  if (proc) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    INT_PTR handled = proc(dialog, message, wparam, lparam);
    if (!IsWindow(dialog)) return handled;
    // FALSE from WM_INITDIALOG means the procedure set the focus itself.
    if (message == WM_INITDIALOG) return handled;
    if (handled) return ResultIsDirect(message) ? handled : GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
  }
  DialogData* data = DialogOf(dialog);
  if (!data) return DefWindowProcA(dialog, message, wparam, lparam);
  return DefaultDialog(dialog, *data, message, wparam, lparam);
}
