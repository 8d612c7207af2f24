// HID and bulk machines: the fake sysfs entries and a listening SOCK_SEQPACKET socket in
// place of /dev/hidrawN or /dev/bus/usb/BBB/DDD; each accepted connection is one open of
// the device by the PC.
#include <sys/socket.h>

#include "tools/termsim/lib/transport.h"

namespace termsim {
namespace {

// Pairs a FakeTree of fake device entries with a listening socket at the tree's node path.
// Connections, framed as HID or bulk by the kind, carries what the accepted sockets exchange.
class DeviceTransport final : public Transport {
 public:
  DeviceTransport(DeviceKind kind, std::string root, int number)
      : m_tree(std::move(root), kind), m_number(number), m_conns(kind == DeviceKind::Hid ? Framing::Hid : Framing::Bulk) {}

  // The tree is created first so the node path exists to listen on. If listening fails, the
  // entries are removed again.
  bool Plug(const DeviceIdentity& id, std::string& error) override {
    if (!m_tree.Create(m_number, id, error)) return false;
    m_listen = ListenSeqpacket(m_tree.NodePath(), error);
    if (m_listen.Valid()) return true;
    m_tree.Remove();
    return false;
  }

  // Connections are closed first, so each reports OnDisconnected before the listening socket and
  // the tree entries go.
  void Unplug(LinkEvents& events) override {
    m_conns.CloseAll(events);
    m_listen.Reset();
    m_tree.Remove();
  }

  void Shutdown(LinkEvents& events) override {
    Unplug(events);
    m_tree.RemoveFolders();
  }

  bool Plugged() const override { return m_listen.Valid(); }

  // The listening entry comes first when present, and Dispatch depends on that order.
  void Collect(std::vector<pollfd>& fds) const override {
    if (m_listen.Valid()) fds.push_back({m_listen.Get(), POLLIN, 0});
    m_conns.Collect(fds);
  }

  // fds[0] is taken as the listening entry only while listening. The rest is handed to Connections
  // in the order its Collect appended them.
  void Dispatch(const pollfd* fds, std::size_t count, LinkEvents& events) override {
    std::size_t first = 0;
    if (m_listen.Valid() && count > 0) {
      if (fds[0].revents & POLLIN) Accept(events);
      first = 1;
    }
    m_conns.Dispatch(fds + first, count - first, events);
  }

  void Broadcast(const OutPacket& out, LinkEvents& events) override { m_conns.Broadcast(out, events); }
  void Flush(int timeout_ms, LinkEvents& events) override { m_conns.Flush(timeout_ms, events); }
  std::size_t ConnectionCount() const override { return m_conns.Count(); }
  std::string Where() const override { return m_tree.NodePath(); }
  int Number() const override { return m_tree.Number(); }

 private:
  // Accepts every pending connection until accept4 fails. Any failure, including nothing left to
  // accept, ends the loop silently. Accepted sockets are non-blocking and close-on-exec.
  void Accept(LinkEvents& events) {
    for (;;) {
      int fd = ::accept4(m_listen.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) return;
      m_conns.Add(UniqueFd(fd), events);
    }
  }

  FakeTree m_tree;
  int m_number;
  UniqueFd m_listen;
  Connections m_conns;
};

}  // namespace

std::unique_ptr<Transport> MakeDeviceTransport(DeviceKind kind, std::string root, int number) {
  return std::make_unique<DeviceTransport>(kind, std::move(root), number);
}

}  // namespace termsim
