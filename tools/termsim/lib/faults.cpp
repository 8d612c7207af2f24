/*
 * Rewrites the reply packets the machine planned, to inject the faults armed in a FaultSet. Apply
 * wraps the packets in a ReplyPlan and passes it through each armed fault that matches the
 * exchange, in arming order, so a later fault sees the edits of an earlier one. ApplyFault edits
 * packets in place, adds or removes packets, or sets plan fields (late delay, leave point) that
 * the engine's Schedule acts on. A fault that finds nothing to act on returns false and stays
 * armed with its count untouched.
 */
#include "tools/termsim/lib/faults.h"

#include <algorithm>

namespace termsim {
namespace {

constexpr std::uint32_t kHugeCount = 71582789;  // times 60 wraps to 44 in 32 bits
constexpr std::uint32_t kHugeBytes = 0xFFFFFFFF;
constexpr std::size_t kShortSize = 32;

using Packets = std::vector<OutPacket>;

std::optional<std::size_t> FindFirst(const Packets& packets, std::uint16_t t) {
  for (std::size_t i = 0; i < packets.size(); ++i)
    if (TypeOf(packets[i].packet) == t) return i;
  return std::nullopt;
}

std::optional<std::size_t> FindLast(const Packets& packets, std::uint16_t t) {
  for (std::size_t i = packets.size(); i-- > 0;)
    if (TypeOf(packets[i].packet) == t) return i;
  return std::nullopt;
}

// Positions of the data packets in reply order, so a fault can name the Nth data packet.
std::vector<std::size_t> DataIndexes(const Packets& packets) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < packets.size(); ++i)
    if (TypeOf(packets[i].packet) == type::kData) found.push_back(i);
  return found;
}

// The packet a fault picks: the spec's choice, else the fault's default; none if out of range.
std::optional<std::size_t> Pick(const FaultSpec& spec, std::size_t size, std::size_t fallback) {
  // With spec.packet 5 on a three-packet reply there is no pick, and the fault is not applied.
  std::size_t at = spec.packet >= 0 ? static_cast<std::size_t>(spec.packet) : fallback;
  if (at >= size) return std::nullopt;
  return at;
}

// The header's number, else the last status's, else 0, so added statuses carry the exchange's
// transaction.
std::uint32_t TransactionOf(const Packets& packets) {
  if (auto h = FindFirst(packets, type::kHeader)) return Get32(packets[*h].packet, off::kTransaction);
  if (auto s = FindLast(packets, type::kStatus)) return Get32(packets[*s].packet, off::kStatusTransaction);
  return 0;
}

bool SizeMismatch(Packets& packets) {
  auto h = FindFirst(packets, type::kHeader);
  if (!h) return false;
  Packet& header = packets[*h].packet;
  std::uint32_t count = Get32(header, off::kCount);
  // With a count of 3 the header announces 4, and a data packet numbered 3 goes just before the
  // final status, or at the end when there is none.
  Put32(header, off::kCount, count + 1);
  auto s = FindLast(packets, type::kStatus);
  std::size_t at = s ? *s : packets.size();
  packets.insert(packets.begin() + static_cast<std::ptrdiff_t>(at), OutPacket{MakeData(static_cast<std::uint16_t>(count), "surplus"), 0});
  return true;
}

bool EmptyData(Packets& packets) {
  auto h = FindFirst(packets, type::kHeader);
  if (!h) return false;
  // The header claims no data and every data packet is removed; status packets stay.
  Put32(packets[*h].packet, off::kCount, 0);
  Put32(packets[*h].packet, off::kByteCount, 0);
  std::erase_if(packets, [](const OutPacket& p) { return TypeOf(p.packet) == type::kData; });
  return true;
}

// Three packets with count 1 become P0, log, user status 1, P1, log, user status 2, P2.
void Interleave(Packets& packets, int count) {
  Packets woven;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    if (i > 0) {
      for (int k = 0; k < count; ++k) woven.push_back({MakeLogLine("between packets " + std::to_string(i)), 0});
      woven.push_back({MakeUserStatus(static_cast<std::int8_t>(i)), 0});
    }
    woven.push_back(packets[i]);
  }
  packets = std::move(woven);
}

bool ApplyToPacket(const FaultSpec& spec, Packets& packets) {
  // Default targets: Drop takes the last packet, Pause the second, the other faults the first.
  std::size_t fallback = spec.fault == Fault::Drop ? packets.size() - 1 : spec.fault == Fault::Pause ? 1 : 0;
  auto at = packets.empty() ? std::nullopt : Pick(spec, packets.size(), fallback);
  if (!at) return false;
  if (spec.fault == Fault::Drop) {
    packets.erase(packets.begin() + static_cast<std::ptrdiff_t>(*at));
  } else if (spec.fault == Fault::ShortTransfer) {
    packets[*at].wire_size = kShortSize;
  } else if (spec.fault == Fault::Retype) {
    Put16(packets[*at].packet, off::kType, spec.type);
  } else if (spec.fault == Fault::Pause) {
    packets[*at].pause_ms += spec.delay_ms;
  } else {
    // The loop starts at byte 1, so the first byte is kept as sent.
    for (std::size_t i = 1; i < kPacketSize; ++i) packets[*at].packet[i] ^= 0xA5;  // Garble: the type too
  }
  return true;
}

}  // namespace

