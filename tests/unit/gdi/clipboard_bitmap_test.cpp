// Bitmaps given to the clipboard are the clipboard's to free: a screen dump after a
// screen dump must not keep the earlier picture alive, and the one it holds must stay
// readable until it is replaced.
#include <gtest/gtest.h>

#include "platform/clipboard/clipboard.h"
#include "platform/gdi/gdi.h"

namespace gdi_test {
namespace {

bool Alive(HBITMAP bitmap) {
  BITMAP info{};
  return GetObjectA(bitmap, sizeof info, &info) != 0;
}

HBITMAP NewBitmap() { return CreateBitmap(4, 3, 1, 32, nullptr); }

// Puts a bitmap on the clipboard as the program's screen dump does.
void Hand(HBITMAP bitmap, bool empty_first) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  if (empty_first) EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
  ASSERT_TRUE(CloseClipboard());
}

TEST(ClipboardBitmapTest, EachReplacedBitmapIsFreedAndTheHeldOneStays) {
  HBITMAP first = NewBitmap();
  HBITMAP second = NewBitmap();
  HBITMAP third = NewBitmap();
  ASSERT_TRUE(first && second && third);

  Hand(first, true);
  EXPECT_TRUE(Alive(first));
  Hand(second, true);  // emptied: the first goes
  EXPECT_FALSE(Alive(first));
  EXPECT_TRUE(Alive(second));
  Hand(third, false);  // the format replaced: the second goes
  EXPECT_FALSE(Alive(second));
  Hand(third, false);  // the same handle again is kept
  EXPECT_TRUE(Alive(third));

  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), third);
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(Alive(third));
}

TEST(ClipboardBitmapTest, ABitmapRefusedByAClosedClipboardStaysTheCallers) {
  HBITMAP bitmap = NewBitmap();
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), nullptr);
  EXPECT_TRUE(Alive(bitmap));
  EXPECT_TRUE(DeleteObject(bitmap));
}

}  // namespace
}  // namespace gdi_test
