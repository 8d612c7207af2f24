/*
 * Wraps the sd-bus calls one loop step needs. OpenBus connects. StepBus either dispatches one
 * message or blocks in poll on the bus descriptor and the optional wake descriptor until one is
 * ready or the bus's next time-out. WakeEvent lets another thread interrupt that poll through an
 * eventfd.
 */
#include "platform/portal/bus_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform::portal {
namespace {

// Milliseconds for poll() until an absolute CLOCK_MONOTONIC time in microseconds,
// rounded up so the wait never ends before the bus's time-out is due.
int PollTimeout(std::uint64_t until_us) {
  // UINT64_MAX is the "no time-out" value StepBus starts from, and it maps to poll's infinite
  // wait.
  if (until_us == UINT64_MAX) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::uint64_t now_us = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
  if (until_us <= now_us) return 0;
  // For example, 1500 µs left gives (1500+999)/1000 = 2 ms.
  std::uint64_t ms = (until_us - now_us + 999u) / 1000u;
  return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

}  // namespace

// Writes add to the eventfd's counter. Non-blocking means Clear on an unset event returns at once.
WakeEvent::WakeEvent() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void WakeEvent::Set() {
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(m_fd.Get(), &one, sizeof one);
}

void WakeEvent::Clear() {
  // One read takes the whole count, so any number of Sets are undone by one Clear.
  std::uint64_t count = 0;
  [[maybe_unused]] ssize_t got = read(m_fd.Get(), &count, sizeof count);
}

int OpenBus(const std::string& address, BusPtr* bus) {
  sd_bus* opened = nullptr;
  int r = 0;
  if (address.empty()) {
    r = sd_bus_open_user(&opened);
  } else {
    r = sd_bus_new(&opened);
    if (r >= 0) r = sd_bus_set_address(opened, address.c_str());
    if (r >= 0) r = sd_bus_set_bus_client(opened, 1);
    if (r >= 0) r = sd_bus_start(opened);
  }
  bus->reset(opened);
  // On failure the half-made bus is released through BusCloser and *bus is left empty.
  if (r < 0) bus->reset();
  return r < 0 ? r : 0;
}

int StepBus(sd_bus* bus, int wake_fd) {
  int r = sd_bus_process(bus, nullptr);
  // A positive result means a message was handled, so the caller steps again without waiting.
  if (r != 0) return r < 0 ? r : 1;
  if (sd_bus_is_open(bus) <= 0) return -ENOTCONN;
  int events = sd_bus_get_events(bus);
  if (events < 0) return events;
  std::uint64_t until = UINT64_MAX;
  r = sd_bus_get_timeout(bus, &until);
  if (r < 0) return r;
  // The events say whether the bus wants to read, write or both.
  pollfd fds[2] = {{sd_bus_get_fd(bus), static_cast<short>(events), 0}, {wake_fd, POLLIN, 0}};
  // A negative wake_fd polls the bus alone. An interrupted poll returns 0 like a normal wake-up,
  // and the wake descriptor is left set for the caller to clear.
  if (poll(fds, wake_fd >= 0 ? 2 : 1, PollTimeout(until)) < 0 && errno != EINTR) return -errno;
  return 0;
}

}  // namespace platform::portal
