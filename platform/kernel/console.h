// The console of a windowed program: none until AllocConsole, then the terminal. Without
// a console GetStdHandle gives null and WriteConsoleA fails silently, as for a windowed
// program on the original platform. Text attributes become ANSI colour sequences.
#pragma once

#include <functional>
#include <string>

#include "platform/kernel/handles.h"

#define STD_INPUT_HANDLE (static_cast<DWORD>(-10))
#define STD_OUTPUT_HANDLE (static_cast<DWORD>(-11))
#define STD_ERROR_HANDLE (static_cast<DWORD>(-12))

#define FOREGROUND_BLUE 0x0001
#define FOREGROUND_GREEN 0x0002
#define FOREGROUND_RED 0x0004
#define FOREGROUND_INTENSITY 0x0008
#define BACKGROUND_BLUE 0x0010
#define BACKGROUND_GREEN 0x0020
#define BACKGROUND_RED 0x0040
#define BACKGROUND_INTENSITY 0x0080

// Attaches standard output when it is a terminal, else opens /dev/tty. FALSE when a
// console is already allocated (ERROR_ACCESS_DENIED) or there is no terminal.
BOOL AllocConsole();
// The console's output handle for STD_OUTPUT_HANDLE and STD_ERROR_HANDLE; null without a
// console and for input (the program never reads the console).
HANDLE GetStdHandle(DWORD which);
// write(2) to the terminal; FALSE (ERROR_INVALID_HANDLE) for anything but a console handle.
BOOL WriteConsoleA(HANDLE console, const void* text, DWORD n, LPDWORD written, LPVOID reserved);
// Foreground and background colour bits as an SGR sequence (7 on black is the terminal's
// default); written only when the console is a terminal.
BOOL SetConsoleTextAttribute(HANDLE console, WORD attributes);

namespace platform::kernel {

// The SGR sequence for a text attribute.
std::string ConsoleColourSequence(WORD attributes);

// With a sink, a console counts as allocated and everything written to it, colour
// sequences included, goes to the sink; an empty function detaches the console. The
// program allocates a real console; tests install a sink.
void SetConsoleSink(std::function<void(const std::string& bytes)> sink);

}  // namespace platform::kernel
