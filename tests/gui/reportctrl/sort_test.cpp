// Sorting by a clicked header: typed comparison, direction, groups and what travels.
#include "report_fixture.h"

namespace report_test {
namespace {

using Texts = std::vector<std::string>;

// A second click on the same header reverses the order. Each click posts WM_REPORT_SORTED with the
// column in wParam and TRUE for ascending in lParam, so three clicks give three records.
TEST_F(ReportTest, HeaderClicksSortAscendingThenDescendingAndTellTheParent) {
  Fill({{"b", "10"}, {"c", "9"}, {"a", "A"}});
  ClickHeader(1);
  EXPECT_EQ(Column(1), (Texts{"9", "A", "10"}));
  ClickHeader(1);
  EXPECT_EQ(Column(1), (Texts{"10", "A", "9"}));
  EXPECT_FALSE(list.SortedAscending());
  ClickHeader(0);
  EXPECT_EQ(Column(0), (Texts{"a", "b", "c"}));
  auto sorted = host.Of(WM_REPORT_SORTED);
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[0].wParam, 1u);
  EXPECT_EQ(sorted[0].lParam, TRUE);
  EXPECT_EQ(sorted[1].lParam, FALSE);
  EXPECT_EQ(sorted[2].wParam, 0u);
  EXPECT_EQ(sorted[2].lParam, TRUE);
  // A text change forgets the sort, so the next click is ascending again.
  list.SetItemText(0, 0, "z");
  EXPECT_EQ(list.SortedColumn(), -1);
}

// The cases cover numbers mixed with text, a percent sign, negatives and decimals, nine-digit
// integers, two date formats and an empty string with mixed case. For example, 01/02/2027 sorts
// after 12/24/2026 and 2026-12-25, so dates compare by value, not as text.
TEST_F(ReportTest, EachKindOfTextSortsByItsValue) {
  struct Case {
    Texts texts;
    Texts ascending;
  } cases[] = {
      {{"10", "A", "9"}, {"9", "A", "10"}},
      {{"12%", "3", "1.5"}, {"1.5", "3", "12%"}},
      {{"5", "-1", "2.5"}, {"-1", "2.5", "5"}},
      {{"987654321", "123456789"}, {"123456789", "987654321"}},
      {{"01/02/2027", "12/24/2026", "2026-12-25"}, {"12/24/2026", "2026-12-25", "01/02/2027"}},
      {{"pear", "", "Apple"}, {"", "Apple", "pear"}},
  };
  for (const Case& c : cases) {
    Fill({});
    for (const std::string& text : c.texts) list.InsertItem(list.GetItemCount(), text.c_str());
    list.SortByColumn(0, TRUE);
    EXPECT_EQ(Column(0), c.ascending);
  }
}

// With "---" set, the rows on each side sort on their own and the separator keeps row 2, even when
// descending. Once cleared, it sorts as ordinary text and lands first.
TEST_F(ReportTest, SeparatorRowsStayAndSplitTheSortIntoGroups) {
  Fill({{"b"}, {"a"}, {"---"}, {"d"}, {"c"}});
  list.SetGroupSeparator("---");
  EXPECT_STREQ(list.GroupSeparator(), "---");
  list.SortByColumn(0, TRUE);
  EXPECT_EQ(Column(0), (Texts{"a", "b", "---", "c", "d"}));
  list.SortByColumn(0, FALSE);
  EXPECT_EQ(Column(0), (Texts{"b", "a", "---", "d", "c"}));
  list.SetGroupSeparator(nullptr);
  EXPECT_EQ(list.GroupSeparator(), nullptr);
  list.SortByColumn(0, TRUE);
  EXPECT_EQ(Column(0), (Texts{"---", "a", "b", "c", "d"}));
}

// Row 0 ("c") carries the data, check, image and colour. After the ascending sort it is row 2,
// while the new row 0 ("a") shows no check and the default window colour.
TEST_F(ReportTest, SortedRowsKeepChecksImagesColoursAndData) {
  Fill({{"c", "x"}, {"a", "y"}, {"b", "z"}});
  list.SetItemData(0, 30);
  list.SetCheck(0, TRUE);
  list.SetCellImage(0, 1, 3);
  list.SetCellBackColor(0, 1, RGB(10, 20, 30));
  list.SortByColumn(0, TRUE);
  ASSERT_EQ(Column(0), (Texts{"a", "b", "c"}));
  EXPECT_EQ(Column(1), (Texts{"y", "z", "x"}));
  EXPECT_EQ(list.GetItemData(2), 30u);
  EXPECT_TRUE(list.GetCheck(2));
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_EQ(list.GetCellImage(2, 1), 3);
  EXPECT_EQ(list.GetCellBackColor(2, 1), RGB(10, 20, 30));
  EXPECT_EQ(list.GetCellBackColor(0, 1), ::GetSysColor(COLOR_WINDOW));
}

// Turning header sort off also drops the remembered sorted column. After that, neither a header
// click nor SortByColumn reorders rows or notifies the host, and SortByColumn(5) leaves
// SortedColumn at -1.
TEST_F(ReportTest, WithoutHeaderButtonsNothingSorts) {
  Fill({{"b"}, {"a"}});
  ASSERT_TRUE(list.HeaderSortAllowed());
  list.SortByColumn(0, TRUE);
  ASSERT_TRUE(list.AllowHeaderSort(FALSE));
  EXPECT_EQ(list.SortedColumn(), -1);
  EXPECT_FALSE(list.HeaderSortAllowed());
  list.SetItemText(0, 0, "z");
  host.messages.clear();
  ClickHeader(0);
  list.SortByColumn(0, TRUE);
  EXPECT_EQ(Column(0), (Texts{"z", "b"}));
  EXPECT_TRUE(host.Of(WM_REPORT_SORTED).empty());
  list.SortByColumn(5, TRUE);
  EXPECT_EQ(list.SortedColumn(), -1);
}

}  // namespace
}  // namespace report_test
