// The per-machine ticket lock. Tickets live in the connection list and are drawn across
// all of it, so they order every holder of every machine; a holder goes ahead while its
// ticket is at most 10. With the program's one thread, nested holders (a log fetch runs a
// download and an erase inside its own lock) are granted at once.
#include <algorithm>

#include "common/log/log.h"
#include "common/usb/link_internal.h"
#include "usbinterface.h"

namespace {

constexpr DWORD kMaxTicketAhead = 10;
constexpr DWORD kLockTimeoutMs = 120000;
constexpr DWORD kLockPollMs = 500;

}  // namespace

DeviceList::const_iterator DeviceList::EntryOf(const Device& device) const {
  if (device.connection)
    return std::find_if(begin(), end(), [&](const Device& e) { return e.connection == device.connection; });
  return std::find_if(begin(), end(), [&](const Device& e) { return e.id == device.id; });
}

DeviceList::iterator DeviceList::EntryOf(const Device& device) {
  if (device.connection)
    return std::find_if(begin(), end(), [&](const Device& e) { return e.connection == device.connection; });
  return std::find_if(begin(), end(), [&](const Device& e) { return e.id == device.id; });
}

BOOL DeviceList::Contains(const Device& device) const { return EntryOf(device) != end(); }

void DeviceList::TakeTicket(const Device& device) {
  auto entry = EntryOf(device);
  if (entry == end()) return;
  DWORD highest = 0;
  for (const Device& e : *this) highest = std::max(highest, e.ticket);
  entry->ticket = highest + 1;
}

BOOL DeviceList::IsMyTurn(const Device& device) const {
  auto entry = EntryOf(device);
  return entry != end() && entry->ticket <= kMaxTicketAhead;
}

void DeviceList::ReleaseTicket(const Device& device) {
  if (!Contains(device)) {
    LOG_W("NOT found\n");
    return;
  }
  for (Device& e : *this)
    if (e.ticket != 0) --e.ticket;
  EntryOf(device)->ticket = 0;
}

BOOL HardwareLock::Lock() {
  LockConnectionList();
  g_DeviceList.TakeTicket(m_connection->GetDevice());
  ReleaseConnectionList();
  DWORD deadline = GetTickCount() + kLockTimeoutMs;
  while (!TickReached(GetTickCount(), deadline)) {
    if (g_DeviceList.IsMyTurn(m_connection->GetDevice())) return TRUE;
    if (m_connection->Terminating()) return FALSE;
    Sleep(kLockPollMs);
  }
  LOG_C("HardwareLock timeout\n");
  return FALSE;
}

HardwareLock::~HardwareLock() {
  LockConnectionList();
  g_DeviceList.ReleaseTicket(m_connection->GetDevice());
  ReleaseConnectionList();
}
