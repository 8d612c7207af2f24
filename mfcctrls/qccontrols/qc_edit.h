// CQCEdit: an edit field with its own background and text colours. Made editable it
// turns white; made read-only it takes the background it has then.
#pragma once

#include "mfcctrls/qccontrols/qc_colours.h"

class CQCEdit : public CQCColours<CEdit> {
  DECLARE_DYNAMIC(CQCEdit)

 public:
  // Returns the edit's own answer to the read-only change.
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);

 protected:
  DECLARE_MESSAGE_MAP()
};
