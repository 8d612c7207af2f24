/*
 * Answers the original platform's process and system queries from Linux sources: module paths from
 * /proc/self/exe and the dynamic loader's list, environment variables, CPU times from getrusage
 * with start times from /proc stat files, the kernel release from uname, and processor count and
 * page size from sysconf. Times are counted in 100-nanosecond ticks since 1601 and split into
 * FILETIME halves. Thread queries accept only a handle of the calling thread. A thread's priority
 * is just a stored per-thread number.
 */
#include "platform/debug/process_info.h"

#include <fcntl.h>
#include <link.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/debug/context.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/thread.h"

namespace platform::debug {
namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t kEpochDifference = 11644473600ull;
// FILETIME counts 100-nanosecond ticks.
constexpr std::uint64_t kTicksPerSecond = 10'000'000ull;

thread_local int t_priority = THREAD_PRIORITY_NORMAL;

// The low 32 bits go in the first field, the high 32 in the second.
FILETIME ToFileTime(std::uint64_t ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// For example, 1 s and 500000 µs give 10,000,000 + 5,000,000 = 15,000,000 ticks.
std::uint64_t TimevalTicks(const timeval& value) {
  return static_cast<std::uint64_t>(value.tv_sec) * kTicksPerSecond + static_cast<std::uint64_t>(value.tv_usec) * 10;
}

bool ReadSmallFile(const char* path, char* buffer, std::size_t size) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // One read of at most size - 1 bytes leaves room for the terminator. A longer file is cut at the
  // buffer's end.
  ssize_t n = ::read(fd, buffer, size - 1);
  ::close(fd);
  if (n <= 0) return false;
  buffer[n] = '\0';
  return true;
}

// The boot time in seconds since 1970 ("btime" of /proc/stat).
std::uint64_t BootTime() {
  // Read once and kept. It is 0 when /proc/stat can't be read, and start times then count from
  // 1970 instead of from boot.
  static std::uint64_t boot = []() -> std::uint64_t {
    char text[16384];
    if (!ReadSmallFile("/proc/stat", text, sizeof text)) return std::uint64_t{0};
    const char* field = std::strstr(text, "\nbtime ");
    return field ? std::strtoull(field + 7, nullptr, 10) : 0;
  }();
  return boot;
}

// Field 22 (start time in clock ticks after boot) of a stat file, as 100-ns units since 1601.
bool StartTime(const char* stat_path, std::uint64_t& ticks) {
  char text[1024];
  if (!ReadSmallFile(stat_path, text, sizeof text)) return false;
  const char* p = std::strrchr(text, ')');  // the command name may hold blanks
  if (!p) return false;
  // After the ')' that ends field 2, each step lands on the space before the next field. The 20
  // steps stop just before field 22.
  for (int field = 2; field < 22 && p; ++field) p = std::strchr(p + 1, ' ');
  if (!p) return false;
  std::uint64_t clock_ticks = std::strtoull(p + 1, nullptr, 10);
  long per_second = ::sysconf(_SC_CLK_TCK);
  if (per_second <= 0) return false;
  // Multiplying before dividing keeps fractions of a second. For example, 250 clock ticks at 100
  // per second add 25,000,000 ticks, that is 2.5 s.
  ticks = (BootTime() + kEpochDifference) * kTicksPerSecond + clock_ticks * kTicksPerSecond / static_cast<std::uint64_t>(per_second);
  return true;
}

bool Times(int who, const char* stat_path, std::uint64_t& creation, FILETIME* created, FILETIME* exit, FILETIME* kernel,
           FILETIME* user) {
  // creation is the caller's cache: 0 means not yet read, so the start time is parsed once and the
  // CPU times on every call. The exit time is always zero.
  if (creation == 0 && !StartTime(stat_path, creation)) return false;
  rusage usage{};
  if (::getrusage(who, &usage) != 0) return false;
  if (created) *created = ToFileTime(creation);
  if (exit) *exit = ToFileTime(0);
  if (kernel) *kernel = ToFileTime(TimevalTicks(usage.ru_stime));
  if (user) *user = ToFileTime(TimevalTicks(usage.ru_utime));
  return true;
}

struct ModuleSearch {
  std::uintptr_t base;
  char path[4096];
  bool found;
};

// A module handle is matched against each object's load address. Returning 1 stops dl_iterate_phdr
// at the match.
int FindModule(dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<ModuleSearch*>(data);
  if (info->dlpi_addr == search->base) {
    std::snprintf(search->path, sizeof search->path, "%s", info->dlpi_name ? info->dlpi_name : "");
    search->base = info->dlpi_addr;
    search->found = true;
    return 1;
  }
  return 0;
}

bool IsCallingThread(HANDLE thread) { return ThreadIdOfHandle(thread) == GetCurrentThreadId(); }

}  // namespace

