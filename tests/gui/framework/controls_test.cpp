// The pages' controls: the masked edit field (typed characters, paste, drop, focus
// colours), the radio-button list box and the coloured static.
#include <cstring>

#include "framework_fixture.h"
#include "mfcctrls/controls/color_static.h"
#include "mfcctrls/controls/focus_edit_ctrl.h"
#include "mfcctrls/controls/radio_list_box.h"
#include "platform/afx/drop_files.h"
#include "platform/clipboard/clipboard.h"
#include "platform/kernel/global_memory.h"

namespace framework_test {
namespace {

namespace headless = platform::display::headless;
using test_support::LogCapture;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The template's controls are subclassed after the base OnInitDialog has created them. The two
// radio lists are later painted on different backgrounds: m_radio on the button face, m_plain on
// the window colour.
class ControlsDialog : public CDialog {
 public:
  ControlsDialog() : CDialog(kControlsTemplate) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_edit.SubclassDlgItem(kDigitsEdit, this);
    m_radio.SubclassDlgItem(kRadioList, this);
    m_plain.SubclassDlgItem(kPlainRadioList, this);
    m_static.SubclassDlgItem(kColorStatic, this);
    return TRUE;
  }
  CFocusEditCtrl m_edit;
  CRadioListBox m_radio;
  CRadioListBox m_plain;
  CColorStatic m_static;
};

// The clipboard's text as another program may leave it: exactly these bytes, with or
// without a terminating NUL.
void PutClipboardBytes(const std::string& bytes) {
  // Exactly bytes.size() bytes, with no NUL added. Once SetClipboardData takes the block, the
  // clipboard owns it, so it is not freed here.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

// Captured pixels are 0x00RRGGBB, while COLORREF orders the bytes the other way round; for example
// 0xFF0000 becomes RGB(255, 0, 0), which is kRed.
COLORREF ColorOf(std::uint32_t pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

// Text is smoothed: its strokes are dark rather than exactly the text colour.
bool IsDark(std::uint32_t pixel) { return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 128; }

// The dialog is created modeless and pumped, so its initialisation messages have run before each
// test.
class ControlsTest : public FrameworkTest {
 public:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_TRUE(m_dialog.Create(kControlsTemplate));
    Pump();
  }
  CFocusEditCtrl& Edit() { return m_dialog.m_edit; }
  CString Text() {
    CString text;
    Edit().GetWindowText(text);
    return text;
  }
  // A selection start of 0x7FFF lies past any text here, so it puts the caret at the end and typed
  // characters append.
  void StartWith(const char* text) {
    Edit().SetWindowText(text);
    Edit().SetFocus();
    Edit().SetSel(0x7FFF, 0x7FFF);
    Pump();
  }
  // UpdateWindow forces any pending paint before the capture. The sample is taken 3 pixels in from
  // the right edge, at mid height, away from the text, which starts at the left.
  COLORREF EditBackground() {
    Edit().UpdateWindow();
    CRect client;
    Edit().GetClientRect(&client);
    platform::user::Pixels pixels = platform::user::CaptureWindow(Edit().GetSafeHwnd(), true);
    return ColorOf(pixels.At(client.right - 3, client.bottom / 2));
  }

  ControlsDialog m_dialog;
};

TEST_F(ControlsTest, TypedCharactersPassTheMaskAndTheLengthLimit) {
  enum Input { kText, kCtrlV, kShiftMinus };
  struct Case {
    const char* name;
    const char* include;
    const char* exclude;
    int max_length;
    const char* start;
    bool select_all;
    Input input;
    const char* typed;
    const char* want;
    const char* entry;  // an information entry expected, or null
  };
  // Traced examples: with the limit at 3, "12a" keeps "12" because the letter is refused. A full
  // "123" refuses "5" even with everything selected. "axb\bc" drops x, the backspace removes b,
  // and "ac" is left. Shift with '-' pastes "7x", and only "7" passes the digit mask.
  const Case cases[] = {
      {"a letter in a digit field", "0123456789", nullptr, 3, "", false, kText, "12a", "12", "Ups II\n"},
      {"a full field", "0123456789", nullptr, 3, "123", false, kText, "4", "123", nullptr},
      {"a full field with everything selected", "0123456789", nullptr, 3, "123", true, kText, "5", "123", nullptr},
      {"backspace in a full field", "0123456789", nullptr, 3, "123", false, kText, "\b", "12", nullptr},
      {"Ctrl+V is a control character", "0123456789", nullptr, 3, "", false, kCtrlV, "", "", "Ups II\n"},
      {"Shift with '-' pastes", "0123456789", nullptr, 3, "", false, kShiftMinus, "", "7", "Ups I\n"},
      {"an excluded character", nullptr, "xyz", -1, "", false, kText, "axb\bc", "ac", "Ups III\n"},
      {"no mask and no limit", nullptr, nullptr, -1, "", false, kText, "a-Z 9", "a-Z 9", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit().SetIncludeMask(nullptr);
    Edit().SetExcludeMask(nullptr);
    Edit().SetIncludeMask(c.include);
    Edit().SetExcludeMask(c.exclude);
    Edit().SetMaxLength(c.max_length);
    // Each case starts from the same clipboard: "7x" and its terminating NUL, three bytes.
    PutClipboardBytes(std::string("7x", 3));
    StartWith(c.start);
    if (c.select_all) Edit().SetSel(0, -1);
    // Opened after the setup, so only the entries caused by this case's input are captured.
    LogCapture log;
    switch (c.input) {
      case kText: headless::Type(c.typed); break;
      case kCtrlV: PressWith('V', {VK_CONTROL}); break;
      case kShiftMinus:
        headless::KeyDown(VK_SHIFT);
        headless::Key(VK_OEM_MINUS, '-');
        Pump();
        headless::KeyUp(VK_SHIFT);
        break;
    }
    Pump();
    EXPECT_EQ(Text(), CString(c.want));
    // Either the one expected information entry is logged, or no information entry at all.
    EXPECT_TRUE(c.entry ? log.Has('I', c.entry) : !log.HasType('I')) << log.Dump();
  }
}

TEST_F(ControlsTest, PastedTextIsFilteredButNotLimited) {
  struct Case {
    const char* name;
    const char* include;
    std::string clipboard;
    const char* want;
  };
  // Each clipboard string's size counts its NUL, except in the last case, so "12345" with the
  // limit at 3 shows that paste ignores the limit. The logged text is the clipboard up to its
  // first NUL.
  const Case cases[] = {
      {"letters removed", "0123456789", std::string("1a2b3", 6), "123"},
      {"line end removed", "0123456789", std::string("12\r\n", 5), "12"},
      {"no length limit", "0123456789", std::string("12345", 6), "12345"},
      {"no mask", nullptr, std::string("a-b", 4), "a-b"},
      {"a text without its terminating NUL", "0123456789", "789", "789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit().SetIncludeMask(c.include);
    Edit().SetMaxLength(3);
    StartWith("");
    PutClipboardBytes(c.clipboard);
    LogCapture log;
    Edit().SendMessage(WM_PASTE);
    EXPECT_EQ(Text(), CString(c.want));
    EXPECT_TRUE(log.Has('I', "Paste\n"));
    EXPECT_TRUE(log.Has('I', "Validating " + std::string(c.clipboard.c_str()) + "\n")) << log.Dump();
    Edit().SendMessage(WM_UNDO);
    EXPECT_EQ(Text(), CString("")) << "the paste can be undone";
  }
}

TEST_F(ControlsTest, PasteIntoAReadOnlyFieldOrWithoutTheClipboardChangesNothing) {
  Edit().SetIncludeMask("0123456789");
  StartWith("5");
  PutClipboardBytes(std::string("12", 3));
  Edit().SetReadOnly(TRUE);
  Edit().SendMessage(WM_PASTE);
  EXPECT_EQ(Text(), CString("5"));
  Edit().SetReadOnly(FALSE);

  int beeps = headless::BeepCount();
  {
    // While held is in scope the clipboard cannot be opened, so the paste fails with exactly one
    // beep and the text stays "5".
    ClipboardHeldElsewhere held;
    Edit().SendMessage(WM_PASTE);
  }
  EXPECT_EQ(Text(), CString("5"));
  EXPECT_EQ(headless::BeepCount(), beeps + 1);
}

TEST_F(ControlsTest, DroppedFilePathIsFilteredIntoTheField) {
  Edit().SetIncludeMask("0123456789");
  EXPECT_FALSE(Edit().GetExStyle() & WS_EX_ACCEPTFILES) << "a template's field takes no drops by itself";
  Edit().EnableFileDrop(true);
  EXPECT_TRUE(Edit().GetExStyle() & WS_EX_ACCEPTFILES);
  StartWith("");
  // Only the first path is used: the digits of "/deals/1a/2b3.bri" give "123", and the second
  // file's 45 never arrives.
  HDROP drop = platform::afx::MakeDrop({"/deals/1a/2b3.bri", "/other/45.bri"});
  Edit().SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop));
  EXPECT_EQ(Text(), CString("123"));
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 0u) << "the drop is finished";

  CFocusEditCtrl created;
  // Unlike the field subclassed from the template, a field created by the control itself accepts
  // drops without EnableFileDrop.
  ASSERT_TRUE(created.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 60, 25), &m_dialog, 1299));
  EXPECT_TRUE(created.GetExStyle() & WS_EX_ACCEPTFILES) << "a field it creates itself takes drops";
}

