// Packet transfer on HID and emulator connections: the completion routines that file what
// arrives and chain what is sent, the receive queue, and the receive and send loops with
// their deadlines (the bulk loops are in bulk_io.cpp).
#include <algorithm>
#include <cstring>

#include "common/log/log.h"
#include "common/usb/deadlines.h"
#include "common/usb/link_internal.h"
#include "platform/kernel/overlapped.h"
#include "rwbulk.h"
#include "usbinterface.h"

using link_internal::kNoLimit;
using link_internal::TickPast;

namespace {

// The machine log drops its oldest line before adding a new one once it holds more than this many.
constexpr DWORD kMaxLogLines = 49152;
// Longest stretch one pass of InterruptReceive copies packets out of the queue while it holds the
// buffer mutex, so RXDone is not kept waiting long.
constexpr DWORD kSliceMs = 25;
constexpr DWORD kMrMidNotFound = 317;  // counted as no error by the completion routine
// Counted from the start of the flush, not from the last arrival: a flush that finds nothing lasts
// about this long unless reception has ended.
constexpr DWORD kFlushQuietMs = 20;

bool Valid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }

}  // namespace

void link_internal::FlushNames::Add(const t_usbpacket& packet) {
  if (m_length > 504) return;
  char name[kPacketNameSize];
  const char* text = packet.Type() == kPacketLogLine      ? "L"
                     : packet.Type() == kPacketUserStatus ? "U"
                                                          : PacketTypeName(&packet, name);
  int written = std::snprintf(m_text + m_length, sizeof m_text - m_length, "%s ", text);
  // snprintf returns the length it wanted, not what it wrote, so the length is clamped to 511 to
  // stay on the terminating zero.
  if (written > 0) m_length = std::min(sizeof m_text - 1, m_length + static_cast<std::size_t>(written));
}

// With no limit the overall time is 3 ms per packet plus 1000 ms (200 packets give 1600 ms); any
// limit is capped at 0x7FFFFFFF ms. The packet limit starts 10 ms after the overall one.
UsbInterface::Deadlines UsbInterface::StartDeadlines(DWORD n, DWORD timeout) const {
  ULONGLONG total = timeout == kNoLimit ? static_cast<ULONGLONG>(n) * 3 + 1000 : timeout;
  DWORD limit = static_cast<DWORD>(std::min<ULONGLONG>(total, 0x7FFFFFFF));
  DWORD global = GetTickCount() + limit;
  // Bulk transfers of a firmware image are long; a command exchange keeps the limits every
  // transport has, so a machine that stops answering holds up nothing for long.
  DWORD slack = m_bulk && m_fileTransfer ? kBulkDeadlineSlack : 0;
  return {global, global + link_internal::kPacketSlackMs, slack};
}

BOOL UsbInterface::ReceiveBuffer(t_usbpacket* out, DWORD n, DWORD timeout, DWORD packetTimeout) {
  if (!m_armed) {
    LOG_W("Receive on a connection that is not armed\n");
    return FALSE;
  }
  LOG_T("Receiving %i packets %i %i\n", n, timeout, packetTimeout);
  DWORD flags = 0;
  if (!GetHandleInformation(m_readHandle, &flags)) {
    LOG_T("Handle is rotten \n");
    LOG_I("Handle is rotten \n");
    return FALSE;
  }
  Deadlines limits = StartDeadlines(n, timeout);
  m_ioErrors = 0;
  if (m_bulk) return BulkReceive(out, n, packetTimeout, limits);
  return InterruptReceive(out, n, packetTimeout, limits);
}

