// Whether every thread of this process but one is blocked. The frozen test clock moves
// only then, so a time-out passes only when nothing in the process could still end the
// wait first, however loaded the machine is.
#pragma once

#include <sys/types.h>

namespace platform::clock {

// True when every thread of the process except `except` sleeps and none of them ran
// between two readings of the kernel's thread table. A thread that was woken, or that
// woke another and went back to sleep, shows as running or as a changed switch count.
bool OtherThreadsQuiescent(pid_t except);

}  // namespace platform::clock
