/*
 * Answers two locale queries with fixed strings through CopyOut, which measures, checks and copies
 * them.
 */
#include "platform/kernel/locale.h"

#include <cstring>

#include "platform/kernel/handles.h"
#include "platform/types/winerror.h"

namespace {

// size 0 is checked before data, so a null buffer with size 0 is a size query: "MM/dd/yyyy" gives
// 11, its ten characters plus the NUL.
int CopyOut(const char* value, LPSTR data, int size) {
  const int needed = static_cast<int>(std::strlen(value)) + 1;
  if (size == 0) return needed;
  if (!data || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(data, value, static_cast<std::size_t>(needed));
  return needed;
}

}  // namespace

// Fixed values of the C locale's short date form.
int GetLocaleInfoA(LCID, LCTYPE type, LPSTR data, int size) {
  switch (type) {
    case LOCALE_SDATE: return CopyOut("/", data, size);
    case LOCALE_SSHORTDATE: return CopyOut("MM/dd/yyyy", data, size);
    default: SetLastError(ERROR_INVALID_FLAGS); return 0;
  }
}
