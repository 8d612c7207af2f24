// The call-stack tracer of this source unit (see debug/dbg_util.h):
//   g_dbgUtil(__FILE__, __LINE__, 3).Trace();
#pragma once

#include "debug/dbg_util.h"

namespace {
// This unit's tracer.
__dbg_util::CDbgUtil g_dbgUtil;
}  // namespace
