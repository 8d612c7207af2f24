// The program's command-line switches ("-close", "-console") are found by an unanchored
// pattern search of the whole argument tail, so a switch also counts inside a longer word.
#pragma once

#include "platform/types/wintypes.h"

// TRUE when the pattern matches anywhere in commandLine; null counts as empty.
BOOL CommandLineHasSwitch(const char* commandLine, const char* pattern);
