/*
 * Paints the field in its focus colours while IsActive holds, through the reflected colour handler
 * and the erase handler, and repaints on each focus change. Input is filtered on two paths. Typed
 * characters are checked in PreTranslateMessage before the edit sees them. Pasted and dropped text
 * goes through InsertFiltered, which strips characters with FilterText and then replaces the
 * selection. Both paths test the include mask first, so if both masks are set, only the include
 * mask applies. Cut, copy, clear and undo fall to the edit's default handling.
 */
#include "mfcctrls/controls/focus_edit_ctrl.h"

#include <cstring>
#include <string>

#include "common/log/log.h"
#include "platform/afx/drop_files.h"
#include "platform/clipboard/clipboard.h"
#include "platform/kernel/global_memory.h"

IMPLEMENT_DYNAMIC(CFocusEditCtrl, CEdit)

BEGIN_MESSAGE_MAP(CFocusEditCtrl, CEdit)
  ON_WM_CREATE()
  ON_WM_DROPFILES()
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_ERASEBKGND()
  ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, &CFocusEditCtrl::OnKillFocus)
  ON_CONTROL_REFLECT_EX(EN_SETFOCUS, &CFocusEditCtrl::OnSetFocus)
  ON_MESSAGE(WM_CUT, &CFocusEditCtrl::OnCut)
  ON_MESSAGE(WM_COPY, &CFocusEditCtrl::OnCopy)
  ON_MESSAGE(WM_PASTE, &CFocusEditCtrl::OnPaste)
  ON_MESSAGE(WM_CLEAR, &CFocusEditCtrl::OnClear)
  ON_MESSAGE(WM_UNDO, &CFocusEditCtrl::OnUndo)
END_MESSAGE_MAP()

namespace {

constexpr unsigned char kBackspace = 8;

// The high bit of GetKeyState means the key was down when the current message was posted.
bool KeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The clipboard's text, read no further than its block (a text from another program may
// lack the terminating NUL); false when there is none.
bool ClipboardText(CString* text) {
  // CF_TEXT holds narrow characters, matching the char-based masks.
  HANDLE block = GetClipboardData(CF_TEXT);
  if (!block) return false;
  SIZE_T size = GlobalSize(block);
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  if (!bytes) return false;
  *text = CString(bytes, static_cast<int>(strnlen(bytes, size)));
  GlobalUnlock(block);
  return true;
}

}  // namespace

// Made here with the default white, so CtlColor has a brush before any SetFocusBkColor.
CFocusEditCtrl::CFocusEditCtrl() { m_brFocus.CreateSolidBrush(m_clrFocusBk); }

CFocusEditCtrl::~CFocusEditCtrl() = default;

void CFocusEditCtrl::SetIncludeMask(LPCTSTR mask) {
  // Only asserted. If both masks are set anyway, the include mask wins in both filters.
  if (mask) ASSERT(!m_bExcludeMask);
  m_strIncludeMask = mask;
  m_bIncludeMask = mask != nullptr;
}

void CFocusEditCtrl::SetExcludeMask(LPCTSTR mask) {
  if (mask) ASSERT(!m_bIncludeMask);
  m_strExcludeMask = mask;
  m_bExcludeMask = mask != nullptr;
}

void CFocusEditCtrl::SetFocusBkColor(COLORREF color) {
  m_clrFocusBk = color;
  RecreateFocusBrush();
  Invalidate(TRUE);
  SetFocus();
}

void CFocusEditCtrl::EnableFileDrop(bool enable) { DragAcceptFiles(enable ? TRUE : FALSE); }

bool CFocusEditCtrl::IsActive() const {
  // The handle check comes first, so nothing is asked of a control that has no window yet.
  return m_hWnd && ::GetFocus() == m_hWnd && IsWindowEnabled() && !(GetStyle() & ES_READONLY);
}

void CFocusEditCtrl::RecreateFocusBrush() {
  m_brFocus.DeleteObject();
  m_brFocus.CreateSolidBrush(m_clrFocusBk);
}

int CFocusEditCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CEdit::OnCreate(lpCreateStruct) == -1) return -1;
  DragAcceptFiles(TRUE);
  return 0;
}

void CFocusEditCtrl::OnDropFiles(HDROP hDropInfo) {
  char path[260] = {};
  DragQueryFile(hDropInfo, 0, path, sizeof(path));
  DragFinish(hDropInfo);
  InsertFiltered(path);
}

HBRUSH CFocusEditCtrl::CtlColor(CDC* pDC, UINT) {
  // A null return leaves an inactive field to the default colour handling.
  if (!IsActive() || !pDC) return nullptr;
  pDC->SetTextColor(m_clrFocusText);
  pDC->SetBkColor(m_clrFocusBk);
  return static_cast<HBRUSH>(m_brFocus.GetSafeHandle());
}

