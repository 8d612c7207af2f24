/*
 * Reads the device tree through a configurable root. Paths are prefixed with the root taken from
 * TAVELON_DEVICE_ROOT, and resolved links must stay inside it. Directory listings, small files,
 * attributes, numbers and uevent files are read with size limits, and failures come back as empty
 * or false.
 */
#include "platform/devices/device_root.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/kernel/io_service.h"

namespace platform::devices {

// Trailing slashes are stripped so UnderRoot can append absolute paths. "/" and an unset or empty
// variable become "", leaving paths unchanged. Example: "/tmp/fake/" gives "/tmp/fake".
std::string DeviceRoot() {
  const char* configured = std::getenv("TAVELON_DEVICE_ROOT");
  std::string root = (configured && *configured) ? configured : "/";
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root;
}

std::string UnderRoot(std::string_view path) { return DeviceRoot() + std::string(path); }

// Both the path and the root go through realpath before they are compared, so links in either are
// followed. The slash added to the prefix stops "/tmp/fake2/x" from matching the root "/tmp/fake".
// With an empty root the check is skipped.
std::string ResolveUnderRoot(const std::string& path) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return {};
  std::string root = DeviceRoot();
  if (!root.empty()) {
    char real_root[PATH_MAX];
    if (!realpath(root.c_str(), real_root)) return {};
    std::string prefix = std::string(real_root) + "/";
    // A link out of the fake tree must not send us reading elsewhere.
    if (std::string(resolved).compare(0, prefix.size(), prefix) != 0) return {};
  }
  return resolved;
}

std::vector<std::string> ListDirectory(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  closedir(dir);
  // Sorted, so callers see an order that does not depend on readdir's.
  std::sort(names.begin(), names.end());
  return names;
}

bool ReadSmallFile(const std::string& path, size_t max, std::string* bytes) {
  // O_NONBLOCK keeps the open and reads from blocking on special files. A read error or growing
  // past max fails the whole read, and bytes may then hold a partial prefix.
  platform::kernel::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.Valid()) return false;
  bytes->clear();
  char chunk[1024];
  for (;;) {
    ssize_t n = read(fd.Get(), chunk, sizeof chunk);
    if (n < 0) return false;
    if (n == 0) return true;
    if (bytes->size() + static_cast<size_t>(n) > max) return false;
    bytes->append(chunk, static_cast<size_t>(n));
  }
}

bool ReadAttribute(const std::string& path, std::string* value) {
  if (!ReadSmallFile(path, 4096, value)) return false;
  while (!value->empty() && (value->back() == '\n' || value->back() == '\r')) value->pop_back();
  return true;
}

// At most 10 characters, and max is checked after every digit, so the 64-bit accumulator cannot
// overflow. Each digit is checked against the base: "1f" fails in base 10 and gives 31 in base 16.
// No sign, spaces or 0x prefix are accepted.
bool ParseNumber(std::string_view text, int base, unsigned max, unsigned* value) {
  if (text.empty() || text.size() > 10) return false;
  unsigned long long result = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    if (digit >= base) return false;
    result = result * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (result > max) return false;
  }
  *value = static_cast<unsigned>(result);
  return true;
}

bool ReadHexAttribute(const std::string& path, unsigned* value) {
  std::string text;
  return ReadAttribute(path, &text) && ParseNumber(text, 16, 0xFFFFFFFFu, value);
}

bool ReadDecimalAttribute(const std::string& path, unsigned* value) {
  std::string text;
  return ReadAttribute(path, &text) && ParseNumber(text, 10, 0xFFFFFFFFu, value);
}

// Lines that lack '=' or start with it are skipped. The value is everything after the first '=',
// and a later duplicate key overwrites an earlier one. A missing file, or one over 4096 bytes,
// gives an empty map.
std::map<std::string, std::string> ReadUevent(const std::string& path) {
  std::map<std::string, std::string> entries;
  std::string text;
  if (!ReadSmallFile(path, 4096, &text)) return entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    size_t equals = line.find('=');
    if (equals != std::string::npos && equals > 0) entries[line.substr(0, equals)] = line.substr(equals + 1);
    start = end + 1;
  }
  return entries;
}

}  // namespace platform::devices