// out must hold n packets. Each pass takes queued packets under the buffer mutex, checks for
// errors and the packet limit, then sleeps alertably so more can be filed; success needs n packets
// before the overall limit.
BOOL UsbInterface::InterruptReceive(t_usbpacket* out, DWORD n, DWORD packetTimeout, Deadlines& limits) {
  DWORD received = 0;
  while (!TickReached(GetTickCount(), limits.global)) {
    if (!LockBuffer()) {
      LOG_W("Buffer lock err\n");
      return FALSE;
    }
    DWORD slice = GetTickCount();
    DWORD took = 0;
    while (!m_receiveQueue.empty() && !TickPast(GetTickCount(), slice + kSliceMs)) {
      out[received++] = m_receiveQueue.front();
      m_receiveQueue.pop_front();
      ++took;
      if (received < n) continue;
      LOG_T("Got all packets\n");
      ReportProgress(m_progressTotal);
      ReleaseBuffer();
      return TRUE;
    }
    bool drained = m_receiveQueue.empty();
    ReleaseBuffer();
    // An I/O error, or reception that has ended (no read pending: nothing more can come),
    // counts only once the queue is empty: what the machine sent before it went away (a
    // status just ahead of a reboot) is still delivered.
    if (drained && (m_ioErrors || !m_receiving)) {
      LOG_W("IO err\n");
      return FALSE;
    }
    ReportProgress(received);
    // Only a pass that took packets restarts the packet limit; without a packet limit it stays 10
    // ms past the overall limit and never ends the loop first.
    if (took && packetTimeout != kNoLimit) limits.packet = GetTickCount() + packetTimeout;
    if (TickPast(GetTickCount(), limits.packet)) {
      LOG_T("Packet timeout at %i of %i packets\n", received, n);
      LOG_I("Packet timeout at %i of %i packets\n", received, n);
      break;
    }
    // The alertable wait lets completion routines queued to this thread, RXDone among them, run
    // and fill the queue.
    SleepEx(10, TRUE);
  }
  LOG_T("Timeout got %u of %u packets\n", received, n);
  LOG_W("Timeout got %u of %u packets\n", received, n);
  // One last alertable pause lets a completion already queued file its packets, which are then
  // dropped so they cannot answer the next exchange.
  SleepEx(1, TRUE);
  DiscardQueued();
  return FALSE;
}

DWORD UsbInterface::DiscardQueued() {
  if (!LockBuffer()) return 0;
  DWORD count = 0;
  if (!m_receiveQueue.empty()) {
    LOG_T("Another packet has arrived\n");
    LOG_I("Another packet has arrived\n");
  }
  for (; !m_receiveQueue.empty(); m_receiveQueue.pop_front(), ++count) {
    char name[kPacketNameSize];
    LOG_I("Another packet has arrived %s\n", PacketTypeName(&m_receiveQueue.front(), name));
  }
  ReleaseBuffer();
  return count;
}

void UsbInterface::DiscardStalePackets() {
  if (!m_armed) return;
  if (m_bulk) {
    DiscardBulkArrivals();
    return;
  }
  link_internal::TakeInWhatHasCome();
  DiscardQueued();
}

void UsbInterface::FlushAfterFailure() {
  if (m_armed) FlushReceiveBuffer();
}

// Returns the bytes discarded; the drain limit keeps a machine that keeps sending from holding the
// flush past 1000 ms.
DWORD UsbInterface::FlushReceiveBuffer() {
  const DWORD drainEnd = GetTickCount() + link_internal::kDrainLimitMs;
  return m_bulk ? BulkFlush(drainEnd) : InterruptFlush(drainEnd);
}

// Each pass sleeps 10 ms alertably so completions can file packets, then empties the queue and
// collects their names. It ends on an empty pass once the quiet time has passed or reception has
// ended or failed, or at the drain limit; the result counts kUsbPacketSize bytes per packet.
DWORD UsbInterface::InterruptFlush(DWORD drainEnd) {
  if (!m_armed) return 0;
  LOG_T("Flushing receive buffer\n");
  const DWORD deadline = GetTickCount() + kFlushQuietMs;
  DWORD total = 0;
  link_internal::FlushNames names;
  for (;;) {
    SleepEx(10, TRUE);
    if (!LockBuffer()) break;
    DWORD got = static_cast<DWORD>(m_receiveQueue.size());
    for (const t_usbpacket& packet : m_receiveQueue) names.Add(packet);
    m_receiveQueue.clear();
    ReleaseBuffer();
    total += got * kUsbPacketSize;
    // A connection whose reception has ended gets nothing more: waiting for quiet would
    // only delay the failure, and a page polling every 20 ms would then never let the
    // machine watch notice the loss.
    if (got == 0 && (TickPast(GetTickCount(), deadline) || m_ioErrors || !m_receiving)) break;
    // A machine that never stops sending is not waited out.
    if (TickPast(GetTickCount(), drainEnd)) break;
  }
  if (total > 0) {
    LOG_I("Flushed %i bytes\n", total);
    LOG_I("Flushed %s \n", names.Text());
  }
  return total;
}

