// The pipes of a USB dealing machine: "<interface path>\PIPE00" is its bulk IN endpoint
// (read), "\PIPE01" its bulk OUT endpoint (write), each opened at most once at a time
// without sharing; the plain interface path opens the device for a presence test only.
// A read of n bytes completes when n bytes have arrived or with a short packet (one not
// a multiple of 64 bytes); an unplugged machine fails transfers with
// ERROR_DEVICE_NOT_CONNECTED. On real hardware (R/dev/bus/usb/BBB/DDD a character device)
// transfers go through libusb; on a fake device tree the node is a SOCK_SEQPACKET socket
// and one message is one 64-byte packet, in both directions.
#pragma once

#include <string>

#include "platform/types/wintypes.h"

namespace platform::devices {

constexpr DWORD kBulkPacketBytes = 64;

// CreateFileA's opener for bulk machine interface paths.
HANDLE OpenBulkPath(const std::string& path, DWORD access, DWORD share, DWORD creation, DWORD flags);

}  // namespace platform::devices
