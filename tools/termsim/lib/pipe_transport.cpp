// The emulator pipe: the program is the pipe server, so the machine is a client that
// connects to <pipe folder>/<name>, and tries again every 100 ms while the server is not
// there (not started yet, or re-creating the pipe after the machine left).
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

#include "tools/termsim/lib/pipe_dir.h"
#include "tools/termsim/lib/transport.h"

namespace termsim {
namespace {

// The pause between connection attempts while no server answers.
constexpr std::uint64_t kRetryMs = 100;

class PipeTransport final : public Transport {
 public:
  PipeTransport(std::string dir, std::string name)
      : m_dir(std::move(dir)), m_name(std::move(name)), m_conns(Framing::Pipe) {}

  // The identity is ignored. Plug only checks the name and path length and marks the pipe as
  // wanted. The connection itself is made later from OnTimer, and m_next_try of 0 makes the first
  // attempt due at once.
  bool Plug(const DeviceIdentity&, std::string& error) override {
    if (!ValidPipeName(m_name)) {
      error = "invalid pipe name \"" + m_name + "\"";
      return false;
    }
    if (!SocketPathFits(Where())) {
      error = "pipe path too long: " + Where();
      return false;
    }
    m_wanted = true;
    m_next_try = 0;
    return true;
  }

  void Unplug(LinkEvents& events) override {
    // m_wanted is cleared before closing, so NextTimer and OnTimer stop retrying.
    m_wanted = false;
    m_conns.CloseAll(events);
  }

  // Reports that a connection is wanted, not that one is open.
  bool Plugged() const override { return m_wanted; }

  void Collect(std::vector<pollfd>& fds) const override { m_conns.Collect(fds); }
  void Dispatch(const pollfd* fds, std::size_t count, LinkEvents& events) override {
    m_conns.Dispatch(fds, count, events);
  }

  std::optional<std::uint64_t> NextTimer() const override {
    // While a connection is open no timer is due, so at most one connection is tried for at a
    // time.
    if (!m_wanted || m_conns.Count() > 0) return std::nullopt;
    return m_next_try;
  }

  void OnTimer(std::uint64_t now_ms, LinkEvents& events) override {
    if (!m_wanted || m_conns.Count() > 0 || now_ms < m_next_try) return;
    // The next attempt is set before this one, so a failure waits the full pause. For example, a
    // try at 250 leaves the next due at 350.
    m_next_try = now_ms + kRetryMs;
    TryConnect(events);
  }

  void Broadcast(const OutPacket& out, LinkEvents& events) override { m_conns.Broadcast(out, events); }
  void Flush(int timeout_ms, LinkEvents& events) override { m_conns.Flush(timeout_ms, events); }
  std::size_t ConnectionCount() const override { return m_conns.Count(); }
  std::string Where() const override { return m_dir + "/" + m_name; }

 private:
  void TryConnect(LinkEvents& events) {
    std::string reason;
    switch (CheckPrivateDir(m_dir, reason)) {
      // A missing folder is retried quietly, because the program may not have created it yet.
      case DirState::Missing: return;
      case DirState::Unsafe: ReportOnce(reason, events); return;
      case DirState::Private: break;
    }
    std::string error;
    UniqueFd fd = ConnectSeqpacket(Where(), error);
    if (!fd.Valid()) {
      // No server yet (or it is re-creating the pipe): the usual case while waiting.
      if (errno != ENOENT && errno != ECONNREFUSED && errno != EAGAIN) ReportOnce(error, events);
      return;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    // The server's user id comes from SO_PEERCRED. If getsockopt fails, the server is refused as
    // well.
    if (::getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
      ReportOnce("refused pipe server " + Where() + ": it runs as another user", events);
      return;
    }
    // Clearing the last error means an error repeated after a later disconnection is reported
    // again.
    m_last_error.clear();
    m_conns.Add(std::move(fd), events);
  }

  void ReportOnce(const std::string& what, LinkEvents& events) {
    // Only an immediate repeat is held back, so two errors that alternate are both reported every
    // time.
    if (what == m_last_error) return;
    m_last_error = what;
    events.OnError(what);
  }

  std::string m_dir;
  std::string m_name;
  Connections m_conns;
  bool m_wanted = false;
  std::uint64_t m_next_try = 0;
  std::string m_last_error;
};

}  // namespace

std::unique_ptr<Transport> MakePipeTransport(std::string pipe_dir, std::string pipe_name) {
  return std::make_unique<PipeTransport>(std::move(pipe_dir), std::move(pipe_name));
}

}  // namespace termsim