BOOL UsbInterface::SendBuffer(const t_usbpacket* packets, DWORD n, DWORD timeout, DWORD packetTimeout) {
  if (!m_armed) {
    LOG_W("Send on a connection that is not armed\n");
    return FALSE;
  }
  LOG_T("SendBuffer with %i packets and %i timeout\n", n, timeout);
  // TXDone counts the chained writes here for progress, so the count starts over with each send.
  m_packetsWritten = 0;
  Deadlines limits = StartDeadlines(n, timeout);
  m_ioErrors = 0;
  if (m_bulk) return BulkSend(packets, n, packetTimeout, limits);
  BOOL sent = InterruptSend(packets, n, limits);
  // Nothing of a failed send may go out later, in front of another exchange's packets.
  if (!sent) m_sendQueue.clear();
  return sent;
}

// Polls in 1 ms alertable sleeps, during which TXDone clears m_writePending; fails only at the
// overall limit.
BOOL UsbInterface::WaitForPendingWrite(const Deadlines& limits) {
  while (m_writePending) {
    if (TickReached(GetTickCount(), limits.global)) {
      LOG_W("Timeout in Sendbuffer\n");
      return FALSE;
    }
    SleepEx(1, TRUE);
  }
  return TRUE;
}

// Writes on m_readHandle, the one handle an interrupt connection has. Only the first packet is
// written here; TXDone writes each next one as the previous completes, and the loop waits until it
// marks the send done, an error is counted or the overall limit passes.
BOOL UsbInterface::InterruptSend(const t_usbpacket* packets, DWORD n, Deadlines& limits) {
  DWORD flags = 0;
  if (!GetHandleInformation(m_readHandle, &flags)) {
    LOG_W("Handle is rotten %u\n", GetLastError());
    return FALSE;
  }
  if (!m_sendQueue.empty()) {
    LOG_W("Send buffer is not empty\n");
    LOG_W("Dropped %u stale packets\n", static_cast<DWORD>(m_sendQueue.size()));
    m_sendQueue.clear();
  }
  // The send block may not be reused while its write runs.
  if (!WaitForPendingWrite(limits)) return FALSE;
  m_sendQueue.insert(m_sendQueue.end(), packets, packets + n);
  if (m_sendQueue.empty()) {
    m_sendDone = TRUE;
    LOG_C("Empty\n");
  } else {
    m_sendDone = FALSE;
    m_sendBlock = {};
    m_sendBlock.hEvent = this;
    m_currentSend = m_sendQueue.front();
    m_sendQueue.pop_front();
    if (!WriteFileEx(m_readHandle, m_currentSend.bytes, kUsbPacketSize, &m_sendBlock, TXDone)) {
      LOG_W("WriteFileEx call failed\n");
      return FALSE;
    }
    m_writePending = TRUE;
  }
  for (;;) {
    if (TickReached(GetTickCount(), limits.global)) {
      LOG_W("Timeout in Sendbuffer\n");
      return FALSE;
    }
    SleepEx(1, TRUE);
    ReportProgress(m_packetsWritten);
    if (m_sendDone) return TRUE;
    if (m_ioErrors) {
      LOG_W("IO error\n");
      return FALSE;
    }
  }
}

// Runs as the completion routine of each packet write, from an alertable wait on the thread that
// started it. It clears m_writePending first, so a failure also frees the send block for reuse.
void TXDone(DWORD error, DWORD bytes, OVERLAPPED* block) {
  auto* connection = static_cast<UsbInterface*>(block->hEvent);
  connection->m_writePending = FALSE;
  if (!Valid(connection->m_readHandle)) {
    LOG_W("Invalid handle\n");
    ++connection->m_ioErrors;
    return;
  }
  if (error) {
    LOG_W("Error in TXDone: %u\n", error);
    ++connection->m_ioErrors;
    return;
  }
  // A partial write counts as an I/O error, and the rest of the queue is not sent.
  if (bytes != kUsbPacketSize) {
    LOG_W("TXDONE BytesTransfered was %i\n", bytes);
    ++connection->m_ioErrors;
    return;
  }
  if (connection->m_sendQueue.empty()) {
    LOG_T("TX Buffer empty - done\n");
    connection->m_sendDone = TRUE;
    return;
  }
  connection->m_sendDone = FALSE;
  connection->m_currentSend = connection->m_sendQueue.front();
  connection->m_sendQueue.pop_front();
  if (!WriteFileEx(connection->m_readHandle, connection->m_currentSend.bytes, kUsbPacketSize, &connection->m_sendBlock,
                   TXDone)) {
    LOG_W("WriteFileEx fail \n");
    ++connection->m_ioErrors;
    return;
  }
  connection->m_writePending = TRUE;
  ++connection->m_packetsWritten;
}

