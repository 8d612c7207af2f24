#include "tests/support/kernel/kernel_test_support.h"

#include "platform/kernel/pipe_peer_uid.h"

namespace platform::kernel {

void SetPipePeerUidForTesting(std::optional<DWORD> uid) {
  PeerUid& p = ThePeerUid();
  std::lock_guard<std::mutex> hold(p.lock);
  p.forced = uid;
}

}  // namespace platform::kernel
