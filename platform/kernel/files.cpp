/*
 * Implements the Windows-style file calls on POSIX. CreateFileA and OpenRegularFileA both go
 * through OpenFile. OpenFile offers the name to a path opener first; otherwise it converts the
 * path, opens by creation disposition, refuses node kinds it does not take, registers the share
 * mode, and only then truncates and hands out a handle. ReadFile and WriteFile find the handle's
 * StreamObject; with an OVERLAPPED, a FileObject transfers at the given offset and completes at
 * once, while other streams go to the OverlappedTransfer hook or run synchronously. Each failure
 * leaves a last-error code, taken from errno or chosen by looking at the path.
 */
#include "platform/kernel/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/kernel/diagnostics.h"
#include "platform/kernel/error_codes.h"
#include "platform/kernel/file_object.h"
#include "platform/kernel/path_openers.h"
#include "platform/kernel/sync.h"

namespace platform::kernel {
namespace {

// The hook and its mutex. Transfer copies the hook out under the lock and calls it without the
// lock, so a running hook can call SetOverlappedTransfer without deadlocking.
struct TransferHook {
  std::mutex lock;
  OverlappedTransfer transfer;
};

TransferHook& TheTransferHook() {
  static TransferHook* hook = new TransferHook;
  return *hook;
}

// ENOENT means a missing directory on the way when the parent does not exist.
void SetNotFoundError(const std::string& path) {
  auto slash = path.find_last_of('/');
  // Parent examples: "a.txt" gives ".", "/a" gives "/", and "dir/sub/a" gives "dir/sub". If the
  // parent is an existing directory, only the file itself is missing.
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat st {};
  bool parent_ok = ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  SetLastError(parent_ok ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
}

void SetOpenError(const std::string& path) {
  if (errno == ENOENT) SetNotFoundError(path);
  else SetLastErrorFromErrno();
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// An open that refused to follow a link fails with ELOOP, or with EEXIST when it was to
// create the file exclusively; both are told apart from other causes by looking.
void SetCreateError(const std::string& path, int flags) {
  // errno is saved first because the lstat in IsSymbolicLink may overwrite it. It is restored
  // before SetOpenError reads it.
  int error = errno;
  if ((flags & O_NOFOLLOW) && (error == ELOOP || error == EEXIST) && IsSymbolicLink(path)) {
    SetLastError(ERROR_STOPPED_ON_SYMLINK);
    return;
  }
  errno = error;
  SetOpenError(path);
}

// stat(2) (lstat(2) unless follow); false with the last error set.
bool StatPath(const std::string& path, struct stat* st, bool follow) {
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  // follow chooses stat, which reports the target, or lstat, which reports the link itself.
  if ((follow ? ::stat(path.c_str(), st) : ::lstat(path.c_str(), st)) == 0) return true;
  SetOpenError(path);
  return false;
}

int OpenFlags(DWORD access, DWORD file_flags) {
  // Non-blocking so that opening a FIFO planted under a file's name cannot hang the caller;
  // such nodes are refused after the open, and regular files ignore the flag.
  int flags = O_CLOEXEC | O_NONBLOCK;
  // O_NOFOLLOW refuses a symbolic link only in the last path component.
  if (file_flags & FILE_FLAG_NO_SYMLINK) flags |= O_NOFOLLOW;
  bool reads = AccessReads(access);
  bool writes = AccessWrites(access);
  // Access with neither read nor write bits, such as DELETE alone, still opens the file read-only.
  if (reads && writes) flags |= O_RDWR;
  else if (writes) flags |= O_WRONLY;
  else flags |= O_RDONLY;
  // Only pure append access gets O_APPEND. FILE_APPEND_DATA together with FILE_WRITE_DATA writes
  // at the file pointer.
  if (AccessAppendsOnly(access)) flags |= O_APPEND;
  return flags;
}

// Opens the path by the creation disposition; sets existed. -1 with the last error set.
int OpenByDisposition(const std::string& path, int flags, DWORD creation, bool* existed) {
  *existed = false;
  // Each pass tries to open an existing file, then to create one exclusively. A file that appears
  // or vanishes between the two steps restarts the pass, up to 8 times, before ERROR_GEN_FAILURE.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // CREATE_NEW skips the plain open. An existing file then fails at O_EXCL with EEXIST and is
    // reported as ERROR_FILE_EXISTS, or ERROR_STOPPED_ON_SYMLINK for a refused link.
    if (creation != CREATE_NEW) {
      int fd = ::open(path.c_str(), flags);
      if (fd >= 0) {
        *existed = true;
        return fd;
      }
      if (errno == EINTR) continue;
      // Only ENOENT with a creating disposition falls through to creation. OPEN_EXISTING on a
      // missing file reports ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND, depending on the
      // parent.
      if (errno != ENOENT || creation == OPEN_EXISTING || creation == TRUNCATE_EXISTING) {
        SetCreateError(path, flags);
        return -1;
      }
    }
    // O_EXCL makes the existence check and the creation one step, so existed stays false only for
    // a file this call created. Mode 0666 is reduced by the umask.
    int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) return fd;
    if (errno == EEXIST && creation != CREATE_NEW) continue;  // created meanwhile: open it
    if (errno == EINTR) continue;
    SetCreateError(path, flags);
    return -1;
  }
  SetLastError(ERROR_GEN_FAILURE);
  return -1;
}

bool ValidDisposition(DWORD creation, DWORD access) {
  switch (creation) {
    case CREATE_NEW:
    case CREATE_ALWAYS:
    case OPEN_EXISTING:
    case OPEN_ALWAYS: return true;
    // Truncation needs write access; TRUNCATE_EXISTING with read-only access is an invalid
    // parameter.
    case TRUNCATE_EXISTING: return AccessWrites(access);
    default: return false;
  }
}

template <class T>
std::shared_ptr<T> LookupStream(HANDLE handle) {
  auto object = LookupAs<T>(handle);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

ULONGLONG OverlappedOffset(const OVERLAPPED* overlapped) {
  return (static_cast<ULONGLONG>(overlapped->OffsetHigh) << 32) | overlapped->Offset;
}

BOOL Transfer(HANDLE handle, bool write, void* buffer, DWORD n, DWORD* done, OVERLAPPED* overlapped) {
  DWORD local = 0;
  // A null done is allowed; the count then goes to a local variable.
  if (!done) done = &local;
  *done = 0;
  auto stream = LookupStream<StreamObject>(handle);
  if (!stream) return FALSE;
  // Without an OVERLAPPED, the stream's own Read or Write runs and moves its file pointer.
  if (!overlapped) return (write ? stream->Write(buffer, n, done) : stream->Read(buffer, n, done)) ? TRUE : FALSE;

  // The event is reset first so a waiter cannot see a signal left from an earlier transfer.
  // CompleteOverlapped sets it again.
  if (overlapped->hEvent) ResetEvent(overlapped->hEvent);
  auto file = std::dynamic_pointer_cast<FileObject>(stream);
  if (!file) {
    OverlappedTransfer transfer;
    {
      TransferHook& hook = TheTransferHook();
      std::lock_guard<std::mutex> hold(hook.lock);
      transfer = hook.transfer;
    }
    // An installed hook takes over both completion and the return value.
    if (transfer) return transfer(handle, *stream, write, buffer, n, done, overlapped);
    // Without a hook, a non-file stream completes synchronously and the OVERLAPPED reports the
    // bytes moved.
    bool ok = write ? stream->Write(buffer, n, done) : stream->Read(buffer, n, done);
    if (!ok) return FALSE;
    CompleteOverlapped(overlapped, ERROR_SUCCESS, *done);
    return TRUE;
  }
  ULONGLONG offset = OverlappedOffset(overlapped);
  // The offset comes from the OVERLAPPED, and the handle's file pointer is left where it was.
  bool ok = write ? file->WriteAt(buffer, n, offset, done) : file->ReadAt(buffer, n, offset, done);
  if (!ok) return FALSE;
  // A nonzero read that moves nothing is at or past the end of the file. It is recorded as
  // ERROR_HANDLE_EOF in the OVERLAPPED and as the last error, and returns FALSE; a zero-byte
  // request still succeeds.
  if (!write && n > 0 && *done == 0) {
    CompleteOverlapped(overlapped, ERROR_HANDLE_EOF, 0);
    SetLastError(ERROR_HANDLE_EOF);
    return FALSE;
  }
  CompleteOverlapped(overlapped, ERROR_SUCCESS, *done);
  return TRUE;
}

// Seeks a handle; false with the last error set.
bool SeekHandle(HANDLE file, LONGLONG distance, DWORD method, ULONGLONG* position) {
  auto stream = LookupStream<StreamObject>(file);
  return stream && stream->Seek(distance, method, position);
}

bool SizeOfHandle(HANDLE file, ULONGLONG* size) {
  auto stream = LookupStream<StreamObject>(file);
  return stream && stream->Size(size);
}

}  // namespace

std::string NativePath(const char* path) {
  // A null name becomes empty, and callers refuse that as ERROR_PATH_NOT_FOUND. Backslashes become
  // slashes: "dir\sub\a.txt" gives "dir/sub/a.txt".
  std::string native = path ? path : "";
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

void SetOverlappedTransfer(OverlappedTransfer transfer) {
  TransferHook& hook = TheTransferHook();
  std::lock_guard<std::mutex> hold(hook.lock);
  hook.transfer = std::move(transfer);
}

void CompleteOverlapped(OVERLAPPED* overlapped, DWORD status, DWORD bytes) {
  // The encoding GetOverlappedResult reads: 0 for success, else the error with the high bits set.
  overlapped->Internal = status == ERROR_SUCCESS ? 0 : (0xC0000000u | status);
  overlapped->InternalHigh = bytes;
  if (overlapped->hEvent) SetEvent(overlapped->hEvent);
}

}  // namespace platform::kernel

using namespace platform::kernel;

namespace {

// Regular files only, or files and devices (not directories, FIFOs or sockets).
enum class Kinds { Files, RegularOnly };

// Whether a node of this type is opened: FIFOs and sockets never are (pipes are reached
// through their own openers) and neither are directories, which open(2) takes for reading.
bool Opened(mode_t mode, Kinds kinds) {
  // Files accepts anything but directories, FIFOs and sockets, so character and block devices
  // pass.
  if (kinds == Kinds::RegularOnly) return S_ISREG(mode);
  return !S_ISDIR(mode) && !S_ISFIFO(mode) && !S_ISSOCK(mode);
}

HANDLE OpenFile(LPCSTR name, DWORD access, DWORD share, DWORD creation, DWORD flags, Kinds kinds) {
  // A node of another kind is refused with this.
  const DWORD wrong_kind = kinds == Kinds::RegularOnly ? ERROR_BAD_FILE_TYPE : ERROR_ACCESS_DENIED;
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // A name claimed by a path opener goes wholly to that opener. OpenRegularFileA refuses such
  // names, since they are never regular files.
  if (PathOpener opener = FindPathOpener(name)) {
    if (kinds == Kinds::RegularOnly) {
      SetLastError(wrong_kind);
      return INVALID_HANDLE_VALUE;
    }
    return opener(name, access, share, creation, flags);
  }

  std::string path = NativePath(name);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Checked before any stat or open, so an invalid request touches nothing.
  if (!ValidDisposition(creation, access)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  struct stat st {};
  // A device is not even opened when a look shows one: opening some has effects of its own.
  // The type that counts is the opened descriptor's, below.
  if (kinds == Kinds::RegularOnly && ::stat(path.c_str(), &st) == 0 && !Opened(st.st_mode, kinds)) {
    SetLastError(wrong_kind);
    return INVALID_HANDLE_VALUE;
  }
  bool existed = false;
  int fd = OpenByDisposition(path, OpenFlags(access, flags), creation, &existed);
  if (fd < 0) return INVALID_HANDLE_VALUE;

  // The opened descriptor's own type decides. A node swapped in between the stat and the open is
  // still refused, and a directory that open(2) accepted for reading is closed again.
  if (::fstat(fd, &st) != 0 || !Opened(st.st_mode, kinds)) {
    ::close(fd);
    SetLastError(wrong_kind);
    return INVALID_HANDLE_VALUE;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The identity comes from the opened descriptor's fstat, so the share check can run only after
  // the open.
  FileIdentity identity{st.st_dev, st.st_ino};
  auto object = std::make_shared<FileObject>(fd, identity, access);
  if (!ShareTableRegister(identity, object.get(), access, share)) {
    ::close(fd);
    return INVALID_HANDLE_VALUE;
  }
  // Truncate only once the share check passed, so a refused open changes nothing.
  bool truncate = creation == TRUNCATE_EXISTING || (creation == CREATE_ALWAYS && existed);
  if (truncate && ::ftruncate(fd, 0) != 0) {
    SetLastErrorFromErrno();
    // OnClose closes the descriptor and removes the share entry that was just registered.
    object->OnClose();
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = Register(std::move(object));
  // ERROR_ALREADY_EXISTS on success tells the caller that CREATE_ALWAYS or OPEN_ALWAYS found an
  // existing file. In every other case the last error is cleared.
  bool report_existing = existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS);
  SetLastError(report_existing ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD creation, DWORD flags, HANDLE) {
  return OpenFile(name, access, share, creation, flags, Kinds::Files);
}

HANDLE OpenRegularFileA(LPCSTR name, DWORD share) {
  HANDLE file = OpenFile(name, GENERIC_READ, share, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, Kinds::RegularOnly);
  // The warning is written only for a wrong node kind. The last error is set again afterwards,
  // because the diagnostic sink runs arbitrary code in between.
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_BAD_FILE_TYPE) {
    platform::Diagnose('W', __LINE__, __FILE__, "%s is not a regular file\n", name);
    SetLastError(ERROR_BAD_FILE_TYPE);
  }
  return file;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD n, LPDWORD done, LPOVERLAPPED overlapped) {
  return Transfer(file, false, buffer, n, done, overlapped);
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD n, LPDWORD done, LPOVERLAPPED overlapped) {
  return Transfer(file, true, const_cast<void*>(buffer), n, done, overlapped);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* high, DWORD method) {
  // Joins the halves as unsigned bits. High 1 with distance 0 gives 4294967296, and high -1 with
  // distance -1 gives -1. Without high, the 32-bit distance is sign-extended.
  LONGLONG full = high ? static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*high)) << 32) |
                                               static_cast<DWORD>(distance))
                       : distance;
  ULONGLONG position = 0;
  if (!SeekHandle(file, full, method, &position)) return INVALID_SET_FILE_POINTER;
  // high receives the upper half of the new position.
  if (high) *high = static_cast<LONG>(position >> 32);
  // A position whose low half is all ones is told from a failure by the last error.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD method) {
  ULONGLONG at = 0;
  if (!SeekHandle(file, distance.QuadPart, method, &at)) return FALSE;
  if (position) position->QuadPart = static_cast<LONGLONG>(at);
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD high) {
  ULONGLONG size = 0;
  if (!SizeOfHandle(file, &size)) return INVALID_FILE_SIZE;
  if (high) *high = static_cast<DWORD>(size >> 32);
  // Cleared, as in SetFilePointer, so a size whose low half equals INVALID_FILE_SIZE can be told
  // from a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
  ULONGLONG bytes = 0;
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!SizeOfHandle(file, &bytes)) return FALSE;
  size->QuadPart = static_cast<LONGLONG>(bytes);
  return TRUE;
}

