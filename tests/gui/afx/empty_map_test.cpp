// A class whose message map lists nothing builds without warnings and hands every
// message to its base class's map.
#include "afx_fixture.h"

namespace afx_test {
namespace {

class PlainDialog : public CDialog {
 public:
  PlainDialog() : CDialog(kModalTemplate) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    PostMessage(WM_COMMAND, IDOK, 0);
    return TRUE;
  }

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PlainDialog, CDialog)
END_MESSAGE_MAP()

TEST_F(AfxTest, AnEmptyMessageMapLeavesEveryMessageToTheBase) {
  PlainDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);  // the base's OK command ends the dialog
}

}  // namespace
}  // namespace afx_test
