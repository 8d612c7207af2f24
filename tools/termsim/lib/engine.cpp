/*
 * Runs one simulated machine on its own thread. Start validates the config, builds and plugs in
 * the transport, then starts Run, and Stop wakes the thread and joins it. Run holds m_mutex except
 * while polling, so other threads that lock it act between rounds. Wake cuts a poll short through
 * an eventfd and notifies m_changed, on which WaitUntil waits. Each round dispatches bus traffic
 * to the Engine as LinkEvents, then RunDue sends whatever the clock has made due.
 */
#include "tools/termsim/lib/engine.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <sys/eventfd.h>
#include <unistd.h>

#include "tools/termsim/lib/pipe_dir.h"

namespace termsim {
namespace {

// How often the loop looks at a clock it does not own (a test clock may jump).
constexpr int kCustomClockPollMs = 2;
// How long the machine waits for its last packets to leave before it leaves the bus.
constexpr int kFlushBeforeLeavingMs = 200;

// Requires exactly count hex digits of either case, so "1a2B3c4D" passes for eight.
bool HexDigits(const std::string& text, std::size_t count) {
  return text.size() == count &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// TAVELON_BULK_USB_ID as "vvvv:pppp"; the program's bulk discovery reads the same setting.
bool ParseUsbId(const std::string& text, std::uint16_t& vendor, std::uint16_t& product) {
  // Nine characters exactly: four hex digits, a colon, four hex digits.
  if (text.size() != 9 || text[4] != ':' || !HexDigits(text.substr(0, 4), 4) || !HexDigits(text.substr(5), 4)) return false;
  vendor = static_cast<std::uint16_t>(std::stoul(text.substr(0, 4), nullptr, 16));
  product = static_cast<std::uint16_t>(std::stoul(text.substr(5), nullptr, 16));
  return true;
}

// Trailing slashes are trimmed, and "/" itself is kept. A relative path gets the working directory
// in front. If that cannot be read, the path comes back still relative.
std::string Absolute(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty() || path[0] == '/') return path;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

}  // namespace

// The dealing commands are in the table from construction on, before Start.
Engine::Engine(MachineConfig config) : m_config(std::move(config)) {
  AddDealingCommands(table, dealer, files);
}

Engine::~Engine() { Stop(); }

// Also fills in defaults: the pipe directory when empty, and an absolute device root. The USB id
// setting is read only for a bulk machine. When it is unset or empty, the stored vendor and
// product stay as they are.
bool Engine::Validate(std::string& error) {
  if (!HexDigits(m_config.serial, 8) || !HexDigits(m_config.safe_serial, 8)) {
    error = "the serial must be eight hexadecimal digits, not \"" + m_config.serial + "\"";
    return false;
  }
  if (m_config.transport == TransportKind::Pipe) {
    if (m_config.pipe_dir.empty()) m_config.pipe_dir = DefaultPipeDir();
    return true;
  }
  if (m_config.device_root.empty()) {
    error = "a device root is needed for a HID or bulk machine";
    return false;
  }
  m_config.device_root = Absolute(m_config.device_root);
  if (const char* id = std::getenv("TAVELON_BULK_USB_ID"); id && *id && m_config.transport == TransportKind::Bulk &&
                                                         !ParseUsbId(id, m_bulk_vendor, m_bulk_product)) {
    error = std::string("TAVELON_BULK_USB_ID must read vvvv:pppp in hexadecimal, not \"") + id + "\"";
    return false;
  }
  return true;
}

// The serial follows safe_mode, so a return in safe mode plugs in with the safe serial.
DeviceIdentity Engine::Identity() const {
  DeviceIdentity id;
  bool bulk = m_config.transport == TransportKind::Bulk;
  id.vendor_id = bulk ? m_bulk_vendor : 0x1781;
  id.product_id = bulk ? m_bulk_product : m_config.hid_product_id;
  id.manufacturer = m_config.manufacturer;
  id.product = m_config.product;
  id.serial = safe_mode ? m_config.safe_serial : m_config.serial;
  return id;
}

// A second Start while running returns true without validating again. On failure, any transport
// built is shut down and dropped, and the message is written only when error is non-null.
bool Engine::Start(std::string* error) {
  std::lock_guard lock(m_mutex);
  if (m_running) return true;
  std::string message;
  bool ok = Validate(message);
  if (ok) {
    switch (m_config.transport) {
      case TransportKind::Hid: m_transport = MakeDeviceTransport(DeviceKind::Hid, m_config.device_root, m_config.number); break;
      case TransportKind::Bulk: m_transport = MakeDeviceTransport(DeviceKind::Bulk, m_config.device_root, m_config.number); break;
      case TransportKind::Pipe: m_transport = MakePipeTransport(m_config.pipe_dir, m_config.pipe_name); break;
    }
    m_wake = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    // Plug is tried only when the eventfd exists.
    ok = m_wake.Valid() && m_transport->Plug(Identity(), message);
    if (!m_wake.Valid()) message = ErrnoMessage("cannot create", "the wake-up event");
  }
  if (!ok) {
    if (error) *error = message;
    if (m_transport) m_transport->Shutdown(*this);
    m_transport.reset();
    return false;
  }
  m_stopping = false;
  m_running = true;
  // The thread starts only after the flags are set, so Run begins with m_stopping false.
  m_thread = std::thread([this] { Run(); });
  return true;
}

// The mutex is released before join, because Run needs it to finish its round and shut the
// transport down. m_running clears only after the thread has ended.
void Engine::Stop() {
  {
    std::lock_guard lock(m_mutex);
    if (!m_running) return;
    m_stopping = true;
    Wake();
  }
  m_thread.join();
  std::lock_guard lock(m_mutex);
  m_running = false;
}

// The eventfd counter adds up repeated wakes, and Run clears it with one read. The notify also
// releases WaitUntil callers.
void Engine::Wake() {
  if (m_wake.Valid()) {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wake.Get(), &one, sizeof one);
  }
  m_changed.notify_all();
}

// pred runs with m_mutex held. The result is its last value, so it is false on timeout. Run
// notifies after every round.
bool Engine::WaitUntil(const std::function<bool()>& pred, std::uint32_t timeout_ms) {
  std::unique_lock lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), pred);
}

