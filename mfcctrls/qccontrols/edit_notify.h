// CEditNotify: an edit field whose change notification reaches its parent only while
// notification is switched on (as it is after construction).
#pragma once

#include "platform/afx/afxwin.h"

class CEditNotify : public CEdit {
  DECLARE_DYNAMIC(CEditNotify)

 public:
  void SetNotify(BOOL bNotify) { m_bNotify = bNotify; }

 protected:
  // TRUE (handled here, the parent does not see it) while notification is off.
  BOOL OnChange();

  DECLARE_MESSAGE_MAP()

  BOOL m_bNotify = TRUE;
};
