// Keyboard navigation in dialogs: IsDialogMessageA with Tab, arrows, Enter, Esc and
// mnemonics, and the tab and group orders it follows (stacking order of the children;
// a child dialog with WS_EX_CONTROLPARENT lends its controls to its parent's order).
#include <algorithm>
#include <cctype>
#include <vector>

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

// Visible, enabled controls in navigation order.
void Collect(HWND parent, std::vector<HWND>& out) {
  // The walk is depth-first over the stacking order. A visible, enabled WS_EX_CONTROLPARENT child
  // is replaced in place by its own controls, while a hidden or disabled one drops its whole
  // subtree. WS_TABSTOP is left for callers to test.
  WindowPtr w = Peek(parent);
  if (!w) return;
  for (HWND hwnd : w->children) {
    WindowPtr c = Peek(hwnd);
    if (!c || !c->Visible() || !c->Enabled()) continue;
    if (c->ex_style & WS_EX_CONTROLPARENT) {
      Collect(hwnd, out);
      continue;
    }
    out.push_back(hwnd);
  }
}

bool HasStyle(HWND hwnd, DWORD bits) {
  WindowPtr w = Peek(hwnd);
  // This is false for an unknown window and true when any of the given bits is set.
  return w && (w->style & bits);
}

// It returns the lowercased character after the first single '&', treating "&&" as a literal
// ampersand. For example, "Save && &Quit" gives 'q', and text with no marker or with a trailing
// '&' gives 0.
unsigned Mnemonic(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<unsigned>(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

bool Mnemonics(HWND dialog, HWND from, unsigned ch) {
  std::vector<HWND> controls;
  // Collecting from the navigation root reaches the controls of nested WS_EX_CONTROLPARENT dialogs
  // as well.
  Collect(NavigationRoot(dialog), controls);
  if (controls.empty()) return false;
  auto start = std::find(controls.begin(), controls.end(), from);
  // The search starts just after `from` and wraps, so pressing the same key again cycles through
  // the controls that share it. With `from` at index 2 of 5, the order is 3, 4, 0, 1, 2, and an
  // unknown `from` starts at 0.
  std::size_t first = start == controls.end() ? 0 : static_cast<std::size_t>(start - controls.begin()) + 1;
  unsigned key = static_cast<unsigned>(std::tolower(static_cast<int>(ch)));
  for (std::size_t n = 0; n < controls.size(); ++n) {
    HWND hwnd = controls[(first + n) % controls.size()];
    WindowPtr w = Peek(hwnd);
    if (!w || Mnemonic(w->text) != key) continue;
    LRESULT code = SendMessageA(hwnd, WM_GETDLGCODE, 0, 0);
    if ((code & DLGC_STATIC) && !(code & DLGC_BUTTON)) {
      // A label hands the focus to the control after it.
      HWND next = GetNextDlgTabItem(NavigationRoot(dialog), hwnd, FALSE);
      if (next) DialogSetFocus(next);
    } else if (code & DLGC_BUTTON) {
      // A push button is clicked without taking the focus, so the focus and the default frame stay
      // where they were. Check boxes and radio buttons take the focus first.
      if (!IsPushButtonCode(code)) DialogSetFocus(hwnd);
      SendMessageA(hwnd, BM_CLICK, 0, 0);
    } else {
      DialogSetFocus(hwnd);
    }
    // The first match ends the search, even when a label had no control after it.
    return true;
  }
  return false;
}

void Enter(HWND dialog, HWND focus, LRESULT code) {
  int id = IDOK;
  HWND button = nullptr;
  // A focused push button is pressed itself. Otherwise the dialog's default id is used, or IDOK
  // when it has none. The command is still sent with a null lparam when no control has that id.
  if (IsPushButtonCode(code)) {
    button = focus;
    id = GetDlgCtrlID(focus);
  } else {
    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
    button = GetDlgItem(dialog, id);
  }
  // A disabled target beeps instead of sending the command.
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessageA(dialog, WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void Escape(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) {
    MessageBeep(0);
    return;
  }
  // IDCANCEL is sent even when there is no Cancel control; only a disabled one blocks it.
  SendMessageA(dialog, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

void Arrow(HWND dialog, HWND focus, bool previous) {
  // The move stays within the group. An auto radio button is also clicked, so the arrow moves the
  // selection along with the focus.
  HWND next = GetNextDlgGroupItem(dialog, focus, previous ? TRUE : FALSE);
  // A null result, or the same control back, means the group has no other usable member.
  if (!next || next == focus) return;
  DialogSetFocus(next);
  LRESULT code = SendMessageA(next, WM_GETDLGCODE, 0, 0);
  WindowPtr w = Peek(next);
  bool auto_radio = w && (code & DLGC_RADIOBUTTON) && (w->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
  if (auto_radio) SendMessageA(next, BM_CLICK, 0, 0);
}

// True when the key was a navigation key the control does not want for itself.
bool KeyDown(HWND dialog, MSG* msg) {
  HWND focus = msg->hwnd;
  // When the dialog itself has the focus, the code is 0 and it claims no keys. The MSG pointer
  // lets the control look at the key.
  LRESULT code = focus == dialog ? 0 : SendMessageA(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  if (code & DLGC_WANTMESSAGE) return false;
  switch (msg->wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      // The high bit of GetKeyState means Shift is held, which moves backwards. The move goes
      // through WM_NEXTDLGCTL, so the dialog procedure can handle it.
      SendMessageA(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if ((code & DLGC_WANTARROWS) || focus == dialog) return false;
      Arrow(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
      return true;
    case VK_RETURN:
      Enter(dialog, focus, code);
      return true;
    case VK_ESCAPE:
      Escape(dialog);
      return true;
    default: return false;
  }
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

// Handles every message for the dialog or its descendants: navigation keys here, the rest
// translated and dispatched. FALSE for messages of other windows.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
  // Messages outside the dialog's tree return FALSE, so the caller's own loop dispatches them.
  if (!msg || !IsWindow(dialog) || !msg->hwnd) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
      if (KeyDown(dialog, msg)) return TRUE;
      break;
    case WM_CHAR: {
      LRESULT code = msg->hwnd == dialog ? 0 : SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
      // A plain character acts as a mnemonic only when the control does not take characters
      // itself. The > ' ' test keeps space and control characters such as Tab and Backspace out.
      if (!(code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) && msg->wParam > ' ' && Mnemonics(dialog, msg->hwnd, static_cast<unsigned>(msg->wParam))) {
        return TRUE;
      }
      break;
    }
    case WM_SYSCHAR:
      // Alt+key mnemonics are tried whatever the focused control wants.
      if (Mnemonics(dialog, msg->hwnd, static_cast<unsigned>(msg->wParam))) return TRUE;
      break;
    default: break;
  }
  // Anything not used above, including an unmatched mnemonic, is translated and dispatched here
  // and still counts as handled.
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls;
  Collect(dialog, controls);
  if (controls.empty()) return nullptr;
  auto at = std::find(controls.begin(), controls.end(), control);
  std::size_t count = controls.size();
  // When `control` is not in the list, the start is set so the first step lands on the first
  // control (forward) or the last (backward). For example, with count 4 going forward, start 3
  // gives (3+1)%4 = 0.
  std::size_t start = at == controls.end() ? (previous ? 0 : count - 1) : static_cast<std::size_t>(at - controls.begin());
  // n runs up to count, so `control` itself can come back when it is the only tab stop. When none
  // has WS_TABSTOP, `control` is returned as it was, possibly null.
  for (std::size_t n = 1; n <= count; ++n) {
    std::size_t index = previous ? (start + count - n) % count : (start + n) % count;
    if (HasStyle(controls[index], WS_TABSTOP)) return controls[index];
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND, HWND control, BOOL previous) {
  WindowPtr w = Peek(control);
  if (!w) return nullptr;
  WindowPtr parent = Peek(w->parent);
  // A control without a known parent is returned unchanged.
  if (!parent) return control;
  const std::vector<HWND>& siblings = parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), control);
  if (at == siblings.end()) return control;
  // The group runs back to the nearest WS_GROUP sibling (included) or the first child, and forward
  // up to the next WS_GROUP (excluded). For example, with A(WS_GROUP) B C D(WS_GROUP), starting
  // from C gives A, B, C.
  auto first = at;
  while (first != siblings.begin() && !HasStyle(*first, WS_GROUP)) --first;
  auto last = std::next(at);
  while (last != siblings.end() && !HasStyle(*last, WS_GROUP)) ++last;
  std::vector<HWND> group(first, last);
  std::size_t count = group.size();
  std::size_t start = static_cast<std::size_t>(std::find(group.begin(), group.end(), control) - group.begin());
  // n < count leaves out the control itself. Hidden or disabled members are skipped, and when none
  // is usable the control is returned.
  for (std::size_t n = 1; n < count; ++n) {
    HWND candidate = group[previous ? (start + count - n) % count : (start + n) % count];
    WindowPtr c = Peek(candidate);
    if (c && c->Visible() && c->Enabled()) return candidate;
  }
  return control;
}
