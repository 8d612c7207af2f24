// What a regular-file handle can tell about its file, and the file times it can set.
#pragma once

#include "platform/kernel/handles.h"

struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
};
using LPBY_HANDLE_FILE_INFORMATION = BY_HANDLE_FILE_INFORMATION*;

// fstat(2). The creation time is the status-change time (Linux keeps no settable birth
// time). ERROR_INVALID_HANDLE, or ERROR_INVALID_FUNCTION for a handle that is not a file.
BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info);
// futimens(2) for the access and last-write times given; a creation time is accepted and
// ignored, since Linux cannot set it. Null times are left as they are.
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* last_access, const FILETIME* last_write);
