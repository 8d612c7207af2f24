// Header items: every masked field kept and returned, texts cut to the caller's buffer,
// changes asked of and reported to the parent, and the display order kept a permutation.
#include <cstring>

#include "header_fixture.h"

namespace header_test {
namespace {

TEST_F(HeaderTest, ItemsKeepEveryMaskedField) {
  MakeHeader(HDS_BUTTONS);
  HDITEMA item{};
  item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_BITMAP | HDI_IMAGE;
  item.cxy = 80;
  item.pszText = const_cast<LPSTR>("Dealer");
  item.fmt = HDF_STRING | HDF_RIGHT | HDF_IMAGE;
  item.lParam = 0x1234;
  // 0x42 is only stored and read back as a handle value, never used as a bitmap.
  item.hbm = reinterpret_cast<HBITMAP>(0x42);
  item.iImage = 3;
  ASSERT_EQ(SendMessageA(header, HDM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
  // Index 99 is past the end, so the item is appended at index 1. Its width of -5 is stored as 0,
  // as WidthOf(1) shows.
  EXPECT_EQ(Insert(99, -5, "Last"), 1);  // past the end: appended; a negative width is 0
  // A negative index is rejected with -1 and adds nothing, leaving the count at 2.
  EXPECT_EQ(Insert(-1, 10, "Bad"), -1);
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(WidthOf(1), 0);

  char text[4] = "xxx";
  HDITEMA read{};
  read.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_BITMAP | HDI_IMAGE | HDI_ORDER;
  read.pszText = text;
  // A 4-byte buffer holds 3 characters plus the terminator, so "Dealer" comes back as "Dea".
  read.cchTextMax = sizeof text;
  ASSERT_TRUE(SendMessageA(header, HDM_GETITEMA, 0, reinterpret_cast<LPARAM>(&read)));
  EXPECT_EQ(read.cxy, 80);
  EXPECT_STREQ(text, "Dea");  // cut to the buffer, always terminated
  EXPECT_EQ(read.fmt, HDF_STRING | HDF_RIGHT | HDF_IMAGE);
  EXPECT_EQ(read.lParam, 0x1234);
  EXPECT_EQ(read.hbm, reinterpret_cast<HBITMAP>(0x42));
  EXPECT_EQ(read.iImage, 3);
  // The first item was inserted at index 0 without HDI_ORDER, so its display position is 0.
  EXPECT_EQ(read.iOrder, 0);

  // Only what the mask names is written.
  HDITEMA partial{};
  partial.mask = HDI_LPARAM;
  // The -7 sentinel must survive, because the mask names only HDI_LPARAM.
  partial.cxy = -7;
  ASSERT_TRUE(SendMessageA(header, HDM_GETITEMA, 0, reinterpret_cast<LPARAM>(&partial)));
  EXPECT_EQ(partial.cxy, -7);
  // Only indexes 0 and 1 exist. The next line checks that a null item pointer fails too.
  EXPECT_FALSE(SendMessageA(header, HDM_GETITEMA, 2, reinterpret_cast<LPARAM>(&partial)));
  EXPECT_FALSE(SendMessageA(header, HDM_GETITEMA, 0, 0));

  // Deleting item 0 shifts "Last" down to index 0, which the read below confirms. Index 5 does not
  // exist and the delete fails.
  EXPECT_TRUE(SendMessageA(header, HDM_DELETEITEM, 0, 0));
  EXPECT_FALSE(SendMessageA(header, HDM_DELETEITEM, 5, 0));
  char last[8] = {};
  read.mask = HDI_TEXT;
  read.pszText = last;
  read.cchTextMax = sizeof last;
  ASSERT_TRUE(SendMessageA(header, HDM_GETITEMA, 0, reinterpret_cast<LPARAM>(&read)));
  EXPECT_STREQ(last, "Last");
}

TEST_F(HeaderTest, SetItemAsksTheParentThenReports) {
  MakeHeader(HDS_BUTTONS);
  Insert(0, 50, "A");
  HDITEMA change{};
  change.mask = HDI_WIDTH;
  change.cxy = 75;
  ASSERT_TRUE(SendMessageA(header, HDM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change)));
  // HDN_ITEMCHANGINGA is sent before the change, carrying the proposed width of 75 and the item
  // index. HDN_ITEMCHANGEDA follows only after the width is stored.
  EXPECT_EQ(Codes(), (std::vector<UINT>{HDN_ITEMCHANGINGA, HDN_ITEMCHANGEDA}));
  EXPECT_EQ(Notices()[0].record.cxy, 75);
  EXPECT_EQ(Notices()[0].item, 0);
  EXPECT_EQ(WidthOf(0), 75);

  // A nonzero answer to the changing notice refuses the set. The message returns false, the width
  // stays 75 and no second HDN_ITEMCHANGEDA is sent.
  Answers()[HDN_ITEMCHANGINGA] = 1;
  change.cxy = 10;
  EXPECT_FALSE(SendMessageA(header, HDM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change)));
  EXPECT_EQ(WidthOf(0), 75);
  EXPECT_EQ(Of(HDN_ITEMCHANGEDA).size(), 1u);
}

TEST_F(HeaderTest, OrderFollowsInsertionAndTakesOnlyPermutations) {
  MakeHeader(HDS_BUTTONS);
  Insert(0, 10, "A");
  Insert(1, 10, "B");
  // C is inserted at display position 0, giving order {2, 0, 1}. So HDM_ORDERTOINDEX(0) is item 2,
  // and position 3 is out of range and gives -1.
  Insert(2, 10, "C", 0);  // shown first
  EXPECT_EQ(Order(), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(SendMessageA(header, HDM_ORDERTOINDEX, 0, 0), 2);
  EXPECT_EQ(SendMessageA(header, HDM_ORDERTOINDEX, 3, 0), -1);

  struct Bad {
    const char* what;
    int count;
    std::vector<int> order;
  };
  // An array must have exactly as many entries as there are items and use each index once. Every
  // rejected array must leave the order untouched.
  const Bad bad[] = {
      {"repeated", 3, {0, 0, 1}}, {"out of range", 3, {0, 1, 3}}, {"negative", 3, {0, -1, 2}}, {"too few", 2, {0, 1}},
      {"too many", 4, {0, 1, 2, 3}},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    EXPECT_FALSE(SendMessageA(header, HDM_SETORDERARRAY, static_cast<WPARAM>(b.count), reinterpret_cast<LPARAM>(b.order.data())));
    EXPECT_EQ(Order(), (std::vector<int>{2, 0, 1}));
  }
  EXPECT_FALSE(SendMessageA(header, HDM_SETORDERARRAY, 3, 0));
  std::vector<int> small(2);
  // A buffer of 2 is too small for 3 items, so the read fails.
  EXPECT_FALSE(SendMessageA(header, HDM_GETORDERARRAY, 2, reinterpret_cast<LPARAM>(small.data())));

  std::vector<int> good{1, 2, 0};
  ASSERT_TRUE(SendMessageA(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(good.data())));
  EXPECT_EQ(Order(), good);

  // Deleting renumbers the order; inserting shifts it.
  ASSERT_TRUE(SendMessageA(header, HDM_DELETEITEM, 1, 0));
  EXPECT_EQ(Order(), (std::vector<int>{1, 0}));
  Insert(0, 10, "D");
  EXPECT_EQ(Order(), (std::vector<int>{0, 2, 1}));

  // HDI_ORDER through HDM_SETITEMA moves an item.
  HDITEMA move{};
  move.mask = HDI_ORDER;
  move.iOrder = 2;
  // Item 0 is taken out of {0, 2, 1}, leaving {2, 1}, and placed at position 2, giving {2, 1, 0}.
  ASSERT_TRUE(SendMessageA(header, HDM_SETITEMA, 0, reinterpret_cast<LPARAM>(&move)));
  EXPECT_EQ(Order(), (std::vector<int>{2, 1, 0}));
}

TEST_F(HeaderTest, ImageListsAreSetAndReadThroughMessages) {
  MakeHeader(HDS_BUTTONS);
  HIMAGELIST first = ImageList_Create(16, 16, ILC_MASK, 1, 1);
  HIMAGELIST second = ImageList_Create(16, 16, ILC_MASK, 1, 1);
  // The first set returns 0 because there was no list yet. The second returns the list it
  // replaces.
  EXPECT_EQ(SendMessageA(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(first)), 0);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(second))), first);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(header, HDM_GETIMAGELIST, 0, 0)), second);
  // The header does not own its image list.
  DestroyWindow(header);
  EXPECT_TRUE(ImageList_Destroy(first));
  EXPECT_TRUE(ImageList_Destroy(second));
}

TEST_F(HeaderTest, TheClassIsRegisteredWithDoubleClicks) {
  ASSERT_NE(MakeHeader(0), nullptr);
  // The window class must carry CS_DBLCLKS for the header to receive divider double clicks.
  EXPECT_TRUE(GetClassLongPtrA(header, GCL_STYLE) & CS_DBLCLKS);
}

}  // namespace
}  // namespace header_test
