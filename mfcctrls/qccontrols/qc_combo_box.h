// CQCComboBox: a combo box with its own background and text colours, for its field and
// its drop-down list alike.
#pragma once

#include "mfcctrls/qccontrols/qc_colours.h"

class CQCComboBox : public CQCColours<CComboBox> {
  DECLARE_DYNAMIC(CQCComboBox)

 public:
  // A combo box has no read-only state of its own; kept so callers can treat the
  // coloured controls alike.
  BOOL SetReadOnly(BOOL) { return TRUE; }

 protected:
  DECLARE_MESSAGE_MAP()
};
