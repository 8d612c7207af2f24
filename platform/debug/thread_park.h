// The reserved real-time signal that parks a thread for SuspendThread.
#pragma once

namespace platform::debug {

int ParkSignal();

}  // namespace platform::debug
