/*
 * Defines the one shared tracer state and the lookups over it; symbols and memory come from the
 * live platform unless a replacement is set.
 */
#include "common/debug/dbg_state.h"

#include <algorithm>

#include "common/debug/live_symbols.h"

namespace __dbg_util {

constinit DbgState g_dbg;

bool IsValidLevel(int level) { return (level >= 0 && level <= MAX_SUPPORTED_TRACE_LEVEL) || level == CRASH_REPORT_LEVEL; }

bool IsLevelEnabled(int level) {
  // With no explicit list, every level up to the highest enabled one counts; otherwise
  // binary_search needs enabled_levels kept sorted.
  if (g_dbg.enabled_count == 0) return g_dbg.highest_enabled_level >= level;
  return std::binary_search(g_dbg.enabled_levels, g_dbg.enabled_levels + g_dbg.enabled_count, level);
}

SymbolSource& Symbols() { return g_dbg.symbols ? *g_dbg.symbols : LiveSymbols(); }

MemoryReader& Memory() { return g_dbg.memory_reader ? *g_dbg.memory_reader : LiveMemory(); }

}  // namespace __dbg_util
