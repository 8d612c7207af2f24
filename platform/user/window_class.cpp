// Window classes: RegisterClassA and friends map to a process-wide registry of our own.
#include "platform/user/window_class.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "platform/kernel/handles.h"
#include "platform/user/api_windows.h"
#include "platform/user/window.h"
#include "platform/user/winuser_styles.h"

// Error codes reported by class registration, lookup and class longs.
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_INDEX 1413L

namespace platform::user {
namespace {

// The process-wide class list; atoms are taken from next_atom, which only counts up.
struct Registry {
  std::recursive_mutex mutex;
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM next_atom = 0xC000;
};

Registry& TheRegistry() {
  // Allocated once and never freed, like the window table.
  static Registry* registry = new Registry;
  return *registry;
}

// Pointer values below 0x10000 are treated as atoms passed in place of a name.
bool IsAtom(LPCSTR name) { return reinterpret_cast<ULONG_PTR>(name) < 0x10000; }

constexpr int kMaxExtraBytes = 40 * 1024;

// The caller holds the registry mutex. Atoms match exactly; names match without regard to case
// through SameName.
std::shared_ptr<WindowClass> FindLocked(Registry& registry, LPCSTR name) {
  if (!name) return nullptr;
  for (auto& cls : registry.classes) {
    if (IsAtom(name) ? cls->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name)) : SameName(cls->name, name)) return cls;
  }
  return nullptr;
}

// Fails with ERROR_CLASS_ALREADY_EXISTS when the name is taken in any case spelling; otherwise
// gives the class the next atom and cls_extra zero-filled class extra bytes.
ATOM Register(std::shared_ptr<WindowClass> cls) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> hold(registry.mutex);
  if (FindLocked(registry, cls->name.c_str())) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  cls->atom = registry.next_atom++;
  cls->extra.assign(static_cast<std::size_t>(cls->cls_extra), 0);
  registry.classes.push_back(cls);
  return cls->atom;
}

// Names must be real, non-empty strings, not atoms; both extra sizes must lie between 0 and
// kMaxExtraBytes.
bool ValidClass(const char* name, WNDPROC proc, int cls_extra, int wnd_extra) {
  if (!name || IsAtom(name) || !*name || !proc || cls_extra < 0 || wnd_extra < 0 || cls_extra > kMaxExtraBytes ||
      wnd_extra > kMaxExtraBytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// The class name pointer points into the class object's string, so it is valid while that object
// lives and its name is unchanged; no menu name is kept.
void Describe(const WindowClass& cls, WNDCLASSEXA* info) {
  info->style = cls.style;
  info->lpfnWndProc = cls.proc;
  info->cbClsExtra = cls.cls_extra;
  info->cbWndExtra = cls.wnd_extra;
  info->hInstance = cls.instance;
  info->hIcon = cls.icon;
  info->hCursor = cls.cursor;
  info->hbrBackground = cls.background;
  info->lpszMenuName = nullptr;
  info->lpszClassName = cls.name.c_str();
}

}  // namespace

// A null name never matches.
bool SameName(const std::string& a, const char* b) { return b && strcasecmp(a.c_str(), b) == 0; }

// Built-in classes are registered first, so a lookup of a built-in name succeeds on first use.
std::shared_ptr<WindowClass> FindClass(LPCSTR name) {
  EnsureSystemClasses();
  Registry& registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> hold(registry.mutex);
  return FindLocked(registry, name);
}

// System classes are global, carry no class extra bytes and no instance, and are marked so that
// UnregisterClassA refuses them; a duplicate name is dropped silently because Register's result is
// ignored.
void RegisterSystemClass(const char* name, WNDPROC proc, UINT style, int wnd_extra, HCURSOR cursor, HBRUSH background) {
  auto cls = std::make_shared<WindowClass>();
  cls->name = name;
  cls->proc = proc;
  cls->style = style | CS_GLOBALCLASS;
  cls->wnd_extra = wnd_extra;
  cls->cursor = cursor;
  cls->background = background;
  cls->system = true;
  Register(std::move(cls));
}

}  // namespace platform::user

using platform::user::FindClass;
using platform::user::WindowClass;

// Widened to the extended form with cbSize set and no small icon, so both entry points share the
// same checks.
ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance, wc->hIcon,
                 wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

// Registers a class in the window system's registry.
ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  // Built-in classes are in place before any caller's class, so a caller's class with a built-in
  // name is refused as a duplicate.
  platform::user::EnsureSystemClasses();
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) ||
      !platform::user::ValidClass(wc->lpszClassName, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->cls_extra = wc->cbClsExtra;
  cls->wnd_extra = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->icon_small = wc->hIconSm;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  return platform::user::Register(std::move(cls));
}

