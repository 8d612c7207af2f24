// The device root: every sysfs and /dev path the device layer reads is taken under the
// directory named by TAVELON_DEVICE_ROOT (default "/"), so that a fake device tree can
// stand in for real hardware without any change to the code that searches for machines.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::devices {

// The root directory, without a trailing slash ("" for "/").
std::string DeviceRoot();
// An absolute device path ("/sys/class/hidraw") under the root.
std::string UnderRoot(std::string_view path);
// The path with its symbolic links resolved, or empty when it does not exist or leads
// outside the root.
std::string ResolveUnderRoot(const std::string& path);
// Names in a directory (without "." and ".."), sorted; empty when it cannot be read.
std::vector<std::string> ListDirectory(const std::string& path);
// A small attribute file (at most 4 KiB) without its trailing newline; false when it is
// missing or unreadable.
bool ReadAttribute(const std::string& path, std::string* value);
// A whole small binary file (at most max bytes); false when missing, unreadable or longer.
bool ReadSmallFile(const std::string& path, size_t max, std::string* bytes);
// An attribute holding a hexadecimal or decimal number; false when missing or malformed.
bool ReadHexAttribute(const std::string& path, unsigned* value);
bool ReadDecimalAttribute(const std::string& path, unsigned* value);
// Parses text (all of it) as a number of the base; false when malformed or over max.
bool ParseNumber(std::string_view text, int base, unsigned max, unsigned* value);
// KEY=VALUE lines of a uevent file.
std::map<std::string, std::string> ReadUevent(const std::string& path);

}  // namespace platform::devices
