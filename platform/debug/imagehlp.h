// The symbol handler and stack walk: function names, source lines, modules and the walk of
// a thread's stack, in the shape of the original platform's image-help interface. On Linux:
// libunwind walks (from the calling thread's captured state, from a signal's context, and
// for parked threads), libdw gives names, source files and lines, the dynamic loader lists
// the modules, and the C++ demangler with a normaliser gives undecorated names.
#pragma once

#include "platform/debug/context.h"
#include "platform/types/wintypes.h"

constexpr DWORD SYMOPT_DEFERRED_LOADS = 0x4;
constexpr DWORD SYMOPT_LOAD_LINES = 0x10;

constexpr DWORD IMAGE_FILE_MACHINE_I386 = 0x014C;
constexpr DWORD IMAGE_FILE_MACHINE_AMD64 = 0x8664;

// UnDecorateSymbolName flags the tracer uses.
constexpr DWORD UNDNAME_COMPLETE = 0x0000;
constexpr DWORD UNDNAME_NO_FUNCTION_RETURNS = 0x0004;
constexpr DWORD UNDNAME_NO_ALLOCATION_MODEL = 0x0008;
constexpr DWORD UNDNAME_NO_RETURN_UDT_MODEL = 0x0400;
constexpr DWORD UNDNAME_NO_THROW_SIGNATURES = 0x0100;
constexpr DWORD UNDNAME_NO_SPECIAL_SYMS = 0x4000;
constexpr DWORD UNDNAME_NAME_ONLY = 0x1000;

enum ADDRESS_MODE { AddrMode1616, AddrMode1632, AddrModeReal, AddrModeFlat };

struct ADDRESS {
  DWORD64 Offset;
  WORD Segment;
  ADDRESS_MODE Mode;
};

namespace platform::debug {
// Room for the unwinder's cursors between two steps of a walk (checked).
constexpr std::size_t kWalkStateBytes = 2304;
}  // namespace platform::debug

// One frame of a walk. Zero it before the first StackWalk call; the walk keeps its state in
// WalkState between calls.
struct STACKFRAME {
  ADDRESS AddrPC;      // the frame's program counter (a return address above the first frame)
  ADDRESS AddrReturn;  // the return address out of the frame
  ADDRESS AddrFrame;   // the frame address: the canonical frame address (the caller's stack pointer)
  ADDRESS AddrStack;   // the stack pointer
  LPVOID FuncTableEntry;
  DWORD64 Params[4];
  BOOL Far;
  BOOL Virtual;
  alignas(16) unsigned char WalkState[platform::debug::kWalkStateBytes];
};

struct IMAGEHLP_SYMBOL {
  DWORD SizeOfStruct;
  DWORD64 Address;
  DWORD Size;
  DWORD Flags;
  DWORD MaxNameLength;
  CHAR Name[1];  // MaxNameLength characters follow in the caller's storage
};

struct IMAGEHLP_LINE {
  DWORD SizeOfStruct;
  LPVOID Key;
  DWORD LineNumber;
  char* FileName;  // valid until SymCleanup
  DWORD64 Address;
};

struct IMAGEHLP_MODULE {
  DWORD SizeOfStruct;
  DWORD64 BaseOfImage;
  DWORD ImageSize;
  DWORD TimeDateStamp;
  DWORD CheckSum;
  DWORD NumSyms;
  DWORD SymType;
  CHAR ModuleName[32];
  CHAR ImageName[256];
  CHAR LoadedImageName[256];
};

using PENUMLOADED_MODULES_CALLBACK = BOOL (*)(LPCSTR module_name, DWORD64 base, ULONG size, LPVOID user);
using PREAD_PROCESS_MEMORY_ROUTINE = BOOL (*)(HANDLE process, DWORD64 base, LPVOID buffer, DWORD size, LPDWORD read);
using PFUNCTION_TABLE_ACCESS_ROUTINE = LPVOID (*)(HANDLE process, DWORD64 base);
using PGET_MODULE_BASE_ROUTINE = DWORD64 (*)(HANDLE process, DWORD64 address);
using PTRANSLATE_ADDRESS_ROUTINE = DWORD64 (*)(HANDLE process, HANDLE thread, ADDRESS* address);

