// Page_CardDistribution: the card-distribution page: loads a deal file and picks the range of deals.
#pragma once

#include "mfcctrls/dialogs/genericchilddialog.h"

class Page_CardDistribution : public CZvGenericChildDialog {
  DECLARE_DYNAMIC(Page_CardDistribution)

 public:
  explicit Page_CardDistribution(CString name);
  ~Page_CardDistribution() override;

  UINT GetDialogID() const override;
};
