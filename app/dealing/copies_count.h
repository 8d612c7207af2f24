// The number of copies as the deal-menu page reads it from its copies field (or from the
// saved text the field is filled with).
#pragma once

// The leading decimal number of text (blanks before it are skipped, text after it is
// ignored, as the field is read as an unsigned number); -1, which counts as unset, when
// there is no number or it exceeds the largest int. Null counts as empty.
int ParseCopiesCount(const char* text);
