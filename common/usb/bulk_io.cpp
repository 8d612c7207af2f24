// Packet transfer on bulk connections: overlapped reads and writes on the two pipes, each
// waited for in 10 ms steps; the standing read kept pending between receives
// and the look at what it took in before an exchange; and the flush that reads and
// discards what the machine has queued. On the pipes a packet is 64 bytes: the report-id
// byte does not travel and is put back in front of each unit read.
#include <algorithm>
#include <cstring>
#include <memory>

#include "common/log/log.h"
#include "common/usb/deadlines.h"
#include "common/usb/link_internal.h"
#include "platform/kernel/files.h"
#include "platform/kernel/overlapped.h"
#include "platform/kernel/sync.h"
#include "rwbulk.h"
#include "usbinterface.h"

using link_internal::kNoLimit;
using link_internal::TakeInWhatHasCome;
using link_internal::TickPast;

namespace {

constexpr DWORD kFlushDeadlineMs = 20;
// How long a new standing read is given for what the machine sent right behind a packet
// it took in: a bulk read moves data only once the bus has asked the machine for it.
constexpr DWORD kFollowMs = 2;
constexpr DWORD kUnitsPerRead = kBulkReadBytes / kBulkUnitSize;

enum class Direction { Read, Write };

// A manual-reset event for one call's overlapped transfers, closed with it.
struct BulkEvent {
  HANDLE handle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ~BulkEvent() {
    if (handle) CloseHandle(handle);
  }
};

// One step of a wait for a transfer: WAIT_OBJECT_0 once it has ended, WAIT_TIMEOUT when it
// has not after up to 10 ms; any other result is a failed wait.
using WaitStep = DWORD (*)(OVERLAPPED* ov, void* context);

// The step for a transfer that signals the event of its OVERLAPPED record.
DWORD EventStep(OVERLAPPED* ov, void*) { return WaitForSingleObject(ov->hEvent, 10); }

// Waits in steps for an overlapped transfer of len bytes started with ov; false (logged)
// on a failed wait, a passed deadline, a failed or short transfer.
bool WaitForTransfer(HANDLE handle, OVERLAPPED* ov, DWORD len, DWORD left, DWORD n, Direction direction,
                     DWORD packetTimeout, DWORD global, DWORD slack, DWORD& packet, DWORD* done,
                     WaitStep step = EventStep, void* context = nullptr) {
  // Packet and global time-outs are trace entries for writes, warnings for reads.
  char letter = direction == Direction::Read ? 'W' : 'T';
  for (;;) {
    DWORD result = step(ov, context);
    if (result == WAIT_OBJECT_0) break;
    if (result == WAIT_ABANDONED) {
      LOG_W("WAIT_ABANDONED");
      return false;
    }
    if (result != WAIT_TIMEOUT) {
      LOG_W("Wrong return type\n");
      return false;
    }
    DWORD now = GetTickCount();
    if (TickPast(now, packet + slack)) {
      LogLock(letter, __LINE__, TAVELON_LOG_FILE), LogPrintf("Packet timeout at %i of %i packets\n", left, n);
      return false;
    }
    if (TickPast(now, global + slack)) {
      LogLock(letter, __LINE__, __FILE__), LogPrintf("Global timeout at %i of %i packets\n", left, n);
      return false;
    }
  }
  if (!GetOverlappedResult(handle, ov, done, FALSE)) {
    if (direction == Direction::Read) LOG_W("Read fail (%i)\n", GetLastError());
    else LOG_I("Write fail %i\n", GetLastError());
    return false;
  }
  if (*done < len) {
    if (direction == Direction::Read) LOG_W("Read != ReadLen\n");
    else LOG_W("Written != WriteLen\n");
    return false;
  }
  if (packetTimeout != kNoLimit) packet = GetTickCount() + packetTimeout;
  return true;
}

// A transfer has ended: its result is in its block.
bool Ended(HANDLE handle, OVERLAPPED* block) {
  DWORD got = 0;
  return GetOverlappedResult(handle, block, &got, FALSE) || GetLastError() != ERROR_IO_INCOMPLETE;
}

// Waits alertably, up to ms, for the standing read to end: it moves, and ends, only in
// this thread's alertable waits.
void AwaitStanding(HANDLE handle, OVERLAPPED* block, DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  for (DWORD now = GetTickCount(); !Ended(handle, block) && TickPast(until, now); now = GetTickCount())
    SleepEx(until - now, TRUE);
}

// The step for the standing read, context its handle.
DWORD StandingStep(OVERLAPPED* block, void* handle) {
  AwaitStanding(handle, block, 10);
  return Ended(handle, block) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

// The standing read's routine. Its result is read from the block whenever the connection
// wants it, so the routine has nothing to do: that it ran ends the alertable wait that
// carried the read out, and it does no harm when it runs after the read was taken over.
void StandingReadDone(DWORD, DWORD, OVERLAPPED*) {}

t_usbpacket FromUnit(const BYTE* unit) {
  t_usbpacket packet;
  packet.bytes[0] = 0;
  std::memcpy(packet.bytes + 1, unit, kBulkUnitSize);
  return packet;
}

}  // namespace

BOOL UsbInterface::BulkReceive(t_usbpacket* out, DWORD n, DWORD packetTimeout, Deadlines& limits) {
  BulkEvent event;
  if (!event.handle) {
    LOG_C("CreateEvent failed\n");
    return FALSE;
  }
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kBulkReadBytes]);
  if (!buffer) {
    LOG_C("No buffer\n");
    return FALSE;
  }
  // Lives as long as the call: a read still pending when the loop ends is cancelled below.
  OVERLAPPED ov{};
  DWORD received = 0;
  bool error = false;
  while (received < n && !error) {
    DWORD missing = n - received;
    DWORD len = missing < kUnitsPerRead ? kBulkUnitSize * missing : kBulkReadBytes;
    const BYTE* units = buffer.get();
    DWORD got = 0;
    if (m_terminating) {
      LOG_D("TERMINATING\n");
      error = true;
    } else if (m_standing) {
      // The standing read is this receive's first read: it may hold the unit already. It
      // ends in its completion routine, so it is waited for alertably.
      len = kBulkUnitSize;
      units = m_standingUnit;
      error = !WaitForTransfer(m_readHandle, &m_standingBlock, len, missing, n, Direction::Read, packetTimeout,
                               limits.global, limits.slack, limits.packet, &got, StandingStep, m_readHandle);
      // Taken over once it has ended; still pending (a deadline passed), it stays, to take
      // in what comes late.
      if (Ended(m_readHandle, &m_standingBlock)) m_standing = FALSE;
    } else {
      LOG_T("Reading %i bytes\n", len);
      ov = {};
      ov.hEvent = event.handle;
      if (ReadFile(m_readHandle, buffer.get(), len, &got, &ov)) {
        LOG_I("Direct read\n");
        if (got < len) {
          LOG_W("Read != ReadLen\n");
          error = true;
        }
      } else if (DWORD code = GetLastError(); code != ERROR_IO_PENDING) {
        LOG_W("Read failed %i\n", code);
        error = true;
      } else {
        error = !WaitForTransfer(m_readHandle, &ov, len, missing, n, Direction::Read, packetTimeout, limits.global,
                                 limits.slack, limits.packet, &got);
      }
    }
    if (!error) {
      for (DWORD at = 0; at + kBulkUnitSize <= std::min(got, len); at += kBulkUnitSize) {
        t_usbpacket packet = FromUnit(units + at);
        if (!FileUnasked(packet)) out[received++] = packet;
      }
    }
    ReportProgress(received);
    ResetEvent(event.handle);
  }
  if (error) {
    LOG_W("Fail in receive buffer\n");
    // This call's own read, never the standing read: while that is still pending, this
    // call has started no read of its own.
    if (!m_standing && !CancelIo(m_readHandle)) LOG_W("\nCancelIO failed %i\n", GetLastError());
  }
  ReportProgress(m_progressTotal);
  StartStandingRead();
  return !error;
}

