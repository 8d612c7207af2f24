// The deal viewer: hands drawn as rank letters per suit in the deal's own order, "--"
// whenever there is no deal to show, dimmed colours then, and spin steps, clicked or
// pressed with the arrow keys, passed to the host as messages (none while it holds no deals).
#include "app/resources/resource.h"
#include "app/viewer/suit_lines.h"
#include "viewer_fixture.h"

namespace viewer_test {
namespace {

// Full colours for shown deals; the dimmed ones are used while dashes are shown.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kDimRed = RGB(63, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDimBlack = RGB(32, 32, 32);

TEST(SuitLinesTest, RankLettersFollowTheDealsOrderAndAVoidShowsADash) {
  struct Case {
    const char* name;
    std::vector<BYTE> north;
    const char* lines[4];
  };
  // Codes 1 to 13 are spade A to 2, 14 to 26 hearts, and so on. In the second case, 40 to 47 are
  // clubs A to 7, giving "AKQJT987". The third case keeps the held order, giving "2KA".
  const Case cases[] = {
      {"one suit in order", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {"AKQJT98765432", "-", "-", "-"}},
      {"ace, king, two as held", {1, 2, 13, 14, 27, 40, 41, 42, 43, 44, 45, 46, 47}, {"AK2", "A", "A", "AKQJT987"}},
      {"two, king, ace as held", {13, 2, 1, 52, 26, 39, 14, 15, 16, 17, 18, 19, 20}, {"2KA", "2AKQJT98", "2", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<CString, 4> lines = SuitLines(OrderedDeal(c.north), HandNorth);
    for (int suit = 0; suit < 4; ++suit) EXPECT_STREQ(lines[static_cast<std::size_t>(suit)], c.lines[suit]);
  }
}

TEST_F(ViewerTest, NothingLoadedOrNotVisibleShowsDashesDimmed) {
  auto expect_dashes = [this](const char* when) {
    SCOPED_TRACE(when);
    for (int hand = 0; hand < kHands; ++hand)
      for (int suit = 0; suit < 4; ++suit) EXPECT_STREQ(Line(hand, suit), "--");
    for (int hand = 0; hand < kHands; ++hand) {
      EXPECT_EQ(TextColour(hand, 0), kDimBlack);
      EXPECT_EQ(TextColour(hand, 1), kDimRed);
      EXPECT_EQ(TextColour(hand, 2), kDimRed);
      EXPECT_EQ(TextColour(hand, 3), kDimBlack);
    }
  };
  expect_dashes("before any deals are loaded");
  // Reads the viewer's debug log for the reason nothing is drawn.
  EXPECT_TRUE(m_log.Has('D', "Not showing deals cause size == 0\n"));

  m_viewer->LoadDeals({OrderedDeal()});
  expect_dashes("loaded but not visible");
  EXPECT_TRUE(m_log.Has('D', "Not showing deals cause !m_DealVisible\n"));

  // Visibility takes effect at the next redraw, which SetCurrentDeal(1) causes; 1 selects the
  // first loaded deal.
  m_viewer->SetDealVisible(TRUE);
  expect_dashes("visible only from the next drawing");
  m_viewer->SetCurrentDeal(1);
  EXPECT_STREQ(Line(HandNorth, 0), "AKQJT98765432");
  EXPECT_STREQ(Line(HandNorth, 1), "-");
  for (int hand = 0; hand < kHands; ++hand) {
    EXPECT_EQ(TextColour(hand, 0), kBlack);
    EXPECT_EQ(TextColour(hand, 1), kRed);
    EXPECT_EQ(TextColour(hand, 2), kRed);
    EXPECT_EQ(TextColour(hand, 3), kBlack);
  }
}

TEST_F(ViewerTest, EachHandFillsItsOwnLines) {
  m_viewer->SetDealVisible(TRUE);
  m_viewer->LoadDeals({OrderedDeal({13, 2, 1, 52, 26, 39, 14, 15, 16, 17, 18, 19, 20})});
  // The remaining codes go out in order: East gets 3 to 12 and 21 to 23, South 24, 25 and 27 to
  // 37, and West 38 and 40 to 51.
  const char* expected[kHands][4] = {
      {"2KA", "2AKQJT98", "2", "2"},
      {"QJT9876543", "765", "-", "-"},
      {"-", "43", "AKQJT987654", "-"},
      {"-", "-", "3", "AKQJT9876543"},
  };
  for (int hand = 0; hand < kHands; ++hand)
    for (int suit = 0; suit < 4; ++suit) EXPECT_STREQ(Line(hand, suit), expected[hand][suit]) << hand << "/" << suit;
}

TEST_F(ViewerTest, ACurrentDealOutsideTheListShowsDashes) {
  t_deal second = OrderedDeal({14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26});
  m_viewer->SetDealVisible(TRUE);
  m_viewer->LoadDeals({OrderedDeal(), second});
  EXPECT_EQ(m_viewer->GetCurrentDeal(), 0);
  struct Case {
    int deal;
    const char* north_spades;
  };
  // The cases run in order. Deal 1 is the first deal, 2 the second (whose North holds only
  // hearts), and 0 or anything outside the list shows dashes.
  const Case cases[] = {{2, "-"}, {0, "--"}, {1, "AKQJT98765432"}, {3, "--"}, {-1, "--"}, {INT_MIN, "--"}, {INT_MAX, "--"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deal);
    m_viewer->SetCurrentDeal(c.deal);
    EXPECT_STREQ(Line(HandNorth, 0), c.north_spades);
  }
  m_viewer->SetCurrentDeal(2);
  // GetCurrentDeal reads back one less than the value set, and 0 once the list is emptied.
  EXPECT_EQ(m_viewer->GetCurrentDeal(), 1);
  m_viewer->LoadDeals({});
  EXPECT_EQ(m_viewer->GetCurrentDeal(), 0);
  EXPECT_STREQ(Line(HandNorth, 1), "--");
}

TEST_F(ViewerTest, TextsGoToTheirStatics) {
  m_viewer->SetTexts("Deal # 1", "of 10", "(5-14)", "Title");
  EXPECT_STREQ(Text(*m_viewer, IDC_VIEWER_TEXT_1), "Deal # 1");
  EXPECT_STREQ(Text(*m_viewer, IDC_VIEWER_TEXT_2), "of 10");
  EXPECT_STREQ(Text(*m_viewer, IDC_VIEWER_TEXT_3), "(5-14)");
  EXPECT_STREQ(Text(*m_viewer, IDC_VIEWER_TITLE), "Title");
}

TEST_F(ViewerTest, SpinStepsGoToTheParentOnlyWhileDealsAreHeld) {
  EXPECT_FALSE(Enabled(*m_viewer, IDC_VIEWER_SPIN)) << "disabled until deals are loaded";
  // Enabling the spin by hand still sends nothing while no deals are held.
  m_viewer->EnableSpin(TRUE);
  ClickSpin(true);
  ClickSpin(false);
  EXPECT_TRUE(s_spins.empty()) << "an empty viewer sends nothing";

  m_viewer->LoadDeals({OrderedDeal(), OrderedDeal()});
  EXPECT_TRUE(Enabled(*m_viewer, IDC_VIEWER_SPIN));
  // Every click is passed on, even ones stepping left of the first deal or right of the last. Each
  // message carries the viewer's handle in wParam and 0 in lParam.
  const bool clicks[] = {false, true, true, true};  // left at the start, right past the end
  for (bool right : clicks) ClickSpin(right);
  ASSERT_EQ(s_spins.size(), 4u);
  for (std::size_t i = 0; i < s_spins.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s_spins[i].message, clicks[i] ? WM_DEALVIEWER_SPIN_RIGHT : WM_DEALVIEWER_SPIN_LEFT);
    EXPECT_EQ(s_spins[i].wParam, reinterpret_cast<WPARAM>(m_viewer->GetSafeHwnd()));
    EXPECT_EQ(s_spins[i].lParam, 0);
  }
  EXPECT_EQ(m_viewer->GetCurrentDeal(), 0) << "the host decides which deal to show";

  m_viewer->LoadDeals({});
  EXPECT_FALSE(Enabled(*m_viewer, IDC_VIEWER_SPIN));
}

TEST_F(ViewerTest, AfterAClickTheArrowKeysStepTheSpin) {
  m_viewer->LoadDeals({OrderedDeal(), OrderedDeal(), OrderedDeal()});
  // The click gives the spin focus and sends one right step. After it, right and up each send a
  // right step, and left and down each send a left step, five messages in all.
  ClickSpin(true);
  const UINT keys[] = {VK_RIGHT, VK_LEFT, VK_UP, VK_DOWN};
  for (UINT key : keys) platform::display::headless::Key(key);
  Pump();
  std::vector<UINT> sent;
  for (const SpinMessage& spin : s_spins) sent.push_back(spin.message);
  EXPECT_EQ(sent, (std::vector<UINT>{WM_DEALVIEWER_SPIN_RIGHT, WM_DEALVIEWER_SPIN_RIGHT, WM_DEALVIEWER_SPIN_LEFT,
                                     WM_DEALVIEWER_SPIN_RIGHT, WM_DEALVIEWER_SPIN_LEFT}));
}

TEST(ViewerMessagesTest, RegisteredOncePerNameAndDistinct) {
  // RegisterWindowMessageA returns the same value for the same name, so these must match the
  // viewer's. Registered messages start at 0xC000.
  EXPECT_EQ(WM_DEALVIEWER_SPIN_RIGHT, ::RegisterWindowMessageA("{FA64A90B-F367-410c-85B5-EBDE2BAF525B}"));
  EXPECT_EQ(WM_DEALVIEWER_SPIN_LEFT, ::RegisterWindowMessageA("{BBFFEF8A-1916-4663-ADBE-0CBDCA7EBC6D}"));
  EXPECT_NE(WM_DEALVIEWER_SPIN_RIGHT, WM_DEALVIEWER_SPIN_LEFT);
  EXPECT_GE(WM_DEALVIEWER_SPIN_RIGHT, 0xC000u);
}

}  // namespace
}  // namespace viewer_test
