// The machine's answer to "SERVICEINFO": six comma-separated numbers, three unsigned then
// three signed, as "%u,%u,%u,%i,%i,%i" reads them. The second is the number of deals dealt
// in the machine's life, the third the number dealt since its last service; the service
// page shows those two and uses the others only to tell a whole answer from a partial one.
#pragma once

#include <optional>

#include "platform/afx/cstring.h"

struct ServiceInfo {
  static constexpr int kFields = 6;

  int fieldsRead = 0;  // how many of the six fields held a number that could be read
  std::optional<unsigned> lifeDeals;          // the second number, when it was read
  std::optional<unsigned> dealsSinceService;  // the third number, when it was read

  bool Complete() const { return fieldsRead == kFields; }
};

// Reads the six comma-separated fields, each on its own: blanks may stand before a
// number, a comma or the end of the text must follow it directly, text after the sixth is
// ignored. A field that holds no such number, or one that does not fit it (or a sign on an
// unsigned one), is not read and hides no other. Null or empty text reads nothing.
ServiceInfo ParseServiceInfo(const char* text);

// A counter as the page shows it: the number, or "--" when it was not read.
CString ServiceCounterText(const std::optional<unsigned>& value);
