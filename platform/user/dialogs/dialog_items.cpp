// Dialog item helpers: lookups by control id among a dialog's own children, and the text,
// number and check-state shortcuts built on the controls' messages.
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/kernel/handles.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_windows.h"
#include "platform/user/dialogs/api_dialogs.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_controls.h"

using namespace platform::user;

// Only the direct children of `dialog` are searched, in their stacking order, and the first one
// with a matching id wins, so a grandchild with that id is never found. Entries that are not child
// windows are skipped. An unknown dialog returns null without setting an error, while a missing id
// sets 1421.
HWND GetDlgItem(HWND dialog, int id) {
  WindowPtr w = Find(dialog);
  if (!w) return nullptr;
  for (HWND child : w->children) {
    WindowPtr c = Peek(child);
    if (c && c->IsChild() && static_cast<int>(c->id) == id) return child;
  }
  SetLastError(1421 /* ERROR_CONTROL_ID_NOT_FOUND */);
  return nullptr;
}

// A missing control gives 0, so the caller cannot tell it apart from a control that answered 0.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageA(control, message, wparam, lparam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  // The buffer is cleared first, so a failed lookup still leaves an empty string.
  if (buffer && size > 0) buffer[0] = '\0';
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(GetWindowTextA(control, buffer, size)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
  // 16 bytes hold the longest 32-bit text, "-2147483648", plus its terminator.
  char text[16];
  if (is_signed) {
    // The bits are reinterpreted, so a value of 4294967295 prints as "-1".
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  } else {
    std::snprintf(text, sizeof text, "%u", value);
  }
  return SetDlgItemTextA(dialog, id, text);
}

// Reads a decimal number: blanks around it are allowed, anything else, or a value out of
// range, fails with 0 and *translated FALSE.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
  // This is cleared up front so that every early return reports failure.
  if (translated) *translated = FALSE;
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  int length = GetWindowTextLengthA(control);
  // The extra byte is for the terminator that GetWindowTextA writes. The resize then drops it, so
  // only the text remains.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  GetWindowTextA(control, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  // Only spaces are trimmed, so a tab makes the digit check fail. For example, "  42 " becomes
  // "42".
  std::size_t start = text.find_first_not_of(' ');
  std::size_t end = text.find_last_not_of(' ');
  // Empty or all-space text fails here.
  if (start == std::string::npos) return 0;
  std::string number = text.substr(start, end - start + 1);
  // A minus sign counts only when is_signed is set, and "+5" fails in either mode.
  bool negative = is_signed && number[0] == '-';
  std::size_t digits_from = negative ? 1 : 0;
  // This rejects a lone "-" and any non-digit, so strtoll only ever sees an optional minus
  // followed by digits.
  if (number.size() == digits_from || number.find_first_not_of("0123456789", digits_from) != std::string::npos) return 0;
  errno = 0;
  long long value = std::strtoll(number.c_str(), nullptr, 10);
  // ERANGE catches values past the long long range, and the bounds catch values past 32 bits. For
  // example, "4294967296" fails when unsigned, and a signed "-1" returns 0xFFFFFFFF.
  bool fits = errno == 0 && (is_signed ? (value >= INT32_MIN && value <= INT32_MAX) : (value >= 0 && value <= UINT32_MAX));
  if (!fits) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  // The result is TRUE whenever the control exists, whatever the control does with BM_SETCHECK.
  if (!control) return FALSE;
  SendMessageA(control, BM_SETCHECK, check, 0);
  return TRUE;
}

// A missing id reads as 0 through SendDlgItemMessageA.
UINT IsDlgButtonChecked(HWND dialog, int id) { return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0)); }

BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id) {
  if (!Find(dialog)) return FALSE;
  // The range is inclusive, and missing ids are skipped. A check_id outside the range leaves every
  // button unchecked, and first_id > last_id changes nothing but still returns TRUE.
  for (int id = first_id; id <= last_id; ++id) {
    if (HWND control = GetDlgItem(dialog, id)) SendMessageA(control, BM_SETCHECK, id == check_id ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}
