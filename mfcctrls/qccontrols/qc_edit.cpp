/*
 * Turns an edit field white when it is made editable, and keeps its current background when it is
 * made read-only.
 */
#include "mfcctrls/qccontrols/qc_edit.h"

IMPLEMENT_DYNAMIC(CQCEdit, CEdit)

BEGIN_MESSAGE_MAP(CQCEdit, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

BOOL CQCEdit::SetReadOnly(BOOL bReadOnly) {
  SetBkColor(bReadOnly ? m_crBk : RGB(255, 255, 255));
  return CEdit::SetReadOnly(bReadOnly);
}
