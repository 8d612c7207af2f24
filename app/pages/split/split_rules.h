// The split page's reading of the machine's replies, apart from its windows: whether a
// split command was taken, whether a "STAT" reply asks for cards to be removed and from
// which pocket, and when the next "STAT" may go out.
#pragma once

#include "app/terminal/terminal_command.h"
#include "common/regexp/regexp.h"
#include "platform/types/wintypes.h"

// The machine's request to empty a pocket during a split, as its whole reply reads: the
// code 00, a blank, then the text. The first group (the number of cards) is not used.
constexpr const char* kRemovalPattern = "00 Remove ([0-9][0-9]) cards from ([1-4])";

// TRUE when replyText, the text that came after code 00, asks for cards to be removed;
// *pocket is then the pocket (1..4). pattern must hold kRemovalPattern. The command layer
// hands over only the text, so the code is put back in front before matching. Null
// arguments give FALSE.
BOOL MatchRemovalPrompt(Regexp& pattern, const char* replyText, int* pocket);

// Whether "SPLIT 13", "SPLIT 26" or "SPLIT CONTINUE" was taken, from the command layer's
// result and the form of the machine's answer: a coded reply of 0, or a bare success
// status (which the layer reports as 90). A data reply that is empty or has no code is not
// a bare status, though it too gives 90 with an empty text, and is not accepted; nor is a
// failed exchange.
BOOL IsSplitCommandAccepted(int result, ReplyForm form);

// The page asks "STAT" at most this often while the machine splits.
constexpr DWORD kStatIntervalMs = 100;

// TRUE when a "STAT" may go out at tick now, the last one having set nextQuery to its own
// tick + kStatIntervalMs. Only a nextQuery at most kStatIntervalMs ahead holds the query
// back, so neither the 32-bit tick wrapping nor a value left from long ago can stall it.
BOOL IsStatQueryDue(DWORD now, DWORD nextQuery);
