// The machine's side of one transport: being present on the bus (plugged) and moving
// packets over the open connections. All calls come from the machine's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <vector>

#include "tools/termsim/lib/connections.h"
#include "tools/termsim/lib/fake_tree.h"

namespace termsim {

class Transport {
 public:
  virtual ~Transport() = default;

  // Appears on the bus; false with a message when it cannot.
  virtual bool Plug(const DeviceIdentity& id, std::string& error) = 0;
  // Leaves the bus: closes every connection and removes what Plug created.
  virtual void Unplug(LinkEvents& events) = 0;
  virtual bool Plugged() const = 0;
  // Final clean-up when the machine stops.
  virtual void Shutdown(LinkEvents& events) { Unplug(events); }

  virtual void Collect(std::vector<pollfd>& fds) const = 0;
  virtual void Dispatch(const pollfd* fds, std::size_t count, LinkEvents& events) = 0;
  // When the transport next wants OnTimer, in the machine clock's milliseconds.
  virtual std::optional<std::uint64_t> NextTimer() const { return std::nullopt; }
  virtual void OnTimer(std::uint64_t /*now_ms*/, LinkEvents& /*events*/) {}

  virtual void Broadcast(const OutPacket& out, LinkEvents& events) = 0;
  virtual void Flush(int timeout_ms, LinkEvents& events) = 0;
  virtual std::size_t ConnectionCount() const = 0;
  // The fake node or pipe path, and the machine number (-1 without one).
  virtual std::string Where() const = 0;
  virtual int Number() const { return -1; }
};

// HID or bulk: the fake tree and a listening socket in place of the device node.
std::unique_ptr<Transport> MakeDeviceTransport(DeviceKind kind, std::string root, int number);

// The emulator pipe: the machine connects to the program's pipe server and reconnects
// whenever the server is there again.
std::unique_ptr<Transport> MakePipeTransport(std::string pipe_dir, std::string pipe_name);

}  // namespace termsim
