// Hiding and showing columns, the records, the reorder message and the layout hooks of the
// extended header, on a real headless header control.
#include <memory>
#include <vector>

#include "mfcctrls/xlistctrl/xlistmsgs.h"
#include "platform/comctl/image_list.h"
#include "xheader_fixture.h"

namespace xheader_test {
namespace {

using Ints = std::vector<int>;

// MakeHeader gives columns 100 wide. Hiding column 1 sets its width to 0 and moves it last.
// Showing it again restores both the 70 it had and its place.
TEST_F(XHeaderTest, HidingTheMiddleColumnMovesItLastAndShowingRestoresIt) {
  MakeHeader(3);
  m_header.SetItemWidth(1, 70);
  m_header.SetVisible(1, FALSE);
  EXPECT_EQ(Order(), (Ints{0, 2, 1}));
  EXPECT_EQ(Widths(), (Ints{100, 0, 100}));
  EXPECT_FALSE(m_header.GetVisible(1));
  EXPECT_EQ(m_header.GetVisibleCount(), 2);

  m_header.SetVisible(1, TRUE);
  EXPECT_EQ(Order(), (Ints{0, 1, 2}));
  EXPECT_EQ(Widths(), (Ints{100, 70, 100}));
  EXPECT_EQ(m_header.GetVisibleCount(), 3);
}

// Columns hidden later go after those hidden earlier: hiding 2 after 1 gives {0, 3, 1, 2}.
TEST_F(XHeaderTest, HiddenColumnsStayBehindVisibleOnes) {
  MakeHeader(4);
  m_header.SetVisible(1, FALSE);
  EXPECT_EQ(Order(), (Ints{0, 2, 3, 1}));
  m_header.SetVisible(2, FALSE);
  EXPECT_EQ(Order(), (Ints{0, 3, 1, 2}));
  Ints visible(4);
  // The array holds 1 for a visible column and 0 for a hidden one, indexed by column.
  m_header.GetVisibleArray(visible.data(), 4);
  EXPECT_EQ(visible, (Ints{1, 0, 0, 1}));

  // A column dragged behind the hidden ones comes back in front of them on the reorder
  // message.
  Ints dragged{0, 1, 3, 2};
  ASSERT_TRUE(m_header.SetOrderArray(4, dragged.data()));
  // The reorder message returns 1 and puts visible columns 0 and 3 ahead of the hidden ones.
  EXPECT_EQ(m_header.SendMessage(RWM_HEADER_REORDER), 1);
  EXPECT_EQ(Order(), (Ints{0, 3, 2, 1}));
  // Shown again while it stands behind a hidden column: it still lands among the visible.
  ASSERT_TRUE(m_header.SetOrderArray(4, dragged.data()));
  m_header.SetVisible(1, TRUE);
  Ints order = Order();
  EXPECT_EQ(m_header.GetVisibleCount(), 3);
  // Only column 2 is still hidden, and it ends up last.
  EXPECT_EQ(order.back(), 2);
}

TEST_F(XHeaderTest, SetVisibleArrayAndFindVisibleItem) {
  MakeHeader(4);
  const Ints flags{1, 0, 1, 0};
  EXPECT_TRUE(m_header.SetVisibleArray(4, flags.data()));
  // Flags {1, 0, 1, 0} hide columns 1 and 3, leaving the order {0, 2, 1, 3}.
  EXPECT_EQ(Order(), (Ints{0, 2, 1, 3}));
  EXPECT_EQ(m_header.FindVisibleItem(2), 2);
  EXPECT_EQ(m_header.FindVisibleItem(3), 2);
  EXPECT_EQ(m_header.FindVisibleItem(1), 2);
  // IndexToOrder gives a column's position in the order; column 1 sits at position 2. An index
  // past the columns gives -1.
  EXPECT_EQ(m_header.IndexToOrder(1), 2);
  EXPECT_EQ(m_header.IndexToOrder(9), -1);
}

TEST_F(XHeaderTest, ColumnsWithoutRecordsAreTreatedAsAbsent) {
  // The false argument builds the columns without records. Getters then return null or FALSE, and
  // setters leave the order and widths alone.
  MakeHeader(3, false);
  EXPECT_EQ(m_header.GetItemInfo(0), nullptr);
  EXPECT_FALSE(m_header.GetVisible(0));
  EXPECT_FALSE(m_header.GetMayHide(0));
  EXPECT_FALSE(m_header.RestoreItemWidth(0));
  m_header.SetVisible(0, FALSE);
  m_header.SetMayDrag(0, FALSE);
  EXPECT_EQ(Order(), (Ints{0, 1, 2}));
  EXPECT_EQ(Widths(), (Ints{100, 100, 100}));
  EXPECT_EQ(m_header.GetItemInfo(7), nullptr);
}

TEST_F(XHeaderTest, OrderArraysMustBePermutationsOfTheColumns) {
  MakeHeader(3);
  const Ints duplicate{0, 2, 2};
  const Ints shorter{0, 1};
  const Ints good{2, 0, 1};
  // A duplicate, a count different from the column count, or a null array is refused, and the
  // order stays unchanged.
  EXPECT_FALSE(m_header.MoveHiddenToEnd(3, duplicate.data()));
  EXPECT_FALSE(m_header.MoveHiddenToEnd(2, shorter.data()));
  EXPECT_FALSE(m_header.MoveHiddenToEnd(3, nullptr));
  EXPECT_EQ(Order(), (Ints{0, 1, 2}));
  EXPECT_TRUE(m_header.MoveHiddenToEnd(3, good.data()));
  EXPECT_EQ(Order(), (Ints{2, 0, 1}));
}

TEST_F(XHeaderTest, WidthsAndFlags) {
  MakeHeader(3);
  const Ints widths{30, -5, 80};
  // A negative width is stored as 0.
  EXPECT_TRUE(m_header.SetItemWidths(3, widths.data()));
  EXPECT_EQ(Widths(), (Ints{30, 0, 80}));
  // A count larger than the number of columns is refused for both setting and getting widths.
  EXPECT_FALSE(m_header.SetItemWidths(4, Ints{1, 2, 3, 4}.data()));
  Ints four(4);
  EXPECT_FALSE(m_header.GetItemWidths(four.data(), 4));
  EXPECT_EQ(m_header.GetItemWidth(5), 0);

  EXPECT_TRUE(m_header.GetMayDrag(1));
  m_header.SetMayDrag(1, FALSE);
  m_header.SetMayHide(2, FALSE);
  EXPECT_FALSE(m_header.GetMayDrag(1));
  EXPECT_FALSE(m_header.GetMayHide(2));

  // Index 1 sets the spacing. Indexes 2 and 4 are accepted, index 5 is refused, and the spacing
  // keeps 9.
  EXPECT_TRUE(m_header.SetStyleValue(1, 9));
  EXPECT_EQ(m_header.GetSpacing(), 9);
  EXPECT_TRUE(m_header.SetStyleValue(2, 0x00050007));
  EXPECT_TRUE(m_header.SetStyleValue(4, 3));
  EXPECT_FALSE(m_header.SetStyleValue(5, 1));
  EXPECT_EQ(m_header.GetSpacing(), 9);
}

TEST_F(XHeaderTest, HitTestItemAndRecordsFreedOnDestroy) {
  MakeHeader(3);
  // The columns span [0, 100), [100, 200) and [200, 300), so x 150 is column 1 and x 450 is no
  // column.
  EXPECT_EQ(m_header.HitTestItem(CPoint(150, 5)), 1);
  EXPECT_EQ(m_header.HitTestItem(CPoint(450, 5)), -1);
  m_header.DestroyWindow();  // frees the records (checked by the sanitizer run)
}

TEST_F(XHeaderTest, LayoutIsWidenedOnRequest) {
  MakeHeader(2);
  auto layoutWidth = [this] {
    RECT area{0, 0, 300, 200};
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    m_header.SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    return pos.cx;
  };
  const int plain = layoutWidth();
  EXPECT_TRUE(m_header.SetStyleValue(3, TRUE));
  // With style value 3 on, the layout width grows by one system border on each side.
  EXPECT_EQ(layoutWidth(), plain + 2 * GetSystemMetrics(SM_CXBORDER));
}

TEST_F(XHeaderTest, ImageListSizeIsTakenFromItsFirstImage) {
  MakeHeader(1);
  HIMAGELIST list = ImageList_Create(12, 10, ILC_COLOR32, 1, 1);
  HDC screen = GetDC(nullptr);
  // A 24-pixel-wide bitmap added to a 12-pixel list becomes two images, and the first gets index
  // 0.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 24, 10);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(ImageList_Add(list, bitmap, nullptr), 0);
  m_header.SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(m_header.m_sizeImage.cx, 12);
  EXPECT_EQ(m_header.m_sizeImage.cy, 10);
  EXPECT_EQ(m_header.SendMessage(HDM_GETIMAGELIST), reinterpret_cast<LRESULT>(list));
  // The image list is detached before it is destroyed below.
  m_header.SendMessage(HDM_SETIMAGELIST, 0, 0);
  DeleteObject(bitmap);
  ImageList_Destroy(list);
}

}  // namespace
}  // namespace xheader_test

namespace xheader_test {
namespace {

TEST(XHeaderRuntime, CreatableByClassName) {
  const CRuntimeClass* kind = RUNTIME_CLASS(CXHeaderCtrl);
  EXPECT_STREQ(kind->m_lpszClassName, "CXHeaderCtrl");
  // Dynamic creation by runtime class builds an object that is a CHeaderCtrl.
  std::unique_ptr<CObject> made(kind->CreateObject());
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CHeaderCtrl)));
}

}  // namespace
}  // namespace xheader_test
