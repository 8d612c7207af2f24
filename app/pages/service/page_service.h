// Page_Service: the service page: the machine's counters and its exercise.
#pragma once

#include "mfcctrls/dialogs/genericchilddialog.h"

class Page_Service : public CZvGenericChildDialog {
  DECLARE_DYNAMIC(Page_Service)

 public:
  explicit Page_Service(CString name);
  ~Page_Service() override;

  UINT GetDialogID() const override;
};
