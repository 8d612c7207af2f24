// The connection list: one Device record for each machine the link has opened, in the
// order they were opened, in one process-wide list guarded by the Connection mutex. The
// searches read it, each connection adds and removes its own record, and the per-machine
// ticket lock keeps its tickets in it.
#pragma once

#include <list>

#include "platform/types/wintypes.h"

class UsbInterface;

constexpr std::size_t kDevicePathSize = 256;

// The record of one found machine.
struct Device {
  explicit Device(DWORD id = 0);
  // Records are the same machine when their ids are equal.
  bool operator==(const Device& other) const { return id == other.id; }

  DWORD id;                  // serial number (HID, bulk) or pipe index + 42 (emulator)
  UsbInterface* connection;  // the connection built for it
  DWORD unclaimed;           // 1 until FindDevice hands the connection out
  char path[kDevicePathSize];  // bulk interface path, empty for the other transports
  DWORD ticket;              // lock ticket, 0 when none is held
};

class DeviceList : public std::list<Device> {
 public:
  // Copies the first entry with the id into out.
  BOOL Find(Device* out, DWORD id) const;
  DWORD Count() const;
  // 'D' "%08X" for each entry, or 'D' "No devices in list\n".
  void Dump() const;

  // The ticket lock's operations. Each addresses the entry of the given record: the one
  // whose connection is the record's connection, or, for a record without a connection,
  // the first with its id. Two machines that show the same id on different transports
  // thus keep their own tickets.
  BOOL Contains(const Device& device) const;
  // The entry gets the highest ticket held in the whole list plus one.
  void TakeTicket(const Device& device);
  // True while the entry's ticket is at most 10 (not only the lowest ticket goes ahead).
  BOOL IsMyTurn(const Device& device) const;
  // Every held ticket moves down by one, then the entry's own becomes 0.
  void ReleaseTicket(const Device& device);

  // Removes the entries that belong to a connection.
  void RemoveConnection(const UsbInterface* connection);

 private:
  const_iterator EntryOf(const Device& device) const;
  iterator EntryOf(const Device& device);
};

// The process-wide connection list.
extern DeviceList g_DeviceList;

// The Connection mutex (waited on in 1 ms steps for up to 100 ms; a time-out is critical).
BOOL LockConnectionList();
BOOL ReleaseConnectionList();

// Sets the init flag and creates the Connection mutex; always 1.
BOOL UsbGlobalInit();
// Deletes every connection in the list and closes the Connection mutex; always 1.
BOOL UsbGlobalCleanup();
// Under the Connection mutex: the connection of the entry with the id (not claimed), or null.
UsbInterface* GetConnectionById(DWORD id);
DWORD GetDeviceCount();
void DumpDeviceList();
