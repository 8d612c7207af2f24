// The log: typed entries to console, a size-limited log file and the in-memory trace ring.
// Every statement is LogLock(type, line, file) followed by LogPrintf(fmt, ...); the LOG_x
// macros write both halves:  LOG_W("Ping failed %u\n", code);
// Types: 'C' critical, 'D' debug, 'I' information, 'T' trace (ring only), 'W' warning.
#pragma once

#include "platform/types/wintypes.h"

class CString;
struct t_logentry;

#define TAVELON_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

int LogLock(char type, int line, const char* file);
int LogPrintf(const char* fmt, ...) TAVELON_PRINTF(1, 2);
int LogPrintf(CString& message);
int LogUnlock();

// Entries keep only the file's name, so a statement passes it without its folders where
// the compiler knows it: the link writes dozens of trace statements for each exchange.
#ifdef __FILE_NAME__
#define TAVELON_LOG_FILE __FILE_NAME__
#else
#define TAVELON_LOG_FILE __FILE__
#endif

#define LOG_C LogLock('C', __LINE__, TAVELON_LOG_FILE), LogPrintf
#define LOG_D LogLock('D', __LINE__, TAVELON_LOG_FILE), LogPrintf
#define LOG_I LogLock('I', __LINE__, TAVELON_LOG_FILE), LogPrintf
#define LOG_T LogLock('T', __LINE__, TAVELON_LOG_FILE), LogPrintf
#define LOG_W LogLock('W', __LINE__, TAVELON_LOG_FILE), LogPrintf

using LogCriticalCallback = void (*)(char* text);
using LogThreadHook = void (*)(char* text, t_logentry* entry);

int LogSetFileName(const char* name);
const char* LogGetFileName();
int LogSetMaxSize(DWORD bytes);
int LogSetSkipType(char type);
int LogSetCriticalCallback(LogCriticalCallback callback);
void LogSetFlags(DWORD value, DWORD mask);
DWORD LogGetFlags();
DWORD LogGetState();
DWORD LogInit(DWORD state);
int LogSetThreadHook(LogThreadHook hook, DWORD thread_id);
int LogSetThreadName(const char* name);
char* LogGetThreadName(DWORD thread_id, char* buffer);
int LogFlush();
int LogFlushAll();
int LogDumpBytes(const void* p, int len);