// Removes a class that no window uses any more.
BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
  // The instance is ignored. Built-in classes are reported as not existing, and a class still used
  // by any window not yet destroyed stays registered.
  auto cls = FindClass(name);
  if (!cls || cls->system) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (const auto& w : platform::user::AllWindows()) {
    if (w->cls == cls && !w->destroyed) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  }
  auto& registry = platform::user::TheRegistry();
  std::lock_guard<std::recursive_mutex> hold(registry.mutex);
  std::erase(registry.classes, cls);
  return TRUE;
}

// Drops only the small icon from the extended result.
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, WNDCLASSA* wc) {
  WNDCLASSEXA ex{};
  if (!wc || !GetClassInfoExA(instance, name, &ex)) return FALSE;
  *wc = WNDCLASSA{ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance, ex.hIcon, ex.hCursor, ex.hbrBackground,
                  ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

// The instance is ignored, and a null output counts as a missing class. The class atom is returned
// as the success value.
BOOL GetClassInfoExA(HINSTANCE, LPCSTR name, WNDCLASSEXA* wc) {
  auto cls = FindClass(name);
  if (!cls || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  platform::user::Describe(*cls, wc);
  wc->hIconSm = cls->icon_small;
  return cls->atom;
}

// Copies at most size-1 characters and always terminates. Example: class "Edit" with size 3 writes
// "Ed" and returns 2.
int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  auto w = platform::user::Find(hwnd);
  if (!w || !w->cls || !buffer || size <= 0) return 0;
  std::size_t n = std::min(w->cls->name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

namespace {

// The field's value is copied into scratch; a non-null result only signals a known index, so
// writes through it never reach the class.
ULONG_PTR* ClassField(WindowClass& cls, int index, ULONG_PTR& scratch) {
  switch (index) {
    case GCLP_HBRBACKGROUND: scratch = reinterpret_cast<ULONG_PTR>(cls.background); return &scratch;
    case GCLP_HCURSOR: scratch = reinterpret_cast<ULONG_PTR>(cls.cursor); return &scratch;
    case GCLP_HICON: scratch = reinterpret_cast<ULONG_PTR>(cls.icon); return &scratch;
    case GCLP_WNDPROC: scratch = reinterpret_cast<ULONG_PTR>(cls.proc); return &scratch;
    case GCL_STYLE: scratch = cls.style; return &scratch;
    case GCW_ATOM: scratch = cls.atom; return &scratch;
    default: return nullptr;
  }
}

}  // namespace

// Non-negative indexes read ULONG_PTR-sized class extra bytes with memcpy, so any byte offset
// works. Example with 8 extra bytes and an 8-byte ULONG_PTR: index 0 fits, but index 1 needs bytes
// 1 to 8 and fails.
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
  auto w = platform::user::Find(hwnd);
  if (!w || !w->cls) return 0;
  WindowClass& cls = *w->cls;
  if (index >= 0) {
    if (static_cast<std::size_t>(index) + sizeof(ULONG_PTR) > cls.extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    ULONG_PTR value;
    std::memcpy(&value, cls.extra.data() + index, sizeof value);
    return value;
  }
  ULONG_PTR scratch = 0;
  if (!ClassField(cls, index, scratch)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return scratch;
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  auto w = platform::user::Find(hwnd);
  if (!w || !w->cls) return 0;
  WindowClass& cls = *w->cls;
  // The old value is read first; for a bad index that read already sets ERROR_INVALID_INDEX, so
  // the extra-byte branch returns 0 without setting it again.
  ULONG_PTR old = GetClassLongPtrA(hwnd, index);
  if (index >= 0) {
    if (static_cast<std::size_t>(index) + sizeof(ULONG_PTR) > cls.extra.size()) return 0;
    std::memcpy(cls.extra.data() + index, &value, sizeof value);
    return old;
  }
  // The class object is shared by its windows, but each window copies the class procedure when
  // created, so GCLP_WNDPROC affects only windows created later. GCW_ATOM is read-only and falls
  // to the error.
  switch (index) {
    case GCLP_HBRBACKGROUND: cls.background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HCURSOR: cls.cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: cls.icon = reinterpret_cast<HICON>(value); break;
    case GCLP_WNDPROC: cls.proc = reinterpret_cast<WNDPROC>(value); break;
    case GCL_STYLE: cls.style = static_cast<UINT>(value); break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
  return old;
}
