/*
 * Formats each message into one shared buffer, writes it to the debugger output behind the bars
 * for the current nesting level, then moves the level by the clamped change. Entry lines show
 * "->", exit lines "<-", and other lines neither.
 */
#include "mfcctrls/dib/my_trace.h"

#include <cstdarg>

#include "mfcctrls/dib/my_trace_level.h"
#include "platform/afx/afx_debug.h"
#include "platform/kernel/winprintf.h"

namespace my_trace {

int g_level = 0;

}  // namespace my_trace

using my_trace::g_level;

namespace {

char g_message[kMyTraceMessageSize];

// As stored: levels 2 and 3, and 8 and 9, share their bars.
const char* const kPrefix[kMyTraceMaxLevel + 1] = {
    "|", "| |", "| | |", "| | |", "| | | |", "| | | | |", "| | | | | |", "| | | | | | |", "| | | | | | | |",
    "| | | | | | | |",
};

}  // namespace

void MyTrace(int indentChange, const char* format, ...) {
  va_list args;
  va_start(args, format);
  platform::kernel::WinVsnprintf(g_message, sizeof g_message, format ? format : "", args);
  va_end(args);

  if (indentChange > 0) {
    TRACE("%s-> %s", kPrefix[g_level], g_message);
  } else if (indentChange < 0 && g_level > 0) {
    // An exit line is printed with the bars of the level below. For example, an entry at level 2
    // prints kPrefix[2] and raises the level to 3, so its exit prints kPrefix[2] again and lines
    // up with it.
    TRACE("%s<- %s", kPrefix[g_level - 1], g_message);
  } else {
    TRACE("%s   %s", kPrefix[g_level], g_message);
  }

  // Clamped before adding, so no change however large can overflow.
  int change = indentChange > kMyTraceMaxLevel ? kMyTraceMaxLevel : indentChange;
  if (change < -kMyTraceMaxLevel) change = -kMyTraceMaxLevel;
  g_level += change;
  if (g_level < 0) g_level = 0;
  if (g_level > kMyTraceMaxLevel) g_level = kMyTraceMaxLevel;
}
