// Deal files: ".bri" and ".dup" files, sequences of fixed-size records with no header, read
// and validated into a list of deals; and the two-letter card names of the trace output.
//
// Record layout (both formats): bytes 0..25 North, 26..51 East, 52..77 South, each 13 cards
// of two characters d1 d2 giving the code (d1 - '0') * 10 + (d2 - '0') with the characters
// taken as signed bytes; any bytes will do as long as the code lies in 1..52. The rest of
// the record is not read. West is not stored: it holds the 13 codes the others do not, in
// ascending order.
#pragma once

#include <vector>

#include "app/dealfiles/deal.h"
#include "platform/types/wintypes.h"

class CString;

constexpr DWORD kBriRecordSize = 128;
constexpr DWORD kDupRecordSize = 156;
// Files above this are refused before anything is allocated or read: 131072 ".bri" deals,
// far beyond any set of boards, and small enough to read in one go.
constexpr ULONGLONG kMaxDealFileSize = 16u * 1024 * 1024;

// Reads a deal file, choosing the format by a case-insensitive search of the whole path:
// ".bri" anywhere (tested first) reads 128-byte records, else ".dup" 156-byte records, else
// 'W' "File name unmatched\n". TRUE: *deals holds exactly the file's deals (none for an
// empty file). FALSE, with a log entry: *deals is unchanged when the file is missing,
// unreadable, of the wrong size, too large, or the name is unmatched; it is empty when a
// record fails validation ('W' "Card out of range in deal %i\n" or "Duplcate card in deal
// %i\n", counting records from 1). Shows nothing to the user; never ends the program.
BOOL ReadDealFile(const CString& fileName, std::vector<t_deal>* deals);
// TRUE when ReadDealFile would pick a format for the name (".bri" or ".dup" in it).
BOOL IsDealFileName(const char* name);
// The readers of one format each, with the same contract; ReadDealFile calls them after
// its own checks.
BOOL ReadBriFile(const CString& fileName, std::vector<t_deal>* deals);
BOOL ReadDupFile(const CString& fileName, std::vector<t_deal>* deals);

// The name of the card whose code is index + 1: the suit letter ("S", "H", "R", "K") then
// the rank letter ("A", "K", "Q", "J", "T", "9" ... "2"), so 0 is "SA" and 51 "K2"; 52 is
// "Jo" (the joker) and any other index "??". The text is constant and stays valid.
const char* CardName(int index);

// Writes a 'D' entry "%u %s\n" (position and card name) for every card of every deal, then
// 'D' "Contains %i deals\n". A trace aid; nothing in the program calls it.
void DumpDeals(std::vector<t_deal> deals);
