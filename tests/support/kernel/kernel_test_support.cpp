/*
 * Writes test overrides into the kernel layer's shared state objects, each under that object's
 * lock or through atomic stores, so they can change while other threads use them.
 */
#include "tests/support/kernel/kernel_test_support.h"

#include "platform/clock/clock.h"
#include "platform/kernel/fixed_system_time.h"
#include "platform/kernel/pipe_peer_uid.h"
#include "platform/kernel/transfer_pauses.h"

namespace platform::kernel {

void SetPipePeerUidForTesting(std::optional<DWORD> uid) {
  PeerUid& p = ThePeerUid();
  std::lock_guard<std::mutex> hold(p.lock);
  p.forced = uid;
}

void SetTestSystemTime(ULONGLONG utc) {
  FixedSystemTime& t = TheFixedSystemTime();
  std::lock_guard<std::mutex> hold(t.lock);
  t.fixed = true;
  t.utc = utc;
  // Records when, on the project clock, the fixed time was set, alongside utc.
  t.at_ms = platform::clock::NowMs();
}

void ClearTestSystemTime() {
  FixedSystemTime& t = TheFixedSystemTime();
  std::lock_guard<std::mutex> hold(t.lock);
  // Only the flag is cleared; utc and at_ms stay until the next SetTestSystemTime overwrites them.
  t.fixed = false;
}

void SetTransferPausesForTesting(void (*before_submit)(), void (*closing)()) {
  TheTransferPauses().before_submit.store(before_submit);
  TheTransferPauses().closing.store(closing);
}

}  // namespace platform::kernel
