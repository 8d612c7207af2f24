// The message that ends a crash: shown to the user, then the process ends with exit code 1.
#include <cstdio>
#include <cstring>

#include "debug/dbg_util.h"
#include "platform/debug/crash_box.h"

namespace __dbg_util {
namespace {

// The message box's text holds at most 255 characters.
constexpr std::size_t kMessageSize = 256;

}  // namespace

// An empty report path: no file could take the report, which went to standard error.
std::string FormatCrashMessage(bool exception, const char* exe_name, const char* report_path) {
  char text[kMessageSize];
  const char* problem = exception ? "Unexpected problem" : "Deadlock";
  if (!report_path || !*report_path) {
    std::snprintf(text, sizeof text,
                  "%s detected in the program \"%s\".\r\n\r\nNo report file could be written: the report went to "
                  "standard error.",
                  problem, exe_name ? exe_name : "");
    return text;
  }
  std::snprintf(text, sizeof text, "%s detected in the program \"%s\".\r\n\r\nSee the report file \"%s\" for more info.",
                problem, exe_name ? exe_name : "", report_path);
  return text;
}

void ShowCrashMessage(EXCEPTION_POINTERS* ep, TraceFile* file, const char* report_path, const char*,
                      const char* exe_path, const char* exe_name) {
  // The report's path is named only when the report is there: a file that did not open
  // holds nothing.
  std::string text = FormatCrashMessage(ep != nullptr, exe_name, file && !file->IsOpen() ? nullptr : report_path);
  platform::debug::ShowCrashBox(text.c_str(), exe_path ? exe_path : "");
  if (file) file->Close();
  TerminateProcess(GetCurrentProcess(), 1);
}

const char* GetFileNamePart(const char* path) {
  if (!path || !*path) return nullptr;
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  const char* last = slash > backslash ? slash : backslash;
  return last ? last + 1 : path;
}

}  // namespace __dbg_util
