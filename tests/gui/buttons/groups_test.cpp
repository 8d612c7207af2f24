// Check state, radio groups and clicks: what SetCheck and a released click do to a button
// and the other members of its group, and what the parent sees when it is told.
#include "buttons_fixture.h"

namespace buttons_test {
namespace {

// Adds a ready-made group of three and short ways to read check states and to name points on or
// off a button.
class GroupsTest : public ButtonsTest {
 protected:
  // Three check-push buttons in the group "abe".
  void MakeGroup() {
    for (int i = 0; i < 3; ++i) {
      Attach(i).SetType(FooButton::kCheckPush);
      ASSERT_TRUE(Button(i).AddToGroup("abe"));
    }
  }
  // Reads the first n buttons' checks; each of them must have been attached.
  std::vector<bool> Checks(int n = 3) {
    std::vector<bool> checks;
    for (int i = 0; i < n; ++i) checks.push_back(Button(i).GetCheck());
    return checks;
  }
  // Both in a button's client coordinates: (10, 10) lies in the default 48 x 20 button, (200, 10)
  // far to its right.
  static POINT Inside() { return {10, 10}; }
  static POINT Outside() { return {200, 10}; }
};

TEST_F(GroupsTest, CheckingOneMemberUnchecksTheOthersAndUncheckingTouchesNone) {
  MakeGroup();
  Button(0).SetCheck(true);
  Button(1).SetCheck(true);
  // Checking button 1 unchecked button 0.
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false}));
  Button(2).SetCheck(true);
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false, true}));
  Button(2).SetCheck(false);
  // Unchecking the checked member checks none of the others.
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Assertions(), 0);
}

TEST_F(GroupsTest, AClickChecksAGroupedButtonAndNeverUnchecksIt) {
  MakeGroup();
  ClickAt(Button(1), Inside());
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false}));
  ClickAt(Button(1), Inside());  // already checked: stays so
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false}));
  ClickAt(Button(0), Inside());
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false}));
  // The parent hears of each click with the state already changed.
  ASSERT_EQ(Dialog().clicks.size(), 3u);
  // The third click went to item 0, whose id is kFirstButton.
  EXPECT_EQ(Dialog().clicks[2].id, kFirstButton);
  EXPECT_TRUE(Dialog().clicks[2].checked);
}

TEST_F(GroupsTest, AClickReleasedOutsideChangesNothing) {
  MakeGroup();
  ClickAt(Button(1), Inside(), Outside());
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false, false}));
  // A release outside is no click, so the parent hears nothing.
  EXPECT_TRUE(Dialog().clicks.empty());
}

TEST_F(GroupsTest, UngroupedButtonsToggleOrCheckByType) {
  struct Case {
    UINT type;
    std::vector<bool> after_clicks;  // state after each of three clicks
  };
  // kCheckBox and kCheckPush toggle, kRadio stays checked once clicked, kPush never shows a check.
  const Case cases[] = {
      {FooButton::kCheckBox, {true, false, true}},
      {FooButton::kCheckPush, {true, false, true}},
      {FooButton::kRadio, {true, true, true}},
      {FooButton::kPush, {false, false, false}},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Each case uses its own item, 0 to 3, so no check carries over.
    ProbeButton& b = Attach(i++);
    b.SetType(c.type);
    std::vector<bool> seen;
    for (int click = 0; click < 3; ++click) {
      ClickAt(b, Inside());
      seen.push_back(b.GetCheck());
    }
    EXPECT_EQ(seen, c.after_clicks) << "type " << c.type;
  }
}

TEST_F(GroupsTest, AGroupActsAsRadioGroupWhateverTheMembersTypes) {
  Attach(0).SetType(FooButton::kCheckBox);
  Attach(1).SetType(FooButton::kRadio);
  Button(0).AddToGroup("mixed");
  Button(1).AddToGroup("mixed");
  ClickAt(Button(0), Inside());
  ClickAt(Button(0), Inside());  // grouped: no toggling off
  // The check-box member did not toggle off, and the radio member stayed unchecked.
  EXPECT_EQ(Checks(2), (std::vector<bool>{true, false}));
  ClickAt(Button(1), Inside());
  // Clicking the radio member moved the check to it.
  EXPECT_EQ(Checks(2), (std::vector<bool>{false, true}));
}

TEST_F(GroupsTest, MembershipMovesBetweenGroupsAndEmptyNamesAreRefused) {
  MakeGroup();
  // An empty name is refused.
  EXPECT_FALSE(Button(0).AddToGroup(""));
  ASSERT_TRUE(Button(0).AddToGroup("other"));  // leaves "abe"
  Button(0).SetCheck(true);
  Button(1).SetCheck(true);
  // Buttons in different groups no longer affect each other.
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(Button(0).LeaveGroup());
  // Leaving a second time fails, as the button is in no group.
  EXPECT_FALSE(Button(0).LeaveGroup());
  EXPECT_EQ(Assertions(), 0);
}

TEST_F(GroupsTest, AMemberWhoseWindowIsGoneIsSkipped) {
  MakeGroup();
  Button(1).SetCheck(true);
  // The wrapper stays in its slot with its window destroyed, so it is still a member of "abe".
  HWND gone = Button(1).m_hWnd;
  Button(1).DestroyWindow();
  EXPECT_FALSE(IsWindow(gone));
  // Checking button 0 walks the group and meets button 1's missing window without asserting.
  Button(0).SetCheck(true);
  EXPECT_TRUE(Button(0).GetCheck());
  EXPECT_EQ(Assertions(), 0);
}

TEST_F(GroupsTest, SetTypeKeepsTheCheckOnlyBetweenCheckPushTypes) {
  struct Case {
    UINT from;
    UINT to;
    bool stays_checked;
  };
  // The check survives only between kCheckPush and kHotCheckPush.
  const Case cases[] = {
      {FooButton::kCheckBox, FooButton::kCheckPush, false},
      {FooButton::kCheckPush, FooButton::kHotCheckPush, true},
      {FooButton::kHotCheckPush, FooButton::kCheckPush, true},
      {FooButton::kCheckPush, FooButton::kRadio, false},
  };
  ProbeButton& b = Attach(0);
  // One button runs every case; each starts by setting the from type and checking it.
  for (const Case& c : cases) {
    b.SetType(c.from);
    b.SetCheck(true);
    ASSERT_TRUE(b.GetCheck());
    b.SetType(c.to);
    EXPECT_EQ(b.GetCheck(), c.stays_checked) << c.from << " -> " << c.to;
  }
  // Types that cannot be checked ignore SetCheck.
  b.SetType(FooButton::kPush);
  b.SetCheck(true);
  EXPECT_FALSE(b.GetCheck());
}

}  // namespace
}  // namespace buttons_test
