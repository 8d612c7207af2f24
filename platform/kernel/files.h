// Regular files behind handles, with Windows paths ('\' becomes '/') and the share modes
// enforced among the handles of this process (other processes are not checked). Paths
// that start with a prefix given to RegisterPathOpener (devices, pipes) go to that opener.
#pragma once

#include <functional>
#include <string>

#include "platform/kernel/overlapped_types.h"
#include "platform/kernel/security_attributes.h"
#include "platform/kernel/stream.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define FILE_READ_DATA 0x0001u
#define FILE_WRITE_DATA 0x0002u
// Without FILE_WRITE_DATA or GENERIC_WRITE: every write goes to the end of the file
// (O_APPEND), whatever the file pointer says and whoever else writes to it.
#define FILE_APPEND_DATA 0x0004u
#define DELETE 0x00010000u
#define SYNCHRONIZE 0x00100000u

#define FILE_SHARE_READ 0x1u
#define FILE_SHARE_WRITE 0x2u
#define FILE_SHARE_DELETE 0x4u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x01u
#define FILE_ATTRIBUTE_HIDDEN 0x02u
#define FILE_ATTRIBUTE_SYSTEM 0x04u
#define FILE_ATTRIBUTE_DIRECTORY 0x10u
#define FILE_ATTRIBUTE_ARCHIVE 0x20u
#define FILE_ATTRIBUTE_NORMAL 0x80u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
// Accepted and ignored: Linux offers no unbuffered device I/O that the callers rely on.
#define FILE_FLAG_NO_BUFFERING 0x20000000u
// This layer's own: the last component of the name is not followed (O_NOFOLLOW), so a
// symbolic link there is refused with ERROR_STOPPED_ON_SYMLINK instead of being written
// through. (The bit of the original platform's FILE_FLAG_OPEN_REPARSE_POINT, which opens
// the link itself and is not offered here.)
#define FILE_FLAG_NO_SYMLINK 0x00200000u

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

#define FILE_TYPE_UNKNOWN 0x0000u
#define FILE_TYPE_DISK 0x0001u
#define FILE_TYPE_CHAR 0x0002u
#define FILE_TYPE_PIPE 0x0003u

namespace platform::kernel {

// A Windows path as a Linux one: every '\' becomes '/'.
std::string NativePath(const char* path);

// How ReadFile and WriteFile carry out a transfer with an OVERLAPPED record on a stream
// that is not a regular file (devices, pipes). The I/O service installs its own; without
// one such a transfer runs synchronously and is complete when the call returns. buffer
// is only read from when write is true.
using OverlappedTransfer = std::function<BOOL(HANDLE handle, StreamObject& stream, bool write, void* buffer, DWORD n,
                                              DWORD* done, OVERLAPPED* overlapped)>;
void SetOverlappedTransfer(OverlappedTransfer transfer);

// Marks an overlapped transfer complete: Internal 0 on success or 0xC0000000 | error,
// InternalHigh the bytes moved, and the record's event set.
void CompleteOverlapped(OVERLAPPED* overlapped, DWORD status, DWORD bytes);

}  // namespace platform::kernel

// open(2) with O_CLOEXEC. Fails with ERROR_ACCESS_DENIED for a directory, ERROR_FILE_EXISTS
// (CREATE_NEW), ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND, ERROR_SHARING_VIOLATION when a
// handle of this process forbids the access or the new share mode forbids an existing
// one. Succeeds with ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS found the file.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes, DWORD creation, DWORD flags,
                   HANDLE template_file);
// CreateFileA(name, GENERIC_READ, share, OPEN_EXISTING) for a file read as data (an
// image, a firmware file): a regular file only. Anything else under the name (a FIFO, a
// directory, a device, a path a registered opener serves) is refused at once with
// ERROR_BAD_FILE_TYPE and the warning entry "%s is not a regular file\n": the open never
// waits on a FIFO, and the type judged is the opened descriptor's, so nothing can be
// swapped in between the look and the open.
HANDLE OpenRegularFileA(LPCSTR name, DWORD share);
// read(2)/write(2) until done; with an OVERLAPPED record on a file, pread/pwrite at its
// offset, completed before the call returns (a read at the end fails with ERROR_HANDLE_EOF).
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD n, LPDWORD done, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD n, LPDWORD done, LPOVERLAPPED overlapped);
// lseek(2); the distance is 64 bits when high is given.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* high, DWORD method);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD method);
// fstat(2).
DWORD GetFileSize(HANDLE file, LPDWORD high);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
// fstat(2) of the handle's descriptor: FILE_TYPE_DISK for a regular file, FILE_TYPE_CHAR
// for a character or block device, FILE_TYPE_PIPE for a FIFO or socket; FILE_TYPE_UNKNOWN
// for a handle without a descriptor (last error ERROR_SUCCESS) or no stream at all
// (ERROR_INVALID_HANDLE).
DWORD GetFileType(HANDLE file);
// ftruncate(2) at the file pointer.
BOOL SetEndOfFile(HANDLE file);
// fsync(2).
BOOL FlushFileBuffers(HANDLE file);
// unlink(2); ERROR_SHARING_VIOLATION while a handle of this process does not share delete.
BOOL DeleteFileA(LPCSTR name);
// stat(2): FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_READONLY (no write permission bit) or
// FILE_ATTRIBUTE_NORMAL; INVALID_FILE_ATTRIBUTES when the path does not exist.
DWORD GetFileAttributesA(LPCSTR name);
// getcwd(3). Returns the length without the NUL, or the size needed (with the NUL) when
// the buffer is too small.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
// mkdir(2) with mode 0777 less the umask; ERROR_ALREADY_EXISTS, ERROR_PATH_NOT_FOUND.
BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES attributes);
