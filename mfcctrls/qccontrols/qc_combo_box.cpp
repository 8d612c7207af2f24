/*
 * Routes the reflected colour message to the shared CQCColours handler.
 */
#include "mfcctrls/qccontrols/qc_combo_box.h"

IMPLEMENT_DYNAMIC(CQCComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CQCComboBox, CComboBox)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()
