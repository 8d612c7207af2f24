// The time limits of one receive or send, shared by the transports' loops.
#pragma once

#include "usbinterface.h"

struct UsbInterface::Deadlines {
  DWORD global;  // G: start + the overall limit
  DWORD packet;  // P: G + 10 at first, restarted after packets when a limit between them is set
  DWORD slack;   // added to both by the bulk waits: 50000 ms in a file transfer, else 0
};

namespace link_internal {

constexpr DWORD kNoLimit = 0xFFFFFFFF;
constexpr DWORD kPacketSlackMs = 10;
// The longest the look before an exchange, or a flush, goes on while the machine keeps
// sending: a command's own limit, so a machine that never stops sending holds the program
// up no longer than one that does not answer.
constexpr DWORD kDrainLimitMs = 1000;

// Short names of discarded packets, as one text of at most 512 bytes; names stop being
// added once it holds more than 504 characters.
class FlushNames {
 public:
  void Add(const t_usbpacket& packet);
  const char* Text() const { return m_text; }

 private:
  char m_text[512] = {};
  std::size_t m_length = 0;
};

}  // namespace link_internal
