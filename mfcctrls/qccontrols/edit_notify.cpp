/*
 * Reflected EN_CHANGE reports itself handled while notification is off, so the parent never sees
 * it.
 */
#include "mfcctrls/qccontrols/edit_notify.h"

IMPLEMENT_DYNAMIC(CEditNotify, CEdit)

BEGIN_MESSAGE_MAP(CEditNotify, CEdit)
  ON_CONTROL_REFLECT_EX(EN_CHANGE, &CEditNotify::OnChange)
END_MESSAGE_MAP()

BOOL CEditNotify::OnChange() { return m_bNotify ? FALSE : TRUE; }
