/*
 * Serves GetFileInformationByHandle and SetFileTime for handles whose object is a FileObject,
 * using that object's descriptor with fstat and futimens. Times cross between timespec and
 * FILETIME. A FILETIME counts 100-nanosecond ticks since 1601, split into two 32-bit halves.
 */
#include "platform/kernel/file_info.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>

#include "platform/kernel/error_codes.h"
#include "platform/kernel/file_object.h"
#include "platform/kernel/files.h"

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDifference = 11644473600;

FILETIME ToFileTime(const timespec& t) {
  // Example: tv_sec 0 becomes 11644473600 × 10,000,000 = 116444736000000000 ticks. tv_nsec / 100
  // is then added, so precision below 100 ns is dropped.
  std::uint64_t ticks =
      static_cast<std::uint64_t>(t.tv_sec + kEpochDifference) * 10'000'000u + static_cast<std::uint64_t>(t.tv_nsec) / 100u;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

timespec ToTimespec(const FILETIME& f) {
  std::uint64_t ticks = (static_cast<std::uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
  std::int64_t seconds = static_cast<std::int64_t>(ticks / 10'000'000u) - kEpochDifference;
  // The remainder of the ticks times 100 gives nanoseconds. This inverts ToFileTime, apart from
  // the precision it dropped.
  return {static_cast<time_t>(seconds), static_cast<long>(ticks % 10'000'000u) * 100};
}

// The descriptor of a regular-file handle, or -1 with the last error set.
int FileDescriptor(HANDLE file) {
  auto object = platform::kernel::Lookup(file);
  if (!object) return -1;
  // A known handle whose object is not a FileObject is refused here with ERROR_INVALID_FUNCTION.
  auto regular = std::dynamic_pointer_cast<platform::kernel::FileObject>(object);
  if (!regular) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return -1;
  }
  return regular->Descriptor();
}

}  // namespace

BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int fd = FileDescriptor(file);
  if (fd < 0) return FALSE;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    platform::kernel::SetLastErrorFromErrno();
    return FALSE;
  }
  *info = {};
  // Only the owner's write bit decides read-only here. GetFileAttributesA, by contrast, looks at
  // all three write bits.
  info->dwFileAttributes = (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  info->ftCreationTime = ToFileTime(st.st_ctim);
  info->ftLastAccessTime = ToFileTime(st.st_atim);
  info->ftLastWriteTime = ToFileTime(st.st_mtim);
  info->dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev);
  // The 64-bit size is split into halves: a 5368709120-byte file gives high 1 and low 1073741824.
  info->nFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) >> 32);
  info->nFileSizeLow = static_cast<DWORD>(st.st_size);
  info->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
  info->nFileIndexHigh = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_ino) >> 32);
  info->nFileIndexLow = static_cast<DWORD>(st.st_ino);
  return TRUE;
}

BOOL SetFileTime(HANDLE file, const FILETIME*, const FILETIME* last_access, const FILETIME* last_write) {
  int fd = FileDescriptor(file);
  if (fd < 0) return FALSE;
  // futimens treats a tv_nsec of UTIME_OMIT as "leave unchanged". Index 0 is the access time and
  // index 1 is the modification time.
  timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
  if (last_access) times[0] = ToTimespec(*last_access);
  if (last_write) times[1] = ToTimespec(*last_write);
  if (::futimens(fd, times) != 0) {
    platform::kernel::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}