// Options are kept; symbols are always loaded on demand with their lines.
DWORD SymSetOptions(DWORD options);
// Reports the modules of the calling process to libdw; the ';'-separated search path adds
// directories where separate debugging information is looked for. Only the calling process.
BOOL SymInitialize(HANDLE process, LPCSTR search_path, BOOL invade_process);
// Releases everything; lookups afterwards fail (a crash during static destruction then
// shows addresses only).
BOOL SymCleanup(HANDLE process);
// Reports the process's modules again (a module loaded since SymInitialize); returns base.
DWORD64 SymLoadModule(HANDLE process, HANDLE file, LPCSTR image_name, LPCSTR module_name, DWORD64 base, DWORD size);
// The symbol containing address: its start, size and name as stored (mangled).
BOOL SymGetSymFromAddr(HANDLE process, DWORD64 address, DWORD64* displacement, IMAGEHLP_SYMBOL* symbol);
// "module!name": the function of that module whose name-only undecoration is name.
BOOL SymGetSymFromName(HANDLE process, LPCSTR name, IMAGEHLP_SYMBOL* symbol);
BOOL SymGetLineFromAddr(HANDLE process, DWORD64 address, LPDWORD displacement, IMAGEHLP_LINE* line);
// The module of an address; ModuleName is its file name.
BOOL SymGetModuleInfo(HANDLE process, DWORD64 address, IMAGEHLP_MODULE* module);
LPVOID SymFunctionTableAccess(HANDLE process, DWORD64 base);
DWORD64 SymGetModuleBase(HANDLE process, DWORD64 address);
// Calls back once per loaded module (the dynamic loader's list) with its path, base and size.
BOOL EnumerateLoadedModules(HANDLE process, PENUMLOADED_MODULES_CALLBACK callback, LPVOID user);

// One step of a walk: the first call (frame zeroed) starts at the context and gives its
// frame, each later call the caller's. FALSE at the end of the stack. machine must be
// IMAGE_FILE_MACHINE_AMD64; context is required (it is the machine state the walk starts
// from). The reader, table access, module base and translation routines are not used.
BOOL StackWalk(DWORD machine, HANDLE process, HANDLE thread, STACKFRAME* frame, CONTEXT* context,
               PREAD_PROCESS_MEMORY_ROUTINE read, PFUNCTION_TABLE_ACCESS_ROUTINE table_access,
               PGET_MODULE_BASE_ROUTINE module_base, PTRANSLATE_ADDRESS_ROUTINE translate);

// The demangled name in the undecorated form (see undecorate.h); a name that is not
// mangled is copied. Returns the length written, 0 on failure (null arguments).
DWORD UnDecorateSymbolName(LPCSTR decorated, LPSTR out, DWORD size, DWORD flags);

namespace platform::debug {

// What the debugging information says of one argument of a walked frame.
constexpr DWORD kMaxFrameArguments = 16;
constexpr DWORD kMaxArgumentBytes = 64;
struct FrameArgument {
  BOOL Known;    // the location was found and its bytes read
  DWORD Size;    // the argument's size in bytes (at most kMaxArgumentBytes are kept)
  BYTE Bytes[kMaxArgumentBytes];
};
struct FrameArguments {
  DWORD Count;  // named arguments in declaration order, without the implicit object
  FrameArgument Argument[kMaxFrameArguments];
};

// The arguments of the frame that the calling thread's walk has just reached (program
// counter pc, frame address frame), located as a debugger does from the debugging
// information. FALSE when that frame is not the one reached or its function has none.
BOOL SymGetFrameArguments(HANDLE process, DWORD64 pc, DWORD64 frame, FrameArguments* out);

}  // namespace platform::debug
