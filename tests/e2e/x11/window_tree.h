// What a test asks the X server about a window as another client sees it: its parent (a
// window manager's frame, or the root) and whether it is shown.
#pragma once

#include <X11/Xlib.h>

namespace e2e {

// The window's parent, 0 when the server does not know the window.
inline Window ParentOf(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent;
}

// Mapped, with every ancestor mapped: on the screen unless covered.
inline bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

}  // namespace e2e
