// CQCDateTimeCtrl: a date-time picker with its own background and text colours; its
// drop-down calendar takes the same background and text colours, its title and trailing
// days keep their own so they stay readable.
#pragma once

#include "mfcctrls/qccontrols/qc_colours.h"

class CQCDateTimeCtrl : public CQCColours<CDateTimeCtrl> {
  DECLARE_DYNAMIC(CQCDateTimeCtrl)

 public:
  void SetBkColor(COLORREF crBk);
  void SetTextColor(COLORREF crText);
  // The picker has no read-only state; kept so callers can treat the coloured controls alike.
  BOOL SetReadOnly(BOOL) { return TRUE; }

 protected:
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

  DECLARE_MESSAGE_MAP()
};
