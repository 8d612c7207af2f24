// The command exchange: a header and a command packet out, then either a lone status
// packet or a header, data packets and a closing status back; its locked form; the ping.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/log/log.h"
#include "common/usb/command_text.h"
#include "common/usb/link_internal.h"
#include "usbinterface.h"

using namespace usbpacket;

namespace {

constexpr DWORD kDefault = 0xFFFFFFFF;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using PacketRoom = std::unique_ptr<t_usbpacket[], FreeDeleter>;

void ListPackets(const t_usbpacket* packets, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    char name[kPacketNameSize];
    LOG_I("%s %u\n", PacketTypeName(&packets[i], name), packets[i].Get16(kSequence));
  }
}

// The 60 payload bytes of each data packet, one after another, to the start of reply.
void ExtractPayload(const t_usbpacket* packets, DWORD count, char* reply) {
  for (DWORD i = 0; i < count; ++i)
    std::memcpy(reply + static_cast<std::size_t>(i) * kDataPayloadSize, packets[i].bytes + kPayload, kDataPayloadSize);
}

// What came could not be taken as a reply: the caller's account of the exchange says why.
void Faulty(CommandEnd& end, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Faulty(CommandEnd& end, const char* fmt, ...) {
  char text[96];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  end.kind = CommandEnd::kFaulty;
  end.text = text;
}

}  // namespace

BOOL UsbInterface::SendCommand(const char* command, DWORD timeout, char* reply, DWORD replySize, DWORD* replyBytes,
                               CommandEnd* end) {
  if (end) *end = {};
  HardwareLock lock(this);
  if (!lock.Lock()) {
    LOG_W("Hardware TO\n");
    return FALSE;
  }
  return DoSendCommand(command, timeout, reply, replySize, replyBytes, end);
}

BOOL UsbInterface::DoSendCommand(const char* command, DWORD timeout, char* reply, DWORD replySize, DWORD* replyBytes,
                                 CommandEnd* end) {
  CommandEnd ignored;
  CommandEnd& how = end ? *end : ignored;
  how = {};
  if (!m_armed) {
    LOG_W("Command on a connection that is not armed\n");
    return FALSE;
  }
  if (replyBytes) *replyBytes = 0;
  if (!command) command = "";
  DiscardStalePackets();
  if (Exchange(command, timeout, reply, replySize, replyBytes, how)) return TRUE;
  // A refusal ends a clean exchange; any other failure may leave the rest of a reply coming.
  if (how.kind != CommandEnd::kRefused) FlushAfterFailure();
  return FALSE;
}

BOOL UsbInterface::Exchange(const char* command, DWORD timeout, char* reply, DWORD replySize, DWORD* replyBytes,
                            CommandEnd& end) {
  ++m_transaction;
  LOG_T("Sendcommand %s with to = %i, #%u\n", command, timeout, m_transaction);
  t_usbpacket CommandBuffer[2];
  BuildHeader(&CommandBuffer[0], kPacketHeader, 0, 1, m_transaction);
  CommandBuffer[0].Put8(kRequestKind, kRequestCommand);
  BuildCommand(&CommandBuffer[1], command);
  if (!SendBuffer(CommandBuffer, 2, kDefault, kDefault)) {
    LOG_W("Error sending command %s\n", ShortenedCommand(command).c_str());
    return FALSE;
  }
  t_usbpacket first;
  first.Clear();
  if (!ReceiveBuffer(&first, 1, timeout, kDefault)) {
    LOG_W("Error getting reply \n");
    return FALSE;
  }
  char name[kPacketNameSize];
  switch (first.Type()) {
    case kPacketData:
      LOG_W("Unexpected DATA packet #%i\n", first.Get16(kSequence));
      Faulty(end, "data packet #%u came first", first.Get16(kSequence));
      return FALSE;
    case kPacketStatus:
      ReportProgress(0);
      // A command's status packet carries no transaction number: a bare status that comes
      // after the PC gave up on an earlier exchange, just as this request arrives, passes as
      // this one's reply. That is the protocol's limit; only the split commands, which the
      // machine may answer so, take a bare status as accepted. This one's own reply, were it
      // still to come, is discarded before the next exchange.
      end.status = first.Get8(kStatus);
      if (end.status == 0) {
        end.kind = CommandEnd::kBareStatus;
        return TRUE;
      }
      end.kind = CommandEnd::kRefused;
      end.text = PacketText(&first, kStatusText);
      LOG_W("Command %s response was (%i) \"%s\" \n", ShortenedCommand(command).c_str(), end.status, end.text.c_str());
      return FALSE;
    case kPacketHeader: return ReceiveReplyBody(first, reply, replySize, replyBytes, end);
    default:
      LOG_W("Unexpected packet type : %s\n", PacketTypeName(&first, name));
      Faulty(end, "a packet of type %s came first", name);
      return FALSE;
  }
}