bool ApplyFault(const FaultSpec& spec, const std::string& exchange, ReplyPlan& plan) {
  Packets& packets = plan.packets;
  auto header = FindFirst(packets, type::kHeader);
  auto status = FindLast(packets, type::kStatus);
  switch (spec.fault) {
    // Only the plan changes; Schedule adds the delay once before the first packet, so the whole
    // reply shifts together.
    case Fault::Late:
      plan.late = true;
      plan.delay_ms = spec.delay_ms;
      return true;
    case Fault::Silence: packets.clear(); return true;
    case Fault::Drop:
    case Fault::Garble:
    case Fault::ShortTransfer:
    case Fault::Retype:
    case Fault::Pause: return ApplyToPacket(spec, packets);
    case Fault::WrongTransaction: {
      if (!header && !status) return false;
      std::size_t at = header ? *header : *status;
      std::size_t field = header ? off::kTransaction : off::kStatusTransaction;
      Put32(packets[at].packet, field, Get32(packets[at].packet, field) + 1);
      return true;
    }
    case Fault::WrongSequence: {
      auto data = DataIndexes(packets);
      // spec.packet counts among data packets only; the default is the second data packet when
      // there are two or more, else the first.
      auto at = data.empty() ? std::nullopt : Pick(spec, data.size(), data.size() >= 2 ? 1 : 0);
      if (!at) return false;
      Packet& p = packets[data[*at]].packet;
      Put16(p, off::kSequence, static_cast<std::uint16_t>(Get16(p, off::kSequence) + 1));
      return true;
    }
    case Fault::BadCrc: {
      // Applied only to an upload, or a download whose reply has a header; inverting every bit
      // makes the CRC always differ from the true one.
      bool transfer = exchange == "UPLOAD" || (exchange == "DOWNLOAD" && header);
      if (!transfer || !status) return false;
      Packet& p = packets[*status].packet;
      Put32(p, off::kStatusCrc, ~Get32(p, off::kStatusCrc));
      return true;
    }
    case Fault::HugeCount:
      if (!header) return false;
      Put32(packets[*header].packet, off::kCount, kHugeCount);
      Put32(packets[*header].packet, off::kByteCount, kHugeBytes);
      return true;
    case Fault::SizeMismatch: return SizeMismatch(packets);
    case Fault::NulData: {
      auto data = DataIndexes(packets);
      if (data.empty()) return false;
      packets[data.front()].packet[off::kPayload] = 0;
      return true;
    }
    case Fault::EmptyData: return EmptyData(packets);
    case Fault::StatusForDownloadHeader:
      if (exchange != "DOWNLOAD" || !header) return false;
      // The whole download reply is replaced by a lone status with the exchange's transaction.
      packets = {OutPacket{MakeStatus(0, "", 0, TransactionOf(packets)), 0}};
      return true;
    case Fault::Surplus: {
      std::uint32_t transaction = TransactionOf(packets);
      for (int i = 0; i < spec.count; ++i) packets.push_back({MakeStatus(0, "surplus", 0, transaction), 0});
      return true;
    }
    case Fault::LogBurst: {
      Packets burst;
      for (int i = 0; i < spec.count; ++i) burst.push_back({MakeLogLine("burst line " + std::to_string(i)), 0});
      packets.insert(packets.begin(), burst.begin(), burst.end());
      return true;
    }
    case Fault::Interleave:
      if (packets.size() < 2) return false;
      Interleave(packets, spec.count);
      return true;
    case Fault::StrayStatus:
      packets.push_back({MakeStatus(0, "", 0, TransactionOf(packets)), 0, spec.delay_ms});
      return true;
    case Fault::StrayReply: {
      if (packets.empty()) return false;
      // The copy's first pause is set, not added, so Schedule, which adds up pauses, sends the
      // duplicate delay_ms after the original's last packet.
      Packets again = packets;
      again.front().pause_ms = spec.delay_ms;
      packets.insert(packets.end(), again.begin(), again.end());
      return true;
    }
    case Fault::Disconnect:
      // Schedule queues the packets before this index and then a Leave at the same due time; the
      // default 1 sends only the first packet, and the cap at size lets the full reply go before
      // leaving.
      plan.leave_after = std::min(packets.size(), spec.packet >= 0 ? static_cast<std::size_t>(spec.packet) : std::size_t{1});
      plan.return_after_ms = spec.return_after_ms;
      return true;
  }
  return false;
}

ReplyPlan FaultSet::Apply(std::vector<OutPacket> packets, const std::string& exchange) {
  ReplyPlan plan;
  plan.packets = std::move(packets);
  for (auto it = m_armed.begin(); it != m_armed.end();) {
    bool wanted = it->exchange.empty() || it->exchange == exchange;
    // A positive times counts remaining uses and the fault is disarmed when it reaches 0; times of
    // 0 or less is never removed, and a fault that did not apply uses nothing.
    if (wanted && ApplyFault(*it, exchange, plan) && it->times > 0 && --it->times == 0) {
      it = m_armed.erase(it);
      continue;
    }
    ++it;
  }
  return plan;
}

}  // namespace termsim
