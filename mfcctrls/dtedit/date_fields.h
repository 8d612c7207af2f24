// The date edit field's text logic, free of windows: finding the field under the caret,
// stepping it with the arrow keys inside the bounds its part of the short date picture
// gives, filtering typed characters and keeping a date inside the control's range.
#pragma once

#include <string>

#include "platform/afx/afx_oledatetime.h"

// Index of the first character of `characters` in `text` at or after `start`, or -1.
int FindFirstOf(const char* text, const char* characters, int start);
// Index of the last character of `characters` in `text`, or -1.
int FindLastOf(const char* text, const char* characters);

namespace dtedit {

// Bounds and output form of one field, from its part of the short date picture.
struct t_fieldbounds {
  int lower = 1;
  int upper = 12;
  int width = 2;  // written with leading zeros to this many digits; 0 for none
};
t_fieldbounds FieldBounds(const std::string& picturePart);

// The part of the picture that belongs to the field: the first field takes the picture up
// to its first separator, a middle field the part between its first and second, the last
// field the part after its last separator.
enum class FieldPlace { first, middle, last };
std::string PicturePart(const std::string& picture, const std::string& separators, FieldPlace place);

// One arrow-key step of the field that holds the selection's end nEnd.
struct t_fieldstep {
  std::string text;     // the text with the stepped field
  int fieldStart = 0;   // the stepped field's place in `text`
  int fieldEnd = 0;
};
t_fieldstep StepDateField(const std::string& text, int nEnd, const std::string& picture,
                          const std::string& separators, int delta);

// The separators of the stepping: the non-digits of the allowed characters when there are
// any, else the first character of the date separator.
std::string SteppingSeparators(const std::string& dateSeparator, const std::string& allowed);

// Whether the filter lets a typed character through: control characters always; with no
// allowed characters the digits and the date separator's first character; otherwise only
// the allowed characters.
bool IsCharAllowed(unsigned ch, const std::string& allowed, const std::string& dateSeparator);

// Which limit a date passes: the lower one when it is earlier than that, else the upper one
// when it is later; null when inside (or when the date is not valid).
const COleDateTime* PassedLimit(const COleDateTime& date, const COleDateTime* pMin, const COleDateTime* pMax);

}  // namespace dtedit
