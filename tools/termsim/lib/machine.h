// The simulated dealing machine. It plays the machine's side of the packet protocol on one
// transport (a fake HID device or bulk device under a device root, or a client of the
// program's emulator pipe) on a thread of its own: command, upload and download exchanges,
// pings (never answered), unasked log lines and user status, reboots. It checks every
// packet the PC sends and records every packet both ways. All public calls are
// thread-safe; command handlers run on the machine's thread and may call them too.
//
//   termsim::Machine machine({.transport = termsim::TransportKind::Hid, .device_root = dir});
//   machine.Start();
//   machine.ScriptReplies("STAT", {termsim::Reply::Coded("01 busy"), termsim::Reply::Coded("00 done")});
//   ... drive the PC side ...
//   EXPECT_THAT(machine.Violations(), IsEmpty());
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/termsim/lib/command_table.h"
#include "tools/termsim/lib/dealing_commands.h"
#include "tools/termsim/lib/faults.h"
#include "tools/termsim/lib/file_store.h"
#include "tools/termsim/lib/sim_clock.h"

namespace termsim {

class Engine;

enum class TransportKind { Hid, Bulk, Pipe };

struct MachineConfig {
  TransportKind transport = TransportKind::Hid;
  std::string device_root;             // Hid and Bulk: the root R of the fake tree
  std::string pipe_name = "tppipe00";  // Pipe: the program's pipe to connect to
  std::string pipe_dir;                // Pipe: empty means the folder the program uses
  int number = -1;                     // Hid and Bulk: machine number N; -1 the lowest free one
  std::string serial = "0000A1B2";     // eight hexadecimal digits
  std::string safe_serial = "01234567";  // the id the machine shows while it runs its safe core
  std::uint16_t hid_product_id = 0x3150;  // 0x3150 or 0x3151
  std::string manufacturer = "Termsim";
  std::string product = "Simulated dealing machine";
  std::uint32_t exchange_timeout_ms = 2000;  // a PC exchange whose packets stop coming is abandoned
  std::size_t record_limit = 100000;  // kept records, commands, violations; the oldest go first
  SimClock clock;
};

// Packets the machine sends unasked without pause, as a machine whose firmware logs what it
// does, or one gone wrong.
struct UnaskedStream {
  enum class Kind {
    LogLines,    // log lines, numbered; not kept for GETLOG, which a stream would flood
    BareStatus,  // a bare status 0 that nobody asked for
  };
  Kind kind = Kind::LogLines;
  std::uint32_t every_ms = 1;  // one packet this often (at least 1)
  std::uint64_t count = 0;     // packets in all; 0 ends a stream under way
};

struct RebootOptions {
  std::uint32_t away_ms = 2000;  // time off the bus
  bool safe_mode = false;        // comes back running its safe core
  std::uint32_t leave_after_ms = 0;  // time on the bus after the reply (a machine busy programming)
};

struct PacketRecord {
  enum class From { Pc, Machine };
  From from = From::Pc;
  int connection = 0;  // 0 for packets the machine sent to every connection
  std::uint64_t time_ms = 0;
  Packet packet{};
  std::size_t wire_size = 0;
};

class Machine {
 public:
  explicit Machine(MachineConfig config);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Appears on the bus and starts serving; false (with the reason) when it cannot.
  bool Start(std::string* error = nullptr);
  // Leaves the bus and removes its sockets and fake tree; also done by the destructor.
  void Stop();

  // Replies. A handler or script replaces the built-in behaviour of a verb.
  void OnCommand(const std::string& verb, CommandHandler handler);
  void ScriptReplies(const std::string& verb, std::vector<Reply> replies);
  void ClearScripts();
  void SetUnknownCommandReply(Reply reply);
  // Adds a verb with machine-wide behaviour (as the built-in commands are added).
  void AddCommand(const std::string& verb, CommandHandler handler);
  // The dealing machine's state, changed under the machine's lock.
  void EditDealer(const std::function<void(DealerState&)>& edit);
  void SetDeckInTray(bool deck);
  void PressButton();

  void Arm(const FaultSpec& fault);
  void ClearFaults();

  // Unasked packets, sent at once to every connection.
  void SendLogLine(const std::string& text);
  void SendUserStatus(std::int8_t value);
  // Starts a stream of unasked packets to every connection, the first now, in place of one
  // under way.
  void Stream(const UnaskedStream& stream);

  void PutFile(const std::string& name, const std::string& bytes, std::uint32_t write_time = 0);
  std::optional<StoredFile> GetFile(const std::string& name) const;
  std::vector<std::string> FileNames() const;

  // Leaves the bus after what is queued has gone out, and comes back after away_ms under
  // the same serial (or the safe-core id).
  void Reboot(const RebootOptions& options);
  void Unplug();
  void Replug(bool safe_mode = false);
  // Stops reading and sending while staying on the bus, as a machine whose firmware hangs
  // (or this simulator stopped by SIGSTOP): what the PC writes piles up until the
  // connection takes no more. Stall(false) carries on where it stopped.
  void Stall(bool stalled);

  // What happened.
  std::vector<PacketRecord> Records() const;
  std::vector<std::string> Commands() const;
  std::vector<std::string> Violations() const;
  std::vector<std::string> Errors() const;
  void ClearRecords();
  bool Plugged() const;
  bool SafeMode() const;
  std::size_t ConnectionCount() const;
  int Number() const;         // the machine number N while plugged, else -1
  std::string Where() const;  // the socket node or pipe path while plugged
  std::string Serial() const; // the serial the machine shows now

  // One line per exchange (command text, upload, download), for the command-line program.
  void SetObserver(std::function<void(const std::string&)> observer);

  // Waits (real time) until pred, called under the machine's lock, holds.
  bool WaitUntil(const std::function<bool()>& pred, std::uint32_t timeout_ms);
  bool WaitForCommands(std::size_t count, std::uint32_t timeout_ms = 5000);
  bool WaitForConnections(std::size_t count, std::uint32_t timeout_ms = 5000);
  bool WaitForPlugged(bool plugged, std::uint32_t timeout_ms = 5000);

 private:
  std::unique_ptr<Engine> m_engine;
};

}  // namespace termsim
