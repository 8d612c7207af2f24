// The release and press pairs by which an X server without detectable auto-repeat reports
// a held key: only the release that begins such a pair is taken for part of a repeat.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "platform/display/x11_key_repeat.h"

namespace {

using platform::display::IsRepeatRelease;

XEvent KeyEvent(int type, unsigned keycode, Time time, Window window = 7) {
  XEvent event{};
  event.xkey.type = type;
  event.xkey.window = window;
  event.xkey.keycode = keycode;
  event.xkey.time = time;
  return event;
}

TEST(KeyRepeat, OnlyAPressOfTheSameKeyAtTheSameTimeMakesAReleaseARepeat) {
  const XEvent release = KeyEvent(KeyRelease, 65, 1000);
  struct Case {
    const char* what;
    XEvent next;
    bool repeat;
  } cases[] = {
      {"the server's pair", KeyEvent(KeyPress, 65, 1000), true},
      {"stamped a millisecond apart", KeyEvent(KeyPress, 65, 1001), true},
      {"pressed again later", KeyEvent(KeyPress, 65, 1002), false},
      {"another key pressed at once", KeyEvent(KeyPress, 38, 1000), false},
      {"in another window", KeyEvent(KeyPress, 65, 1000, 8), false},
      {"a release after it", KeyEvent(KeyRelease, 65, 1000), false},
      {"a press stamped earlier", KeyEvent(KeyPress, 65, 999), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsRepeatRelease(release.xkey, c.next), c.repeat) << c.what;
  // A press never begins a pair.
  EXPECT_FALSE(IsRepeatRelease(KeyEvent(KeyPress, 65, 1000).xkey, KeyEvent(KeyPress, 65, 1000)));
}

}  // namespace
