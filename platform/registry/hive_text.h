// The text form of a hive file. After a header line, one line per key and per value, and
// last a line "end", so that a file cut short, even at the end of a line, is told from a
// whole one:
//
//   tavelon-registry 2
//   key "Software\\Tavelon\\Tavelon\\DealMenu"
//   value "StartDeal" dword 00000001
//   value "DealFile" sz "C:\\deals\\week.dup"
//   value "Choices" multi_sz "a" "b"
//   value "Layout" binary 0a0b0c
//   value "Odd" hex(11) 0100000000000000
//   end
//
// A value line belongs to the key line above it (to the hive's root before the first).
// Quoted texts escape '\', '"' and control bytes (\\, \", \xHH); other bytes stand as they
// are. sz and multi_sz are written only where they give back the stored bytes exactly (a
// terminating NUL, no empty string inside the list); any other data is written as hex of
// its type, so every value reads back byte for byte. Blank lines and lines starting with
// '#' are skipped.
//
// Files of the first form ("tavelon-registry 1") were written before the end line existed:
// they are read as they are, without one, and the next change rewrites them in this form.
// Its last line may lack its newline (people edit these files by hand) unless it is a
// binary, hex(N) or multi_sz value, which would read shortened if cut: without the newline
// such a file was cut. One cut at the end of a line cannot be told from a shorter file.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/hive_key.h"

namespace platform::registry {

std::string EncodeHive(const HiveKey& root);
// Fills root from text. On malformed or cut text returns false with a message naming the
// line ("line 7: unknown value kind 'dwrod'"); root is then undefined.
bool DecodeHive(std::string_view text, HiveKey* root, std::string* error);

}  // namespace platform::registry
