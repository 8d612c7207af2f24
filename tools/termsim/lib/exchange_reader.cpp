/*
 * Turns the packets of one connection into requests, one exchange at a time, reporting each breach
 * and carrying on. Feed first abandons a stale exchange, stamps the packet time, then hands the
 * packet to Start when idle or to Continue when an exchange is open. Start takes a ping at once or
 * reads a header, saving its transaction, count and CRC and choosing the state that names the next
 * packet wanted. Continue passes a matching packet to a Take method; the upload state stays open
 * over many data packets, and the CRC is checked only when the last one has come.
 */
#include "tools/termsim/lib/exchange_reader.h"

#include <algorithm>
#include <cstdio>

#include "tools/termsim/lib/crc32.h"

namespace termsim {
namespace {

// Eight uppercase hex digits, so a fixed word of 256 prints as 00000100, as the fixed-word message
// expects.
std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

// True when every byte after the first zero of the field is zero too.
bool ZeroPadded(const Packet& p, std::size_t at, std::size_t size) {
  auto first = p.begin() + static_cast<std::ptrdiff_t>(at);
  auto last = first + static_cast<std::ptrdiff_t>(size);
  // With no zero in the field, find returns last and all_of over the empty range is true, so a
  // field filled to its end counts as padded; "AB\0C" fails because C follows the zero.
  auto zero = std::find(first, last, 0);
  return std::all_of(zero, last, [](std::uint8_t b) { return b == 0; });
}

// Indexed by the integer value of State, so Idle reads "nothing" and both file-information states
// share one text; the value must be one of the five states.
const char* Awaited(int state) {
  static const char* const kNames[] = {"nothing", "the command packet", "the file information", "data packets",
                                       "the file information"};
  return kNames[state];
}

}  // namespace

std::optional<Request> ExchangeReader::Feed(const Packet& p, std::uint64_t now_ms) {
  CheckStale(now_ms);
  // Stamped after CheckStale, so the gap it measures runs from the previous packet, not from this
  // one.
  m_last_packet_ms = now_ms;
  return m_state == State::Idle ? Start(p) : Continue(p);
}

void ExchangeReader::CheckStale(std::uint64_t now_ms) {
  // An idle reader never goes stale; with a time-out of 1000, a last packet at 5000 and now at
  // 6001, the open exchange is dropped and this packet starts afresh.
  if (m_state == State::Idle || now_ms - m_last_packet_ms <= m_timeout) return;
  Violation(std::string("exchange left incomplete while waiting for ") + Awaited(static_cast<int>(m_state)));
  m_state = State::Idle;
}

std::optional<Request> ExchangeReader::Start(const Packet& p) {
  std::uint16_t t = TypeOf(p);
  // A ping is complete in one packet and returns a default Request, whose kind is Ping; it skips
  // CheckTransaction, so pings take no transaction number.
  if (t == type::kPing) {
    CheckHeaderFields(p, "ping");
    if (Get32(p, off::kHeaderCrc) != 0) Violation("ping with CRC " + Hex(Get32(p, off::kHeaderCrc)) + " instead of 0");
    if (Get32(p, off::kCount) != 1) Violation("ping with packet count " + std::to_string(Get32(p, off::kCount)));
    if (Get32(p, off::kTransaction) != 0)
      Violation("ping with transaction number " + std::to_string(Get32(p, off::kTransaction)) + " instead of 0");
    return Request{};
  }
  // A stray packet is only reported; the reader stays idle and returns nothing.
  if (t != type::kHeader) {
    Violation("packet " + ShortName(p) + " from the PC outside an exchange");
    return std::nullopt;
  }
  CheckHeaderFields(p, "header");
  // Cleared so that text, name or data from the previous exchange cannot carry over; the
  // transaction is checked before the kind, so even a header with a bad kind uses up its number.
  m_request = Request{};
  m_request.transaction = Get32(p, off::kTransaction);
  CheckTransaction(m_request.transaction);
  m_count = Get32(p, off::kCount);
  m_crc = Get32(p, off::kHeaderCrc);
  std::uint8_t kind = p[off::kKind];
  // An upload's count and CRC are checked later, against the file information and the data, so no
  // check is made here.
  if (kind == static_cast<std::uint8_t>(RequestKind::Upload)) {
    m_state = State::WantUploadInfo;
    return std::nullopt;
  }
  if (kind != static_cast<std::uint8_t>(RequestKind::Command) && kind != static_cast<std::uint8_t>(RequestKind::Download)) {
    Violation("header with request kind " + std::to_string(kind));
    return std::nullopt;
  }
  bool command = kind == static_cast<std::uint8_t>(RequestKind::Command);
  // A command header announces exactly one packet to follow, a download header none.
  std::uint32_t want_count = command ? 1 : 0;
  const char* what = command ? "command header" : "download header";
  if (m_count != want_count)
    Violation(std::string(what) + " with packet count " + std::to_string(m_count) + " instead of " + std::to_string(want_count));
  if (m_crc != 0) Violation(std::string(what) + " with CRC " + Hex(m_crc) + " instead of 0");
  m_state = command ? State::WantCommand : State::WantDownloadInfo;
  return std::nullopt;
}

std::optional<Request> ExchangeReader::Continue(const Packet& p) {
  std::uint16_t t = TypeOf(p);
  switch (m_state) {
    case State::WantCommand:
      if (t == type::kCommand) return TakeCommand(p);
      break;
    case State::WantUploadInfo:
      if (t == type::kFileInfo) return TakeUploadInfo(p);
      break;
    case State::WantUploadData:
      if (t == type::kData) return TakeUploadData(p);
      break;
    case State::WantDownloadInfo:
      if (t == type::kFileInfo) return TakeDownloadInfo(p);
      break;
    case State::Idle: break;
  }
  // Reached whenever the packet type does not fit the state; Start then reads the same packet
  // again, so a new header or ping opens a fresh exchange instead of being lost.
  Violation("exchange broken off: " + ShortName(p) + " came in place of " + Awaited(static_cast<int>(m_state)));
  m_state = State::Idle;
  return Start(p);
}

void ExchangeReader::CheckHeaderFields(const Packet& p, const char* what) {
  // The last byte is checked first, and padding only when it is zero, so one bad field gives a
  // single violation.
  if (p[off::kUserName + off::kUserNameSize - 1] != 0) Violation(std::string(what) + ": byte 18 of the user name is not 0");
  else if (!ZeroPadded(p, off::kUserName, off::kUserNameSize))
    Violation(std::string(what) + ": user name not padded with zero bytes");
  if (Get32(p, off::kFixedWord) != kFixedWord)
    Violation(std::string(what) + ": fixed word " + Hex(Get32(p, off::kFixedWord)) + " instead of 00000100");
}

void ExchangeReader::CheckTransaction(std::uint32_t transaction) {
  // m_last_transaction starts at 0, so the first header must carry 1; the received number is
  // stored even when wrong, so after 1 then 5 the next expected number is 6.
  std::uint32_t expected = m_last_transaction + 1;
  if (transaction != expected)
    Violation("transaction number " + std::to_string(transaction) + ", expected " + std::to_string(expected));
  m_last_transaction = transaction;
}

std::optional<Request> ExchangeReader::TakeCommand(const Packet& p) {
  // Reset before returning, so the next packet starts a new exchange.
  m_state = State::Idle;
  if (!ZeroPadded(p, off::kText, off::kCommandSize)) Violation("command text not padded with zero bytes");
  m_request.kind = Request::Kind::Command;
  m_request.text = GetText(p, off::kText, off::kCommandSize);
  return m_request;
}

std::string ExchangeReader::FileNameOf(const Packet& p) {
  auto first = p.begin() + static_cast<std::ptrdiff_t>(off::kFileName);
  // A missing terminator is only reported; the name is still read from one byte less than the
  // field.
  if (std::find(first, first + static_cast<std::ptrdiff_t>(off::kFileNameSize), 0) == first + static_cast<std::ptrdiff_t>(off::kFileNameSize))
    Violation("file name without its terminating zero");
  return GetText(p, off::kFileName, off::kFileNameSize - 1);
}

std::optional<Request> ExchangeReader::TakeUploadInfo(const Packet& p) {
  m_request.kind = Request::Kind::Upload;
  m_request.name = FileNameOf(p);
  m_request.time = Get32(p, off::kTime);
  m_size = Get32(p, off::kSize);
  if (Get32(p, off::kMode) != 0 || Get32(p, off::kOffset) != 0) Violation("upload file information with a mode or offset");
  if (DataPacketCount(m_size) != m_count)
    Violation("upload of " + std::to_string(m_size) + " bytes announced " + std::to_string(m_count) + " data packets");
  m_next_sequence = 0;
  // An upload announcing no data packets completes with the file information alone.
  if (m_count == 0) return FinishUpload();
  m_state = State::WantUploadData;
  return std::nullopt;
}

std::optional<Request> ExchangeReader::TakeUploadData(const Packet& p) {
  std::uint16_t sequence = Get16(p, off::kSequence);
  // Compared in 16 bits, so after 65536 packets the expected number wraps back to 0.
  if (sequence != static_cast<std::uint16_t>(m_next_sequence))
    Violation("upload data packet " + std::to_string(m_next_sequence) + " numbered " + std::to_string(sequence));
  auto payload = p.begin() + static_cast<std::ptrdiff_t>(off::kPayload);
  // Each data packet adds a whole payload; the padding of the last one is cut off in FinishUpload.
  m_request.data.append(payload, payload + static_cast<std::ptrdiff_t>(kDataPayload));
  if (++m_next_sequence < m_count) return std::nullopt;
  return FinishUpload();
}

std::optional<Request> ExchangeReader::FinishUpload() {
  m_state = State::Idle;
  // Only trims: if fewer bytes came than announced, the data stays short and the CRC check below
  // reports it.
  if (m_request.data.size() > m_size) m_request.data.resize(m_size);
  std::uint32_t crc = Crc32(m_request.data);
  // The CRC is taken over the trimmed data and compared with the header CRC that Start saved.
  if (crc != m_crc) Violation("upload header CRC " + Hex(m_crc) + ", the data's CRC is " + Hex(crc));
  return m_request;
}

std::optional<Request> ExchangeReader::TakeDownloadInfo(const Packet& p) {
  m_state = State::Idle;
  m_request.kind = Request::Kind::Download;
  m_request.name = FileNameOf(p);
  std::uint32_t mode = Get32(p, off::kMode);
  m_request.length = Get32(p, off::kSize);
  m_request.offset = Get32(p, off::kOffset);
  // An unknown mode is reported but the request is still returned, with its mode left at Whole.
  if (mode == static_cast<std::uint32_t>(FileMode::Part)) {
    m_request.mode = FileMode::Part;
  } else if (mode != static_cast<std::uint32_t>(FileMode::Whole)) {
    Violation("download request with mode " + std::to_string(mode));
  } else if (m_request.length != 0 || m_request.offset != 0) {
    Violation("whole-file download request with a length or offset");
  }
  return m_request;
}

}  // namespace termsim
