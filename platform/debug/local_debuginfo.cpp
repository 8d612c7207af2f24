/*
 * Finds a module's separate debug file on local disk. It tries libdw's build-id lookup first, then
 * the debug-link candidates built from the ':'-separated search list, opened in order. The first
 * candidate whose CRC-32 matches is accepted, or with no check when its list element starts with
 * '-'. The search list is a single process-wide pointer, not a copy, so the string given to
 * SetLocalDebuginfoList must outlive every lookup.
 */
#include "platform/debug/local_debuginfo.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <vector>

namespace platform::debug {
namespace {

const char* g_search_list = "";

// A leading '/' of name is dropped so the two parts join under dir. For example,
// ("/usr/lib/debug", "/usr/bin") gives "/usr/lib/debug/usr/bin".
std::string Join(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name.front() == '/' ? name.substr(1) : name);
  return path;
}

// The debug link's CRC is zlib's CRC-32 of the whole file.
bool CrcMatches(int fd, GElf_Word expected) {
  std::array<unsigned char, 8192> buffer;  // small: a crash report may run on the signal stack
  uLong crc = crc32(0L, Z_NULL, 0);
  off_t offset = 0;
  for (;;) {
    // The file is read from offset 0 to end of file. A read error counts as a mismatch, so the
    // candidate is skipped.
    ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (got < 0) return false;
    if (got == 0) break;
    crc = crc32(crc, buffer.data(), static_cast<uInt>(got));
    offset += got;
  }
  return static_cast<GElf_Word>(crc) == expected;
}

}  // namespace

void SetLocalDebuginfoList(const char* search_list) { g_search_list = search_list ? search_list : ""; }

std::vector<DebuglinkCandidate> DebuglinkCandidates(std::string_view search_list, std::string_view file_name,
                                                    std::string_view debuglink_file) {
  std::vector<DebuglinkCandidate> result;
  // A debug link that is empty or holds a '/' gives no candidates.
  if (debuglink_file.empty() || debuglink_file.find('/') != std::string_view::npos) return result;
  std::size_t slash = file_name.rfind('/');
  // The module's directory: "/usr/bin/app" gives "/usr/bin", "app" gives "." and "/app" gives "/".
  std::string dir = slash == std::string_view::npos ? std::string(".")
                    : slash == 0                     ? std::string("/")
                                                     : std::string(file_name.substr(0, slash));
  std::size_t start = 0;
  for (;;) {
    std::size_t end = search_list.find(':', start);
    std::string_view element = search_list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    bool check_crc = true;
    if (!element.empty() && (element.front() == '-' || element.front() == '+')) {
      check_crc = element.front() == '+';
      element.remove_prefix(1);
    }
    // For "/usr/bin/app" with link "app.debug" and list "-:.debug:/usr/lib/debug", the candidates
    // are "/usr/bin/app.debug" (CRC unchecked), "/usr/bin/.debug/app.debug" and
    // "/usr/lib/debug/usr/bin/app.debug". An empty list still yields the module's own directory.
    std::string where = element.empty()           ? dir
                        : element.front() == '/' ? Join(element, dir)
                                                 : Join(dir, element);
    std::string path = Join(where, debuglink_file);
    // A candidate naming the module's own file is dropped.
    if (path != file_name) result.push_back({std::move(path), check_crc});
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return result;
}

int FindLocalDebuginfo(Dwfl_Module* module, void** userdata, const char* module_name, Dwarf_Addr base,
                       const char* file_name, const char* debuglink_file, GElf_Word debuglink_crc,
                       char** debuginfo_file_name) {
  int fd = dwfl_build_id_find_debuginfo(module, userdata, module_name, base, file_name, debuglink_file, debuglink_crc,
                                        debuginfo_file_name);
  // A build-id match is returned as is. Without a file name or debug link there is nothing more to
  // try, and the -1 passes through.
  if (fd >= 0 || !file_name || !debuglink_file) return fd;
  for (const DebuglinkCandidate& candidate : DebuglinkCandidates(g_search_list, file_name, debuglink_file)) {
    int found = ::open(candidate.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (found < 0) continue;
    // A copy whose CRC doesn't match is closed, and the next candidate is tried.
    if (candidate.check_crc && !CrcMatches(found, debuglink_crc)) {
      ::close(found);
      continue;
    }
    *debuginfo_file_name = ::strdup(candidate.path.c_str());
    return found;
  }
  return -1;
}

}  // namespace platform::debug
