/*
 * Builds packets the way the PC side sends them and drives a raw seqpacket socket to the simulated
 * machine for the simulator's tests. PcClient sends with the framing fixed at construction. It
 * reads each message by first peeking at its size and then receiving it, and for every framing but
 * Pipe it puts the report id slot back in front. ReadReply sorts the incoming packets into header,
 * body, status and unasked ones until a status arrives or a read times out, and Command pairs a
 * header and a command packet with that read. MachineSession fills in the config and, for the Pipe
 * transport, creates the PipeServer before the machine is built; it then starts the machine,
 * connects the PC side and waits for one connection.
 */
#include "pc_client.h"

#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include "tools/termsim/lib/crc32.h"

namespace termsim::test {

TempDir::TempDir() {
  // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array; on failure
  // the path stays empty and the destructor removes nothing.
  char pattern[] = "/tmp/termsim-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  m_path = made ? made : "";
}

TempDir::~TempDir() {
  if (!m_path.empty()) RemoveTree(m_path);
}

Packet PcHeader(RequestKind kind, std::uint32_t transaction, std::uint32_t count, std::uint32_t crc, const std::string& user) {
  Packet p = MakePacket(type::kHeader);
  PutText(p, off::kUserName, 15, user);
  Put32(p, off::kHeaderCrc, crc);
  Put32(p, off::kCount, count);
  Put32(p, off::kTransaction, transaction);
  Put32(p, off::kFixedWord, kFixedWord);
  p[off::kKind] = static_cast<std::uint8_t>(kind);
  return p;
}

Packet PcCommand(const std::string& text) {
  Packet p = MakePacket(type::kCommand);
  PutText(p, off::kText, off::kCommandSize, text);
  return p;
}

Packet PcPing(const std::string& user) {
  Packet p = MakePacket(type::kPing);
  PutText(p, off::kUserName, 15, user);
  // A ping carries a count of 1 and the fixed word but no transaction number.
  Put32(p, off::kCount, 1);
  Put32(p, off::kFixedWord, kFixedWord);
  return p;
}

Packet PcFileInfo(const std::string& name, std::uint32_t size, FileMode mode, std::uint32_t offset, std::uint32_t time) {
  Packet p = MakePacket(type::kFileInfo);
  PutText(p, off::kFileName, off::kFileNameSize - 1, name);
  Put32(p, off::kSize, size);
  Put32(p, off::kMode, static_cast<std::uint32_t>(mode));
  Put32(p, off::kOffset, offset);
  Put32(p, off::kTime, time);
  return p;
}

Packet PcData(std::uint16_t sequence, const std::string& bytes) { return MakeData(sequence, bytes); }

std::vector<Packet> PcUpload(std::uint32_t transaction, const std::string& name, const std::string& bytes) {
  // One header, one file information packet and n data packets: data packet i carries bytes
  // [i*kDataPayload, (i+1)*kDataPayload), and substr shortens the last one; the sequence number is
  // cut to 16 bits.
  std::uint32_t n = static_cast<std::uint32_t>(DataPacketCount(bytes.size()));
  std::vector<Packet> packets{PcHeader(RequestKind::Upload, transaction, n, Crc32(bytes)),
                              PcFileInfo(name, static_cast<std::uint32_t>(bytes.size()), FileMode::Whole, 0, 12345)};
  for (std::uint32_t i = 0; i < n; ++i) packets.push_back(PcData(static_cast<std::uint16_t>(i), bytes.substr(i * kDataPayload, kDataPayload)));
  return packets;
}

std::string ReplyRead::Text() const {
  std::string text;
  for (const auto& p : body)
    if (TypeOf(p) == type::kData) text.append(p.begin() + off::kPayload, p.begin() + off::kPayload + kDataPayload);
  // Each data packet contributes its full payload, padding included, so the text is trimmed to the
  // header's byte count; without a header the padding stays.
  if (header) text.resize(std::min<std::size_t>(text.size(), Get32(*header, off::kByteCount)));
  return text;
}

PcClient PcClient::Open(const std::string& node, Framing framing) {
  std::string error;
  // The connect error text is dropped here.
  return PcClient(ConnectSeqpacket(node, error), framing);
}

bool PcClient::Send(const Packet& p) {
  // Bulk framing leaves out the packet's first byte, the report id slot that Receive puts back;
  // Hid and Pipe send the whole packet.
  if (m_framing == Framing::Bulk) return SendRaw(std::vector<std::uint8_t>(p.begin() + 1, p.end()));
  return SendRaw(std::vector<std::uint8_t>(p.begin(), p.end()));
}

bool PcClient::SendRaw(const std::vector<std::uint8_t>& bytes) {
  // MSG_NOSIGNAL stops a send to a closed peer from raising SIGPIPE; success means the whole
  // message went out in one call.
  return ::send(m_fd.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

long PcClient::PeekSize(int timeout_ms) {
  pollfd fd{m_fd.Get(), POLLIN, 0};
  // poll gives 0 on time-out and -1 on error, and both come back as -1.
  if (::poll(&fd, 1, timeout_ms) <= 0) return -1;
  std::uint8_t buffer[256];
  // MSG_PEEK leaves the message queued; the result is its size up to 256, 0 once the peer has
  // closed, or recv's -1.
  return static_cast<long>(::recv(m_fd.Get(), buffer, sizeof buffer, MSG_PEEK | MSG_DONTWAIT));
}

std::optional<Packet> PcClient::Receive(int timeout_ms) {
  long size = PeekSize(timeout_ms);
  // A closed peer (size 0) also gives nothing, so callers that must tell a close from a time-out
  // use PeekSize, as ClosedByPeer does.
  if (size <= 0) return std::nullopt;
  std::uint8_t buffer[256];
  ssize_t n = ::recv(m_fd.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
  if (n <= 0) return std::nullopt;
  Packet p{};
  // For Hid and Bulk, byte 0 stays zero and the message lands from byte 1; the copy is capped at
  // what fits, and a short message leaves trailing zeros.
  std::size_t skip = m_framing == Framing::Pipe ? 0 : 1;  // the report id is put back in front
  std::copy_n(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), kPacketSize - skip), p.begin() + skip);
  return p;
}

bool PcClient::ClosedByPeer(int timeout_ms) {
  for (;;) {
    long size = PeekSize(timeout_ms);
    // Pending messages are drained one by one with Receive(0) until end of file (closed) or
    // silence for timeout_ms (not closed).
    if (size == 0) return true;
    if (size < 0) return false;
    Receive(0);
  }
}

ReplyRead PcClient::ReadReply(int timeout_ms) {
  ReplyRead reply;
  // The loop ends at the first empty read, whether a time-out or a close, or at the status packet.
  while (auto p = Receive(timeout_ms)) {
    std::uint16_t t = TypeOf(*p);
    // Log lines and user status are set apart so that they do not break the body's order; a second
    // header is not stored as the header and falls through to the body.
    if (t == type::kLogLine || t == type::kUserStatus) reply.unasked.push_back(*p);
    else if (t == type::kHeader && !reply.header) reply.header = *p;
    else if (t == type::kStatus) {
      reply.status = *p;
      break;
    } else reply.body.push_back(*p);
  }
  return reply;
}

ReplyRead PcClient::Command(std::uint32_t transaction, const std::string& text, int timeout_ms) {
  // The count of 1 matches the single command packet, and the CRC keeps its default 0.
  Send(PcHeader(RequestKind::Command, transaction, 1));
  Send(PcCommand(text));
  return ReadReply(timeout_ms);
}

PipeServer::PipeServer(const std::string& dir, const std::string& name) {
  ::mkdir(dir.c_str(), 0700);
  // mkdir's result is ignored, so an existing folder is used with its mode left as it is.
  std::string error;
  m_listen = ListenSeqpacket(dir + "/" + name, error);
}

PcClient PipeServer::Accept(int timeout_ms) {
  pollfd fd{m_listen.Get(), POLLIN, 0};
  // On a time-out or error the result is a default client, whose Valid() is false.
  if (::poll(&fd, 1, timeout_ms) <= 0) return {};
  // A pipe connection has Pipe framing: whole packets in both directions.
  return PcClient(UniqueFd(::accept4(m_listen.Get(), nullptr, nullptr, SOCK_CLOEXEC)), Framing::Pipe);
}

MachineConfig MachineSession::Config(TransportKind kind, bool manual_clock) {
  MachineConfig config;
  config.transport = kind;
  config.device_root = root.Path();
  config.pipe_dir = root.Path() + "/pipes";
  if (manual_clock) config.clock = clock.Source();
  // The server listens before the machine is even constructed, so the machine finds it as soon as
  // it starts.
  if (kind == TransportKind::Pipe) server = std::make_unique<PipeServer>(config.pipe_dir, config.pipe_name);
  return config;
}

// Config runs in the initializer and uses root, clock and server, which are declared before
// machine and are therefore already built.
MachineSession::MachineSession(TransportKind kind, bool manual_clock) : machine(Config(kind, manual_clock)) {
  // If Start fails, pc stays a default, invalid client.
  if (!machine.Start()) return;
  if (kind == TransportKind::Pipe) pc = server->Accept();
  else pc = PcClient::Open(machine.Where(), kind == TransportKind::Hid ? Framing::Hid : Framing::Bulk);
  // This lets tests begin only after the machine has counted the PC's connection; the result is
  // not checked.
  machine.WaitForConnections(1);
}

}  // namespace termsim::test
