// The log statement whose message is a platform string, taken whole (cut to 1023
// characters) instead of formatted.
#include "common/log/log.h"
#include "platform/afx/cstring.h"

int LogPrintf(CString& message) { return LogPrintf("%.1023s", static_cast<LPCTSTR>(message)); }
