// rwbulk: dealing machines on USB bulk pipes. They are found through their device
// interface class; each has a read pipe ("<interface path>\PIPE00") and a write pipe
// ("\PIPE01"), read and written with overlapped transfers that the caller waits for.
#pragma once

#include "common/usb/device_list.h"
#include "platform/devices/setupapi.h"

class UsbInterface;

// {101F9E3F-8435-4872-BC21-07B27E2BAADD}
extern const GUID BulkInterfaceGuid;

// Up to 256 packets a read, 16 packets a write.
constexpr DWORD kBulkReadBytes = 16384;
constexpr DWORD kBulkWritePackets = 16;
// Bulk file transfers (a firmware image is long): both deadlines get this much more.
constexpr DWORD kBulkDeadlineSlack = 50000;

// The bulk probe: opens at most one machine that the connection list does not hold yet.
UsbInterface* OpenBulkDevice();
// Appends the present bulk machines of the class to found; 0 when the class cannot be
// listed.
BOOL EnumerateBulkDevices(const GUID* interfaceClass, DeviceList* found);
// Reads one interface's path into path and opens it for a presence test; the invalid
// handle when either fails (a path that does not fit path is refused).
HANDLE OpenDeviceInterface(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data, char path[kDevicePathSize]);
// Removes from found every machine that connected holds (same id and same path, so a
// machine of another transport that shows the same id is not mistaken for it).
void RemoveConnectedDevices(DeviceList* found, DeviceList* connected);