TEST_F(ControlsTest, FocusColourShowsOnlyWhileFocusedEnabledAndWritable) {
  CWnd* list = m_dialog.GetDlgItem(kRadioList);
  Edit().SetFocusBkColor(kRed);
  EXPECT_EQ(::GetFocus(), Edit().GetSafeHwnd()) << "setting the colour moves the focus";
  EXPECT_EQ(EditBackground(), kRed);

  // The order checks each condition separately: focus leaves and the window colour returns; a
  // focused read-only field and a disabled one both lose the red, while a writable focused field
  // gets it back.
  list->SetFocus();
  Pump();
  EXPECT_EQ(EditBackground(), static_cast<COLORREF>(GetSysColor(COLOR_WINDOW)));

  Edit().SetReadOnly(TRUE);
  Edit().SetFocus();
  Pump();
  EXPECT_NE(EditBackground(), kRed) << "read-only";
  Edit().SetReadOnly(FALSE);
  Edit().SetFocus();
  Pump();
  EXPECT_EQ(EditBackground(), kRed);
  Edit().EnableWindow(FALSE);
  Pump();
  EXPECT_NE(EditBackground(), kRed) << "disabled";
}

TEST_F(ControlsTest, RadioListKeepsInsertionOrderAndChecksTheSelectedItem) {
  static const char* const kOrders[] = {"SWEN", "NEWS", "NESW"};
  for (CRadioListBox* list : {&m_dialog.m_radio, &m_dialog.m_plain}) {
    // Each string is inserted at index 0, so the last one inserted comes first: NESW, NEWS, SWEN.
    // Item data points at the inserted string.
    for (const char* order : kOrders) list->InsertString(0, order);
  }
  CRadioListBox& list = m_dialog.m_radio;
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_STREQ(static_cast<const char*>(list.GetItemDataPtr(0)), "NESW");
  EXPECT_STREQ(static_cast<const char*>(list.GetItemDataPtr(1)), "NEWS");
  EXPECT_STREQ(static_cast<const char*>(list.GetItemDataPtr(2)), "SWEN");
  list.SetCurSel(1);
  m_dialog.m_plain.SetCurSel(1);
  m_dialog.RedrawWindow();

  const int h = list.GetItemHeight(0);
  ASSERT_GT(h, 8);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  for (CRadioListBox* shown : {&m_dialog.m_radio, &m_dialog.m_plain}) {
    SCOPED_TRACE(shown == &list ? "transparent" : "plain");
    const COLORREF background = shown == &list ? face : window;
    platform::user::Pixels pixels = platform::user::CaptureWindow(shown->GetSafeHwnd(), true);
    for (int item = 0; item < 3; ++item) {
      SCOPED_TRACE(item);
      const int top = item * h;
      // The dot's centre lies the same distance in from the item's left and top edges; for
      // example, h = 16 gives 2 + 11/2 = 7. Only the selected item 1 has an inked dot.
      const int centre = 2 + (h - 5) / 2;
      EXPECT_EQ(ColorOf(pixels.At(centre, top + centre)), item == 1 ? ink : window) << "the radio button's dot";
      // 3 pixels in from the right edge, at mid item, only the background shows: the button face
      // for the transparent list, the window colour for the plain one.
      EXPECT_EQ(ColorOf(pixels.At(pixels.width - 3, top + h / 2)), background);
      bool ink_before_text = false;
      bool ink_in_text = false;
      // Nothing dark may appear in the two columns just before x = h, and something dark must
      // appear in the 12 columns from h on.
      for (int y = top; y < top + h; ++y) {
        for (int x = h - 2; x < h; ++x) ink_before_text |= IsDark(pixels.At(x, y));
        for (int x = h; x < h + 12; ++x) ink_in_text |= IsDark(pixels.At(x, y));
      }
      EXPECT_FALSE(ink_before_text);
      EXPECT_TRUE(ink_in_text) << "the text starts h pixels in";
    }
    EXPECT_EQ(ColorOf(pixels.At(pixels.width / 2, pixels.height - 3)), background) << "below the items";
  }
}

TEST_F(ControlsTest, ColouredStaticRepaintsAtOnce) {
  CColorStatic& label = m_dialog.m_static;
  // Counts the captured pixels that match a colour exactly.
  auto count = [&](COLORREF color) {
    platform::user::Pixels pixels = platform::user::CaptureWindow(label.GetSafeHwnd(), true);
    int n = 0;
    for (std::uint32_t p : pixels.data) n += ColorOf(p) == color;
    return n;
  };
  EXPECT_EQ(count(kRed), 0);
  label.SetTextColor(kRed);
  // The capture follows SetTextColor with no pump in between, so the control must repaint
  // synchronously.
  EXPECT_GT(count(kRed), 0) << "no message handled in between";
  label.SetBkColor(kBlue);
  // The bottom-right corner pixel has no text over it, so it shows the new background colour.
  platform::user::Pixels pixels = platform::user::CaptureWindow(label.GetSafeHwnd(), true);
  EXPECT_EQ(ColorOf(pixels.At(pixels.width - 1, pixels.height - 1)), kBlue);
}

}  // namespace
}  // namespace framework_test
