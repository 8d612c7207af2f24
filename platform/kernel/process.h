// Starting other programs. A program is started from its path alone: never through a
// shell, so nothing in the path or in stored settings can turn into a command of its own,
// and with no descriptor of this process but the standard three (none at all when
// detached). Process handles are signalled when the program ends; the child is reaped by
// a thread of its own, so nothing here touches SIGCHLD.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/security_attributes.h"
#include "platform/types/wintypes.h"

// The child has no console: standard input, output and error are /dev/null, and it leads
// a session of its own, so it outlives this process and its terminal.
#define DETACHED_PROCESS 0x00000008u

// The exit code GetExitCodeProcess gives while the program still runs.
#define STILL_ACTIVE 259u

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// This process was started with no particular window or console requests: the record is
// zero apart from its size.
void GetStartupInfoA(LPSTARTUPINFOA info);

// SpawnProgram (spawn.h) of exactly application_name (Windows separators become '/'):
// never a shell, never a search of PATH, and a script without an interpreter line is not run.
// A command line is split into words by the platform's rules (SplitCommandLine): the
// first word becomes the program's argv[0] (it is only a name, never executed), the
// others its arguments, passed as they stand (no globbing, no variables); a NULL or
// blank command line gives the path as the only argument. The standard descriptors are
// this process's (DETACHED_PROCESS: /dev/null); every other descriptor is closed in the
// child, whatever inherit_handles says, and the child starts with default signal
// handling and no blocked signals. An environment block or a current directory fails
// with ERROR_NOT_SUPPORTED; a missing name with ERROR_INVALID_PARAMETER. On failure
// (also when the program cannot be executed) the last error tells why and *information
// is untouched. On success both handles name the child (the thread handle its main
// thread, signalled with it); close them with CloseHandle.
BOOL CreateProcessA(LPCSTR application_name, LPSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                    LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD creation_flags,
                    LPVOID environment, LPCSTR current_directory, LPSTARTUPINFOA startup_info,
                    LPPROCESS_INFORMATION information);

// waitpid's result as the platform gives it: STILL_ACTIVE while the program runs, then
// its exit status, or 128 + the signal number that ended it. FALSE (last error
// ERROR_INVALID_HANDLE) for a handle that names no started program.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code);

namespace platform::kernel {

// A command line's words by the platform's rules. The first word (the program name) ends
// at the first blank outside double quotes, and its quotes are dropped. In later words a
// double quote opens or closes a quoted stretch where blanks belong to the word; "" in a
// quoted stretch is a literal quote; 2n backslashes before a quote give n backslashes,
// 2n+1 give n and a literal quote; other backslashes stand as they are.
std::vector<std::string> SplitCommandLine(const char* command_line);

}  // namespace platform::kernel
