// The tracer's output files (level files and the crash report). They are plain descriptors
// rather than handles of the kernel's table: the crash report writes while other threads
// are stopped, and one of them may hold the table's lock.
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/types/wintypes.h"

namespace platform::debug {

class TraceFile {
 public:
  static constexpr DWORD kWriteThrough = 0x1;
  static constexpr DWORD kEmpty = 0x2;

  constexpr TraceFile() = default;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Opens for writing, created when absent, shared with every other reader and writer; an
  // open file is closed first. kWriteThrough writes each text to the disk before going on,
  // kEmpty empties the file. '\' in the path is read as '/'. False when it cannot be opened
  // (a directory, no permission, a symbolic link, which is never written through): the
  // file stays closed.
  bool Open(const char* path, DWORD mode);
  // Writes to the process's standard error instead (through a descriptor of its own, which
  // Close closes). False when there is none.
  bool OpenStandardError();
  void Close();
  bool IsOpen() const { return m_fd.load() >= 0; }
  // Writes at the end of the file; false when closed or the write fails.
  bool Append(const void* data, std::size_t size);

 private:
  std::atomic<int> m_fd{-1};
};

}  // namespace platform::debug
