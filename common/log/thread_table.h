// The log's per-thread tables: the hook that sees every entry a thread writes, and the
// name shown in the thread column.
#pragma once

#include "common/log/log.h"

namespace thread_table {

// The hook set for a thread, or null.
LogThreadHook HookOf(DWORD thread_id);
// Forgets every hook and name (tests).
void Clear();

}  // namespace thread_table
