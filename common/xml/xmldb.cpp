#include "common/xml/xmldb.h"

#include "common/log/log.h"

bool xmldb::Lookup(DWORD id) {
  m_tree.GoRoot();
  int handle = m_tree.FindFirst("RECORD");
  if (handle < 0) {
    LOG_W("Error in lookup\n");
    return false;
  }
  while (m_tree.FindNext(handle)) {
    DWORD recordId = 0;
    // A record without a readable id is no match.
    if (m_tree.GetUInt("ID", &recordId) && recordId == id) {
      m_tree.FindClose(handle);
      return true;
    }
  }
  m_tree.FindClose(handle);
  return false;
}
