// The process-wide date texts of the edit fields, from the user's default locale: the date
// separator and the short date picture. Read again each time an edit field is made and on
// a locale change.
#pragma once

#include <string>

namespace dtedit {

// Reads both texts from the locale, whatever their length; the separator keeps at most
// the two characters its buffer of three held. A text the locale cannot give stays as it
// was.
void ReadDateLocale();
const std::string& DateSeparator();     // "/" until first read
const std::string& ShortDateFormat();  // empty until first read

}  // namespace dtedit