DWORD GetFileType(HANDLE file) {
  auto stream = LookupStream<StreamObject>(file);
  if (!stream) return FILE_TYPE_UNKNOWN;
  struct stat st {};
  // A stream without a descriptor, or one that fstat rejects, gives FILE_TYPE_UNKNOWN with success
  // as the last error. An unknown handle instead leaves ERROR_INVALID_HANDLE.
  if (stream->Descriptor() < 0 || ::fstat(stream->Descriptor(), &st) != 0) {
    SetLastError(ERROR_SUCCESS);
    return FILE_TYPE_UNKNOWN;
  }
  SetLastError(ERROR_SUCCESS);
  if (S_ISREG(st.st_mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;
}

BOOL SetEndOfFile(HANDLE file) {
  auto stream = LookupStream<StreamObject>(file);
  return stream && stream->SetEnd() ? TRUE : FALSE;
}

BOOL FlushFileBuffers(HANDLE file) {
  auto stream = LookupStream<StreamObject>(file);
  return stream && stream->Flush() ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR name) {
  std::string path = NativePath(name);
  struct stat st {};
  // lstat means a symbolic link is deleted itself, not its target. The link's identity, not the
  // target's, is checked against the share table.
  if (!StatPath(path, &st, false)) return FALSE;
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Any open in this process that does not share delete blocks the unlink.
  if (!ShareTableDeleteAllowed({st.st_dev, st.st_ino})) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  if (::unlink(path.c_str()) != 0) {
    SetOpenError(path);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name) {
  std::string path = NativePath(name);
  struct stat st {};
  if (!StatPath(path, &st, true)) return INVALID_FILE_ATTRIBUTES;
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  // Read-only only when no write bit at all is set.
  if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) return FILE_ATTRIBUTE_READONLY;
  return FILE_ATTRIBUTE_NORMAL;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) {
    SetLastErrorFromErrno();
    return 0;
  }
  std::string text = cwd;
  ::free(cwd);
  DWORD length = static_cast<DWORD>(text.size());
  // size must include the terminator. For "/tmp" (4 characters), a size of 4 or less returns 5,
  // the size needed; with 5, the text is copied and 4 is returned.
  if (!buffer || size <= length) return length + 1;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return length;
}

BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES) {
  std::string path = NativePath(name);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (::mkdir(path.c_str(), 0777) == 0) return TRUE;
  // EEXIST becomes ERROR_ALREADY_EXISTS rather than the ERROR_FILE_EXISTS that ErrorFromErrno
  // would give. ENOENT means a missing parent. Mode 0777 is reduced by the umask.
  if (errno == EEXIST) SetLastError(ERROR_ALREADY_EXISTS);
  else if (errno == ENOENT) SetLastError(ERROR_PATH_NOT_FOUND);
  else SetLastErrorFromErrno();
  return FALSE;
}
