// A command as warning entries name it.
#pragma once

#include <string>

// The mark where an entry shortens a command or cuts the machine's words.
inline constexpr char kCutMark[] = "\u2026";

// command with each argument longer than 16 characters shortened to its first 8 and "…"
// ("SORT " and 52 digits reads "SORT 12341234…"), so that an entry naming it keeps its
// room for the machine's answer. Null reads as an empty command.
std::string ShortenedCommand(const char* command);
