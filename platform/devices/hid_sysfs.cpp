/*
 * Maps hidraw numbers to what sysfs says about them, and to and from interface path strings.
 * ListHidrawNumbers enumerates the class directory. ReadHidrawInfo follows an entry's device link
 * and climbs to its USB ancestor, and ReadReportLayout and ReadHidIds then read from the HID
 * directory it found. ParseHidInterfacePath accepts what HidInterfacePath builds, ignoring case in
 * the fixed parts.
 */
#include "platform/devices/hid_sysfs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "platform/devices/device_root.h"

namespace platform::devices {
namespace {

constexpr char kHidClassSuffix[] = "#{4d1e55b2-f16f-11cf-88cb-001111000030}";

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The nearest directory above dir that describes a USB device (has idVendor), staying
// inside R/sys.
std::string FindUsbAncestor(const std::string& dir) {
  // The root's /sys is resolved the same way as dir, so the prefix-length comparison below lines
  // up; when it cannot be resolved, no USB ancestor is reported.
  std::string sys = ResolveUnderRoot(UnderRoot("/sys"));
  if (sys.empty()) return {};
  std::string current = dir;
  // The directory itself is never checked, only its parents, at most 32 levels up. Climbing from
  // an interface directory such as .../1-1/1-1:1.0/<hid> checks 1-1:1.0 and then finds idVendor in
  // 1-1.
  for (int depth = 0; depth < 32; ++depth) {
    size_t slash = current.rfind('/');
    // A slash at or before the end of the sys prefix would climb out of the sys tree, so the
    // search ends there.
    if (slash == std::string::npos || slash <= sys.size()) return {};
    current.resize(slash);
    if (Exists(current + "/idVendor")) return current;
  }
  return {};
}

}  // namespace

const char kHidPathPrefix[] = "\\\\?\\hid#";

std::vector<unsigned> ListHidrawNumbers() {
  std::vector<unsigned> numbers;
  for (const std::string& name : ListDirectory(UnderRoot("/sys/class/hidraw"))) {
    unsigned number;
    // Only names of the form hidraw followed by a decimal number up to 0xFFFF count; anything else
    // in the directory is skipped.
    if (name.compare(0, 6, "hidraw") == 0 && ParseNumber(std::string_view(name).substr(6), 10, 0xFFFF, &number)) {
      numbers.push_back(number);
    }
  }
  // Sorting keeps the order, and so the indexes of a device information set, independent of
  // directory order.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

bool ReadHidrawInfo(unsigned number, HidrawInfo* info) {
  std::string entry = UnderRoot("/sys/class/hidraw/hidraw" + std::to_string(number));
  std::string hid_dir = ResolveUnderRoot(entry + "/device");
  if (hid_dir.empty() || !IsDirectory(hid_dir)) return false;
  info->number = number;
  info->hid_dir = hid_dir;
  info->usb_dir = FindUsbAncestor(hid_dir);
  info->uevent = ReadUevent(hid_dir + "/uevent");
  return true;
}

bool ReadReportLayout(const HidrawInfo& info, ReportLayout* layout) {
  std::string descriptor;
  return ReadSmallFile(info.hid_dir + "/report_descriptor", 4096, &descriptor) &&
         ParseReportDescriptor(descriptor, layout);
}

bool ReadHidIds(const HidrawInfo& info, WORD* vendor, WORD* product) {
  auto it = info.uevent.find("HID_ID");
  if (it == info.uevent.end()) return false;
  const std::string& id = it->second;
  size_t first = id.find(':');
  // HID_ID has three colon-separated hex fields, and the bus field is skipped. Under
  // "0003:00001234:00005678" the vendor is 0x1234 and the product 0x5678. A missing second colon,
  // or a field above 0xFFFF, fails.
  size_t second = first == std::string::npos ? first : id.find(':', first + 1);
  if (second == std::string::npos) return false;
  unsigned v, p;
  if (!ParseNumber(std::string_view(id).substr(first + 1, second - first - 1), 16, 0xFFFF, &v) ||
      !ParseNumber(std::string_view(id).substr(second + 1), 16, 0xFFFF, &p)) {
    return false;
  }
  *vendor = static_cast<WORD>(v);
  *product = static_cast<WORD>(p);
  return true;
}

std::string HidrawNode(unsigned number) { return UnderRoot("/dev/hidraw" + std::to_string(number)); }

std::string HidInterfacePath(unsigned number) {
  return std::string(kHidPathPrefix) + "hidraw" + std::to_string(number) + kHidClassSuffix;
}

bool ParseHidInterfacePath(const std::string& path, unsigned* number) {
  std::string prefix = std::string(kHidPathPrefix) + "hidraw";
  size_t suffix = sizeof kHidClassSuffix - 1;
  // The path must be strictly longer than prefix and suffix together, which leaves at least one
  // character for the number.
  if (path.size() <= prefix.size() + suffix) return false;
  if (strncasecmp(path.c_str(), prefix.c_str(), prefix.size()) != 0) return false;
  if (strcasecmp(path.c_str() + path.size() - suffix, kHidClassSuffix) != 0) return false;
  std::string_view digits = std::string_view(path).substr(prefix.size(), path.size() - prefix.size() - suffix);
  return ParseNumber(digits, 10, 0xFFFF, number);
}

}  // namespace platform::devices