// Copies the text into a zeroed line, cut to leave its terminating zero, and files it under the
// log mutex; FALSE when that mutex is not had in time, and the line is then lost.
BOOL UsbInterface::StoreLogLine(const t_usbpacket& report) {
  t_logstr line{};
  std::string text = PacketText(&report, usbpacket::kLogText);
  std::memcpy(line.text, text.data(), std::min(text.size(), sizeof line.text - 1));
  if (!link_internal::WaitForMutex(m_logMutex, link_internal::kMutexWaitMs)) return FALSE;
  if (m_machineLog.size() > kMaxLogLines) m_machineLog.pop_front();
  m_machineLog.push_back(line);
  ReleaseLog();
  return TRUE;
}

void UsbInterface::StoreUserStatus(const t_usbpacket& report) { m_userStatus = report; }

// Completion routine of the standing read on interrupt connections: splits what arrived into
// packets, files log lines and user status away from the receive queue, queues the rest, and
// starts the next read.
void RXDone(DWORD error, DWORD bytes, OVERLAPPED* block) {
  auto* connection = static_cast<UsbInterface*>(block->hEvent);
  // The pending read is over; only a new one keeps reception going.
  connection->m_receiving = FALSE;
  if (error) {
    if (!Valid(connection->m_readHandle)) return;  // closed: a cancelled read
    LOG_W("Error in RXDone: %u\n", error);
    if (error != kMrMidNotFound) ++connection->m_ioErrors;
    return;
  }
  // A completion that arrives while another is still being handled is dropped without a new read.
  if (connection->m_inService) {
    LOG_W("RXDone inservice\n");
    return;
  }
  connection->m_inService = TRUE;
  if (!Valid(connection->m_readHandle)) {
    LOG_W("Invalid handle\n");
    ++connection->m_ioErrors;
    return;
  }
  // Only whole packets are taken; anything else counts as an I/O error and ends reception, as no
  // new read is started.
  if (bytes % kUsbPacketSize != 0) {
    LOG_W("RXDONE BytesTransfered was %u expected %u\n", bytes, kUsbPacketSize);
    ++connection->m_ioErrors;
    connection->m_inService = FALSE;
    return;
  }
  if (!connection->LockBuffer()) {
    ++connection->m_ioErrors;
    connection->m_inService = FALSE;
    return;
  }
  DWORD reports = std::min<DWORD>(bytes, sizeof connection->m_receiveBuffer) / kUsbPacketSize;
  for (DWORD i = 0; i < reports; ++i) {
    t_usbpacket report;
    std::memcpy(report.bytes, connection->m_receiveBuffer + i * kUsbPacketSize, kUsbPacketSize);
    if (report.Type() == kPacketLogLine) {
      // On a log mutex timeout the rest of this read is lost and no new read starts, so
      // InterruptReceive fails once its queue is empty.
      if (connection->StoreLogLine(report)) continue;
      ++connection->m_ioErrors;
      connection->m_inService = FALSE;
      connection->ReleaseBuffer();
      LOG_W("Mutex timeout\n");
      return;
    }
    if (report.Type() == kPacketUserStatus) {
      LOG_T("Got userstatus\n");
      connection->StoreUserStatus(report);
      continue;
    }
    connection->m_receiveQueue.push_back(report);
  }
  connection->ReleaseBuffer();
  // If the new read cannot start, m_receiving stays FALSE and the error count rises, so the
  // receive and flush loops stop waiting.
  if (ReadFileEx(connection->m_readHandle, connection->m_receiveBuffer, sizeof connection->m_receiveBuffer,
                 &connection->m_receiveBlock, RXDone)) {
    connection->m_receiving = TRUE;
    connection->m_inService = FALSE;
    return;
  }
  LOG_W("RxDone error\n");
  ++connection->m_ioErrors;
  connection->m_inService = FALSE;
}
