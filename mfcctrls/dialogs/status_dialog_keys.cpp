// The status dialog's diagnostics: the keys it answers before the dialog does, the screen
// dump, the help trace and the dormant help-pick aid with its control list.
#include <algorithm>
#include <string>

#include "common/log/log.h"
#include "mfcctrls/dialogs/genericchilddialog.h"
#include "mfcctrls/dialogs/status_dialog.h"
#include "mfcctrls/printwnd/printwnd.h"

namespace {

// Caps the tab indent for deep nesting; a negative depth gives none.
constexpr int kMaxIndent = 79;

// Shift and Control both down right now.
bool ShiftAndControlHeld() { return GetAsyncKeyState(VK_SHIFT) != 0 && GetAsyncKeyState(VK_CONTROL) != 0; }

// Used only to print window handles in the log.
int HandleNumber(HWND hwnd) { return static_cast<int>(reinterpret_cast<UINT_PTR>(hwnd)); }

}  // namespace

BOOL CStatusDialog::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg) return FALSE;
  // Relayed first, so the tooltip sees every message, including those swallowed below.
  m_ToolTip.RelayEvent(pMsg);
  if (pMsg->message == WM_KEYDOWN) {
    bool shift_control = ShiftAndControlHeld();
    // The Shift+Ctrl test comes before the plain F1 test, so the screen dump wins over the help
    // trace.
    if (pMsg->wParam == VK_F1 && shift_control) {
      OnScreenDump();
      return TRUE;
    }
    if (pMsg->wParam == VK_F7 && shift_control) {
      LOG_C("User error\n");
      return TRUE;
    }
    // F4 is not swallowed and goes on to the normal handling below.
    if (pMsg->wParam == VK_F4) {
      LOG_I("\n");
    } else if (pMsg->wParam == VK_F1) {
      // Traced here and by every dialog further up; the key goes on to its normal handling.
      TraceHelpRequest(*pMsg);
      return FALSE;
    }
    // This key only switches help-pick mode off.
    if (pMsg->wParam == VK_F3 && shift_control) {
      m_bHelpPick = FALSE;
      return TRUE;
    }
  }
  if (m_bHelpPick && pMsg->message == WM_LBUTTONDOWN && IdentifyControl(*pMsg)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

void CStatusDialog::TraceHelpRequest(const MSG& msg) {
  CPoint at = msg.pt;
  ScreenToClient(&at);
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(at)) {
    LOG_I("Help at %i %i\n", at.x, at.y);
  } else {
    LOG_D("Help request outside client\n");
  }
}

BOOL CStatusDialog::IdentifyControl(const MSG& msg) {
  // These are client coordinates of the window that was clicked. They are compared with the
  // records only when that window is the dialog itself.
  int x = GET_X_LPARAM(msg.lParam);
  int y = GET_Y_LPARAM(msg.lParam);
  LOG_I("LDOWN %i,%i\n", x, y);
  LOG_I("Hwnd : %i %i\n", HandleNumber(msg.hwnd), HandleNumber(m_hWnd));
  if (msg.hwnd == m_hWnd) {
    for (const t_ctrl& control : m_Controls) {
      // Strict comparisons leave edge pixels out. Every overlapping record is logged.
      if (control.left < x && x < control.right && control.top < y && y < control.bottom) {
        LOG_I("This was inside :%s ID:%u\n", static_cast<LPCTSTR>(control.text),
              static_cast<UINT>(::GetDlgCtrlID(control.hWnd)));
      }
    }
    // A click on the dialog's own surface is never swallowed.
    return FALSE;
  }
  // A click on a child is matched by handle; a match swallows the click.
  auto found = std::find_if(m_Controls.begin(), m_Controls.end(), [&](const t_ctrl& c) { return c.hWnd == msg.hwnd; });
  if (found == m_Controls.end()) return FALSE;
  LOG_I("This was by hwnd:%s ID:%u\n", static_cast<LPCTSTR>(found->text), static_cast<UINT>(::GetDlgCtrlID(found->hWnd)));
  return TRUE;
}

BOOL CStatusDialog::DumpControls(t_ctrl_list& list, int depth) {
  std::string indent(static_cast<std::size_t>(std::clamp(depth, 0, kMaxIndent)), '\t');
  for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
    CString text;
    child->GetWindowText(text);
    const char* class_name = child->GetRuntimeClass()->m_lpszClassName;
    LOG_D("%s%s\n", indent.c_str(), class_name);
    LOG_D("%s\tText: %s\n", indent.c_str(), static_cast<LPCTSTR>(text));
    // A nested page's records are spliced in ahead of the page's own record. Their rectangles are
    // in the page's client coordinates, not this dialog's.
    if (child->IsKindOf(RUNTIME_CLASS(CZvGenericChildDialog))) {
      LOG_D("***************\n");
      t_ctrl_list inner;
      // The cast is guarded by the IsKindOf check above.
      static_cast<CZvGenericChildDialog*>(child)->DumpControls(inner, depth + 1);
      list.splice(list.end(), inner);
    }
    CRect rect;
    child->GetWindowRect(&rect);
    // Converts to this dialog's client coordinates, as t_ctrl requires.
    ScreenToClient(&rect);
    t_ctrl record;
    record.hWnd = child->GetSafeHwnd();
    record.pWnd = child;
    record.left = rect.left;
    record.top = rect.top;
    record.right = rect.right;
    record.bottom = rect.bottom;
    record.className = class_name;
    record.text = text;
    record.id = static_cast<UINT>(child->GetDlgCtrlID());
    list.push_back(record);
  }
  return TRUE;
}

void CStatusDialog::OnScreenDump() {
  LOG_D("Dumping screen to clipboard\n");
  // The relative file name resolves against the process's current directory.
  SaveWindowImage("Test.bmp", this);
}

// Only logs which dialog asked for help; no help is shown.
void CStatusDialog::OnHelp() { LOG_D("Help %s\n", static_cast<LPCTSTR>(m_strName)); }