BOOL UsbInterface::FileUnasked(const t_usbpacket& packet) {
  // Machine log lines are not kept in bulk mode.
  if (packet.Type() == kPacketLogLine) return TRUE;
  if (packet.Type() != kPacketUserStatus) return FALSE;
  LOG_T("Got userstatus -bulk \n");
  StoreUserStatus(packet);
  return TRUE;
}

BOOL UsbInterface::StartStandingRead() {
  if (m_standing) return TRUE;
  if (m_terminating) return FALSE;
  m_standingBlock = {};
  if (!ReadFileEx(m_readHandle, m_standingUnit, kBulkUnitSize, &m_standingBlock, StandingReadDone)) {
    LOG_I("Read failed %i\n", GetLastError());
    return FALSE;
  }
  m_standing = TRUE;
  return TRUE;
}

void UsbInterface::DiscardBulkArrivals() {
  const DWORD start = GetTickCount();
  // A machine that never stops sending holds the exchange back no longer than one that
  // does not answer.
  const DWORD limit = start + link_internal::kDrainLimitMs;
  // What the machine sent right behind a packet it sent unasked (a late reply behind a log
  // line) waits in the machine until the read is started again. All such packets of one
  // look share one short wait, so log lines that never stop are taken only as far as they
  // have come by then.
  const DWORD unaskedFollow = start + kFollowMs;
  bool ofReply = false;
  // As on HID: what has come by now is taken in, in this thread's alertable wait.
  TakeInWhatHasCome();
  while (m_standing && Ended(m_readHandle, &m_standingBlock)) {
    m_standing = FALSE;
    DWORD got = 0;
    // A failed read (the machine gone, the thread that started it ended) leaves the
    // verdict to the exchange's own transfers.
    if (!GetOverlappedResult(m_readHandle, &m_standingBlock, &got, FALSE) || got < kBulkUnitSize) break;
    t_usbpacket packet = FromUnit(m_standingUnit);
    const bool unasked = FileUnasked(packet);
    if (!unasked) {
      char name[kPacketNameSize];
      LOG_I("Another packet has arrived %s\n", PacketTypeName(&packet, name));
      ofReply = true;
    }
    if (!StartStandingRead()) break;
    const DWORD now = GetTickCount();
    if (TickPast(now, limit)) break;
    // The rest of a reply gets its moment after each of its packets.
    if (!unasked) AwaitStanding(m_readHandle, &m_standingBlock, kFollowMs);
    else if (TickPast(unaskedFollow, now)) AwaitStanding(m_readHandle, &m_standingBlock, unaskedFollow - now);
    else TakeInWhatHasCome();
  }
  // The flush takes what is left of the look's time, so a machine that never stops sending
  // holds the exchange back no longer than the drain limit in all.
  if (ofReply) BulkFlush(limit);
  else StartStandingRead();
}

