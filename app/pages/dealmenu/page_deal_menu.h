// Page_DealMenu: the deal-menu page: deals the chosen range deal by deal, copy by copy.
#pragma once

#include "mfcctrls/dialogs/genericchilddialog.h"

class Page_DealMenu : public CZvGenericChildDialog {
  DECLARE_DYNAMIC(Page_DealMenu)

 public:
  explicit Page_DealMenu(CString name);
  ~Page_DealMenu() override;

  UINT GetDialogID() const override;
};
