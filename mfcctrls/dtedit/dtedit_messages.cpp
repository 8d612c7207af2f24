/*
 * Relays keys and clicks from the edit field or drop button up to their parent control: Enter and
 * Esc go as a sent WM_DTEDIT_CLOSECALENDAR, and a drop click goes as a posted WM_COMMAND.
 */
#include "mfcctrls/dtedit/dtedit_messages.h"

namespace dtedit {

BOOL ForwardCloseKey(CWnd* sender, const MSG* pMsg) {
  if (!pMsg || pMsg->message != WM_KEYDOWN || (pMsg->wParam != VK_RETURN && pMsg->wParam != VK_ESCAPE)) return FALSE;
  CWnd* control = sender->GetParent();
  return control && control->SendMessage(WM_DTEDIT_CLOSECALENDAR, pMsg->wParam == VK_ESCAPE ? 1 : 0) != 0;
}

void PostDropClick(CWnd* sender) {
  CWnd* control = sender->GetParent();
  if (!control) return;
  CWnd* next = sender->GetWindow(GW_HWNDNEXT);
  // Posting, not sending, lets the click be handled after the sender's current message has
  // returned.
  control->PostMessage(WM_COMMAND, MAKEWPARAM(IDC_DTEDIT_BUTTON, BN_CLICKED), reinterpret_cast<LPARAM>(next ? next->m_hWnd : nullptr));
}

}  // namespace dtedit
