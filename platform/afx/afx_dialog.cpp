/*
 * Wraps a window built from a registered dialog template in a CDialog object, for both modeless
 * and modal use. Create looks the template up by name or id and passes it through CreateIndirect
 * to CreateFromTemplate, which hooks window creation so that the new handle is attached to this
 * object. DoModal copies the template as a popup, disables the owner, and runs RunModalLoop until
 * EndDialog, destruction or WM_QUIT. It then re-enables the owner, hides and destroys the window,
 * and returns m_nModalResult. OK and Cancel commands reach OnOK and OnCancel through the message
 * map, and both end in EndDialog.
 */
#include "platform/afx/afx_dialog.h"

#include "platform/afx/afx_app.h"
#include "platform/afx/afx_ddx.h"
#include "platform/kernel/diagnostics.h"
#include "platform/kernel/handles.h"
#include "platform/user/dialogs/dialog_data.h"
#include "platform/user/window_system.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {

// The dialog manager's procedure of a CDialog: the object's window procedure has seen the
// message already, so it leaves everything to the dialog defaults.
INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// True for the keyboard range and the mouse range of message numbers, the only messages
// PreTranslateMessage hands on for dialog navigation.
bool IsKeyOrMouse(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

}  // namespace

// Only the numeric constructor fills m_nIDHelp. The string constructor leaves it 0 until Create
// sees an integer resource name.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

// Destroys the window only when this object is the permanent wrapper of the handle, so a handle
// owned by another wrapper is left alone.
CDialog::~CDialog() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

const platform::user::DialogTemplate* CDialog::FindTemplate() const {
  return m_lpszTemplateName ? platform::user::FindDialogTemplate(m_lpszTemplateName) : nullptr;
}

// Refuses when a window is already attached. The hook around the creation call lets the window
// procedure attach the new handle to this object while creation messages such as WM_INITDIALOG
// arrive. Success requires m_hWnd to equal the created handle.
BOOL CDialog::CreateFromTemplate(const platform::user::DialogTemplate& dialog_template, HWND parent) {
  if (m_hWnd) return FALSE;
  platform::afx::HookWindowCreate(this);
  HWND dialog = CreateDialogIndirectParamA(nullptr, &dialog_template, parent, AfxDlgProc, 0);
  platform::afx::UnhookWindowCreate();
  if (!dialog) {
    // A failed creation may leave a handle attached that is no longer a window; detaching it keeps
    // m_hWnd from pointing at a dead window.
    if (m_hWnd && !::IsWindow(m_hWnd)) Detach();
    platform::Diagnose('W', __LINE__, __FILE__, "Dialog could not be created (error %u)\n", GetLastError());
    return FALSE;
  }
  return m_hWnd == dialog ? TRUE : FALSE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  m_lpszTemplateName = lpszTemplateName;
  // For an integer template name such as id 130, m_nIDHelp becomes 130 unless a constructor has
  // already set it. That value is also the number the warning below reports.
  if (IS_INTRESOURCE(lpszTemplateName) && !m_nIDHelp) m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
  const platform::user::DialogTemplate* found = FindTemplate();
  if (!found) {
    platform::Diagnose('W', __LINE__, __FILE__, "No dialog template %u\n", m_nIDHelp);
    return FALSE;
  }
  return CreateIndirect(found, pParentWnd);
}

BOOL CDialog::CreateIndirect(const platform::user::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd) {
  if (!lpDialogTemplate) return FALSE;
  // The parent falls back to the stored parent, then to the main window. A dialog that would be
  // its own parent gets none.
  if (!pParentWnd) pParentWnd = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  if (pParentWnd == this) pParentWnd = nullptr;
  m_pParentWnd = pParentWnd;
  return CreateFromTemplate(*lpDialogTemplate, pParentWnd ? pParentWnd->m_hWnd : nullptr);
}

