// The catalogue of faults the machine can be told to commit, one switch each. An armed
// fault spoils the next replies it fits (a fault on a header needs a reply with a header)
// for the given exchanges, then disarms itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/termsim/lib/framing.h"

namespace termsim {

enum class Fault {
  Late,                     // the reply comes delay_ms late (at the latest before the next exchange)
  Drop,                     // one packet of the reply is left out (default: the last)
  Garble,                   // one packet's bytes are scrambled (default: the first)
  WrongTransaction,         // the reply header (else the status) carries the next transaction number
  WrongSequence,            // a data packet carries the next sequence number (default: the second)
  BadCrc,                   // a transfer's closing status carries a wrong CRC
  HugeCount,                // the reply header announces 71582789 packets of 0xFFFFFFFF bytes
  SizeMismatch,             // the header announces (and the reply carries) one data packet too many
  StatusForDownloadHeader,  // a download is answered by a status 0 alone
  Surplus,                  // count further status packets follow the reply
  LogBurst,                 // count log lines come before the reply
  Interleave,               // count log lines and a user status between every two packets of the reply
  ShortTransfer,            // one packet goes out cut to 32 bytes (default: the first)
  Disconnect,               // the machine leaves the bus after packet packets of the reply (default 1)
  Silence,                  // no reply at all
  Retype,                   // one packet (default: the first) carries type instead of its own type
  Pause,                    // the machine waits delay_ms before one packet (default: the second)
  NulData,                  // the reply's data starts with a NUL byte in place of its first byte
  EmptyData,                // the reply's data is left out: its header announces 0 bytes, no data packets follow
  StrayStatus,              // delay_ms after the reply, a bare status 0 that nobody asked for
  StrayReply,               // delay_ms after the reply, the reply once more (an earlier transaction's by then)
};

struct FaultSpec {
  Fault fault = Fault::Silence;
  int times = 1;          // replies to spoil; 0: every reply it fits until cleared
  std::string exchange;   // a command verb ("STAT"), "UPLOAD" or "DOWNLOAD"; empty: any exchange
  int packet = -1;        // which packet of the reply (data packet for WrongSequence); -1: the default
  int count = 1;          // Surplus, LogBurst, Interleave
  std::uint32_t delay_ms = 1500;      // Late, Pause, StrayStatus, StrayReply
  std::int64_t return_after_ms = -1;  // Disconnect: time away; -1 stays away until plugged in again
  std::uint16_t type = 0;             // Retype: the packet type put in
};

// The reply as it will go out.
struct ReplyPlan {
  std::vector<OutPacket> packets;
  bool late = false;
  std::uint32_t delay_ms = 0;
  std::optional<std::size_t> leave_after;  // packets sent before the machine leaves the bus
  std::int64_t return_after_ms = -1;
};

class FaultSet {
 public:
  void Arm(const FaultSpec& spec) { m_armed.push_back(spec); }
  void Clear() { m_armed.clear(); }
  bool Empty() const { return m_armed.empty(); }

  // Applies every armed fault that fits this reply, in the order they were armed.
  ReplyPlan Apply(std::vector<OutPacket> packets, const std::string& exchange);

 private:
  std::vector<FaultSpec> m_armed;
};

// Applies one fault; false when it does not fit the reply (which is then unchanged).
bool ApplyFault(const FaultSpec& spec, const std::string& exchange, ReplyPlan& plan);

}  // namespace termsim
