// Alertable waits. A thread that starts a transfer with a completion routine (ReadFileEx,
// WriteFileEx) carries it out itself: the transfer is tried at once, and what has to wait
// is polled by the thread's alertable waits together with its routine queue. So a reply is
// read, its routine queued and run on the one thread that waits for it, without a round
// trip through the I/O service thread. Such a transfer therefore moves, and its OVERLAPPED
// record changes, while its thread waits alertably (the only place where its routine can
// run), when the thread cancels it, when anyone closes its handle, when the thread ends
// (see thread_transfers.h), or while somebody waits for it in GetOverlappedResult.
#pragma once

#include <memory>

#include "platform/types/wintypes.h"

namespace platform::kernel {

class AsyncStream;

// On the issuing thread, when one of its transfers with a routine waits on stream: the
// thread's alertable waits poll the stream while it has such transfers pending.
void ServeInAlertableWaits(const std::shared_ptr<AsyncStream>& stream);

// Runs the calling thread's queued routines; when none was queued, carries its pending
// transfers forward and waits up to timeout_ms of the project clock (INFINITE: no limit;
// 0: only what is ready now) until a routine was queued and has run. True when any ran.
bool AlertableWait(DWORD timeout_ms);

}  // namespace platform::kernel
