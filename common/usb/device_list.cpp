// The connection list, its Connection mutex and the global set-up of the link.
#include "common/usb/device_list.h"

#include <cstring>

#include "common/log/log.h"
#include "common/usb/link_internal.h"
#include "platform/kernel/sync.h"
#include "usbinterface.h"

DeviceList g_DeviceList;

namespace {

// Created on first use by either UsbGlobalInit or LockConnectionList, and closed by
// UsbGlobalCleanup.
HANDLE g_connectionMutex = INVALID_HANDLE_VALUE;
// Cleared again by UsbGlobalCleanup, so the link can be set up anew after a cleanup.
bool g_initialised = false;

}  // namespace

// A new record is unclaimed, with no connection, an empty path and no ticket.
Device::Device(DWORD id) : id(id), connection(nullptr), unclaimed(1), path{}, ticket(0) {}

// out receives a copy of the entry; on FALSE it is left as it was.
BOOL DeviceList::Find(Device* out, DWORD id) const {
  for (const Device& entry : *this) {
    if (entry.id != id) continue;
    *out = entry;
    return TRUE;
  }
  return FALSE;
}

DWORD DeviceList::Count() const { return static_cast<DWORD>(size()); }

void DeviceList::Dump() const {
  if (empty()) {
    LOG_D("No devices in list\n");
    return;
  }
  for (const Device& entry : *this) LOG_D("%08X", entry.id);
}

// Erases every entry that points at the connection, whatever its id.
void DeviceList::RemoveConnection(const UsbInterface* connection) {
  remove_if([connection](const Device& entry) { return entry.connection == connection; });
}

// Creates the mutex if it is missing, so the list can be locked before UsbGlobalInit; then waits
// at most kMutexWaitMs.
BOOL LockConnectionList() {
  if (g_connectionMutex == INVALID_HANDLE_VALUE || !g_connectionMutex) {
    LOG_W("ConnectionList mutex was init'ed\n");
    g_connectionMutex = CreateMutexA(nullptr, FALSE, nullptr);
  }
  if (link_internal::WaitForMutex(g_connectionMutex, link_internal::kMutexWaitMs)) return TRUE;
  LOG_C("Connection mutex timeout\n");
  return FALSE;
}

BOOL ReleaseConnectionList() {
  if (ReleaseMutex(g_connectionMutex)) return TRUE;
  LOG_C("Connection mutex release error\n");
  return FALSE;
}

BOOL UsbGlobalInit() {
  // Runs once; a second call is a programming error that must not leak a mutex.
  if (g_initialised) {
    LOG_W("UsbGlobalInit called twice\n");
    return TRUE;
  }
  g_initialised = true;
  if (g_connectionMutex == INVALID_HANDLE_VALUE || !g_connectionMutex)
    g_connectionMutex = CreateMutexA(nullptr, FALSE, nullptr);
  return TRUE;
}

BOOL UsbGlobalCleanup() {
  LOG_T("Global cleanup\n");
  LockConnectionList();
  for (auto entry = g_DeviceList.begin(); entry != g_DeviceList.end();) {
    if (!entry->connection) {
      ++entry;
      continue;
    }
    LOG_T("Deleting %08X", entry->id);
    delete entry->connection;  // removes the entry
    // Deleting a connection erases its entry through CloseDevice, which invalidates the iterator,
    // so the scan starts over; entries without a connection are stepped past each time.
    entry = g_DeviceList.begin();
  }
  ReleaseConnectionList();
  // Closed only after the release; the next lock creates a new mutex.
  CloseHandle(g_connectionMutex);
  g_connectionMutex = INVALID_HANDLE_VALUE;
  g_initialised = false;
  link_internal::ForgetBulkRefusals();
  return TRUE;
}

UsbInterface* GetConnectionById(DWORD id) {
  LockConnectionList();
  UsbInterface* connection = nullptr;
  Device found;
  if (g_DeviceList.Find(&found, id)) connection = found.connection;
  ReleaseConnectionList();
  return connection;
}

DWORD GetDeviceCount() {
  LockConnectionList();
  DWORD count = g_DeviceList.Count();
  ReleaseConnectionList();
  return count;
}

void DumpDeviceList() { g_DeviceList.Dump(); }