BOOL CFocusEditCtrl::OnEraseBkgnd(CDC* pDC) {
  // While active, the whole client area is filled, so the space beyond the text matches the brush.
  if (!IsActive() || !pDC) return CEdit::OnEraseBkgnd(pDC);
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, m_clrFocusBk);
  return TRUE;
}

// Both redraw the field in its new colours and let the parent have the notification.
BOOL CFocusEditCtrl::OnKillFocus() {
  Invalidate(TRUE);
  return FALSE;
}

BOOL CFocusEditCtrl::OnSetFocus() {
  Invalidate(TRUE);
  return FALSE;
}

LRESULT CFocusEditCtrl::OnCut(WPARAM, LPARAM) { return Default(); }
LRESULT CFocusEditCtrl::OnCopy(WPARAM, LPARAM) { return Default(); }
LRESULT CFocusEditCtrl::OnClear(WPARAM, LPARAM) { return Default(); }
LRESULT CFocusEditCtrl::OnUndo(WPARAM, LPARAM) { return Default(); }

LRESULT CFocusEditCtrl::OnPaste(WPARAM, LPARAM) {
  LOG_I("Paste\n");
  if (!OpenClipboard(m_hWnd)) {
    MessageBeep(MB_ICONEXCLAMATION);
    return 0;
  }
  CString text;
  bool have_text = ClipboardText(&text);
  // Closed before inserting, so the clipboard is not held open during ReplaceSel.
  CloseClipboard();
  if (have_text) InsertFiltered(text);
  return 0;
}

void CFocusEditCtrl::InsertFiltered(CString text) {
  FilterText(text);
  if (GetStyle() & ES_READONLY) return;
  // TRUE makes the replacement undoable.
  ReplaceSel(text, TRUE);
}

void CFocusEditCtrl::FilterText(CString& text) const {
  LOG_I("Validating %s\n", static_cast<LPCTSTR>(text));
  // The exclude mask is used only when no include mask applies.
  bool include = m_bIncludeMask && !m_strIncludeMask.IsEmpty();
  bool exclude = !include && m_bExcludeMask && !m_strExcludeMask.IsEmpty();
  if (!include && !exclude) return;
  std::string kept;
  for (int i = 0; i < text.GetLength(); ++i) {
    char ch = text[i];
    bool listed = include ? m_strIncludeMask.Find(ch) >= 0 : m_strExcludeMask.Find(ch) >= 0;
    // A character is kept when its presence in the mask matches the mode. Example: with include
    // mask "0123456789", "12a3" becomes "123".
    if (listed == include) kept += ch;
  }
  text = kept.c_str();
}

BOOL CFocusEditCtrl::PreTranslateMessage(MSG* pMsg) {
  // Returning TRUE below swallows the character, so the edit never receives it.
  if (!pMsg || pMsg->message != WM_CHAR) return CEdit::PreTranslateMessage(pMsg);
  // Only the low byte is compared, as a narrow character against the masks.
  auto ch = static_cast<unsigned char>(LOBYTE(pMsg->wParam));
  RecreateFocusBrush();
  Invalidate(TRUE);

  // The whole text counts, whatever is selected: a full field takes no further character.
  if (m_iMaxLength != -1 && ch != kBackspace && GetWindowTextLength() + 1 > m_iMaxLength) return TRUE;

  if ((ch == '-' && KeyHeld(VK_SHIFT)) || (ch == 'v' && KeyHeld(VK_CONTROL))) {
    LOG_I("Ups I\n");
    // Sent synchronously, so the paste runs through OnPaste and its filter before this returns.
    SendMessage(WM_PASTE);
    return TRUE;
  }
  if (m_bIncludeMask && !m_strIncludeMask.IsEmpty()) {
    // In include mode, backspace always passes and NUL is always refused. Example: with a maximum
    // of 5 and 5 characters present, 5+1 > 5 refuses the character, while at 4 characters it is
    // accepted.
    if (ch != kBackspace && (ch == 0 || m_strIncludeMask.Find(static_cast<char>(ch)) < 0)) {
      LOG_I("Ups II\n");
      return TRUE;
    }
  } else if (m_bExcludeMask && !m_strExcludeMask.IsEmpty()) {
    // In exclude mode, a NUL is never refused.
    if (ch != 0 && m_strExcludeMask.Find(static_cast<char>(ch)) >= 0) {
      LOG_I("Ups III\n");
      return TRUE;
    }
  }
  return CEdit::PreTranslateMessage(pMsg);
}
