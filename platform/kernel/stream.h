// The object behind a file-like handle: regular files, devices and pipes. ReadFile,
// WriteFile and friends look the handle up and call these; the overlapped forms
// (ReadFileEx, WriteFileEx) are built on the same object by the I/O service.
#pragma once

#include <functional>
#include <string>

#include "platform/kernel/handles.h"

namespace platform::kernel {

class StreamObject : public KernelObject {
 public:
  // Blocking transfers of up to n bytes. false with the last error set on failure; a read
  // at end of file succeeds with 0 bytes for files, and fails for devices and pipes.
  virtual bool Read(void* buffer, DWORD n, DWORD* done) = 0;
  virtual bool Write(const void* buffer, DWORD n, DWORD* done) = 0;
  // File-only operations; others fail with ERROR_INVALID_FUNCTION.
  virtual bool Seek(LONGLONG distance, DWORD method, ULONGLONG* position);
  virtual bool Size(ULONGLONG* size);
  virtual bool SetEnd();
  virtual bool Flush();
  // The descriptor the I/O service polls for overlapped transfers, or -1.
  virtual int Descriptor() const { return -1; }
};

// CreateFileA hands paths that start with prefix (compared without case, for example
// "\\.\pipe\" or "\\?\hid#") to opener instead of the file system. The opener returns a
// handle, or INVALID_HANDLE_VALUE with the last error set.
using PathOpener = std::function<HANDLE(const std::string& path, DWORD access, DWORD share, DWORD creation, DWORD flags)>;
void RegisterPathOpener(const std::string& prefix, PathOpener opener);

}  // namespace platform::kernel
