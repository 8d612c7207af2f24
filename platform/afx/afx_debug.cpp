#include "platform/afx/afx_debug.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/kernel/debug_output.h"
#include "platform/kernel/diagnostics.h"
#include "platform/user/winuser.h"

namespace platform::afx {
namespace {

void ShowInDebugBuilds([[maybe_unused]] const char* file, [[maybe_unused]] int line,
                       [[maybe_unused]] const char* expression) {
#ifndef NDEBUG
  char text[512];
  std::snprintf(text, sizeof text, "Assertion failed\n\nFile: %s\nLine: %d\n%s", file, line, expression ? expression : "");
  MessageBoxA(nullptr, text, "Assertion failed", MB_OK | MB_ICONERROR);
#endif
}

std::atomic<AssertShower> g_shower{ShowInDebugBuilds};

}  // namespace

void SetAssertShower(AssertShower shower) { g_shower = shower ? shower : ShowInDebugBuilds; }

}  // namespace platform::afx

// Reported as a warning of the asserting file and line through the platform diagnostics
// (the program's log once it has installed itself).
BOOL AfxAssertFailedLine(const char* file, int line, const char* expression) {
  if (!file) file = "?";
  platform::Diagnose('W', line, file, "Assertion failed: %s\n", expression ? expression : "");
  platform::afx::g_shower.load()(file, line, expression);
  return FALSE;
}

// The debug trace maps to the debugger output sink.
void AfxTrace(const char* format, ...) {
  if (!format) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  OutputDebugStringA(text);
}
