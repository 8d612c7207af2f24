/*
 * Registers the application resources, looks dialog templates up by numeric id and checks them
 * against expected tables. The checks cover the non-static control ids of each template in item
 * order, the styles separating popup dialogs from hidden child pages, and every control lying
 * within its dialog. They also cover each sampled control's class, style bits, extended style,
 * text and rectangle, the dialog sizes and title, and id uniqueness. Template wraps the lookup,
 * and Control scans a template's items for the first match. kTemplates feeds four tests, so a row
 * added there extends all of them.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/resources/register_resources.h"
#include "app/resources/resource.h"
#include "platform/user/dialogs/dialog_template.h"
#include "platform/user/winuser.h"

namespace {

using platform::user::DialogItem;
using platform::user::DialogTemplate;

// MAKEINTRESOURCEA turns the numeric id into the pointer form FindDialogTemplate takes; the tests
// treat a null result as a missing template.
const DialogTemplate* Template(WORD id) { return platform::user::FindDialogTemplate(MAKEINTRESOURCEA(id)); }

// Returns the first item with that id or nullptr, so a duplicated id would hide the later control;
// the uniqueness test guards against that.
const DialogItem* Control(const DialogTemplate& t, int id) {
  for (const DialogItem& item : t.items)
    if (item.id == id) return &item;
  return nullptr;
}

class ResourceTemplates : public ::testing::Test {
 protected:
  void SetUp() override { app::resources::RegisterResources(); }
};

// The controls with ids of every template, in tab order.
struct TemplateIds {
  WORD id;
  // True for pages, which must be hidden child windows, and false for popup dialogs.
  bool page;
  // Expected ids without IDC_STATIC, in the order the template lists its items.
  std::vector<int> controls;
};

const TemplateIds kTemplates[] = {
    {102, false, {1049, 1015, 1043, 1047, 1044, 1045, 1050}},
    {1070, true, {1069, 1071, 1079, 1073, 1075, 1077, 1081, 1082, 1090, 1046, 1091, 1047, 1010}},
    {1072, true, {1087, 1086, 1103, 1000, 1007, 1088, 1048, 1047}},
    {1074, true, {1110, 1109, 1088, 1002, 1057, 1144, 1145, 1146, 1066, 1065, 1136, 1124, 1125, 1126, 1127, 1140, 1132,
                  1133, 1134, 1135, 1142, 1120, 1121, 1122, 1123, 1143, 1128, 1129, 1130, 1131}},
    {1076, true, {1101, 1116, 1115, 1114, 1113, 1112, 1008}},
    {1078, true, {1108, 1109, 1009, 1014}},
    {1080, true, {1104, 1106}},
    {1082, true, {1107}},
    {1084, true, {1061, 1062, 1063, 1064, 1089, 1090, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098, 1099, 1100,
                  1144, 1105, 1107, 1108, 1060}},
    {1111, false, {1113, 1112}},
};


TEST_F(ResourceTemplates, EveryTemplateIsRegisteredWithItsControlsInTabOrder) {
  for (const TemplateIds& expected : kTemplates) {
    SCOPED_TRACE(expected.id);
    const DialogTemplate* t = Template(expected.id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->font_face, "Verdana");
    // DS_SETFONT marks the template as carrying the font that font_face names.
    EXPECT_NE(t->style & DS_SETFONT, 0u);
    std::vector<int> ids;
    // Labels share IDC_STATIC and are skipped, so only addressable controls are compared.
    for (const DialogItem& item : t->items)
      if (item.id != IDC_STATIC) ids.push_back(item.id);
    EXPECT_EQ(ids, expected.controls);
  }
}

// A visible page would get its show handling (and talk to the machine) while it is still
// being created; the host shows pages itself.
TEST_F(ResourceTemplates, PagesAreHiddenChildrenAndDialogsArePopups) {
  for (const TemplateIds& expected : kTemplates) {
    SCOPED_TRACE(expected.id);
    const DialogTemplate* t = Template(expected.id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->style & WS_VISIBLE, 0u);
    // Exactly one of WS_CHILD and WS_POPUP is set, and the page flag decides which.
    EXPECT_EQ((t->style & WS_CHILD) != 0, expected.page);
    EXPECT_EQ((t->style & WS_POPUP) != 0, !expected.page);
    if (expected.page) {
      // Pages also need DS_CONTROL so they act as child controls inside the host.
      EXPECT_NE(t->style & DS_CONTROL, 0u);
    }
  }
}

TEST_F(ResourceTemplates, ControlsLieInsideTheirDialog) {
  for (const TemplateIds& expected : kTemplates) {
    const DialogTemplate* t = Template(expected.id);
    ASSERT_NE(t, nullptr);
    for (const DialogItem& item : t->items) {
      SCOPED_TRACE(::testing::Message() << expected.id << " control " << item.id << " \"" << item.text << "\"");
      EXPECT_GE(item.x, 0);
      EXPECT_GE(item.y, 0);
      EXPECT_GT(item.cx, 0);
      EXPECT_GT(item.cy, 0);
      // Right and bottom edges may touch the dialog's edge but not pass it; all values are dialog
      // units.
      EXPECT_LE(item.x + item.cx, t->cx);
      EXPECT_LE(item.y + item.cy, t->cy);
    }
  }
}

struct ControlCase {
  WORD dialog;
  int id;
  const char* class_name;
  DWORD type;  // the style's low bits that make the kind (BS_/SS_ type), compared under mask
  // Applied to style before comparing with type; a zero mask with zero type skips the kind check,
  // as for Edit and updown controls.
  DWORD type_mask;
  DWORD required;  // further style bits the control must have
  // Bits that must be absent, such as WS_VISIBLE on hidden group boxes or ES_READONLY on editable
  // fields.
  DWORD forbidden;
  // Compared exactly, not under a mask.
  DWORD ex_style;
  const char* text;
  short x, y, cx, cy;
};

// Lists only some controls per dialog; each id must exist in its template, or the Control lookup
// assertion fails.
const ControlCase kControls[] = {
    {102, 1049, "Button", BS_PUSHBUTTON, BS_TYPEMASK, WS_VISIBLE | WS_TABSTOP, 0, 0, "Parameters", 6, 6, 116, 36},
    {102, 1045, "Button", BS_PUSHBUTTON, BS_TYPEMASK, WS_VISIBLE, 0, 0, "About card dealer", 6, 234, 116, 36},
    {102, 1050, "Button", BS_GROUPBOX, BS_TYPEMASK, WS_DISABLED, WS_VISIBLE, 0, "", 127, 6, 332, 264},
    {1070, 1069, "ListBox", LBS_OWNERDRAWFIXED, LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
     WS_VISIBLE, 0, WS_EX_TRANSPARENT, "", 24, 24, 60, 48},
    {1070, 1077, "Button", BS_AUTOCHECKBOX, BS_TYPEMASK, WS_VISIBLE, 0, 0, "Tray start (not possible with soft boards)",
     91, 54, 156, 10},
    {1070, 1091, "Edit", 0, 0, WS_BORDER | ES_AUTOHSCROLL, ES_READONLY, 0, "", 90, 168, 228, 12},
    {1070, 1010, "Button", BS_PUSHBUTTON, BS_TYPEMASK, WS_VISIBLE, 0, 0, "Use defaults", 18, 222, 300, 16},
    {1072, 1088, "Button", BS_GROUPBOX, BS_TYPEMASK, 0, WS_VISIBLE, 0, "", 18, 60, 210, 180},
    {1072, 1103, "Static", SS_LEFT, SS_TYPEMASK, WS_VISIBLE, 0, 0, "Static", 18, 36, 258, 12},
    {1074, 1057, "Edit", 0, 0, ES_MULTILINE | ES_READONLY, 0, 0, "", 228, 36, 90, 72},
    {1074, 1002, "Edit", 0, 0, WS_TABSTOP, ES_READONLY, 0, "", 228, 24, 42, 12},
    {1074, 1088, "Button", BS_GROUPBOX, BS_TYPEMASK, 0, WS_VISIBLE, 0, "", 6, 24, 216, 156},
    {1074, 1066, "Button", BS_PUSHBUTTON, BS_TYPEMASK, WS_VISIBLE, 0, 0, "Reset", 228, 192, 84, 30},
    {1074, 1065, "Button", BS_PUSHBUTTON, BS_TYPEMASK, WS_VISIBLE, 0, 0, "Start", 228, 228, 84, 30},
    {1074, 1143, "Static", SS_LEFT, SS_TYPEMASK, WS_VISIBLE, 0, 0, "", 168, 196, 42, 8},
    {1074, 1131, "Static", SS_LEFT, SS_TYPEMASK, WS_VISIBLE, 0, 0, "", 168, 243, 52, 8},
    {1074, 1124, "Static", SS_LEFT, SS_TYPEMASK, WS_VISIBLE, 0, 0, "", 8, 207, 52, 8},
    {1074, 1146, "Static", SS_LEFTNOWORDWRAP, SS_TYPEMASK, WS_VISIBLE, 0, 0, "", 228, 168, 96, 24},
    {1074, 1110, "Static", SS_PATHELLIPSIS, SS_ELLIPSISMASK, WS_VISIBLE | SS_NOPREFIX, 0, 0, "", 12, 0, 306, 8},
    {1076, 1101, "ListBox", LBS_OWNERDRAWFIXED, LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
     WS_VISIBLE, 0, WS_EX_TRANSPARENT, "", 30, 24, 108, 30},
    {1076, 1116, "Button", BS_PUSHBUTTON, BS_TYPEMASK, WS_VISIBLE, 0, 0, "", 24, 96, 48, 60},
    {1076, 1008, "Button", BS_PUSHBUTTON, BS_TYPEMASK, WS_VISIBLE, 0, 0, "Continue", 174, 198, 120, 36},
    {1078, 1109, "Static", SS_LEFT, SS_TYPEMASK, WS_VISIBLE, 0, 0, "0", 150, 66, 66, 8},
    {1078, 1014, "Button", BS_PUSHBUTTON, BS_TYPEMASK, WS_VISIBLE, 0, 0, "Exercise pocket arms - please remove cards", 6,
     174, 276, 30},
    {1080, 1104, "Edit", 0, 0, ES_READONLY, 0, 0, "", 132, 192, 144, 12},
    {1080, 1106, "Edit", 0, 0, ES_READONLY, 0, 0, "", 132, 210, 150, 12},
    {1082, 1107, "Static", SS_LEFT, SS_TYPEMASK, WS_VISIBLE, 0, WS_EX_TRANSPARENT, "Static", 17, 54, 132, 72},
    {1084, 1061, "Static", SS_LEFT, SS_TYPEMASK, WS_VISIBLE, 0, 0, "", 82, 2, 54, 8},
    {1084, 1092, "Static", SS_LEFT, SS_TYPEMASK, WS_VISIBLE, 0, 0, "", 138, 88, 54, 8},
    {1084, 1096, "Static", SS_LEFT, SS_TYPEMASK, WS_VISIBLE, 0, 0, "", 82, 142, 54, 8},
    {1084, 1097, "Static", SS_LEFT, SS_TYPEMASK, WS_VISIBLE, 0, 0, "", 0, 52, 54, 8},
    {1084, 1108, "Static", SS_LEFTNOWORDWRAP, SS_TYPEMASK, WS_VISIBLE, 0, 0, "", 64, 88, 54, 8},
    {1084, 1060, "msctls_updown32", 0, 0, UDS_HORZ | WS_VISIBLE, 0, 0, "", 6, 136, 40, 14},
    {1111, 1113, "Static", SS_ICON, SS_TYPEMASK, WS_VISIBLE, 0, 0, "", 7, 7, 21, 20},
};

TEST_F(ResourceTemplates, ControlsHaveTheirKindTextAndRectangle) {
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(::testing::Message() << c.dialog << " control " << c.id);
    const DialogTemplate* t = Template(c.dialog);
    ASSERT_NE(t, nullptr);
    const DialogItem* item = Control(*t, c.id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->class_name, c.class_name);
    // For list boxes the mask covers both owner-draw styles and LBS_HASSTRINGS, so only fixed
    // owner-draw without strings passes.
    EXPECT_EQ(item->style & c.type_mask, c.type);
    // ANDing with required and comparing with it demands every required bit, not just one of them.
    EXPECT_EQ(item->style & c.required, c.required);
    EXPECT_EQ(item->style & c.forbidden, 0u);
    EXPECT_EQ(item->ex_style, c.ex_style);
    EXPECT_EQ(item->text, c.text);
    EXPECT_EQ(item->x, c.x);
    EXPECT_EQ(item->y, c.y);
    EXPECT_EQ(item->cx, c.cx);
    EXPECT_EQ(item->cy, c.cy);
  }
}

TEST_F(ResourceTemplates, DialogSizesAndTitles) {
  struct Size {
    WORD id;
    short cx, cy;
  };
  // Dialogs 1074 and 1111 are not listed, so only the containment test bounds their sizes.
  const Size sizes[] = {{102, 467, 282}, {1070, 324, 247}, {1072, 324, 247}, {1076, 324, 247}, {1078, 324, 247},
                        {1080, 324, 247}, {1082, 177, 134}, {1084, 204, 165}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.id);
    const DialogTemplate* t = Template(s.id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->cx, s.cx);
    EXPECT_EQ(t->cy, s.cy);
  }
  // If 102 were missing, the loop's ASSERT would end the test first, so these dereferences never
  // see null.
  EXPECT_EQ(Template(102)->title, "Card Dealer");
  EXPECT_NE(Template(102)->style & WS_MINIMIZEBOX, 0u);
}

// Labels and group boxes have no id of their own; an id used twice in one dialog would
// make the page bind the wrong control.
TEST_F(ResourceTemplates, ControlIdsAreUniqueWithinADialog) {
  for (const TemplateIds& expected : kTemplates) {
    SCOPED_TRACE(expected.id);
    const DialogTemplate* t = Template(expected.id);
    ASSERT_NE(t, nullptr);
    std::set<int> seen;
    for (const DialogItem& item : t->items)
      if (item.id != IDC_STATIC) {
        // insert reports false in second for an id already present, which flags the duplicate.
        EXPECT_TRUE(seen.insert(item.id).second) << item.id;
      }
  }
}

}  // namespace
