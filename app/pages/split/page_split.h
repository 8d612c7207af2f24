// Page_Split: the split page: splits decks into hands.
#pragma once

#include "mfcctrls/dialogs/genericchilddialog.h"

class Page_Split : public CZvGenericChildDialog {
  DECLARE_DYNAMIC(Page_Split)

 public:
  explicit Page_Split(CString name);
  ~Page_Split() override;

  UINT GetDialogID() const override;
};
