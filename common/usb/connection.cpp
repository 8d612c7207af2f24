// A connection's life: construction, set-up of its handles and mutexes, arming of the
// HID and emulator reception, closing; its mutexes and progress reports.
#include <cstring>

#include "common/log/log.h"
#include "common/usb/deadlines.h"
#include "common/usb/link_internal.h"
#include "platform/kernel/overlapped.h"
#include "platform/kernel/sync.h"
#include "usbinterface.h"

using link_internal::TickPast;

namespace {

// IsSafeMode compares the machine's id with this and the next value; either one makes the
// connection report safe mode.
constexpr DWORD kSafeCoreId = 0x1234567;
constexpr DWORD kSafeCoreIdOld = 1;
// Least gap between two mid-transfer progress reports; the start and end reports are never held
// back.
constexpr DWORD kProgressEveryMs = 100;

// An unset handle holds either INVALID_HANDLE_VALUE or null, so both count as absent.
bool Valid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }

}  // namespace

UsbInterface::UsbInterface(Device* device)
    : m_readHandle(INVALID_HANDLE_VALUE),
      m_writeHandle(INVALID_HANDLE_VALUE),
      m_bufferMutex(INVALID_HANDLE_VALUE),
      m_logMutex(INVALID_HANDLE_VALUE) {
  // Set on the caller's record before the copy, so the copy kept here and the list entry both
  // point at this connection; CloseDevice later removes the entry by that pointer.
  device->connection = this;
  m_device = *device;
  LockConnectionList();
  g_DeviceList.push_back(m_device);
  ReleaseConnectionList();
}

UsbInterface::~UsbInterface() {
  LOG_T("UsbInterface::~destructor \n");
  CloseDevice();
}

// A valid write handle makes the connection bulk; otherwise readOrHid is the one handle, used for
// both reads and writes. Each call creates new buffer and log mutexes.
BOOL UsbInterface::Init(HANDLE readOrHid, HANDLE write) {
  m_bulk = write != INVALID_HANDLE_VALUE;
  LOG_T("Init on a %s\n", m_bulk ? "Bulkdevice" : "Interrupt device");
  m_readHandle = readOrHid;
  m_writeHandle = write;
  m_inService = FALSE;
  m_receiveBlock = {};
  m_sendBlock = {};
  m_bufferMutex = CreateMutexA(nullptr, FALSE, nullptr);
  m_logMutex = CreateMutexA(nullptr, FALSE, nullptr);
  m_machineLog.clear();
  m_receiveQueue.clear();
  m_lastUserStatus = -1;
  m_userStatusChanges = 0;
  m_userStatus.Clear();
  // Interrupt connections stay unarmed until ClientInit starts their first read; sends and
  // receives refuse them until then.
  if (!m_bulk) return TRUE;
  m_armed = TRUE;
  // The flush leaves the standing read pending. A machine that keeps sending (its log
  // lines) is flushed no longer than the drain limit, all the flushes together.
  const DWORD limit = GetTickCount() + link_internal::kDrainLimitMs;
  while (BulkFlush(limit) != 0 && !TickPast(GetTickCount(), limit)) {
  }
  return TRUE;
}

BOOL UsbInterface::ClientInit() {
  if (m_armed) return TRUE;
  LOG_I("ClientInit\n");
  if (m_bulk) {
    LOG_W("ClientInit on a bulk connection\n");
    return FALSE;
  }
  m_receiveBlock = {};
  // ReadFileEx leaves hEvent unused, so it carries the connection that RXDone casts back.
  m_receiveBlock.hEvent = this;
  // Only this first read asks for one packet; RXDone re-arms with the whole receive buffer.
  if (!ReadFileEx(m_readHandle, m_receiveBuffer, kUsbPacketSize, &m_receiveBlock, RXDone)) {
    LOG_W("Receive buffer error getting result\n");
    return FALSE;
  }
  m_receiving = TRUE;
  m_armed = TRUE;
  return TRUE;
}

void UsbInterface::CloseDevice() {
  LOG_T("UsbInterface::CloseDevice \n");
  for (HANDLE* handle : {&m_readHandle, &m_writeHandle}) {
    if (!Valid(*handle)) continue;
    HANDLE closing = *handle;
    // Invalid first, so the cancelled completions find the connection closed.
    *handle = INVALID_HANDLE_VALUE;
    CancelIo(closing);
    CloseHandle(closing);
  }
  // The cancelled completions were queued before CancelIo returned; they run here.
  SleepEx(10, TRUE);
  // The standing read ended with its handle.
  m_standing = FALSE;
  m_writePending = FALSE;
  m_receiving = FALSE;
  m_receiveQueue.clear();
  m_sendQueue.clear();
  for (HANDLE* mutex : {&m_bufferMutex, &m_logMutex}) {
    if (!Valid(*mutex)) continue;
    CloseHandle(*mutex);
    *mutex = INVALID_HANDLE_VALUE;
  }
  // The entry is found by this connection's pointer, so another connection with the same id keeps
  // its own.
  LockConnectionList();
  g_DeviceList.RemoveConnection(this);
  ReleaseConnectionList();
}

BOOL UsbInterface::LockBuffer() {
  if (link_internal::WaitForMutex(m_bufferMutex, link_internal::kMutexWaitMs)) return TRUE;
  LOG_W("Buffer mutex timeout\n");
  return FALSE;
}

BOOL UsbInterface::ReleaseBuffer() { return ReleaseMutex(m_bufferMutex); }

BOOL UsbInterface::LockLog() {
  if (link_internal::WaitForMutex(m_logMutex, link_internal::kMutexWaitMs)) return TRUE;
  LOG_W("Log mutex timeout\n");
  return FALSE;
}

BOOL UsbInterface::ReleaseLog() {
  if (ReleaseMutex(m_logMutex)) return TRUE;
  LOG_C("Error releasing logMutex\n");
  return FALSE;
}

void UsbInterface::SetProgressCallback(void* context, ProgressCallback callback) {
  m_progressContext = context;
  m_progressCallback = callback;
}

void UsbInterface::SetProgressTotal(DWORD total) { m_progressTotal = total; }

// 0xFFFFFFFF reports 100 and 0 reports 0 at once; other counts report count * 100 / total percent,
// at most once each 100 ms and only with a total set. Nothing is reported while m_busy is set.
void UsbInterface::ReportProgress(DWORD count) {
  if (m_busy || !m_progressCallback) return;
  if (count == 0xFFFFFFFF) {
    m_progressCallback(m_progressContext, 100);
    return;
  }
  if (count == 0) {
    m_progressCallback(m_progressContext, 0);
    return;
  }
  DWORD now = GetTickCount();
  if (!TickPast(now, m_nextProgressTick)) return;
  // The next 100 ms window opens whether or not a total is set.
  m_nextProgressTick = now + kProgressEveryMs;
  // Computed in 64 bits so count * 100 cannot overflow: 250 of a total 1000 reports 25.
  if (m_progressTotal != 0)
    m_progressCallback(m_progressContext, static_cast<DWORD>(static_cast<ULONGLONG>(count) * 100 / m_progressTotal));
}

BOOL UsbInterface::IsSafeMode() const { return m_device.id == kSafeCoreId || m_device.id == kSafeCoreIdOld; }