BOOL UsbInterface::BulkSend(const t_usbpacket* packets, DWORD n, DWORD packetTimeout, Deadlines& limits) {
  DWORD flags = 0;
  if (!GetHandleInformation(m_writeHandle, &flags)) {
    LOG_W("Handle is rotten %u\n", GetLastError());
    return FALSE;
  }
  BulkEvent event;
  if (!event.handle) {
    LOG_C("CreateEvent failed\n");
    return FALSE;
  }
  // One chunk at a time: the pipe sees exactly the 64-byte units back to back.
  BYTE chunk[kBulkWritePackets * kBulkUnitSize];
  OVERLAPPED ov{};
  bool error = false;
  for (DWORD sent = 0; sent < n && !error;) {
    DWORD count = std::min(n - sent, kBulkWritePackets);
    DWORD len = count * kBulkUnitSize;
    if (m_terminating) {
      LOG_D("TERMINATING\n");
      error = true;
      break;
    }
    for (DWORD i = 0; i < count; ++i) std::memcpy(chunk + i * kBulkUnitSize, packets[sent + i].bytes + 1, kBulkUnitSize);
    ov = {};
    ov.hEvent = event.handle;
    DWORD written = 0;
    if (WriteFile(m_writeHandle, chunk, len, &written, &ov)) {
      LOG_I("Direct write\n");
      if (written < len) {
        LOG_W("Written != WriteLen\n");
        error = true;
      }
    } else if (DWORD code = GetLastError(); code != ERROR_IO_PENDING) {
      LOG_W("Write failed %i\n", code);
      error = true;
    } else {
      error = !WaitForTransfer(m_writeHandle, &ov, len, n - sent, n, Direction::Write, packetTimeout, limits.global,
                               limits.slack, limits.packet, &written);
    }
    ResetEvent(event.handle);
    LOG_T("W(%.4d):%.6d bytes -- %.6d bytes written\n", n, len, written);
    sent += count;
  }
  // A write still pending would touch this call's chunk after it returns.
  if (error) CancelIo(m_writeHandle);
  return !error;
}

DWORD UsbInterface::BulkFlush(DWORD drainEnd) {
  LOG_T("Flushing receive buffer\n");
  const DWORD deadline = GetTickCount() + kFlushDeadlineMs;
  DWORD total = 0;
  link_internal::FlushNames names;
  // Each read is the standing read: the one still pending when the flush ends stays, for
  // the next receive.
  while (StartStandingRead()) {
    while (StandingStep(&m_standingBlock, m_readHandle) == WAIT_TIMEOUT && !TickPast(GetTickCount(), deadline)) {
    }
    if (!Ended(m_readHandle, &m_standingBlock)) {
      LOG_T("Global timeout\n");  // the normal end: nothing more came
      break;
    }
    m_standing = FALSE;
    DWORD got = 0;
    if (!GetOverlappedResult(m_readHandle, &m_standingBlock, &got, FALSE)) {
      LOG_I("Read fail (%i)\n", GetLastError());
      break;
    }
    if (got < kBulkUnitSize) {
      LOG_W("Read != ReadLen\n");
      break;
    }
    total += kBulkUnitSize;
    t_usbpacket packet = FromUnit(m_standingUnit);
    names.Add(packet);
    const bool unasked = FileUnasked(packet);  // a user status is kept as a receive keeps it
    // Past the deadline only the rest of a reply keeps the flush going, as on HID, where
    // what the machine sends unasked never enters the queue the flush drains; and nothing
    // keeps it going past the drain limit.
    const DWORD now = GetTickCount();
    if ((unasked && TickPast(now, deadline)) || TickPast(now, drainEnd)) {
      StartStandingRead();
      break;
    }
  }
  if (total > 0) {
    LOG_I("Flushed %i bytes\n", total);
    LOG_I("Flushed %s \n", names.Text());
  }
  return total;
}
