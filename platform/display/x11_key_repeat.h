// Auto-repeat as an X server reports it when the client cannot ask for detectable
// auto-repeat: each repeat of a held key comes as a release and a press of that key, back
// to back and with the same time.
#pragma once

#include <X11/Xlib.h>

namespace platform::display {

// True when `release` is the first half of such a pair, `next` being the event queued
// after it. The backend drops that release, so the window system sees a held key as
// repeated presses and one release at the end, as the server reports it with detectable
// auto-repeat.
bool IsRepeatRelease(const XKeyEvent& release, const XEvent& next);

}  // namespace platform::display
