// The security-attributes record that creation functions take. Only its size and
// inheritance flag exist here; handles are never inherited by child processes, so both
// are accepted and ignored.
#pragma once

#include "platform/types/wintypes.h"

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
