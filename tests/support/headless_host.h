// What the headless control tests share: the template of a plain host dialog, finding a
// top-level window (a drop-down, a pop-up calendar) by class, a read-back pixel as a
// colour, and a clean desktop after a test.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/headless.h"
#include "platform/user/dialogs/dialog_template.h"
#include "platform/user/window_system.h"
#include "platform/user/winuser.h"

namespace test_support {

// A dialog template in the usual dialog font, cx by cy dialog units; by default a
// captioned, visible pop-up to host the controls under test.
inline platform::user::DialogTemplate HostTemplate(short cx, short cy, DWORD style = WS_POPUP | WS_CAPTION | WS_VISIBLE) {
  platform::user::DialogTemplate t;
  t.style = style | DS_SETFONT;
  t.cx = cx;
  t.cy = cy;
  t.font_face = "MS Shell Dlg";
  t.point_size = 8;
  return t;
}

// The first top-level window of the class, or null.
inline HWND FindTopLevel(const char* class_name) {
  struct Search {
    const char* name;
    HWND found;
  } search{class_name, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM lparam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lparam);
        char name[64] = {};
        GetClassNameA(hwnd, name, sizeof name);
        if (std::string(name) != s->name) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A captured 0x00RRGGBB pixel as a COLORREF.
inline COLORREF AsColorref(std::uint32_t pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

// Destroys every top-level window, handles and then drops what is left in the queue, and
// forgets the scripted answers, so the next test starts on an empty desktop.
inline void DestroyAllWindows() {
  EnumWindows(
      [](HWND hwnd, LPARAM) -> BOOL {
        DestroyWindow(hwnd);
        return TRUE;
      },
      0);
  platform::user::PumpPending();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  platform::display::headless::ResetScript();
}

}  // namespace test_support
