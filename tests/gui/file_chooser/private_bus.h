// A session bus of the test's own: a dbus-daemon in a scratch folder, listening there and
// activating nothing, so the tests meet only the services they start themselves. It ends
// with the object, or with the test program when that is killed.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/scratch_dir.h"

namespace file_chooser_test {

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Empty when the daemon could not be started.
  const std::string& Address() const { return m_address; }

 private:
  test_support::ScratchDir m_dir;
  pid_t m_pid = -1;
  std::string m_address;
};

}  // namespace file_chooser_test
