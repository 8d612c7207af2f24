// What a transport reports to the machine. Called on the machine's thread only.
#pragma once

#include <string>

#include "tools/termsim/lib/packet.h"

namespace termsim {

class LinkEvents {
 public:
  virtual ~LinkEvents() = default;
  virtual void OnConnected(int connection) = 0;
  virtual void OnDisconnected(int connection) = 0;
  // One packet from the PC, report id in front; wire_size is the message it came in.
  virtual void OnPacket(int connection, const Packet& packet, std::size_t wire_size) = 0;
  // Something the PC sent that breaks the wire format.
  virtual void OnViolation(const std::string& what) = 0;
  // A fault of the simulator's own surroundings (refused peer, unsafe folder, lost node).
  virtual void OnError(const std::string& what) = 0;
};

}  // namespace termsim
