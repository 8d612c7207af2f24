/*
 * Turns the platform's pipe-directory check into a single warning entry that names the folder, the
 * reason and the service given up; a successful check logs nothing.
 */
#include "common/fileutil/socket_folder.h"

#include "common/log/log.h"
#include "platform/kernel/named_pipe.h"
#include "platform/types/winerror.h"

BOOL WarnIfSocketFolderRefused(const char* service) {
  platform::kernel::PipeDirectoryCheck check = platform::kernel::CheckPipeDirectory();
  if (check.error == ERROR_SUCCESS) return FALSE;
  // Folder and reason first: a log entry keeps 127 characters.
  LOG_W("Socket folder %s refused (%s): no %s\n", check.path.c_str(), check.reason.c_str(), service ? service : "");
  return TRUE;
}
