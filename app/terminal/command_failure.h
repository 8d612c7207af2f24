// The warning entry a page writes where it shows the operator that the machine refused or
// failed a command (a box, "--", an inert page, a status text). Refusals the pages take as
// normal ("41 NO" to TRAYSTAT, "01 busy" to STAT while a job runs) get none, so the command
// layer itself writes no entry for a coded reply: the page that judges it does.
#pragma once

#include <source_location>

#include "app/terminal/terminal_command.h"

// One 'W' entry naming the command and what came back: the reply's code and text as the
// machine sent them, a reply without a code, a bare status, or no reply at all. The
// entry carries the caller's file and line. Bytes of the reply that are not printable
// are written as \xNN, so a reply can never add lines of its own to the log.
void LogCommandFailure(const char* command, int code, const char* replyText, ReplyForm form,
                       std::source_location where = std::source_location::current());

// Sends a command whose only good answer is code 0 and whose reply text nobody reads:
// TRUE on 0; anything else is such an entry, carrying the caller's file and line.
BOOL SendRequiredCommand(const char* command, std::source_location where = std::source_location::current());
