/*
 * Drives the deal-menu page's polling straight over a SOCK_SEQPACKET socket and reports how much
 * of one core the calling thread used. RunBareExchangeLoop connects once, then on each 20 ms tick
 * sends a ping every tenth tick and two command exchanges. It sleeps to an absolute deadline so
 * the ticks do not drift. Exchange sends the header and command packets and reads reports until a
 * status packet arrives. The thread's CPU time, from getrusage, is divided by the loop's wall
 * time.
 */
#include "bench/program/bare_exchange_loop.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/usb/usb_packet.h"

namespace bench {
namespace {

constexpr long kTickNs = 20'000'000;  // the page's timer
constexpr int kTicksPerPing = 10;     // the main dialog's 200 ms check
constexpr int kReplyWaitMs = 1000;    // the command layer's time-out

// This is the calling thread's user plus system time, so other threads in the process are not
// counted.
double ThreadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9; }

// Carries whole seconds out of tv_nsec. For example, 990,000,000 plus 20,000,000 becomes one more
// second and 10,000,000 ns.
void AddNs(timespec* t, long ns) {
  t->tv_nsec += ns;
  while (t->tv_nsec >= 1'000'000'000) {
    t->tv_nsec -= 1'000'000'000;
    ++t->tv_sec;
  }
}

int Connect(const std::string& node) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its terminator, so a path as long as sun_path is rejected.
  if (node.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, node.c_str(), node.size() + 1);
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SendPacket(int fd, const t_usbpacket& packet) {
  // MSG_NOSIGNAL makes a closed peer show up as a short send instead of raising SIGPIPE.
  return send(fd, packet.bytes, kUsbPacketSize, MSG_NOSIGNAL) == static_cast<ssize_t>(kUsbPacketSize);
}

// Header and command out, then every report up to the closing status packet in. The
// socket hands reports out as the device does: without the report id.
bool Exchange(int fd, const char* command, DWORD transaction) {
  t_usbpacket header;
  BuildHeader(&header, kPacketHeader, 0, 1, transaction);
  header.Put8(usbpacket::kRequestKind, usbpacket::kRequestCommand);
  t_usbpacket text;
  BuildCommand(&text, command);
  if (!SendPacket(fd, header) || !SendPacket(fd, text)) return false;
  for (;;) {
    pollfd wait{fd, POLLIN, 0};
    // Each report gets up to 1000 ms. A timeout or a poll error fails the exchange.
    if (poll(&wait, 1, kReplyWaitMs) <= 0) return false;
    BYTE report[kUsbPacketSize];
    ssize_t n = recv(fd, report, sizeof report, 0);
    if (n < 2) return false;
    // The first two bytes are read little-endian as the packet type. Header and data reports are
    // skipped until the status packet arrives.
    if ((report[0] | report[1] << 8) == kPacketStatus) return true;
  }
}

}  // namespace

double RunBareExchangeLoop(const std::string& node, double seconds) {
  int fd = Connect(node);
  if (fd < 0) return -1.0;
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const double cpu_start = ThreadCpuSeconds();
  timespec next = start;
  DWORD transaction = 0;
  bool answered = true;
  for (int tick = 0; answered; ++tick) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (Seconds(now) - Seconds(start) >= seconds) break;
    // Ticks 0, 10, 20 and so on send a ping, which is one every 200 ms.
    if (tick % kTicksPerPing == 0) {
      t_usbpacket ping;
      BuildHeader(&ping, kPacketPing, 0, 1, 0);
      answered = SendPacket(fd, ping);
    }
    // The && skips BUTSTAT once TRAYSTAT has failed. Transaction numbers start at 1 and rise by
    // one for each exchange.
    answered = answered && Exchange(fd, "TRAYSTAT", ++transaction) && Exchange(fd, "BUTSTAT", ++transaction);
    AddNs(&next, kTickNs);
    // clock_nanosleep returns the error number itself. A deadline already passed by a slow tick
    // returns at once, so late ticks run back to back.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
    }
  }
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &end);
  // For example, 0.05 s of thread CPU over a 10 s run gives 0.005 of a core.
  const double share = (ThreadCpuSeconds() - cpu_start) / (Seconds(end) - Seconds(start));
  close(fd);
  return answered ? share : -1.0;
}

}  // namespace bench
