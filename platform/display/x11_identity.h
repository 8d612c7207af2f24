// What the desktop learns about the program from its X windows, so that task bars and
// window switchers show it by its name and icon: the class hint (WM_CLASS), and the
// icons as the _NET_WM_ICON property holds them.
#pragma once

#include <string>
#include <vector>

#include "platform/display/display_backend.h"

namespace platform::display {

struct WindowClassHint {
  std::string name;        // res_name: the instance
  std::string class_name;  // res_class: what desktop entries match (StartupWMClass)
};

// The class hint of a program: the name is RESOURCE_NAME when set, else the program's file
// name; the class is the program's file name with its first letter in upper case, as the
// usual toolkits make it ("tavelon" gives "Tavelon").
WindowClassHint ClassHintFor(const char* program_name, const char* resource_name);

// The _NET_WM_ICON cardinals: width, height, then the pixels (0xAARRGGBB, rows top-down)
// of each icon in turn. Icons with no pixels, or with fewer pixels than their size says,
// are left out.
std::vector<unsigned long> NetWmIconCardinals(const std::vector<WindowIcon>& icons);

}  // namespace platform::display