// Subleaf 0 is queried. On other architectures all four registers stay zero.
void Cpuid(std::uint32_t leaf, std::uint32_t registers[4]) {
  registers[0] = registers[1] = registers[2] = registers[3] = 0;
#if defined(__x86_64__) || defined(__i386__)
  __cpuid_count(leaf, 0, registers[0], registers[1], registers[2], registers[3]);
#else
  (void)leaf;
#endif
}

}  // namespace platform::debug

using namespace platform::debug;

DWORD GetModuleFileNameA(HMODULE module, LPSTR out, DWORD size) {
  if (!out || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  char path[4096];
  std::size_t length = 0;
  // A null handle or the program's own handle is resolved by /proc/self/exe. readlink doesn't add
  // a terminator, so n gives the length.
  if (!module || module == GetModuleHandleA(nullptr)) {
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    length = static_cast<std::size_t>(n);
  } else {
    ModuleSearch search{reinterpret_cast<std::uintptr_t>(module), "", false};
    ::dl_iterate_phdr(FindModule, &search);
    if (!search.found || !search.path[0]) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    length = std::strlen(search.path);
    std::memcpy(path, search.path, length);
  }
  // A path that doesn't fit is cut and terminated, and the call returns size with
  // ERROR_INSUFFICIENT_BUFFER. For example, size 8 and a 20-character path copy 7 characters and
  // return 8.
  if (length >= size) {
    std::memcpy(out, path, size - 1);
    out[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(out, path, length);
  out[length] = '\0';
  return static_cast<DWORD>(length);
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  const char* value = name ? std::getenv(name) : nullptr;
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  std::size_t length = std::strlen(value);
  // Too small or null, the buffer gets nothing and the needed size including the terminator comes
  // back. For example, "abc" with size 3 returns 4, and with size 4 it is copied and 3 is
  // returned.
  if (!buffer || length >= size) return static_cast<DWORD>(length + 1);
  std::memcpy(buffer, value, length + 1);
  return static_cast<DWORD>(length);
}

BOOL GetThreadTimes(HANDLE thread, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user) {
  if (!IsCallingThread(thread)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Each thread caches its own start time.
  thread_local std::uint64_t t_creation = 0;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%u/stat", GetCurrentThreadId());
  return Times(RUSAGE_THREAD, path, t_creation, creation, exit, kernel, user) ? TRUE : FALSE;
}

BOOL GetProcessTimes(HANDLE process, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user) {
  if (process != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  static std::uint64_t s_creation = 0;
  return Times(RUSAGE_SELF, "/proc/self/stat", s_creation, creation, exit, kernel, user) ? TRUE : FALSE;
}

int GetThreadPriority(HANDLE thread) {
  if (!IsCallingThread(thread)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return THREAD_PRIORITY_ERROR_RETURN;
  }
  return t_priority;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  if (!IsCallingThread(thread)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  t_priority = priority;
  return TRUE;
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  utsname names{};
  if (!info || ::uname(&names) != 0) return FALSE;
  unsigned major = 0, minor = 0, build = 0;
  // Fields that don't parse stay 0. For example, "6.8.0-45-generic" gives 6, 8 and 0, and
  // szCSDVersion keeps the whole release string.
  std::sscanf(names.release, "%u.%u.%u", &major, &minor, &build);
  info->dwMajorVersion = major;
  info->dwMinorVersion = minor;
  info->dwBuildNumber = build;
  info->dwPlatformId = VER_PLATFORM_LINUX;
  std::snprintf(info->szCSDVersion, sizeof info->szCSDVersion, "%s", names.release);
  return TRUE;
}

void GetSystemInfo(SYSTEM_INFO* info) {
  if (!info) return;
  long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
  long page = ::sysconf(_SC_PAGESIZE);
  info->wProcessorArchitecture = 9;  // x64 on the original platform
  // When sysconf fails, the page size falls back to 4096 and the processor count to 1.
  info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
  info->dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
  info->dwProcessorType = 8664;
}
