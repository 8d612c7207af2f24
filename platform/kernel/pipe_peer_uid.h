// The uid every pipe peer must have: this process's effective uid unless another is
// forced. The program never forces one; the test support does, since tests run as root
// and can only simulate a foreign peer this way. Not part of the kernel layer's interface.
#pragma once

#include <mutex>
#include <optional>

#include "platform/types/wintypes.h"

namespace platform::kernel {

struct PeerUid {
  std::mutex lock;
  std::optional<DWORD> forced;
};

PeerUid& ThePeerUid();

}  // namespace platform::kernel
