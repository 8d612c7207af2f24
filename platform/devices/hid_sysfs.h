// HID devices as sysfs shows them: hidraw class entries, the HID device directory with its
// uevent and report descriptor, and the USB device above it with its string attributes.
// All paths are under the device root.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/devices/report_descriptor.h"
#include "platform/types/wintypes.h"

namespace platform::devices {

struct HidrawInfo {
  unsigned number = 0;                         // N of hidrawN
  std::string hid_dir;                         // the HID device directory, links resolved
  std::string usb_dir;                         // its USB device ancestor, empty when none
  std::map<std::string, std::string> uevent;   // the HID device's uevent entries
};

// The N of every R/sys/class/hidraw/hidrawN, in numeric order.
std::vector<unsigned> ListHidrawNumbers();
// false when the entry is gone or its HID device directory cannot be found.
bool ReadHidrawInfo(unsigned number, HidrawInfo* info);
// The report layout from the HID device's report_descriptor; false when missing or broken.
bool ReadReportLayout(const HidrawInfo& info, ReportLayout* layout);
// Vendor and product ids from HID_ID (bus:vendor:product in hexadecimal).
bool ReadHidIds(const HidrawInfo& info, WORD* vendor, WORD* product);
// The device node R/dev/hidrawN.
std::string HidrawNode(unsigned number);

// Interface paths of HID devices: "\\?\hid#hidrawN#{4d1e55b2-f16f-11cf-88cb-001111000030}".
extern const char kHidPathPrefix[];
std::string HidInterfacePath(unsigned number);
// false when path is not one HidInterfacePath makes.
bool ParseHidInterfacePath(const std::string& path, unsigned* number);

}  // namespace platform::devices
