// Page_About: the machine's firmware version and the program's version.
#pragma once

#include "mfcctrls/dialogs/genericchilddialog.h"

class Page_About : public CZvGenericChildDialog {
  DECLARE_DYNAMIC(Page_About)

 public:
  explicit Page_About(CString name);
  ~Page_About() override;

  UINT GetDialogID() const override;
};
