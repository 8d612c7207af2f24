// Bulk pipes of a real USB machine through libusb-1.0. The I/O service thread runs
// libusb's event handling, so transfer callbacks never reach the program's threads.
#pragma once

#include <memory>
#include <string>

#include "platform/devices/share_table.h"
#include "platform/devices/usb_sysfs.h"

namespace platform::devices {

// Opens the IN or OUT pipe of the machine at node (R/dev/bus/usb/BBB/DDD, a character
// device); both pipes of a machine share one libusb handle and interface claim.
HANDLE OpenLibusbPipe(const std::string& node, const std::string& key, BulkPipeIndex index,
                      std::unique_ptr<ShareClaim> claim);

}  // namespace platform::devices
