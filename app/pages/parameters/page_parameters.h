// Page_Parameters: the parameters page: how the machine deals and the user's tools.
#pragma once

#include "mfcctrls/dialogs/genericchilddialog.h"

class Page_Parameters : public CZvGenericChildDialog {
  DECLARE_DYNAMIC(Page_Parameters)

 public:
  explicit Page_Parameters(CString name);
  ~Page_Parameters() override;

  UINT GetDialogID() const override;
};
