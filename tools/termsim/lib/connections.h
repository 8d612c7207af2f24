// The open connections of one transport. Every connection stands for one open of the
// device by the PC; like a hidraw node, the machine's packets go to every open connection,
// and what the PC writes on any of them reaches the machine. Sends never block: what the
// socket does not take at once waits in the connection's own queue.
#pragma once

#include <deque>
#include <poll.h>
#include <vector>

#include "tools/termsim/lib/framing.h"
#include "tools/termsim/lib/fs_util.h"
#include "tools/termsim/lib/link_events.h"

namespace termsim {

class Connections {
 public:
  explicit Connections(Framing framing) : m_framing(framing) {}

  int Add(UniqueFd fd, LinkEvents& events);
  void CloseAll(LinkEvents& events);
  std::size_t Count() const { return m_conns.size(); }

  void Collect(std::vector<pollfd>& fds) const;
  // fds points at the entries Collect appended, in the same order.
  void Dispatch(const pollfd* fds, std::size_t count, LinkEvents& events);
  void Broadcast(const OutPacket& out, LinkEvents& events);
  // Waits up to timeout_ms for the queues to drain, before the machine leaves the bus.
  void Flush(int timeout_ms, LinkEvents& events);

 private:
  struct Conn {
    UniqueFd fd;
    int id = 0;
    std::deque<std::vector<std::uint8_t>> out;
    bool dead = false;
  };

  void Read(Conn& conn, LinkEvents& events);
  void Write(Conn& conn);
  void Reap(LinkEvents& events);

  Framing m_framing;
  std::vector<Conn> m_conns;
  std::vector<std::uint8_t> m_buffer;
  int m_next_id = 1;
};

}  // namespace termsim
