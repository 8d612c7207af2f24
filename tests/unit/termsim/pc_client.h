// The PC side for the simulator's tests: a tiny raw-socket client (or, for the emulator
// pipe, server) with its own packet builders, independent of the program's link.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/termsim/lib/framing.h"
#include "tools/termsim/lib/fs_util.h"
#include "tools/termsim/lib/machine.h"

namespace termsim::test {

// A private temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// A clock the test moves by hand.
struct ManualClock {
  std::atomic<std::uint64_t> now{1000};
  SimClock Source() { return SimClock{[this] { return now.load(); }}; }
};

// Packets as the PC builds them.
Packet PcHeader(RequestKind kind, std::uint32_t transaction, std::uint32_t count, std::uint32_t crc = 0,
                const std::string& user = "tester");
Packet PcCommand(const std::string& text);
Packet PcPing(const std::string& user = "tester");
Packet PcFileInfo(const std::string& name, std::uint32_t size, FileMode mode = FileMode::Whole, std::uint32_t offset = 0,
                  std::uint32_t time = 0);
Packet PcData(std::uint16_t sequence, const std::string& bytes);
// Header, file information and data packets of an upload.
std::vector<Packet> PcUpload(std::uint32_t transaction, const std::string& name, const std::string& bytes);

// The pieces of one reply as the PC reads it: unasked packets set apart.
struct ReplyRead {
  std::optional<Packet> header;
  std::vector<Packet> body;  // file information and data packets, in order
  std::optional<Packet> status;
  std::vector<Packet> unasked;
  std::string Text() const;  // the data packets' payload, cut to the header's byte count
};

class PcClient {
 public:
  PcClient() = default;
  PcClient(UniqueFd fd, Framing framing) : m_fd(std::move(fd)), m_framing(framing) {}
  // Opens the fake device node, as the program's layer does.
  static PcClient Open(const std::string& node, Framing framing);
  bool Valid() const { return m_fd.Valid(); }

  bool Send(const Packet& p);
  bool SendRaw(const std::vector<std::uint8_t>& bytes);
  // One packet (report id put back in front), or nothing within timeout_ms.
  std::optional<Packet> Receive(int timeout_ms = 2000);
  // The size of the next message, without taking it; 0 on end of file, -1 on time-out.
  long PeekSize(int timeout_ms = 2000);
  // True when the machine closed this connection within timeout_ms.
  bool ClosedByPeer(int timeout_ms = 2000);
  // Sends a command exchange and reads its reply up to the closing status.
  ReplyRead Command(std::uint32_t transaction, const std::string& text, int timeout_ms = 2000);
  // Reads packets until a status packet or silence.
  ReplyRead ReadReply(int timeout_ms = 2000);

 private:
  UniqueFd m_fd;
  Framing m_framing = Framing::Hid;
};

// The program's side of an emulator pipe: a private folder and a listening socket.
class PipeServer {
 public:
  PipeServer(const std::string& dir, const std::string& name);
  PcClient Accept(int timeout_ms = 2000);

 private:
  UniqueFd m_listen;
};

// A started machine on a transport of its own in a temporary root, with the PC connected.
struct MachineSession {
  explicit MachineSession(TransportKind kind = TransportKind::Hid, bool manual_clock = false);
  MachineConfig Config(TransportKind kind, bool manual_clock);

  TempDir root;
  ManualClock clock;
  std::unique_ptr<PipeServer> server;
  Machine machine;
  PcClient pc;
};

}  // namespace termsim::test
