#include "platform/display/x11_key_repeat.h"

namespace platform::display {

bool IsRepeatRelease(const XKeyEvent& release, const XEvent& next) {
  if (release.type != KeyRelease || next.type != KeyPress) return false;
  const XKeyEvent& press = next.xkey;
  // The server stamps both halves of a repeat with one time; a person cannot release and
  // press a key again within a millisecond.
  return press.window == release.window && press.keycode == release.keycode && press.time >= release.time &&
         press.time - release.time <= 1;
}

}  // namespace platform::display
