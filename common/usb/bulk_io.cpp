// Packet transfer on bulk connections: overlapped reads and writes on the two pipes, each
// waited for on an event of the call's own in 10 ms steps, and the flush that reads and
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
using link_internal::TickPast;

namespace {

constexpr DWORD kFlushDeadlineMs = 20;
constexpr DWORD kUnitsPerRead = kBulkReadBytes / kBulkUnitSize;

enum class Direction { Read, Write };

// A manual-reset event for one call's overlapped transfers, closed with it.
struct BulkEvent {
  HANDLE handle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ~BulkEvent() {
    if (handle) CloseHandle(handle);
  }
};

// Waits in 10 ms steps for an overlapped transfer of len bytes started with ov; false
// (logged) on a failed wait, a passed deadline, a failed or short transfer.
bool WaitForTransfer(HANDLE handle, OVERLAPPED* ov, DWORD len, DWORD left, DWORD n, Direction direction,
                     DWORD packetTimeout, DWORD global, DWORD slack, DWORD& packet, DWORD* done) {
  // Packet and global time-outs are trace entries for writes, warnings for reads.
  char letter = direction == Direction::Read ? 'W' : 'T';
  for (;;) {
    DWORD result = WaitForSingleObject(ov->hEvent, 10);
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
    LOG_T("Reading %i bytes\n", len);
    ov = {};
    ov.hEvent = event.handle;
    DWORD got = 0;
    if (ReadFile(m_readHandle, buffer.get(), len, &got, &ov)) {
      LOG_I("Direct read\n");
      if (got < len) {
        LOG_W("Read != ReadLen\n");
        error = true;
      }
    } else if (m_terminating) {
      LOG_D("TERMINATING\n");
      error = true;
    } else if (DWORD code = GetLastError(); code != ERROR_IO_PENDING) {
      LOG_W("Read failed %i\n", code);
      error = true;
    } else {
      error = !WaitForTransfer(m_readHandle, &ov, len, missing, n, Direction::Read, packetTimeout, limits.global,
                               limits.slack, limits.packet, &got);
    }
    if (!error) {
      for (DWORD at = 0; at + kBulkUnitSize <= std::min(got, len); at += kBulkUnitSize) {
        t_usbpacket packet = FromUnit(buffer.get() + at);
        // Machine log lines are not kept in bulk mode.
        if (packet.Type() == kPacketLogLine) continue;
        if (packet.Type() == kPacketUserStatus) {
          LOG_T("Got userstatus -bulk \n");
          StoreUserStatus(packet);
          continue;
        }
        out[received++] = packet;
      }
    }
    ReportProgress(received);
    ResetEvent(event.handle);
  }
  if (error) {
    LOG_W("Fail in receive buffer\n");
    if (!CancelIo(m_readHandle)) LOG_W("\nCancelIO failed %i\n", GetLastError());
  }
  ReportProgress(m_progressTotal);
  if (!error) m_readSincePing = TRUE;
  return !error;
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

DWORD UsbInterface::BulkFlush() {
  LOG_T("Flushing receive buffer\n");
  DWORD deadline = GetTickCount() + kFlushDeadlineMs;
  DWORD total = 0;
  BulkEvent event;
  if (!event.handle) {
    LOG_C("CreateEvent failed\n");
    return 0;
  }
  BYTE unit[kBulkUnitSize];
  OVERLAPPED ov{};
  link_internal::FlushNames names;
  for (;;) {
    if (!ResetEvent(event.handle)) {
      LOG_W("ResetEvent fail (%i)\n", GetLastError());
      break;
    }
    ov = {};
    ov.hEvent = event.handle;
    DWORD got = 0;
    if (ReadFile(m_readHandle, unit, kBulkUnitSize, &got, &ov)) {
      LOG_I("Direct read\n");
    } else if (DWORD code = GetLastError(); code != ERROR_IO_PENDING) {
      LOG_I("Read failed %i\n", code);
      break;
    } else if (m_terminating) {
      LOG_D("TERMINATING\n");
      break;
    } else {
      DWORD result = WAIT_TIMEOUT;
      while ((result = WaitForSingleObject(event.handle, 10)) == WAIT_TIMEOUT && !TickPast(GetTickCount(), deadline)) {
      }
      if (result == WAIT_TIMEOUT) {
        LOG_T("Global timeout\n");  // the normal end: nothing more came
        break;
      }
      if (result != WAIT_OBJECT_0) {
        if (result == WAIT_ABANDONED) LOG_W("WAIT_ABANDONED");
        else LOG_W("Wrong return type\n");
        break;
      }
      if (!GetOverlappedResult(m_readHandle, &ov, &got, FALSE)) {
        LOG_I("Read fail (%i)\n", GetLastError());
        break;
      }
    }
    if (got < kBulkUnitSize) {
      LOG_W("Read != ReadLen\n");
      break;
    }
    total += kBulkUnitSize;
    t_usbpacket packet = FromUnit(unit);
    names.Add(packet);
    // Not part of any exchange: the machine's state, kept as a receive keeps it.
    if (packet.Type() == kPacketUserStatus) StoreUserStatus(packet);
  }
  if (total > 0) {
    LOG_I("Flushed %i bytes\n", total);
    LOG_I("Flushed %s \n", names.Text());
  }
  if (!CancelIo(m_readHandle)) LOG_W("\nCancelIO failed %i\n", GetLastError());
  return total;
}
