// LogInit: the log's state machine (no file, logging to file, stopped) with the opening
// and trimming of the log file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/fileutil/fileutil.h"
#include "common/fileutil/working_file.h"
#include "common/log/log_state.h"
#include "platform/kernel/diagnostics.h"
#include "platform/kernel/files.h"
#include "platform/kernel/sync.h"

using namespace log_state;

namespace {

std::string ReasonText(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED: return "permission denied";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "no such folder";
    case ERROR_STOPPED_ON_SYMLINK: return "it is a symbolic link";
    case ERROR_DISK_FULL: return "the disk is full";
    case ERROR_INVALID_NAME: return "the path is too long or loops";
    case ERROR_TOO_MANY_OPEN_FILES: return "too many open files";
    default: return "error " + std::to_string(error);
  }
}

// A log that cannot be written is otherwise lost without a word (nobody reads the console
// of a program started from the desktop): standard error is told once, naming the folder
// and the reason, until the file opens again.
void TellNotWritten(DWORD error) {
  if (g_log.told_not_written) return;
  g_log.told_not_written = true;
  std::string path = g_log.file_name;
  std::size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "the current folder" : "\"" + path.substr(0, slash ? slash : 1) + "\"";
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::fprintf(stderr, "The log file \"%s\" cannot be written in %s: %s. The program runs without its log.\n",
               name.c_str(), folder.c_str(), ReasonText(error).c_str());
  std::fflush(stderr);
}

// Opens the file for appending, so that a second instance and the trace dump add their
// lines instead of overwriting ours, and trims it when it is too large. It is opened
// before it is trimmed: a symbolic link under its name is refused (a warning, not a
// critical error, as it may be put there while the program runs) before anything is cut.
bool OpenLogFile() {
  HANDLE file = OpenWorkingFile(g_log.file_name, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error != ERROR_STOPPED_ON_SYMLINK) LOG_C("Could not open the log file\n");
    TellNotWritten(error);
    return false;
  }
  g_log.told_not_written = false;
  if (g_log.max_size) {
    DWORD keep = static_cast<DWORD>(static_cast<std::uint64_t>(g_log.max_size) * 3 / 4);
    if (!TrimFileToTail(g_log.file_name, g_log.max_size, keep)) {
      CloseHandle(file);
      LOG_C("Error handling log file\n");
      return false;
    }
  }
  SetFilePointer(file, 0, nullptr, FILE_END);
  g_log.file = file;
  return true;
}

void CloseLogFile() {
  if (!g_log.file) return;
  CloseHandle(g_log.file);
  g_log.file = nullptr;
}

DWORD StartFile() {
  SetFlag(kTraceOn | kEcho);
  ClearFlag(kTraceFrozen);  // the trace ring runs again after a stop
  if (!FlagSet(kFileEnabled) || g_log.file) return kStateFile;
  return OpenLogFile() ? kStateFile : kStateFailed;
}

DWORD Stop() {
  LOG_I("Stopping log\n");
  LogFlushAll();
  LOG_T("Disabling tracelog\n");
  SetFlag(kTraceFrozen);
  TraceResetRings();
  CloseLogFile();
  return kStateStopped;
}

// The platform layer's own warnings (a failed assertion, a dialog that could not be
// made) become entries of this log.
void LogDiagnostic(char type, int line, const char* file, const char* text) {
  LogLock(type, line, file), LogPrintf("%s", text);
}

}  // namespace

DWORD LogInit(DWORD state) {
  if (!g_log.mutex) g_log.mutex = CreateMutexA(nullptr, FALSE, nullptr);
  if (platform::GetDiagnosticSink() != LogDiagnostic) platform::SetDiagnosticSink(LogDiagnostic);
  state &= ~(1u << 27);
  if (state == g_log.state) return g_log.state;
  if (g_log.init_in_service) {
    LOG_C("init is in service\n");
    return kStateFailed;
  }
  g_log.init_in_service = true;
  LOG_T("Init %s\n", "Init");
  DWORD result = state;
  switch (state) {
    case kStateNoFile: break;
    case kStateFile: result = StartFile(); break;
    case kStateStopped: result = Stop(); break;
    default:
      LOG_W("Unknown state\n");
      result = kStateFailed;
      break;
  }
  g_log.state = result;
  if (result == kStateFailed) LOG_W("Init failed\n");
  LOG_T("Init done\n");
  g_log.init_in_service = false;
  return result;
}
