// USB dealing machines with bulk pipes as sysfs shows them (R/sys/bus/usb/devices), and
// their interface paths in the form the link's discovery parses:
// "\\?\usb#vid_vvvv&pid_pppp#<serial>#{101f9e3f-8435-4872-bc21-07b27e2baadd}".
// Which vendor and product ids are such machines is a setting: TAVELON_BULK_USB_ID as
// "vvvv:pppp" in hexadecimal; unset, vendor 0x1781 with any product but the HID ones
// (0x3150, 0x3151).
#pragma once

#include <string>
#include <vector>

#include "platform/types/wintypes.h"

namespace platform::devices {

struct UsbMachine {
  std::string dir;  // the USB device directory, links resolved
  WORD vendor = 0;
  WORD product = 0;
  std::string serial;  // empty when the device has none
  unsigned busnum = 0;
  unsigned devnum = 0;
  std::string interface_path;
};

// Which pipe of a machine a path names.
enum class BulkPipeIndex { Device = -1, In = 0, Out = 1 };

extern const char kUsbPathPrefix[];

// The present machines in sysfs order; false (ERROR_INVALID_DATA) when the id setting is
// malformed.
bool ListBulkMachines(std::vector<UsbMachine>* machines);
// The machines whose interface path starts path, followed by nothing, "\PIPE00" or
// "\PIPE01" (compared without case), in sysfs order; empty when none is present.
// Machines with one serial share one path.
std::vector<UsbMachine> FindBulkMachines(const std::string& path, BulkPipeIndex* pipe);
// R/dev/bus/usb/BBB/DDD.
std::string UsbNode(const UsbMachine& machine);

}  // namespace platform::devices
