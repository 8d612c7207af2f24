/*
 * Tests saving and restoring the list's column layout through the application profile.
 * XListStateTest points the profile directory at a scratch folder before the app and list are set
 * up. Its helpers read and write binary entries of the "Layout" section with xlist's column-int
 * encoding. The tests check that nothing is saved without a section and that destroying the window
 * saves count, order, widths and visibility. They also check that a restore stops at the first bad
 * entry while the steps before it stay applied.
 */
#include <cstdlib>
#include <memory>

#include "mfcctrls/xlistctrl/xlistctrl_layout.h"
#include "support/scratch_dir.h"
#include "xlist_fixture.h"

namespace xlist_test {
namespace {

class XListStateTest : public XListTest {
 protected:
  void SetUp() override {
    ::setenv("TAVELON_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
    app.SetRegistryKey("Test Key");
    XListTest::SetUp();
  }
  void TearDown() override {
    XListTest::TearDown();
    ::unsetenv("TAVELON_REGISTRY_DIR");
  }
  std::vector<int> Stored(const char* entry) {
    LPBYTE data = nullptr;
    UINT bytes = 0;
    std::vector<int> values;
    if (app.GetProfileBinary("Layout", entry, &data, &bytes)) {
      // owned frees data with delete[] when the block ends.
      std::unique_ptr<BYTE[]> owned(data);
      // Entries hold 4 bytes per int, so a 12-byte entry decodes to 3 values; a missing entry
      // leaves values empty.
      xlist::DecodeColumnInts(owned.get(), bytes, static_cast<int>(bytes / 4), values);
    }
    return values;
  }
  void Store(const char* entry, std::vector<int> values) {
    std::vector<BYTE> bytes = xlist::EncodeColumnInts(values);
    ASSERT_TRUE(app.WriteProfileBinary("Layout", entry, bytes.data(), static_cast<UINT>(bytes.size())));
  }
  std::vector<int> Order() {
    std::vector<int> order(3);
    list.GetXHeaderCtrl()->GetOrderArray(order.data(), 3);
    return order;
  }

  test_support::ScratchDir scratch;
  CWinApp app{"XListTest"};
};

TEST_F(XListStateTest, NothingIsWrittenWithoutASection) {
  MakeList({"a"});
  EXPECT_FALSE(list.SaveState());
  EXPECT_FALSE(list.RestoreState());
}

TEST_F(XListStateTest, LayoutIsSavedOnDestroyAndRestored) {
  MakeList({"a"});
  list.SetProfileSection("Layout");
  list.GetXHeaderCtrl()->SetItemWidth(0, 50);
  list.GetXHeaderCtrl()->SetVisible(1, FALSE);
  list.DestroyWindow();
  EXPECT_EQ(app.GetProfileInt("Layout", "Column Count", 0), 3u);
  EXPECT_EQ(Stored("Column Order"), (std::vector<int>{0, 2, 1}));
  // The hidden column 1 is stored with width 0.
  EXPECT_EQ(Stored("Column Width"), (std::vector<int>{50, 0, 80}));
  EXPECT_EQ(Stored("Column Visible"), (std::vector<int>{1, 0, 1}));

  MakeList({"a"});
  list.SetProfileSection("Layout");
  ASSERT_TRUE(list.RestoreState());
  EXPECT_EQ(Order(), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(list.GetXHeaderCtrl()->GetItemWidth(0), 50);
  EXPECT_FALSE(list.GetXHeaderCtrl()->GetVisible(1));
  // Shown again, the restored hidden column gets a width the user can see.
  list.GetXHeaderCtrl()->SetVisible(1, TRUE);
  EXPECT_EQ(list.GetXHeaderCtrl()->GetItemWidth(1), 80);
}

TEST_F(XListStateTest, BadLayoutsAreRefused) {
  MakeList({"a"});
  list.SetProfileSection("Layout");
  ASSERT_TRUE(app.WriteProfileInt("Layout", "Column Count", 4));
  Store("Column Order", {0, 1, 2, 3});
  EXPECT_FALSE(list.RestoreState()) << "another column count";

  ASSERT_TRUE(app.WriteProfileInt("Layout", "Column Count", 3));
  // {0, 2, 2} repeats 2 and lacks 1.
  Store("Column Order", {0, 2, 2});
  EXPECT_FALSE(list.RestoreState()) << "not a permutation";
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));

  Store("Column Order", {2, 1, 0});
  Store("Column Width", {10, 20});
  EXPECT_FALSE(list.RestoreState()) << "widths of another length";
  // The order was applied before the width check failed.
  EXPECT_EQ(Order(), (std::vector<int>{2, 1, 0})) << "the steps before the failing one stay";
  EXPECT_EQ(list.GetXHeaderCtrl()->GetItemWidth(0), 80);

  Store("Column Width", {10, 20, -30});
  EXPECT_FALSE(list.RestoreState()) << "no visibility stored";
  // The -30 stored for column 2 becomes 0, even though the restore then fails on the missing
  // visibility entry.
  EXPECT_EQ(list.GetXHeaderCtrl()->GetItemWidth(2), 0) << "a negative width is taken as 0";
}

}  // namespace
}  // namespace xlist_test