void Engine::Run() {
  std::unique_lock lock(m_mutex);
  while (!m_stopping) {
    std::vector<pollfd> fds{{m_wake.Get(), POLLIN, 0}};
    // A stalled machine waits only for being woken: nothing on the bus moves it.
    if (!stalled) m_transport->Collect(fds);
    int timeout = stalled ? -1 : PollTimeout(m_config.clock.Now());
    // Polling without the lock lets other threads change state and call Wake meanwhile.
    lock.unlock();
    m_config.clock.Poll(fds.data(), fds.size(), timeout);
    lock.lock();
    // Draining the eventfd keeps it from ending every later poll at once.
    if (fds[0].revents & POLLIN) {
      std::uint64_t drained = 0;
      [[maybe_unused]] ssize_t n = ::read(m_wake.Get(), &drained, sizeof drained);
    }
    if (m_stopping) break;
    if (!stalled) {
      // The wake entry is skipped; the rest is exactly what the transport's Collect appended.
      m_transport->Dispatch(fds.data() + 1, fds.size() - 1, *this);
      RunDue();
    }
    m_changed.notify_all();
  }
  // After stopping, the transport shuts down here on the loop thread. Queued work and readers are
  // dropped, and waiters are told.
  m_transport->Shutdown(*this);
  m_queue.clear();
  m_readers.clear();
  m_changed.notify_all();
}

// Takes the earliest of the transport's timer, the queue's front, a pending return, the next
// stream packet and now, when unasked packets wait. A reader in an exchange adds a check every
// quarter of the exchange timeout: with 1000 ms, now + 251. Nothing pending gives -1, and the wait
// is capped at 1000 ms.
int Engine::PollTimeout(std::uint64_t now) const {
  std::optional<std::uint64_t> next = m_transport->NextTimer();
  auto earliest = [&next](std::uint64_t t) { next = next ? std::min(*next, t) : t; };
  if (!m_queue.empty()) earliest(m_queue.front().due);
  if (m_return_at) earliest(*m_return_at);
  if (!m_unasked.empty()) earliest(now);
  if (m_stream.count > 0) earliest(m_stream_due);
  for (const auto& [id, reader] : m_readers)
    if (reader.InExchange()) earliest(now + m_config.exchange_timeout_ms / 4 + 1);
  if (!next) return -1;
  // A deadline already past gives a wait of zero.
  std::uint64_t wait = *next > now ? *next - now : 0;
  // A clock of its own that gives no wait of its own may run at another pace than poll's:
  // look at it often.
  if (m_config.clock.Custom() && !m_config.clock.poll) wait = std::min<std::uint64_t>(wait, kCustomClockPollMs);
  return static_cast<int>(std::min<std::uint64_t>(wait, 1000));
}

// The queue is served from its front only, so an item not yet due holds back any behind it. A due
// return runs before queued items.
void Engine::RunDue() {
  std::uint64_t now = m_config.clock.Now();
  for (auto& [id, reader] : m_readers) reader.CheckStale(now);
  m_transport->OnTimer(now, *this);
  for (const auto& p : m_unasked) SendNow(OutPacket{p, 0});
  m_unasked.clear();
  SendStreamDue(now);
  if (m_return_at && now >= *m_return_at) Return();
  while (!m_queue.empty() && m_queue.front().due <= now) {
    Scheduled item = std::move(m_queue.front());
    m_queue.pop_front();
    Execute(item);
  }
}

// Packets are dropped silently while unplugged. The record's size is the normal unit for the
// transport, or wire_size when smaller and non-zero.
void Engine::SendNow(const OutPacket& out) {
  if (!m_transport->Plugged()) return;
  m_transport->Broadcast(out, *this);
  std::size_t normal = m_config.transport == TransportKind::Pipe ? kPacketSize : kUnitSize;
  std::size_t size = out.wire_size ? std::min(out.wire_size, normal) : normal;
  Keep(records, PacketRecord{PacketRecord::From::Machine, 0, m_config.clock.Now(), out.packet, size});
}

