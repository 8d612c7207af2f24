// What a page may ask of the dialog that hosts it. The main dialog implements it; a page
// reaches it through its parent window, so pages need not know the main dialog's class.
#pragma once

#include "platform/types/wintypes.h"

class CPageHost {
 public:
  // TRUE disables every navigation button; FALSE enables them again (the machine's
  // buttons only while a machine is connected).
  virtual void LockNavigation(BOOL bLock) = 0;

 protected:
  ~CPageHost() = default;
};
