// The process facts the tracer and the crash report read: module file names, environment
// variables, thread and process times, thread priorities, the system's version and
// processor count, and the processor identification instruction.
#pragma once

#include <cstdint>

#include "platform/types/wintypes.h"

// readlink("/proc/self/exe") for null or the program's handle (GetModuleHandleA(nullptr));
// the dynamic loader's path for another module's load address. Returns the length copied;
// size when the name was cut (with ERROR_INSUFFICIENT_BUFFER); 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR out, DWORD size);

#define ERROR_ENVVAR_NOT_FOUND 203L
// getenv: the length copied, or the size needed (with the terminator) when it does not fit;
// 0 with ERROR_ENVVAR_NOT_FOUND when unset.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);

// The calling thread only (GetCurrentThread): creation time from /proc/self/task/<tid>/stat,
// kernel and user time from getrusage(RUSAGE_THREAD); 100-ns units since 1601.
BOOL GetThreadTimes(HANDLE thread, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user);
// The calling process only (GetCurrentProcess): /proc/self/stat and getrusage(RUSAGE_SELF).
BOOL GetProcessTimes(HANDLE process, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user);

constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;
// The calling thread only. Raising a thread's scheduling needs privileges a desktop program
// does not have, so the value is kept per thread (saving and restoring it pairs up) and
// the scheduler is left alone.
int GetThreadPriority(HANDLE thread);
BOOL SetThreadPriority(HANDLE thread, int priority);

constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
// Our own value: the system is Linux.
constexpr DWORD VER_PLATFORM_LINUX = 0x100;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};

// uname: the kernel release "6.1.0-18-amd64" gives major 6, minor 1, build 0; the platform
// id is VER_PLATFORM_LINUX and szCSDVersion the release text.
BOOL GetVersionExA(OSVERSIONINFOA* info);

struct SYSTEM_INFO {
  WORD wProcessorArchitecture;
  DWORD dwPageSize;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
};

// sysconf: processors online and the page size.
void GetSystemInfo(SYSTEM_INFO* info);

namespace platform::debug {

// The processor identification instruction: EAX, EBX, ECX, EDX of leaf (sub-leaf 0). All
// zero on a processor without it.
void Cpuid(std::uint32_t leaf, std::uint32_t registers[4]);

}  // namespace platform::debug
