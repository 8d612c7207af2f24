// The frame formatter's symbols and memory in the running program: the platform's symbol
// handler, and safe reads of the process's own memory. A frame's arguments, located by the
// debugging information, are laid out one after another in whole words in an area of
// their own, so that the formatter reads them as it would read them from a stack.
#pragma once

#include "debug/symbol_source.h"

namespace __dbg_util {

SymbolSource& LiveSymbols();
MemoryReader& LiveMemory();

}  // namespace __dbg_util
