// Window longs and texts: Get/SetWindowLongPtrA and the window text functions map to the
// fields of our window objects (texts through WM_GETTEXT / WM_SETTEXT).
#include <algorithm>
#include <cstring>

#include "platform/kernel/handles.h"
#include "platform/user/api_messages.h"
#include "platform/user/api_windows.h"
#include "platform/user/internal.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_styles.h"

namespace platform::user {
namespace {

// Example with 8 extra bytes: a 4-byte value at index 4 fits, but at index 5 it needs byte 8 and
// fails with ERROR_INVALID_INDEX.
bool ExtraRange(const Window& w, int index, std::size_t size) {
  if (index < 0 || static_cast<std::size_t>(index) + size > w.extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return false;
  }
  return true;
}

// memcpy allows unaligned offsets; a failed range check returns zero.
template <class T>
T ReadExtra(const Window& w, int index) {
  T value{};
  if (ExtraRange(w, index, sizeof value)) std::memcpy(&value, w.extra.data() + index, sizeof value);
  return value;
}

// Returns the previous value, or zero with nothing written when the range check fails.
template <class T>
T WriteExtra(Window& w, int index, T value) {
  T old{};
  if (!ExtraRange(w, index, sizeof value)) return old;
  std::memcpy(&old, w.extra.data() + index, sizeof old);
  std::memcpy(w.extra.data() + index, &value, sizeof value);
  return old;
}

}  // namespace

// size counts the terminator, and the return value is the number of characters copied without it;
// a size of 0 writes nothing. Example: text "Hello" with size 4 writes "Hel" and returns 3.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
  if (!size || !buffer) return 0;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
  reinterpret_cast<char*>(buffer)[n] = '\0';
  return static_cast<LRESULT>(n);
}

// Style changes tell the window (WM_STYLECHANGING / WM_STYLECHANGED) and nothing else:
// no WM_SHOWWINDOW or WM_ENABLE. A changed WS_VISIBLE bit still shows or hides the window
// on screen, since the bit is what the window system draws by.
void SetStyle(const WindowPtr& w, int index, DWORD value) {
  // A WM_STYLECHANGING handler may edit styleNew, and the field takes whatever it holds
  // afterwards; styleOld is then reset to the real old value for WM_STYLECHANGED.
  DWORD& field = index == GWL_STYLE ? w->style : w->ex_style;
  STYLESTRUCT change{field, value};
  SendMessageA(w->hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  if (w->destroyed) return;
  DWORD old = field;
  // Captured before the change so the area the window leaves can be repainted.
  bool was_visible = ReallyVisible(*w);
  field = change.styleNew;
  change.styleOld = old;
  SendMessageA(w->hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  // Only a flip of WS_VISIBLE through GWL_STYLE touches the screen: the old area is repainted when
  // the window was showing, and the window itself when it now shows.
  if (w->destroyed || index != GWL_STYLE || ((old ^ w->style) & WS_VISIBLE) == 0) return;
  if (IsTopLevel(*w)) ShowNative(*w, w->Visible());
  if (was_visible) InvalidateCovered(*w);
  if (ReallyVisible(*w)) Invalidate(w, nullptr, true, true);
}

}  // namespace platform::user

using namespace platform::user;

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  WindowPtr w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->ex_style);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->user_data;
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // Top-level windows report their owner; other windows report their parent.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(IsTopLevel(*w) ? w->owner : w->parent);
    // Non-negative indexes read extra bytes; an unknown negative index fails the range check with
    // ERROR_INVALID_INDEX.
    default: return ReadExtra<LONG_PTR>(*w, index);
  }
}

// Window longs; subclassing replaces GWLP_WNDPROC and chains with CallWindowProcA.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  WindowPtr w = Find(hwnd);
  if (!w) return 0;
  // The old value is read before any change, so a style edited by WM_STYLECHANGING still returns
  // the prior style.
  LONG_PTR old = GetWindowLongPtrA(hwnd, index);
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: SetStyle(w, index, static_cast<DWORD>(value)); break;
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_ID: w->id = value; break;
    case GWLP_USERDATA: w->user_data = value; break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_HWNDPARENT:
      // Stored as the top-level window holding the new handle, which is null for an invalid handle
      // or the desktop; ignored for child windows.
      if (IsTopLevel(*w)) w->owner = TopLevelOf(reinterpret_cast<HWND>(value));
      break;
    default: return WriteExtra<LONG_PTR>(*w, index, value);
  }
  return old;
}

LONG GetWindowLongA(HWND hwnd, int index) {
  // Extra bytes are read as LONG here, so only sizeof(LONG) bytes must lie in range, fewer than
  // the LONG_PTR path may need.
  if (index >= 0) {
    WindowPtr w = Find(hwnd);
    return w ? ReadExtra<LONG>(*w, index) : 0;
  }
  return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  if (index >= 0) {
    WindowPtr w = Find(hwnd);
    return w ? WriteExtra<LONG>(*w, index, value) : 0;
  }
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    // Styles go through DWORD, so the LONG_PTR carries them zero-extended rather than
    // sign-extended when the top bit is set.
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  }
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // The buffer is terminated first, so an invalid handle leaves an empty string.
  buffer[0] = '\0';
  if (!Find(hwnd)) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  if (!Find(hwnd)) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!Find(hwnd)) return FALSE;
  // A null text is sent as an empty string.
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}
