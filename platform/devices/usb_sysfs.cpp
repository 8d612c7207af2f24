/*
 * Finds USB devices under the root's /sys/bus/usb/devices that pass the bulk id filter, and gives
 * each an interface path built from its ids and its serial or bus position. ListBulkMachines reads
 * the filter from the environment and then each device directory. FindBulkMachines matches a path
 * back to machines and reports which pipe its suffix names. UsbNode gives the usbfs node for a
 * machine.
 */
#include "platform/devices/usb_sysfs.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "platform/devices/device_root.h"
#include "platform/kernel/handles.h"

namespace platform::devices {
namespace {

constexpr WORD kDefaultVendor = 0x1781;
constexpr WORD kHidProducts[] = {0x3150, 0x3151};
constexpr char kBulkClassSuffix[] = "#{101f9e3f-8435-4872-bc21-07b27e2baadd}";

// By default the filter takes the default vendor with any product except the HID products. A
// setting narrows it to one vendor:product pair, which may even be a HID product.
struct IdFilter {
  bool any_product = true;
  WORD vendor = kDefaultVendor;
  WORD product = 0;

  bool Matches(WORD v, WORD p) const {
    if (v != vendor) return false;
    if (!any_product) return p == product;
    for (WORD hid : kHidProducts) {
      if (p == hid) return false;
    }
    return true;
  }
};

bool ReadIdFilter(IdFilter* filter) {
  *filter = IdFilter{};
  const char* setting = std::getenv("TAVELON_BULK_USB_ID");
  // An unset or empty setting keeps the default. "1234:abcd" selects vendor 0x1234 and product
  // 0xABCD, while a missing colon or bad hex makes the listing fail with ERROR_INVALID_DATA.
  if (!setting || !*setting) return true;
  std::string_view text(setting);
  size_t colon = text.find(':');
  unsigned vendor, product;
  if (colon == std::string_view::npos || !ParseNumber(text.substr(0, colon), 16, 0xFFFF, &vendor) ||
      !ParseNumber(text.substr(colon + 1), 16, 0xFFFF, &product)) {
    return false;
  }
  filter->any_product = false;
  filter->vendor = static_cast<WORD>(vendor);
  filter->product = static_cast<WORD>(product);
  return true;
}

// A serial can stand in a path when it cannot be taken for one of the path's separators.
bool UsableSerial(const std::string& serial) {
  // Spaces, control characters and non-ASCII bytes are refused along with the separators, and so
  // are serials longer than 126 characters.
  if (serial.empty() || serial.size() > 126) return false;
  for (char c : serial) {
    if (c <= 0x20 || c >= 0x7F || c == '#' || c == '\\' || c == '/' || c == '&' || c == ',' || c == '{' || c == '}') {
      return false;
    }
  }
  return true;
}

std::string MakeInterfacePath(const UsbMachine& m) {
  char ids[32];
  // Vendor 0x12AB and product 0x000C become "vid_12ab&pid_000c#", lower-case with four digits
  // each.
  std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x#", m.vendor, m.product);
  // Without a usable serial the platform names the device by an instance id with '&' in
  // it, which the discovery refuses as it does there.
  std::string instance = UsableSerial(m.serial)
                             ? m.serial
                             : "5&" + std::to_string(m.busnum) + "&0&" + std::to_string(m.devnum);
  // Bus 1, device 7 with no usable serial gives the instance "5&1&0&7".
  return std::string(kUsbPathPrefix) + ids + instance + kBulkClassSuffix;
}

bool ReadMachine(const std::string& dir, const IdFilter& filter, UsbMachine* m) {
  unsigned vendor, product;
  if (!ReadHexAttribute(dir + "/idVendor", &vendor) || !ReadHexAttribute(dir + "/idProduct", &product)) return false;
  if (vendor > 0xFFFF || product > 0xFFFF || !filter.Matches(static_cast<WORD>(vendor), static_cast<WORD>(product))) {
    return false;
  }
  if (!ReadDecimalAttribute(dir + "/busnum", &m->busnum) || !ReadDecimalAttribute(dir + "/devnum", &m->devnum)) return false;
  // Keeping both numbers within three digits fits them to UsbNode's %03u fields.
  if (m->busnum > 999 || m->devnum > 999) return false;
  m->dir = dir;
  m->vendor = static_cast<WORD>(vendor);
  m->product = static_cast<WORD>(product);
  // A missing serial becomes empty, which sends MakeInterfacePath to the bus-position form.
  if (!ReadAttribute(dir + "/serial", &m->serial)) m->serial.clear();
  m->interface_path = MakeInterfacePath(*m);
  return true;
}

}  // namespace

const char kUsbPathPrefix[] = "\\\\?\\usb#";

bool ListBulkMachines(std::vector<UsbMachine>* machines) {
  machines->clear();
  IdFilter filter;
  if (!ReadIdFilter(&filter)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  std::string bus = UnderRoot("/sys/bus/usb/devices");
  for (const std::string& name : ListDirectory(bus)) {
    // Names with a colon denote interfaces of a device, not the device itself.
    if (name.find(':') != std::string::npos) continue;  // an interface, not a device
    std::string dir = ResolveUnderRoot(bus + "/" + name);
    UsbMachine machine;
    if (!dir.empty() && ReadMachine(dir, filter, &machine)) machines->push_back(std::move(machine));
  }
  return true;
}

std::vector<UsbMachine> FindBulkMachines(const std::string& path, BulkPipeIndex* pipe) {
  std::vector<UsbMachine> machines;
  // A bad filter gives an empty result, with the error already set.
  if (!ListBulkMachines(&machines)) return {};
  std::erase_if(machines, [&path, pipe](const UsbMachine& m) {
    const std::string& base = m.interface_path;
    // The machine's path must prefix the given path, ignoring case. What follows must be nothing
    // (the device), \PIPE00 (in) or \PIPE01 (out), or the machine is dropped. When several match,
    // pipe keeps the value from the last one checked.
    if (path.size() < base.size() || strncasecmp(path.c_str(), base.c_str(), base.size()) != 0) return true;
    const char* suffix = path.c_str() + base.size();
    if (*suffix == '\0') {
      *pipe = BulkPipeIndex::Device;
    } else if (strcasecmp(suffix, "\\PIPE00") == 0) {
      *pipe = BulkPipeIndex::In;
    } else if (strcasecmp(suffix, "\\PIPE01") == 0) {
      *pipe = BulkPipeIndex::Out;
    } else {
      return true;
    }
    return false;
  });
  return machines;
}

std::string UsbNode(const UsbMachine& machine) {
  char node[32];
  // Bus 1, device 7 gives /dev/bus/usb/001/007 under the root.
  std::snprintf(node, sizeof node, "/dev/bus/usb/%03u/%03u", machine.busnum, machine.devnum);
  return UnderRoot(node);
}

}  // namespace platform::devices
