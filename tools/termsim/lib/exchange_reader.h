// Reads the PC's side of the exchanges from the packets of one connection and checks every
// field the wire format fixes: report id, user-name field, fixed word, request kind,
// packet count, zero-padded command text, transaction numbers (one more per exchange on
// the connection, 0 in a ping), file information, sequence numbers and the upload's CRC.
// Each breach is reported as a violation; the exchange then goes on as far as it can.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tools/termsim/lib/packet.h"

namespace termsim {

struct Request {
  enum class Kind { Ping, Command, Upload, Download };
  Kind kind = Kind::Ping;
  std::uint32_t transaction = 0;
  std::string text;  // Command
  std::string name;  // Upload, Download: the machine-side file name
  std::string data;  // Upload: the file's bytes
  std::uint32_t time = 0;  // Upload: the PC file's last-write time
  FileMode mode = FileMode::Whole;  // Download
  std::uint32_t offset = 0;         // Download, part mode
  std::uint32_t length = 0;         // Download, part mode
};

class ExchangeReader {
 public:
  using Report = std::function<void(const std::string&)>;

  ExchangeReader(Report violation, std::uint32_t timeout_ms) : m_violation(std::move(violation)), m_timeout(timeout_ms) {}

  // One packet from the PC; a request once its last packet has come.
  std::optional<Request> Feed(const Packet& p, std::uint64_t now_ms);
  // Abandons an exchange whose packets stopped coming for longer than the time-out.
  void CheckStale(std::uint64_t now_ms);
  bool InExchange() const { return m_state != State::Idle; }

 private:
  enum class State { Idle, WantCommand, WantUploadInfo, WantUploadData, WantDownloadInfo };

  std::optional<Request> Start(const Packet& p);
  std::optional<Request> Continue(const Packet& p);
  void CheckHeaderFields(const Packet& p, const char* what);
  void CheckTransaction(std::uint32_t transaction);
  std::optional<Request> TakeCommand(const Packet& p);
  std::optional<Request> TakeUploadInfo(const Packet& p);
  std::optional<Request> TakeUploadData(const Packet& p);
  std::optional<Request> TakeDownloadInfo(const Packet& p);
  std::optional<Request> FinishUpload();
  std::string FileNameOf(const Packet& p);
  void Violation(const std::string& what) { m_violation(what); }

  Report m_violation;
  std::uint32_t m_timeout;
  State m_state = State::Idle;
  std::uint64_t m_last_packet_ms = 0;
  std::uint32_t m_last_transaction = 0;
  std::uint32_t m_count = 0;
  std::uint32_t m_crc = 0;
  std::uint32_t m_size = 0;
  std::uint32_t m_next_sequence = 0;
  Request m_request;
};

}  // namespace termsim
