// The combo drop-down: its geometry, keys and clicks turned into registered messages to a
// spy owner, scrolling, focus losses and hover selection.
#include <memory>
#include <string>
#include <vector>

#include "mfcctrls/xlistctrl/xcombolist.h"
#include "mfcctrls/xlistctrl/xlistmsgs.h"
#include "platform/clock/clock.h"
#include "platform/display/headless.h"
#include "xheader_fixture.h"

namespace xheader_test {
namespace {

namespace headless = platform::display::headless;

// Window class for the drop-down popup; it is registered in SetUp with DefWindowProcA as its
// procedure and used by Open when creating the window.
constexpr char kComboClass[] = "XComboTestPopup";
// Row height given to the list box. The geometry and hover expectations below are multiples of it.
constexpr int kRowHeight = 16;

class ComboListTest : public XHeaderTest {
 protected:
  void SetUp() override {
    XHeaderTest::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.lpszClassName = kComboClass;
    // The return value is not checked. A test that needs the window asserts on CreateEx instead.
    RegisterClassA(&wc);
  }
  void TearDown() override {
    // The clock is put back first, so a test that stopped it cannot leak a frozen clock into later
    // tests.
    platform::clock::ResetTestMode();
    // IsWindow guards the case where Open failed at CreateEx. There m_combo exists but its m_hWnd
    // is null, so nothing is destroyed.
    if (m_combo && ::IsWindow(m_combo->m_hWnd)) m_combo->DestroyWindow();
    m_combo.reset();
    XHeaderTest::TearDown();
  }

  // A drop-down 110 pixels high at (200, 300) with the given choices, activated.
  void Open(const std::vector<std::string>& choices, int selection = 0) {
    // The owner is m_parent, whose received list is where the registered combo messages are
    // collected.
    m_combo = std::make_unique<CXComboList>(&m_parent);
    // The requested 100 by 110 rectangle is not kept as is; ShrinksToWholeRowsBesideItsScrollBar
    // checks how the drop-down trims it.
    ASSERT_TRUE(m_combo->CreateEx(0, kComboClass, "", WS_POPUP | WS_VISIBLE | WS_BORDER, CRect(200, 300, 300, 410),
                                  &m_parent, 0));
    // The row height is set before any string is added, so the sizing that follows counts 16-pixel
    // rows.
    m_combo->ListBox().SendMessage(LB_SETITEMHEIGHT, 0, kRowHeight);
    for (const std::string& s : choices) m_combo->AddString(s.c_str());
    m_combo->SetCurSel(selection);
    // Activation comes after the strings and selection are in place. ThirdFocusLossAsksForEscape
    // relies on it moving the focus into the list box. Pump then runs what it posted.
    m_combo->SetActive(11);
    Pump();
  }
  // Builds "aitem", "bitem" and so on, each with a distinct first letter while n stays within the
  // alphabet.
  static std::vector<std::string> Letters(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(std::string(1, static_cast<char>('a' + i)) + "item");
    return out;
  }
  // Reads the drop-down's own scroll bar, which the key and scroll cases check rather than the
  // list box.
  int ScrollPos() { return m_combo->ScrollBar().GetScrollPos(); }
  // Presses a key in the drop-down; returns the messages its owner got for it.
  std::vector<UINT> Press(UINT vk, unsigned ch = 0) {
    // Clearing first makes the returned list hold only what this one key produced.
    m_parent.received.clear();
    headless::Key(vk, ch);
    Pump();
    std::vector<UINT> out;
    for (const Received& r : m_parent.received) out.push_back(r.message);
    return out;
  }

