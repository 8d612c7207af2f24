// CStringArray, including indexes outside the array.
#include "platform/afx/collections.h"

#include <gtest/gtest.h>

namespace {

TEST(CStringArrayTest, AddInsertRemove) {
  CStringArray a;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Add("one"), 0);
  EXPECT_EQ(a.Add(CString("three")), 1);
  a.InsertAt(1, "two");
  a.InsertAt(5, "six");  // past the end: the gap is filled with empty strings
  ASSERT_EQ(a.GetSize(), 6);
  EXPECT_EQ(a.GetUpperBound(), 5);
  EXPECT_EQ(a[1], "two");
  EXPECT_EQ(a.GetAt(3), "");
  EXPECT_EQ(a[5], "six");
  // A count running past the end removes only indexes 3 to 5, leaving three strings.
  a.RemoveAt(3, 100);
  EXPECT_EQ(a.GetCount(), 3);
  a.SetAt(0, "first");
  // operator[] returns a reference, so += edits the stored string in place.
  a[2] += "!";
  EXPECT_EQ(a[0], "first");
  EXPECT_EQ(a[2], "three!");
  a.SetSize(1);
  EXPECT_EQ(a.GetSize(), 1);
  a.RemoveAll();
  EXPECT_EQ(a.GetSize(), 0);
}

TEST(CStringArrayTest, IndexesOutsideTheArrayTouchNothing) {
  CStringArray a;
  a.Add("only");
  // Out-of-range reads return an empty string rather than failing.
  EXPECT_EQ(a.GetAt(-1), "");
  EXPECT_EQ(a.GetAt(1), "");
  a.SetAt(7, "dropped");
  a[-3] = "dropped";
  a.RemoveAt(4);
  a.InsertAt(-1, "dropped");
  // A negative size empties the array instead of being ignored like the other out-of-range calls.
  a.SetSize(-5);
  EXPECT_EQ(a.GetSize(), 0);
  a.Add("again");
  EXPECT_EQ(a[0], "again");
}

}  // namespace
