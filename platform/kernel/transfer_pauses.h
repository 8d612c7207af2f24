// Pauses for tests at the two ends of the race between starting a transfer and closing its
// handle: a transfer that has looked its handle up and is about to be submitted, and a
// close that refuses new transfers and has ended the pending ones but still holds its
// descriptors. The program never sets them; the test support does, to start transfers
// against a close in progress. Not part of the kernel layer's interface.
#pragma once

#include <atomic>

namespace platform::kernel {

using TransferPause = void (*)();
struct TransferPauses {
  std::atomic<TransferPause> before_submit{nullptr};  // on the thread that starts the transfer
  std::atomic<TransferPause> closing{nullptr};        // on the thread that closes the handle
};
TransferPauses& TheTransferPauses();

}  // namespace platform::kernel
