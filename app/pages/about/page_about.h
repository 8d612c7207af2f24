// Page_About: the machine's firmware version and the program's version.
#pragma once

#include "mfcctrls/dialogs/genericchilddialog.h"

class Page_About : public CZvGenericChildDialog {
  DECLARE_DYNAMIC(Page_About)

 public:
  explicit Page_About(CString name);
  ~Page_About() override;

  UINT GetDialogID() const override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // No override: the ON_WM_SHOWWINDOW entry in the message map routes the message here, and the
  // implementation calls the base handler first so that its handling still runs.
  void OnShowWindow(BOOL bShow, UINT nStatus);

  CEdit m_FirmwareVersion;
  CEdit m_ProgramVersion;

  DECLARE_MESSAGE_MAP()
};
