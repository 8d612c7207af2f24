// What a thread has in flight: the queue of its completion routines and the streams that
// hold its overlapped transfers. A thread's transfers end with it, as on the platform we
// mirror: as it ends (its thread_local objects go), each one still pending completes with
// ERROR_OPERATION_ABORTED: its event is set, and its OVERLAPPED record says so unless the
// record is on the thread's own stack (the event is the one taken when the transfer
// started, so the record is not read either); its routine, which could only run on that
// thread, is dropped with those queued already. Nothing is written into its buffers
// afterwards, and a transfer another thread starts on the handle no longer waits behind
// one of the ended thread's.
#pragma once

#include <memory>
#include <vector>

namespace platform::kernel {

class ApcQueue;
class AsyncStream;

// True when address lies on the calling thread's stack: its own stack or, in a build with
// AddressSanitizer, the fake stack where the sanitizer keeps the locals of the thread's
// running frames. A transfer asks as it starts, while the frame that holds its record
// surely runs: once the thread has ended, such a record belongs to a frame that has
// returned, and the code that ends the thread runs over it, so it is neither read nor
// written any more.
bool OnThisThreadsStack(const void* address);

// The calling thread's routine queue (created on first use).
std::shared_ptr<ApcQueue> ThisThreadApcQueue();

// On the issuing thread, when one of its transfers with an OVERLAPPED record was left
// pending on stream.
void NoteThreadTransfer(const std::shared_ptr<AsyncStream>& stream);

// Adds stream to a thread's list of streams unless it is there already; streams that are
// gone leave the list meanwhile.
void RememberStream(std::vector<std::weak_ptr<AsyncStream>>* streams, const std::shared_ptr<AsyncStream>& stream);

}  // namespace platform::kernel