INT_PTR CDialog::DoModal() {
  const platform::user::DialogTemplate* found = FindTemplate();
  if (!found) {
    platform::Diagnose('W', __LINE__, __FILE__, "No dialog template %u\n", m_nIDHelp);
    return -1;
  }
  // Works on a copy, so the registered template keeps its WS_CHILD/WS_VISIBLE bits for modeless
  // use. The modal window is always a hidden popup until it is shown below.
  platform::user::DialogTemplate modal = *found;
  modal.style &= ~static_cast<DWORD>(WS_CHILD | WS_VISIBLE);
  modal.style |= WS_POPUP;

  // The owner is the parent's top-level window, else the main window; it takes no input
  // while the dialog runs.
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  // GA_ROOT climbs from a child parent to its top-level window, so disabling the owner blocks
  // input to the whole frame.
  HWND owner = parent && parent != this && parent->m_hWnd ? ::GetAncestor(parent->m_hWnd, GA_ROOT) : nullptr;
  // Only an owner that was enabled is disabled here, and only that owner is re-enabled afterwards.
  // An owner that was already disabled stays disabled.
  bool disabled = owner && ::IsWindowEnabled(owner);
  if (disabled) ::EnableWindow(owner, FALSE);

  // Reset, so that a dialog that cannot be created returns -1.
  m_nModalResult = -1;
  if (CreateFromTemplate(modal, owner)) {
    platform::user::DialogData* data = platform::user::DialogOf(m_hWnd);
    // A dialog that called EndDialog during WM_INITDIALOG is never shown before the loop ends.
    if (data && !data->ended) ShowWindow(SW_SHOWNORMAL);
    RunModalLoop(0);
  }
  // The owner takes input again before the dialog hides, so that the hiding hands it the
  // activation while the dialog is still on the screen, as EndDialog does.
  if (disabled && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (m_hWnd) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  if (owner && ::IsWindow(owner) && ::IsWindowVisible(owner)) ::SetActiveWindow(owner);
  // The window is destroyed on every path, so a later DoModal on the same object creates a fresh
  // window.
  if (m_hWnd) DestroyWindow();
  return m_nModalResult;
}

int CDialog::RunModalLoop(DWORD dwFlags) {
  if (!m_hWnd) return -1;
  HWND dialog = m_hWnd;
  platform::user::ModalLoop loop;
  loop.dialog = dialog;
  loop.dialog_messages = false;  // PreTranslateMessage lets IsDialogMessage see them
  // The idle callback is installed only when neither the MLF_NOKICKIDLE flag nor the DS_NOIDLEMSG
  // style asks to suppress it.
  if (!(dwFlags & MLF_NOKICKIDLE) && !(GetStyle() & DS_NOIDLEMSG)) {
    loop.idle = [dialog](LONG count) {
      // Temporary wrappers are freed on the first idle call of each idle spell (count 0). The
      // callback returns whether the dialog answered WM_KICKIDLE with nonzero.
      if (count == 0) platform::afx::FreeTemporaryWrappers();
      return ::SendMessageA(dialog, WM_KICKIDLE, MSGF_DIALOGBOX, count) != 0;
    };
  }
  m_bInModalLoop = true;
  platform::user::ModalEnd end = platform::user::RunModalLoop(loop);
  // The flag is cleared only while the window still exists. If the window was destroyed during the
  // loop, the member is not touched.
  if (::IsWindow(dialog)) m_bInModalLoop = false;
  // An Ended loop takes the result stored by ::EndDialog, and Quit gives -1. Any other ending
  // keeps whatever EndDialog last stored in m_nModalResult.
  if (end == platform::user::ModalEnd::Ended) {
    if (platform::user::DialogData* data = platform::user::DialogOf(dialog)) m_nModalResult = static_cast<int>(data->result);
  } else if (end == platform::user::ModalEnd::Quit) {
    m_nModalResult = -1;
  }
  return m_nModalResult;
}

void CDialog::EndModalLoop(int nResult) { EndDialog(nResult); }

// The result is stored on the object first, so it survives even when no window exists to receive
// ::EndDialog.
void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // When UpdateData(TRUE) fails validation, the dialog stays open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // OnInitDialog's return value goes back as the WM_INITDIALOG answer; TRUE lets the dialog
  // manager set the default focus.
  if (message == WM_INITDIALOG) return OnInitDialog();
  return CWnd::WindowProc(message, wParam, lParam);
}

// Keyboard and mouse input for this dialog or its controls goes through the dialog
// manager's navigation (Tab, arrows, Enter, Esc).
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (!m_hWnd || !pMsg || !IsKeyOrMouse(pMsg->message)) return FALSE;
  // IsChild accepts any descendant, so input addressed to nested controls is included. Messages
  // for other windows pass through untouched.
  if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
  return PreTranslateInput(pMsg);
}

// In WM_NEXTDLGCTL, wParam 0 moves focus to the next tab stop and 1 to the previous one, with
// lParam 0.
void CDialog::NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  // lParam 1 tells WM_NEXTDLGCTL that wParam is the control's handle rather than a direction.
  if (pWndCtrl && pWndCtrl->m_hWnd) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}

void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0)); }

void CDialog::MapDialogRect(LPRECT lpRect) const {
  if (m_hWnd && lpRect) ::MapDialogRect(m_hWnd, lpRect);
}
