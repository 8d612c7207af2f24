// Trace statements of the XML store. The store writes a few 'T' statements for every node
// it builds; formatting them costs more than building the node, so they are skipped when
// the log would drop them anyway (trace ring off or frozen, and not turned into 'I').
#pragma once

#include "common/log/log.h"

inline bool XmlTraceWanted() {
  DWORD flags = LogGetFlags();
  return (flags & 0x100) != 0 || ((flags & 0x1) != 0 && (flags & 0x4) == 0);
}

#define XML_T \
  if (!XmlTraceWanted()) { \
  } else \
    LOG_T
