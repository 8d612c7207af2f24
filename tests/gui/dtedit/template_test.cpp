// A control that a dialog template made as a platform picker and the class took over: it
// is made again with its children, keeping its place, id, focus and order.
#include "dtedit_fixture.h"
#include "platform/user/dialogs/dialog_template.h"

namespace dtedit_test {
namespace {

constexpr WORD kTemplateWithPicker = 711;
constexpr int kPickerId = 1500;

class PickerDialog : public CDialog {};

TEST_F(DtEditTest, APickerFromATemplateIsMadeAgainWithItsChildren) {
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_DATE_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&init));
  platform::user::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
  t.cx = 200;
  t.cy = 100;
  t.font_face = "MS Shell Dlg";
  t.items.push_back({"Button", "Before", 1499, WS_VISIBLE | WS_TABSTOP, 0, 5, 5, 50, 14});
  t.items.push_back({DATETIMEPICK_CLASSA, "", kPickerId, WS_VISIBLE | WS_TABSTOP | DTS_RIGHTALIGN | ES_READONLY, 0, 5, 25, 100, 14});
  t.items.push_back({"Button", "After", 1501, WS_VISIBLE | WS_TABSTOP, 0, 5, 45, 50, 14});
  platform::user::RegisterDialogTemplate(kTemplateWithPicker, t);
  PickerDialog dialog;
  ASSERT_TRUE(dialog.Create(kTemplateWithPicker, nullptr));
  Pump();
  CRect before;
  dialog.GetDlgItem(kPickerId)->GetWindowRect(&before);
  dialog.GetDlgItem(kPickerId)->SetFocus();

  CDateTimeEditCtrl picker;
  ASSERT_TRUE(picker.SubclassDlgItem(kPickerId, &dialog));
  // A message before the re-creation has run is answered by the new window.
  SYSTEMTIME st = Date(2008, 12, 31);
  EXPECT_EQ(picker.SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st)), 1);
  Pump();

  ASSERT_NE(picker.GetDlgItem(1), nullptr);
  ASSERT_NE(picker.GetDlgItem(2), nullptr);
  EXPECT_EQ(dialog.GetDlgItem(kPickerId), &picker);
  CRect after;
  picker.GetWindowRect(&after);
  EXPECT_EQ(after, before);
  char text[32] = {};
  picker.GetWindowText(text, sizeof text);
  EXPECT_STREQ(text, "12/31/2008");
  // The template's read-only bit became the lock; the focus and the tab order are kept.
  EXPECT_TRUE(picker.GetDlgItem(1)->GetStyle() & ES_READONLY);
  EXPECT_TRUE(picker.GetStyle() & ES_READONLY) << "the lock's switch stays in the style";
  EXPECT_EQ(picker.GetFocus() == picker.GetDlgItem(1) || picker.GetFocus() == &picker, true);
  EXPECT_EQ(dialog.GetDlgItem(1499)->GetWindow(GW_HWNDNEXT), &picker);
  EXPECT_EQ(picker.GetWindow(GW_HWNDNEXT), dialog.GetDlgItem(1501));
  picker.DestroyWindow();
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace dtedit_test
