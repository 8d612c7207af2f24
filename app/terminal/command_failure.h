// The warning entry a page writes where it shows the operator that the machine refused or
// failed a command (a box, "--", an inert page, a status text). Refusals the pages take as
// normal ("41 NO" to TRAYSTAT, "01 busy" to STAT while a job runs) get none, so the command
// layer itself writes no entry for a coded reply: the page that judges it does.
#pragma once

#include <source_location>

#include "app/terminal/terminal_command.h"

// One 'W' entry naming the command (its long arguments shortened) and what came back: the
// reply as the machine sent it, with or without a code, a bare status, a refusing status
// packet with its code and text, a reply the link could not take and why, or no reply at
// all (code and its words). The entry carries the caller's file and line. Bytes of the
// machine's that are not printable are written as \xNN; what does not fit the entry is cut
// inside the quotes with a mark ("…").
void LogCommandFailure(const char* command, int code, const MachineAnswer& answer,
                       std::source_location where = std::source_location::current());

// Sends a command whose only good answer is code 0 and whose reply text nobody reads:
// TRUE on 0; anything else is such an entry, carrying the caller's file and line.
BOOL SendRequiredCommand(const char* command, std::source_location where = std::source_location::current());
