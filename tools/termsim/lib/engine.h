// The machine's inside: its thread and event loop, the exchanges it serves, what it
// schedules to send, and what it records. Machine is its thread-safe front; every member
// here is guarded by m_mutex, which the loop holds except while it waits in poll.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "tools/termsim/lib/exchange_reader.h"
#include "tools/termsim/lib/machine.h"
#include "tools/termsim/lib/transport.h"

namespace termsim {

class Engine final : public LinkEvents {
 public:
  explicit Engine(MachineConfig config);
  ~Engine() override;

  bool Start(std::string* error);
  void Stop();

  // Runs f under the lock, wakes the loop, and tells waiters something changed.
  template <class F>
  auto Locked(F f) {
    std::lock_guard lock(m_mutex);
    struct Wake {
      Engine* e;
      ~Wake() { e->Wake(); }
    } wake{this};
    return f(*this);
  }
  // Runs f under the lock without waking anybody: for reading.
  template <class F>
  auto Inspect(F f) {
    std::lock_guard lock(m_mutex);
    return f(*this);
  }
  bool WaitUntil(const std::function<bool()>& pred, std::uint32_t timeout_ms);

  // Called under the lock.
  void ScheduleLeave(std::int64_t return_after_ms, bool safe_mode, std::uint32_t delay_ms = 0);
  void ScheduleReturn(bool safe_mode);
  void QueueUnasked(const Packet& p);
  void StartStream(const UnaskedStream& stream);
  std::size_t ConnectionCount() const;
  int Number() const;
  std::string Where() const;
  std::string Serial() const;
  bool Plugged() const;

  // Machine-wide state, guarded by m_mutex.
  CommandTable table;
  DealerState dealer;
  FileStore files;
  FaultSet faults;
  std::deque<PacketRecord> records;
  std::deque<std::string> commands;
  std::deque<std::string> violations;
  std::deque<std::string> errors;
  std::function<void(const std::string&)> observer;
  bool safe_mode = false;
  bool stalled = false;  // neither reads nor sends, but stays on the bus

 private:
  struct Scheduled {
    enum class Kind { Send, Leave };
    Kind kind = Kind::Send;
    std::uint64_t due = 0;
    OutPacket out;
    std::int64_t return_after_ms = -1;
    bool safe_mode = false;
  };

  // LinkEvents, on the loop's thread.
  void OnConnected(int connection) override;
  void OnDisconnected(int connection) override;
  void OnPacket(int connection, const Packet& packet, std::size_t wire_size) override;
  void OnViolation(const std::string& what) override;
  void OnError(const std::string& what) override;

  bool Validate(std::string& error);
  DeviceIdentity Identity() const;
  void Run();
  int PollTimeout(std::uint64_t now) const;
  void RunDue();
  void SendNow(const OutPacket& out);
  void Execute(const Scheduled& item);
  void SendQueuedPackets();
  void SendStreamDue(std::uint64_t now);
  void Return();
  void Handle(const Request& request);
  ReplyPlan Answer(const Request& request, std::string& exchange);
  void Schedule(const ReplyPlan& plan);
  void Observe(const std::string& line);
  void Wake();
  // Appends to one of the logs above; a program that runs for days keeps the newest.
  template <class T>
  void Keep(std::deque<T>& log, T item) {
    log.push_back(std::move(item));
    if (log.size() > m_config.record_limit) log.pop_front();
  }

  MachineConfig m_config;
  std::uint16_t m_bulk_vendor = 0x1781;
  std::uint16_t m_bulk_product = 0x3152;
  mutable std::recursive_mutex m_mutex;
  std::condition_variable_any m_changed;
  std::thread m_thread;
  UniqueFd m_wake;
  bool m_running = false;
  bool m_stopping = false;
  std::unique_ptr<Transport> m_transport;
  std::map<int, ExchangeReader> m_readers;
  std::deque<Scheduled> m_queue;
  std::vector<Packet> m_unasked;
  // The stream under way (none when count is 0): its next packet is due at m_stream_due.
  UnaskedStream m_stream;
  std::uint64_t m_stream_due = 0;
  std::uint64_t m_stream_sent = 0;
  std::optional<std::uint64_t> m_return_at;
  bool m_return_safe = false;
  bool m_handling = false;
  std::optional<Scheduled> m_leave_after_reply;
};

}  // namespace termsim
