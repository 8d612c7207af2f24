/*
 * Opens and removes the program's working files with FILE_FLAG_NO_SYMLINK, so a link in the last
 * path component is reported rather than followed. RemoveWorkingFile first probes the name with
 * such an open and deletes only when it is not a link.
 */
#include "common/fileutil/working_file.h"

#include "common/log/log.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"

HANDLE OpenWorkingFile(const char* name, DWORD access, DWORD share, DWORD creation) {
  HANDLE file = CreateFileA(name, access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_SYMLINK, nullptr);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_STOPPED_ON_SYMLINK) {
    LOG_W("%s is a symbolic link, not opened\n", name);
    // Logging may change the last error, so it is set again for the caller.
    SetLastError(ERROR_STOPPED_ON_SYMLINK);
  }
  return file;
}

bool RemoveWorkingFile(const char* name) {
  HANDLE file = OpenWorkingFile(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
  } else {
    DWORD error = GetLastError();
    if (error == ERROR_STOPPED_ON_SYMLINK) return false;
    // Nothing under the name already counts as removed.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
  }
  // An unreadable file is still removed; a link put there meanwhile loses only itself.
  return DeleteFileA(name) || GetLastError() == ERROR_FILE_NOT_FOUND;
}
