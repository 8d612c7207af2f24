// CDialog: dialogs from the templates the program registers by id
// (platform::user::RegisterDialogTemplate). Create makes a modeless dialog (a child page
// when the template has WS_CHILD); DoModal runs it in a modal loop of its own that sends
// the dialog WM_KICKIDLE while the queue is empty and never spins, and that ends with
// EndDialog, the dialog's destruction or WM_QUIT (which stays posted for the loop outside).
#pragma once

#include "platform/afx/afx_wnd.h"
#include "platform/user/dialogs/dialog_template.h"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Modeless creation; the template's WS_CHILD makes it a child of the parent (or of the
  // main window). FALSE, with a warning in the log, when there is no such template or
  // the window system refuses it.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const platform::user::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd = nullptr);
  // Runs the dialog modally; returns the EndDialog result, IDABORT-like -1 when the
  // dialog could not be made or WM_QUIT ended the loop.
  virtual INT_PTR DoModal();
  // The modal loop of a dialog that already exists (DoModal's); returns m_nModalResult.
  int RunModalLoop(DWORD dwFlags = 0);
  void EndModalLoop(int nResult);
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  void MapDialogRect(LPRECT lpRect) const;

  // The template of this dialog: its id (also readable as m_lpszTemplateName).
  UINT m_nIDHelp = 0;
  LPCTSTR m_lpszTemplateName = nullptr;
  CWnd* m_pParentWnd = nullptr;
  int m_nModalResult = -1;

 protected:
  const platform::user::DialogTemplate* FindTemplate() const;
  BOOL CreateFromTemplate(const platform::user::DialogTemplate& dialog_template, HWND parent);
  bool m_bInModalLoop = false;

  DECLARE_MESSAGE_MAP()
};

// Modal-loop flags.
#define MLF_NOIDLEMSG 0x0001
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004
