// Page_Start: the page shown when the program starts: the steps of the work and how to reuse the previous run's settings.
#pragma once

#include "mfcctrls/dialogs/genericchilddialog.h"
#include "platform/kits/xhtml_static.h"

class Page_Start : public CZvGenericChildDialog {
  DECLARE_DYNAMIC(Page_Start)

 public:
  explicit Page_Start(CString name);
  ~Page_Start() override;

  UINT GetDialogID() const override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  CXHTMLStatic m_Hint;
};
