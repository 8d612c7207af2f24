// CInServiceGuard: the re-entry guard of the dealing and split pages' timer handlers. A
// message box shown from a tick runs a nested message loop in which further ticks arrive;
// each handler opens with a guard over its page's own counter and returns at once when
// IsReentered says an earlier tick is still running.
#pragma once

#include "platform/types/wintypes.h"

class CInServiceGuard {
 public:
  // Increments *counter; the destructor decrements it again. counter must outlive the guard.
  explicit CInServiceGuard(int* counter);
  ~CInServiceGuard();
  CInServiceGuard(const CInServiceGuard&) = delete;
  CInServiceGuard& operator=(const CInServiceGuard&) = delete;

  // TRUE while the counter is above 1, that is inside a tick of the same page.
  BOOL IsReentered() const;

 private:
  int* m_counter;
};
