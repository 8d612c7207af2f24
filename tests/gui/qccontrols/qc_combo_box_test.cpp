// The coloured combo box: its field and its dropped list both take the combo's colours.
#include "mfcctrls/qccontrols/qc_combo_box.h"
#include "qc_fixture.h"

namespace qc_test {
namespace {

TEST_F(QCTest, ComboFieldAndDroppedListShowTheCombosBackground) {
  CQCComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(10, 10, 160, 120), &host, kControl));
  combo.AddString("one");
  combo.AddString("two");
  const COLORREF green = RGB(0, 150, 0);
  combo.SetBkColor(green);
  EXPECT_EQ(ShownBackground(combo.m_hWnd), green);

  combo.ShowDropDown(TRUE);
  Pump();
  HWND list = FindTopLevel("ComboLBox");
  ASSERT_NE(list, nullptr);
  host.last_colour_from = nullptr;
  ::InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  // The list asks the combo's parent on the combo's behalf, so the reflection finds it.
  EXPECT_EQ(host.last_colour_from, combo.m_hWnd);
  platform::user::Pixels pixels = platform::user::CaptureWindow(list, true);
  ASSERT_GT(pixels.height, 4);
  EXPECT_EQ(AsColorref(pixels.At(pixels.width / 2, pixels.height - 2)), green);
  combo.ShowDropDown(FALSE);
}

TEST_F(QCTest, ComboHasNoReadOnlyStateToRefuse) {
  CQCComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 160, 120), &host, kControl));
  EXPECT_TRUE(combo.SetReadOnly(TRUE));
  EXPECT_TRUE(combo.SetReadOnly(FALSE));
}

}  // namespace
}  // namespace qc_test
