/*
 * Answers a query about one address by reading the process's mappings from /proc/self/maps on
 * every call and finding the one that holds the address. A hit reports that mapping as committed,
 * with its protection taken from the rwx letters. An image's allocation base is the lowest mapping
 * of the same file. A miss reports the free gap from the address's page up to the next mapping or
 * the end of user space.
 */
#include "platform/kernel/virtual_query.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Above this the x86-64 user address space ends; nothing there can be queried.
constexpr std::uintptr_t kUserSpaceEnd = std::uintptr_t{1} << 47;
// Used only to round an unmapped address down to its page; the system is not asked for its page
// size.
constexpr std::uintptr_t kPageSize = 4096;

struct Mapping {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  std::string perms;  // "rwxp"
  std::string path;   // empty for anonymous memory
};

bool ReadMappings(std::vector<Mapping>* out) {
  std::ifstream maps("/proc/self/maps");
  if (!maps) return false;
  std::string line;
  while (std::getline(maps, line)) {
    Mapping m;
    char perms[8] = {};
    int path_at = 0;
    std::uintmax_t start = 0;
    std::uintmax_t end = 0;
    // Reads start, end and the permission letters, skips offset, device and inode, and records
    // with %n where the path begins; a line giving fewer than three fields is skipped.
    if (std::sscanf(line.c_str(), "%" SCNxMAX "-%" SCNxMAX " %7s %*s %*s %*s %n", &start, &end, perms, &path_at) < 3) {
      continue;
    }
    m.start = static_cast<std::uintptr_t>(start);
    m.end = static_cast<std::uintptr_t>(end);
    m.perms = perms;
    if (path_at > 0 && static_cast<std::size_t>(path_at) <= line.size()) m.path = line.substr(path_at);
    out->push_back(std::move(m));
  }
  return true;
}

DWORD Protection(const std::string& perms) {
  bool r = perms.size() > 0 && perms[0] == 'r';
  bool w = perms.size() > 1 && perms[1] == 'w';
  bool x = perms.size() > 2 && perms[2] == 'x';
  // Example: "r-xp" gives PAGE_EXECUTE_READ, "rw-p" gives PAGE_READWRITE and "---p" gives
  // PAGE_NOACCESS; the fourth letter is not looked at.
  if (x) return w ? PAGE_EXECUTE_READWRITE : (r ? PAGE_EXECUTE_READ : PAGE_EXECUTE);
  if (w) return PAGE_READWRITE;
  return r ? PAGE_READONLY : PAGE_NOACCESS;
}

// Only absolute paths count as files, so anonymous mappings and bracketed names such as [heap] do
// not.
bool IsFile(const Mapping& m) { return !m.path.empty() && m.path[0] == '/'; }

}  // namespace

SIZE_T VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* info, SIZE_T length) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  if (!info || length < sizeof(MEMORY_BASIC_INFORMATION) || at >= kUserSpaceEnd) return 0;
  std::vector<Mapping> maps;
  if (!ReadMappings(&maps)) return 0;

  std::memset(info, 0, sizeof *info);
  for (const Mapping& m : maps) {
    // The kernel lists mappings in ascending address order, so once the address is passed it lies
    // in a gap.
    if (at < m.start) break;
    if (at < m.end) {
      // Programs and libraries are the files the loader mapped with code in them.
      std::set<std::string> images;
      // Any file with at least one executable mapping counts as an image, and all of its mappings
      // share the lowest start as allocation base.
      std::uintptr_t image_base = m.start;
      for (const Mapping& other : maps) {
        if (IsFile(other) && other.perms.size() > 2 && other.perms[2] == 'x') images.insert(other.path);
      }
      bool image = IsFile(m) && images.count(m.path) != 0;
      if (image) {
        for (const Mapping& other : maps) {
          if (other.path == m.path && other.start < image_base) image_base = other.start;
        }
      }
      info->BaseAddress = reinterpret_cast<LPVOID>(m.start);
      info->AllocationBase = reinterpret_cast<LPVOID>(image_base);
      info->Protect = Protection(m.perms);
      info->AllocationProtect = info->Protect;
      info->RegionSize = m.end - m.start;
      info->State = MEM_COMMIT;
      info->Type = image ? MEM_IMAGE : (IsFile(m) ? MEM_MAPPED : MEM_PRIVATE);
      return sizeof(MEMORY_BASIC_INFORMATION);
    }
  }
  std::uintptr_t gap_end = kUserSpaceEnd;
  for (const Mapping& m : maps) {
    if (m.start > at) {
      gap_end = m.start;
      break;
    }
  }
  // Example: address 0x1234 with the next mapping at 0x5000 gives base 0x1000 and region size
  // 0x4000.
  info->BaseAddress = reinterpret_cast<LPVOID>(at & ~(kPageSize - 1));
  info->AllocationBase = nullptr;
  info->RegionSize = gap_end - (at & ~(kPageSize - 1));
  info->State = MEM_FREE;
  info->Protect = PAGE_NOACCESS;
  return sizeof(MEMORY_BASIC_INFORMATION);
}
