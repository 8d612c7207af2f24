/*
 * Maps errno values one by one onto last-error codes. Several values share one code: EACCES,
 * EPERM, EROFS, EISDIR and ETXTBSY all become ERROR_ACCESS_DENIED. Any value not listed becomes
 * ERROR_GEN_FAILURE.
 */
#include "platform/kernel/error_codes.h"

#include <cerrno>

#include "platform/kernel/handles.h"

namespace platform::kernel {

DWORD ErrorFromErrno(int error_number) {
  switch (error_number) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
    case ELOOP: return ERROR_INVALID_NAME;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENODEV:
    case ENXIO: return ERROR_DEVICE_NOT_CONNECTED;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case ECANCELED: return ERROR_OPERATION_ABORTED;
    // EAGAIN, which a non-blocking descriptor returns when nothing is ready, is reported as
    // ERROR_NO_DATA.
    case EAGAIN: return ERROR_NO_DATA;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_GEN_FAILURE;
  }
}

// Reads errno at the moment of the call, so it must run before any other call can overwrite errno.
void SetLastErrorFromErrno() { SetLastError(ErrorFromErrno(errno)); }

}  // namespace platform::kernel
