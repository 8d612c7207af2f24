// Window classes: the registry behind RegisterClassA/RegisterClassExA. Names compare
// without regard to case; the built-in controls and the dialog class are registered on
// first use of the window system.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user/winuser_types.h"

namespace platform::user {

struct WindowClass {
  std::string name;
  ATOM atom{};
  UINT style{};
  WNDPROC proc{};
  int cls_extra{};
  int wnd_extra{};
  HINSTANCE instance{};
  HICON icon{};
  HICON icon_small{};
  HCURSOR cursor{};
  HBRUSH background{};
  std::vector<BYTE> extra;
  bool system = false;
};

// The class of that name (or atom, given as MAKEINTATOM), or null.
std::shared_ptr<WindowClass> FindClass(LPCSTR name);
// Registers the built-in classes once.
void EnsureSystemClasses();
// Registers a built-in class (controls call this from EnsureSystemClasses).
void RegisterSystemClass(const char* name, WNDPROC proc, UINT style, int wnd_extra, HCURSOR cursor, HBRUSH background);

bool SameName(const std::string& a, const char* b);

}  // namespace platform::user
