/*
 * Tracks the open connections of one transport as a vector of Conn records, each with its own
 * queue of outgoing messages and a dead flag. The caller appends pollfds with Collect, polls, and
 * hands the same entries to Dispatch. Dispatch writes queued bytes on POLLOUT, reads on input or
 * hang-up, and passes decoded packets and violations to LinkEvents. A failing connection is only
 * marked dead at that point. Reap erases it later and reports OnDisconnected.
 */
#include "tools/termsim/lib/connections.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>

namespace termsim {
namespace {

// Large enough for any message a PC layer sends at once (bulk writes are at most a few
// kilobytes); a longer one is reported with its true size.
constexpr std::size_t kReceiveBuffer = 65536;

}  // namespace

// Ids count up from 1 and are never reused. OnConnected runs after the push, so the new connection
// is already counted when the handler sees it.
int Connections::Add(UniqueFd fd, LinkEvents& events) {
  Conn conn;
  conn.fd = std::move(fd);
  conn.id = m_next_id++;
  int id = conn.id;
  m_conns.push_back(std::move(conn));
  events.OnConnected(id);
  return id;
}

// Marking every connection dead and reaping them gives each one its own OnDisconnected.
void Connections::CloseAll(LinkEvents& events) {
  for (auto& conn : m_conns) conn.dead = true;
  Reap(events);
}

// POLLOUT is asked for only while bytes are queued, because an idle writable socket would
// otherwise end every poll at once.
void Connections::Collect(std::vector<pollfd>& fds) const {
  for (const auto& conn : m_conns) {
    short events = POLLIN;
    if (!conn.out.empty()) events |= POLLOUT;
    fds.push_back({conn.fd.Get(), events, 0});
  }
}

// Each ready entry is found by its fd rather than its position, and an fd no longer present is
// skipped. Queued bytes are written before reading, and dead connections are reaped once, after
// all entries.
void Connections::Dispatch(const pollfd* fds, std::size_t count, LinkEvents& events) {
  for (std::size_t i = 0; i < count; ++i) {
    if (fds[i].revents == 0) continue;
    auto it = std::find_if(m_conns.begin(), m_conns.end(), [&](const Conn& c) { return c.fd.Get() == fds[i].fd; });
    if (it == m_conns.end()) continue;
    std::size_t index = static_cast<std::size_t>(it - m_conns.begin());
    if (fds[i].revents & POLLOUT) Write(m_conns[index]);
    if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) Read(m_conns[index], events);
  }
  Reap(events);
}

void Connections::Read(Conn& conn, LinkEvents& events) {
  std::vector<std::uint8_t>& buffer = m_buffer;
  buffer.resize(kReceiveBuffer);
  int fd = conn.fd.Get();
  // Reading stops after a burst so that one busy peer cannot starve the loop.
  for (int burst = 0; burst < 256; ++burst) {
    // With MSG_TRUNC a SOCK_SEQPACKET recv returns the message's full length even when the buffer
    // held less. A 70000-byte message decodes its first 65536 bytes and adds the violation
    // "message of 70000 bytes".
    ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // Zero is end of file. Any error other than EINTR or EAGAIN also marks the connection dead.
    if (n <= 0) {
      // End of file: the PC closed this open of the device.
      conn.dead = true;
      return;
    }
    std::size_t size = static_cast<std::size_t>(n);
    std::vector<Packet> packets;
    std::vector<std::string> violations;
    Decode(m_framing, buffer.data(), std::min(size, buffer.size()), packets, violations);
    if (size > buffer.size()) violations.push_back("message of " + std::to_string(size) + " bytes");
    for (const auto& v : violations) events.OnViolation(v);
    for (const auto& p : packets) {
      // Every packet gets the size of the whole message it came in.
      events.OnPacket(conn.id, p, size);
      // The packet may have made the machine drop this connection's peer.
      auto alive = std::find_if(m_conns.begin(), m_conns.end(), [&](const Conn& c) { return c.fd.Get() == fd; });
      if (alive == m_conns.end() || alive->dead) return;
    }
  }
}

// Messages leave from the front of the queue, and a message is popped after any non-negative send
// result. EAGAIN leaves the rest queued for the next POLLOUT, and any other error marks the
// connection dead.
void Connections::Write(Conn& conn) {
  while (!conn.out.empty() && !conn.dead) {
    const auto& bytes = conn.out.front();
    ssize_t n = ::send(conn.fd.Get(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0) {
      conn.dead = true;
      return;
    }
    conn.out.pop_front();
  }
}

// Encodes once and queues the same bytes on each live connection, then tries to send at once.
// Whatever the socket does not take waits for POLLOUT.
void Connections::Broadcast(const OutPacket& out, LinkEvents&) {
  auto bytes = Encode(m_framing, out);
  for (auto& conn : m_conns) {
    if (conn.dead) continue;
    conn.out.push_back(bytes);
    Write(conn);
  }
}

// Polls in 5 ms steps, so a timeout of 200 gives at most 40 rounds. It stops early once no live
// connection has anything queued. Connections that died while writing are reaped at the end.
void Connections::Flush(int timeout_ms, LinkEvents& events) {
  for (int waited = 0; waited < timeout_ms; waited += 5) {
    std::vector<pollfd> fds;
    for (auto& conn : m_conns)
      if (!conn.out.empty() && !conn.dead) fds.push_back({conn.fd.Get(), POLLOUT, 0});
    if (fds.empty()) break;
    ::poll(fds.data(), fds.size(), 5);
    for (auto& conn : m_conns) Write(conn);
  }
  Reap(events);
}

// Ids are gathered before erasing, so each OnDisconnected runs with the connection already gone
// from Count.
void Connections::Reap(LinkEvents& events) {
  std::vector<int> gone;
  for (const auto& conn : m_conns)
    if (conn.dead) gone.push_back(conn.id);
  m_conns.erase(std::remove_if(m_conns.begin(), m_conns.end(), [](const Conn& c) { return c.dead; }), m_conns.end());
  for (int id : gone) events.OnDisconnected(id);
}

}  // namespace termsim
