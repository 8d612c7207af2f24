// The object behind a regular-file handle: a descriptor plus the access and share mode it
// was opened with. The share table lets CreateFileA and DeleteFileA refuse what another
// open handle of this process does not share.
#pragma once

#include <sys/types.h>

#include <mutex>

#include "platform/kernel/stream.h"

namespace platform::kernel {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};

class FileObject : public StreamObject {
 public:
  FileObject(int fd, FileIdentity identity, DWORD access);
  ~FileObject() override;

  bool Read(void* buffer, DWORD n, DWORD* done) override;
  bool Write(const void* buffer, DWORD n, DWORD* done) override;
  bool Seek(LONGLONG distance, DWORD method, ULONGLONG* position) override;
  bool Size(ULONGLONG* size) override;
  bool SetEnd() override;
  bool Flush() override;
  int Descriptor() const override { return m_fd; }
  void OnClose() override;

  // Transfers at a given offset without moving the file pointer (an append-only handle
  // still writes at the end).
  bool ReadAt(void* buffer, DWORD n, ULONGLONG offset, DWORD* done);
  bool WriteAt(const void* buffer, DWORD n, ULONGLONG offset, DWORD* done);

 private:
  bool CheckOpen(bool write);
  template <class Step>
  bool Transfer(bool write, DWORD n, DWORD* done, Step step);
  void CloseDescriptor();

  std::mutex m_lock;  // guards the descriptor against a concurrent close
  int m_fd;
  FileIdentity m_identity;
  DWORD m_access;
};

// Share-mode bookkeeping. Register fails (ERROR_SHARING_VIOLATION) when the new open and
// an existing one exclude each other; DeleteAllowed when every open shares delete.
bool ShareTableRegister(FileIdentity identity, const void* owner, DWORD access, DWORD share);
void ShareTableRemove(FileIdentity identity, const void* owner);
bool ShareTableDeleteAllowed(FileIdentity identity);

bool AccessReads(DWORD access);
bool AccessWrites(DWORD access);
bool AccessAppendsOnly(DWORD access);

}  // namespace platform::kernel