BOOL UsbInterface::ReceiveReplyBody(const t_usbpacket& header, char* reply, DWORD replySize, DWORD* replyBytes,
                                    CommandEnd& end) {
  DWORD transaction = header.Get32(kTransaction);
  if (transaction != m_transaction) {
    LOG_W("Wrong transmission number was %lX should have been %lX\n", static_cast<unsigned long>(transaction),
          static_cast<unsigned long>(m_transaction));
    Faulty(end, "transaction number %lX, not %lX", static_cast<unsigned long>(transaction),
           static_cast<unsigned long>(m_transaction));
    return FALSE;
  }
  DWORD count = header.Get32(kCount);
  DWORD bytes = header.Get32(kByteCount);
  // Sizes the machine announces are worked out in 64 bits and checked before anything is
  // allocated or received, so no header can make them wrap.
  ULONGLONG packets = static_cast<ULONGLONG>(count) + 1;
  LOG_T("Expecting %llu packets %i bytes\n", static_cast<unsigned long long>(packets), bytes);
  ULONGLONG needed = static_cast<ULONGLONG>(count) * kDataPayloadSize;
  if (replySize < needed) {
    LOG_W("Call buffer too small %u %llu\n", replySize, static_cast<unsigned long long>(needed));
    Faulty(end, "%u bytes in %u packets announced, more than the %u-byte buffer takes", bytes, count, replySize);
    return FALSE;
  }
  if (count != (static_cast<ULONGLONG>(bytes) + kDataPayloadSize - 1) / kDataPayloadSize) {
    LOG_W("Size was %u packets %u\n", bytes, count);
    Faulty(end, "%u packets announced for %u bytes", count, bytes);
    return FALSE;
  }
  PacketRoom room(static_cast<t_usbpacket*>(std::calloc(packets, sizeof(t_usbpacket))));
  if (!room) {
    LOG_W("Error allocating temp storage\n");
    Faulty(end, "no memory for %u packets", count);
    return FALSE;
  }
  SetProgressTotal(count + 1);
  ReportProgress(0);
  if (!ReceiveBuffer(room.get(), count + 1, kDefault, kDefault)) {
    LOG_I("Error receiving\n");
    Faulty(end, "the reply broke off before its %u packets came", count + 1);
    return FALSE;
  }
  ReportProgress(0);
  char name[kPacketNameSize];
  for (DWORD i = 0; i < count; ++i) {
    if (room[i].Get16(kSequence) != static_cast<WORD>(i)) {
      LOG_I("Sequence error\n");
      ListPackets(room.get(), count);
      Faulty(end, "data packet %u carries sequence number %u", i, room[i].Get16(kSequence));
      return FALSE;
    }
    if (room[i].Type() != kPacketData) {
      LOG_W("Expected a DATA packet got a %s\n", PacketTypeName(&room[i], name));
      ListPackets(room.get(), count);
      Faulty(end, "a packet of type %s in place of data packet %u", name, i);
      return FALSE;
    }
  }
  if (room[count].Type() != kPacketStatus) {
    LOG_I("Expected a STATUS packet got a %s\n", PacketTypeName(&room[count], name));
    Faulty(end, "no closing status: a packet of type %s in its place", name);
    return FALSE;
  }
  if (!reply) {
    LOG_T("No replybuffer\n");
  } else {
    LOG_T("ALL OK now extracting %i packets\n", count);
    ExtractPayload(room.get(), count, reply);
    LOG_T("Packets extracted\n");
  }
  if (replyBytes) *replyBytes = bytes;
  end.kind = CommandEnd::kData;
  return TRUE;
}

BOOL UsbInterface::Ping() {
  HardwareLock lock(this);
  if (!lock.Lock()) {
    LOG_W("Hardware TO\n");
    return FALSE;
  }
  // A connection whose reception has ended can never answer again: its owner must drop it
  // and search anew, however well the ping itself would go out.
  if (m_armed && !m_bulk && !m_receiving) {
    LOG_W("Reception has ended\n");
    return FALSE;
  }
  t_usbpacket ping;
  BuildHeader(&ping, kPacketPing, 0, 1, 0);
  link_internal::ScopedFlag busy(m_busy);  // no progress reports for a ping
  // The machine never answers a ping: one that went out leaves the connection as it was,
  // one that failed may have left the machine half a packet.
  if (!SendBuffer(&ping, 1, kDefault, kDefault)) {
    LOG_W("Error sending command\n");
    return FALSE;
  }
  // What the machine sends unasked (user status) is taken in by a bulk connection's
  // standing read: while no exchange runs, the ping files it.
  if (m_bulk) DiscardBulkArrivals();
  return TRUE;
}
