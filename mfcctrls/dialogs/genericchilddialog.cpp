/*
 * A page is built in Create from the template its subclass names. A copy of that template with
 * WS_VISIBLE cleared is created as a child of the host. The page is then moved to the
 * placeholder's top-left corner plus the margins, keeping its own size, and set after the
 * placeholder in the Z order, still hidden. The parent and the parameter stored there are later
 * used by PostToParent to notify the host.
 */
#include "mfcctrls/dialogs/genericchilddialog.h"

#include "common/log/log.h"

IMPLEMENT_DYNAMIC(CZvGenericChildDialog, CStatusDialog)

const CRect g_ChildMargins(4, 15, 4, 6);

// The template ID is filled in by Create, because GetDialogID is virtual and answers for the
// concrete page only after construction.
CZvGenericChildDialog::CZvGenericChildDialog(CString name) : CStatusDialog(0, nullptr, name) {
  LOG_T("CZvGenericChildDialog() constructor\n");
}

// Destroyed here while this class's part of the object still exists.
CZvGenericChildDialog::~CZvGenericChildDialog() {
  if (m_hWnd) DestroyWindow();
}

void CZvGenericChildDialog::DoDataExchange(CDataExchange* pDX) { CStatusDialog::DoDataExchange(pDX); }

BOOL CZvGenericChildDialog::OnInitDialog() { return CStatusDialog::OnInitDialog(); }

void CZvGenericChildDialog::Create(CWnd* pParent, UINT nPlaceholderID, UINT nParam, const CRect* pMargins) {
  m_pParent = pParent;
  m_nParam = nParam;
  m_nTemplateID = GetDialogID();
  m_lpszTemplateName = MAKEINTRESOURCEA(m_nTemplateID);
  m_nIDHelp = m_nTemplateID;

  // Made hidden whatever the template says: the page's show handler must not run before
  // its host shows it.
  const platform::user::DialogTemplate* found = FindTemplate();
  bool created = false;
  if (found && pParent && pParent->GetSafeHwnd()) {
    // The found template is copied, so the shared one keeps its style bits.
    platform::user::DialogTemplate hidden = *found;
    hidden.style &= ~static_cast<DWORD>(WS_VISIBLE);
    created = CreateIndirect(&hidden, pParent) != FALSE;
  }
  ASSERT(created);
  if (!created) {
    LOG_W("Page %s (template %u) could not be created\n", static_cast<LPCTSTR>(m_strName), m_nTemplateID);
    return;
  }
  // Cleared again after creation, so the page stays marked hidden.
  ModifyStyle(WS_VISIBLE, 0);

  static const CRect no_margins(0, 0, 0, 0);
  const CRect& margins = pMargins ? *pMargins : no_margins;
  CRect placeholder(0, 0, 0, 0);
  // Without a placeholder, the rectangle stays zero and the page lands at the margins from the
  // parent's client origin.
  if (!PlaceholderRect(nPlaceholderID, &placeholder)) {
    LOG_W("Page %s: no placeholder %u\n", static_cast<LPCTSTR>(m_strName), nPlaceholderID);
  }
  CRect client;
  GetClientRect(&client);
  // Example: a placeholder at (10,20) with g_ChildMargins puts the page at (14,35), sized to its
  // own client area.
  MoveWindow(placeholder.left + margins.left, placeholder.top + margins.top, client.Width(), client.Height(), TRUE);

  // Using the placeholder as the insert-after window puts the page directly after it in the Z
  // order.
  BOOL placed = SetWindowPos(pParent->GetDlgItem(static_cast<int>(nPlaceholderID)), 0, 0, 0, 0,
                             SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  ASSERT(placed);
  ShowWindow(SW_HIDE);
}

bool CZvGenericChildDialog::PlaceholderRect(UINT nPlaceholderID, CRect* rect) const {
  CWnd* placeholder = m_pParent ? m_pParent->GetDlgItem(static_cast<int>(nPlaceholderID)) : nullptr;
  if (!placeholder) return false;
  placeholder->GetWindowRect(rect);
  // GetWindowRect gives screen coordinates, which are converted to the parent's client coordinates
  // for MoveWindow.
  m_pParent->ScreenToClient(rect);
  return true;
}

void CZvGenericChildDialog::PostToParent(UINT message, LPARAM lParam) {
  LOG_D("Posting\n");
  // Before Create sets the parent, nothing is posted. The host can tell pages apart by wParam.
  if (m_pParent) m_pParent->PostMessage(message, m_nParam, lParam);
}
