// CZvGenericChildDialog: the base of every page and of the deal viewer: a status dialog
// created as a child of a host dialog, laid hidden over a placeholder control of the host
// at its own size; the host shows and hides it. Pages have no status bar of their own, so
// their status texts go to the main dialog's bar.
#pragma once

#include "mfcctrls/dialogs/status_dialog.h"

// Where hosts put their pages: left and top are the offset from the placeholder's
// top-left corner (right and bottom are not used).
extern const CRect g_ChildMargins;

class CZvGenericChildDialog : public CStatusDialog {
  DECLARE_DYNAMIC(CZvGenericChildDialog)

 public:
  explicit CZvGenericChildDialog(CString name);
  ~CZvGenericChildDialog() override;

  // Creates the page from the template GetDialogID as a hidden child of the parent, at
  // the placeholder's top-left corner moved by the margins (none: no offset), directly
  // after the placeholder in the Z order. A failure is logged and leaves no window.
  void Create(CWnd* pParent, UINT nPlaceholderID, UINT nParam, const CRect* pMargins);
  // Posts the message to the parent with the parameter given to Create as wParam.
  void PostToParent(UINT message, LPARAM lParam);
  // The template of the concrete page.
  virtual UINT GetDialogID() const = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Enter and Esc inside a page neither end nor hide it.
  void OnOK() override {}
  void OnCancel() override {}

  UINT m_nParam = 0;
  CWnd* m_pParent = nullptr;

 private:
  // The placeholder's rectangle in the parent's client coordinates.
  bool PlaceholderRect(UINT nPlaceholderID, CRect* rect) const;
};
