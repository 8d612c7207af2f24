// What this module's threads share to talk on a message bus with sd-bus: owners for its
// objects, a wake-up descriptor, and one step of a loop that handles what has arrived or
// else waits for the bus or the wake-up.
#pragma once

#include <systemd/sd-bus.h>

#include <memory>
#include <string>

#include "platform/kernel/io_service.h"

namespace platform::portal {

struct BusCloser {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageUnref {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
struct SlotUnref {
  void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
using BusPtr = std::unique_ptr<sd_bus, BusCloser>;
using MessagePtr = std::unique_ptr<sd_bus_message, MessageUnref>;
using SlotPtr = std::unique_ptr<sd_bus_slot, SlotUnref>;

// An eventfd another thread sets to wake a loop; it stays set until cleared.
class WakeEvent {
 public:
  WakeEvent();
  bool Valid() const { return m_fd.Valid(); }
  int Fd() const { return m_fd.Get(); }
  void Set();
  void Clear();

 private:
  kernel::UniqueFd m_fd;
};

// Connects as a client to the bus at address; an empty address means the user's session
// bus as the environment names it. Returns 0 or a negative errno.
int OpenBus(const std::string& address, BusPtr* bus);

// Handles one waiting message and returns 1, or, with none waiting, waits until the bus or
// the wake-up descriptor is ready (or a time-out of the bus falls due) and returns 0.
// A negative errno when the connection is broken or closed.
int StepBus(sd_bus* bus, int wake_fd);

}  // namespace platform::portal
