// A call handed a FIFO's path that must not wait on it, run so that a test fails instead
// of hanging when it does. The call runs on a thread of its own while the test waits on
// the frozen test clock, whose time-out passes only once every other thread is blocked:
// the call is then waiting (on the FIFO, as nothing else can end its wait). The FIFO is
// opened for writing and closed again, which ends the wait of a reader on it, until the
// call returns; so a call that reads the FIFO comes back, only later and with help.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/clock/clock.h"

namespace test_support {

// Runs call() to its end; true when it returned without such help.
inline bool ReturnsWithoutWaitingOn(const std::string& fifo, const std::function<void()>& call) {
  std::mutex lock;
  std::condition_variable_any returned;
  bool done = false;
  const double rate = platform::clock::Rate();
  platform::clock::SetRate(0.0);
  std::thread caller([&] {
    call();
    std::lock_guard<std::mutex> hold(lock);
    done = true;
    returned.notify_all();
  });
  bool unaided = true;
  {
    std::unique_lock<std::mutex> hold(lock);
    while (!platform::clock::WaitFor(returned, hold, 1000, [&] { return done; })) {
      unaided = false;
      hold.unlock();
      // Fails (ENXIO) unless a reader has the FIFO open or waits to; then it ends its wait.
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) ::close(writer);
      hold.lock();
    }
  }
  caller.join();
  platform::clock::SetRate(rate);
  return unaided;
}

}  // namespace test_support
