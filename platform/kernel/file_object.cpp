/*
 * A FileObject wraps the descriptor behind one handle, and each operation holds its mutex so a
 * concurrent close cannot remove the descriptor mid-call. A process-wide share table, keyed by
 * device and inode, records each open's access and share mode. OpenFile registers an object there
 * before handing out a handle, CloseDescriptor removes it when the descriptor closes, and
 * DeleteFileA consults it before unlinking. Read, Write, ReadAt and WriteAt all go through
 * Transfer, which repeats the system call until the count is met, end of file is reached or an
 * error occurs.
 */
#include "platform/kernel/file_object.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "platform/kernel/error_codes.h"
#include "platform/kernel/files.h"

namespace platform::kernel {
namespace {

// One open of a file. The owner is the FileObject's address and serves only to find the entry
// again when it is removed.
struct OpenEntry {
  const void* owner;
  DWORD access;
  DWORD share;
};

struct ShareTable {
  std::mutex lock;
  // Keyed by device and inode, so two hard-linked paths to one file share a single list of opens.
  std::map<std::pair<dev_t, ino_t>, std::vector<OpenEntry>> opens;
};

ShareTable& TheShareTable() {
  static ShareTable* table = new ShareTable;  // files may still close during exit
  return *table;
}

std::pair<dev_t, ino_t> Key(FileIdentity id) { return {id.device, id.inode}; }

// Deleting access means DELETE or GENERIC_ALL.
bool AccessDeletes(DWORD access) { return (access & (DELETE | GENERIC_ALL)) != 0; }

// True when an open with (access, share) may coexist with one of (other_access, other_share).
bool Compatible(DWORD access, DWORD share, DWORD other_access, DWORD other_share) {
  // The check runs both ways: each open's access must be allowed by the other's share mode.
  // Example: an existing GENERIC_READ open with share FILE_SHARE_READ refuses a new GENERIC_WRITE
  // open, because its share lacks FILE_SHARE_WRITE.
  if (AccessReads(access) && !(other_share & FILE_SHARE_READ)) return false;
  if (AccessWrites(access) && !(other_share & FILE_SHARE_WRITE)) return false;
  if (AccessDeletes(access) && !(other_share & FILE_SHARE_DELETE)) return false;
  if (AccessReads(other_access) && !(share & FILE_SHARE_READ)) return false;
  if (AccessWrites(other_access) && !(share & FILE_SHARE_WRITE)) return false;
  if (AccessDeletes(other_access) && !(share & FILE_SHARE_DELETE)) return false;
  return true;
}

}  // namespace

bool AccessReads(DWORD access) { return (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0; }

bool AccessWrites(DWORD access) {
  return (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
}

bool AccessAppendsOnly(DWORD access) {
  return (access & FILE_APPEND_DATA) && !(access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA));
}

bool ShareTableRegister(FileIdentity identity, const void* owner, DWORD access, DWORD share) {
  ShareTable& t = TheShareTable();
  std::lock_guard<std::mutex> hold(t.lock);
  // operator[] creates the list on a file's first open. A new open must be compatible with every
  // existing entry, not just one of them.
  auto& list = t.opens[Key(identity)];
  for (const OpenEntry& e : list) {
    if (!Compatible(access, share, e.access, e.share)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return false;
    }
  }
  list.push_back({owner, access, share});
  return true;
}

void ShareTableRemove(FileIdentity identity, const void* owner) {
  ShareTable& t = TheShareTable();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.opens.find(Key(identity));
  if (it == t.opens.end()) return;
  // Erases every entry of this owner. An emptied list is erased too, so the map holds only files
  // that still have opens.
  std::erase_if(it->second, [owner](const OpenEntry& e) { return e.owner == owner; });
  if (it->second.empty()) t.opens.erase(it);
}

bool ShareTableDeleteAllowed(FileIdentity identity) {
  ShareTable& t = TheShareTable();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.opens.find(Key(identity));
  if (it == t.opens.end()) return true;
  for (const OpenEntry& e : it->second) {
    // Only share modes count here, not access: an open with no access at all still blocks deletion
    // unless it shares delete.
    if (!(e.share & FILE_SHARE_DELETE)) return false;
  }
  return true;
}

FileObject::FileObject(int fd, FileIdentity identity, DWORD access)
    : m_fd(fd), m_identity(identity), m_access(access) {}

FileObject::~FileObject() { CloseDescriptor(); }

void FileObject::OnClose() { CloseDescriptor(); }

void FileObject::CloseDescriptor() {
  std::lock_guard<std::mutex> hold(m_lock);
  // The -1 mark makes a second call do nothing, so OnClose followed by the destructor closes and
  // unregisters only once. The share entry is removed only together with the descriptor.
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
  ShareTableRemove(m_identity, this);
}

bool FileObject::CheckOpen(bool write) {
  if (m_fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // Checked against the access the handle was opened with, not the descriptor's mode. For example,
  // a write on a GENERIC_READ handle gets ERROR_ACCESS_DENIED before any system call.
  if (write ? !AccessWrites(m_access) : !AccessReads(m_access)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

// Repeats a transfer until n bytes moved, the end of the file (a read of 0) or an error.
// step(offset_into_buffer, count) is one system call's result.
template <class Step>
bool FileObject::Transfer(bool write, DWORD n, DWORD* done, Step step) {
  std::lock_guard<std::mutex> hold(m_lock);
  *done = 0;
  if (!CheckOpen(write)) return false;
  while (*done < n) {
    // Each step starts at the count already moved. A short write of 100 of 300 bytes is followed
    // by a step at offset 100 for the remaining 200.
    ssize_t moved = step(*done, n - *done);
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) {
      SetLastErrorFromErrno();
      return false;
    }
    // A zero result ends the loop with success and *done short of n; for a read this means end of
    // file.
    if (moved == 0) break;
    *done += static_cast<DWORD>(moved);
  }
  return true;
}

bool FileObject::Read(void* buffer, DWORD n, DWORD* done) {
  auto* p = static_cast<char*>(buffer);
  return Transfer(false, n, done, [&](DWORD at, DWORD count) { return ::read(m_fd, p + at, count); });
}

bool FileObject::Write(const void* buffer, DWORD n, DWORD* done) {
  auto* p = static_cast<const char*>(buffer);
  return Transfer(true, n, done, [&](DWORD at, DWORD count) { return ::write(m_fd, p + at, count); });
}

bool FileObject::ReadAt(void* buffer, DWORD n, ULONGLONG offset, DWORD* done) {
  auto* p = static_cast<char*>(buffer);
  // The file offset advances with the bytes already moved, so a repeated short pread continues
  // where the last one stopped.
  return Transfer(false, n, done,
                  [&](DWORD at, DWORD count) { return ::pread(m_fd, p + at, count, static_cast<off_t>(offset + at)); });
}

bool FileObject::WriteAt(const void* buffer, DWORD n, ULONGLONG offset, DWORD* done) {
  auto* p = static_cast<const char*>(buffer);
  // On an O_APPEND descriptor Linux's pwrite appends, as an append-only handle must.
  return Transfer(true, n, done,
                  [&](DWORD at, DWORD count) { return ::pwrite(m_fd, p + at, count, static_cast<off_t>(offset + at)); });
}

bool FileObject::Seek(LONGLONG distance, DWORD method, ULONGLONG* position) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // Any method other than the three is refused before lseek is called.
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // A seek to a negative position fails with EINVAL, which maps to ERROR_INVALID_PARAMETER.
  off_t at = ::lseek(m_fd, static_cast<off_t>(distance), whence);
  if (at < 0) {
    SetLastErrorFromErrno();
    return false;
  }
  if (position) *position = static_cast<ULONGLONG>(at);
  return true;
}

bool FileObject::Size(ULONGLONG* size) {
  std::lock_guard<std::mutex> hold(m_lock);
  struct stat st {};
  // Size needs no access right, only an open descriptor.
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
    if (m_fd < 0) SetLastError(ERROR_INVALID_HANDLE);
    else SetLastErrorFromErrno();
    return false;
  }
  *size = static_cast<ULONGLONG>(st.st_size);
  return true;
}

bool FileObject::SetEnd() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!CheckOpen(true)) return false;
  // Sets the file's length to the current file pointer, read with a zero-distance lseek. ftruncate
  // also extends the file when the pointer lies past the end.
  off_t at = ::lseek(m_fd, 0, SEEK_CUR);
  if (at < 0 || ::ftruncate(m_fd, at) != 0) {
    SetLastErrorFromErrno();
    return false;
  }
  return true;
}

bool FileObject::Flush() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!CheckOpen(true)) return false;
  if (::fsync(m_fd) != 0 && errno != EINVAL) {  // EINVAL: a special file that cannot sync
    SetLastErrorFromErrno();
    return false;
  }
  return true;
}

}  // namespace platform::kernel