// A leave waits up to 200 ms for queued bytes, then unplugs. It drops readers, every queued item
// and any pending return. A negative return_after_ms keeps the machine off the bus.
void Engine::Execute(const Scheduled& item) {
  if (item.kind == Scheduled::Kind::Send) {
    SendNow(item.out);
    return;
  }
  m_transport->Flush(kFlushBeforeLeavingMs, *this);
  m_transport->Unplug(*this);
  m_readers.clear();
  m_queue.clear();
  m_return_at.reset();
  if (item.return_after_ms >= 0) {
    m_return_at = m_config.clock.Now() + static_cast<std::uint64_t>(item.return_after_ms);
    m_return_safe = item.safe_mode;
  }
  Observe("left the bus");
}

// Sends the leading Send items whatever their due time, stopping at the first Leave.
void Engine::SendQueuedPackets() {
  while (!m_queue.empty() && m_queue.front().kind == Scheduled::Kind::Send) {
    Scheduled item = std::move(m_queue.front());
    m_queue.pop_front();
    SendNow(item.out);
  }
}

// The return is cleared first, so a failed plug is recorded and not retried. safe_mode is set
// before Identity so the serial matches.
void Engine::Return() {
  m_return_at.reset();
  if (m_transport->Plugged()) return;
  safe_mode = m_return_safe;
  std::string error;
  if (!m_transport->Plug(Identity(), error)) {
    OnError("cannot come back on the bus: " + error);
    return;
  }
  Observe(std::string("back on the bus") + (safe_mode ? " in safe mode" : ""));
}

void Engine::ScheduleLeave(std::int64_t return_after_ms, bool safe, std::uint32_t delay_ms) {
  // Due time is now plus delay_ms.
  Scheduled leave{Scheduled::Kind::Leave, m_config.clock.Now() + delay_ms, {}, return_after_ms, safe};
  // A command handler that reboots the machine leaves after its reply has gone out.
  if (m_handling) m_leave_after_reply = leave;
  else m_queue.push_back(leave);
}

void Engine::ScheduleReturn(bool safe) {
  // Due at once, so the next RunDue takes it.
  m_return_at = m_config.clock.Now();
  m_return_safe = safe;
}

// Pending unasked packets make PollTimeout return 0, and the next RunDue sends them all.
void Engine::QueueUnasked(const Packet& p) { m_unasked.push_back(p); }

// every_ms is raised to at least 1 so the due time always advances. The first packet is due now,
// and numbering restarts at "stream 1".
void Engine::StartStream(const UnaskedStream& stream) {
  m_stream = stream;
  m_stream.every_ms = std::max<std::uint32_t>(stream.every_ms, 1);
  m_stream_due = m_config.clock.Now();
  m_stream_sent = 0;
}

// With every_ms 10 and the loop 35 ms late, the packets due at +0, +10, +20 and +30 all go out in
// this call, as far as count allows.
void Engine::SendStreamDue(std::uint64_t now) {
  // What fell due while the loop was held up goes out at once, as a machine's queue would.
  while (m_stream.count > 0 && m_stream_due <= now) {
    ++m_stream_sent;
    const Packet packet = m_stream.kind == UnaskedStream::Kind::LogLines
                              ? MakeLogLine("stream " + std::to_string(m_stream_sent))
                              : MakeStatus(0, "", 0, 0);
    SendNow(OutPacket{packet, 0});
    m_stream_due += m_stream.every_ms;
    --m_stream.count;
  }
}

std::size_t Engine::ConnectionCount() const { return m_transport ? m_transport->ConnectionCount() : 0; }
// Both Number and Where report nothing while the machine is off the bus: -1 and an empty string.
int Engine::Number() const { return m_transport && m_transport->Plugged() ? m_transport->Number() : -1; }
std::string Engine::Where() const { return m_transport && m_transport->Plugged() ? m_transport->Where() : std::string(); }
std::string Engine::Serial() const { return Identity().serial; }
bool Engine::Plugged() const { return m_transport && m_transport->Plugged(); }

void Engine::OnConnected(int connection) {
  // try_emplace keeps the existing reader if the id is already present.
  m_readers.try_emplace(connection, [this](const std::string& what) { OnViolation(what); }, m_config.exchange_timeout_ms);
  // On the pipe the machine connects to the program, so this is news worth telling.
  if (m_config.transport == TransportKind::Pipe) Observe("connected to the program's pipe " + Where());
}

// On the pipe, losing the last connection while still plugged is reported as waiting for a
// program.
void Engine::OnDisconnected(int connection) {
  m_readers.erase(connection);
  if (m_config.transport == TransportKind::Pipe && m_transport->Plugged() && ConnectionCount() == 0)
    Observe("no program serves " + Where() + "; waiting for one");
}

void Engine::OnViolation(const std::string& what) { Keep(violations, what); }

// Errors are kept and also passed to the observer.
void Engine::OnError(const std::string& what) {
  Keep(errors, what);
  Observe("error: " + what);
}

// Observation lines are dropped when no observer is set.
void Engine::Observe(const std::string& line) {
  if (observer) observer(line);
}

}  // namespace termsim