  std::unique_ptr<CXComboList> m_combo;
};

// 110 pixels fit 6 rows of 16 plus the 4-pixel frame, giving 100. Seven rows would need 116. The
// list box takes the client width less an 11-pixel scroll bar at the right.
TEST_F(ComboListTest, ShrinksToWholeRowsBesideItsScrollBar) {
  Open(Letters(10));
  CRect window;
  m_combo->GetWindowRect(&window);
  EXPECT_EQ(window.top, 300);
  EXPECT_EQ(window.Height(), 6 * kRowHeight + 4);
  CRect client;
  m_combo->GetClientRect(&client);
  CRect list;
  m_combo->ListBox().GetWindowRect(&list);
  m_combo->ScreenToClient(&list);
  EXPECT_EQ(list, CRect(1, 1, client.right - 11, 1 + 6 * kRowHeight));
  CRect bar;
  m_combo->ScrollBar().GetWindowRect(&bar);
  m_combo->ScreenToClient(&bar);
  EXPECT_EQ(bar, CRect(client.right - 11, 1, client.right, 1 + 6 * kRowHeight));
  EXPECT_EQ(m_combo->GetScrollBarCtrl(SB_HORZ), &m_combo->ScrollBar());
  EXPECT_EQ(GetFocus(), m_combo->ListBox().m_hWnd);
}

// Twenty rows with a page of 6: Page Down from 0 lands on 5, Down on 6, and End on 15, which is 20
// - 6 + 1. Home gives 0, and Up at 0 stays 0. Each key sends exactly one move message.
TEST_F(ComboListTest, KeysMoveTheScrollBarAndTellTheOwner) {
  Open(Letters(20));
  struct Case {
    UINT vk;
    int position;  // read back: the scroll bar keeps at most count - page + 1
  };
  const Case cases[] = {{VK_NEXT, 5}, {VK_DOWN, 6}, {VK_END, 15}, {VK_HOME, 0}, {VK_UP, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Press(c.vk), std::vector<UINT>{RWM_COMBO_MOVE}) << c.vk;
    EXPECT_EQ(ScrollPos(), c.position) << c.vk;
  }
  EXPECT_EQ(Press(VK_RETURN), std::vector<UINT>{RWM_COMBO_ENTER});
  EXPECT_EQ(Press(VK_ESCAPE), std::vector<UINT>{RWM_COMBO_ESCAPE});
  // Digits and space reach the list box but produce no message for the owner.
  EXPECT_TRUE(Press('5', '5').empty());
  EXPECT_TRUE(Press(VK_SPACE, ' ').empty());
}

// Starting from "apple", the first r finds "Rose" at 1 despite its case. The second r skips
// "banana" and lands on "rye" at 3. Nothing starts with z, so no message is sent.
TEST_F(ComboListTest, LettersFindTheNextChoiceWithoutCase) {
  Open({"apple", "Rose", "banana", "rye", "cherry", "red", "x1", "x2", "x3"});
  EXPECT_EQ(Press('R', 'r'), std::vector<UINT>{RWM_COMBO_MOVE});
  EXPECT_EQ(ScrollPos(), 1);
  EXPECT_EQ(m_combo->GetCurSel(), 1);  // the list box moved its own selection too
  EXPECT_EQ(Press('R', 'r'), std::vector<UINT>{RWM_COMBO_MOVE});
  EXPECT_EQ(ScrollPos(), 3);
  EXPECT_TRUE(Press('Z', 'z').empty());
}

TEST_F(ComboListTest, ButtonReleaseIsAClick) {
  Open(Letters(4));
  CRect list;
  m_combo->ListBox().GetWindowRect(&list);
  m_parent.received.clear();
  // Five pixels into the second row, so the release selects index 1.
  headless::Click(POINT{list.left + 5, list.top + kRowHeight + 5});
  Pump();
  EXPECT_EQ(m_parent.Count(RWM_COMBO_CLICK), 1);
  EXPECT_EQ(m_combo->GetCurSel(), 1);
}

TEST_F(ComboListTest, ScrollMessagesMoveListAndBar) {
  Open(Letters(20));
  // Sends WM_VSCROLL with the scroll bar's handle as lParam, as the bar itself would.
  auto scroll = [this](UINT code, int pos = 0) {
    m_combo->SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(m_combo->ScrollBar().m_hWnd));
  };
  scroll(SB_LINEDOWN);
  EXPECT_EQ(ScrollPos(), 1);
  EXPECT_EQ(m_combo->ListBox().GetTopIndex(), 1);
  scroll(SB_PAGEDOWN);
  // Page down from 1 adds the 6-row page, giving 7, which is within the maximum of 15.
  EXPECT_EQ(ScrollPos(), 7);
  scroll(SB_THUMBTRACK, 3);
  EXPECT_EQ(ScrollPos(), 3);
  scroll(SB_ENDSCROLL);
  EXPECT_EQ(ScrollPos(), 3);
  scroll(SB_LINEUP);
  scroll(SB_TOP);
  EXPECT_EQ(ScrollPos(), 0);
  // Already at the top, so line-up stays at 0.
  scroll(SB_LINEUP);
  EXPECT_EQ(ScrollPos(), 0);
}

TEST_F(ComboListTest, ThirdFocusLossAsksForEscape) {
  Open(Letters(4));
  // Activation handed the focus from the drop-down to its list box: its first loss.
  EXPECT_EQ(m_parent.Count(RWM_COMBO_ESCAPE), 0);
  m_parent.received.clear();
  // Losses 2, 3 and 4 leave 0, 1 and 2 escape messages. From the third loss on, each loss sends
  // one.
  for (int loss = 2; loss <= 4; ++loss) {
    m_combo->SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(m_parent.Count(RWM_COMBO_ESCAPE), loss - 2) << loss;
  }
}

TEST_F(ComboListTest, RestingMouseSelectsTheRowUnderIt) {
  // A zero rate keeps the clock still, so only Advance moves time. TearDown resets this mode.
  platform::clock::SetRate(0.0);
  Open(Letters(10));
  CRect list;
  m_combo->ListBox().GetWindowRect(&list);
  // Two pixels into row 3 (48 + 2 below the list top), so after the 80-unit advance the row under
  // the cursor becomes the selection.
  SetCursorPos(list.left + 10, list.top + 3 * kRowHeight + 2);
  platform::clock::Advance(80);
  Pump();
  EXPECT_EQ(m_combo->GetCurSel(), 3);
  // Outside the rows nothing changes.
  SetCursorPos(list.left + 10, list.bottom + 40);
  platform::clock::Advance(80);
  Pump();
  EXPECT_EQ(m_combo->GetCurSel(), 3);
}

TEST_F(ComboListTest, StringsKeepTheirOrderAndCanBeFound) {
  // The strings stay in insertion order unsorted, so "a" stays at index 1.
  Open({"b", "a", "c"});
  EXPECT_EQ(m_combo->GetCount(), 3);
  CString text;
  m_combo->GetLBText(1, text);
  EXPECT_EQ(std::string(text), "a");
  // A start of -1 searches the whole list. A missing string gives LB_ERR.
  EXPECT_EQ(m_combo->FindStringExact(-1, "c"), 2);
  EXPECT_EQ(m_combo->FindStringExact(-1, "d"), LB_ERR);
}

}  // namespace
}  // namespace xheader_test
