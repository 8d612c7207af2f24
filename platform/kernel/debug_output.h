// The debugger output: a process-wide sink that takes text exactly as given (no line end
// is added; stack lines arrive in pieces). It goes to the file named by the environment
// variable TAVELON_DEBUG_OUTPUT (appended), else to standard error while a debugger or
// tracer is attached, else nowhere.
#pragma once

#include <functional>
#include <string>

#include "platform/types/wintypes.h"

// write(2) to the sink; usable from a crash handler (no allocation on the way out).
void OutputDebugStringA(LPCSTR text);

namespace platform::kernel {

// With a sink every text goes to it instead; an empty function restores the normal
// destination. The program keeps the normal one; tests and fuzz targets install a sink.
void SetDebugOutputSink(std::function<void(const std::string& text)> sink);

}  // namespace platform::kernel
