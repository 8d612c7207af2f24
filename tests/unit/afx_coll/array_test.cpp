// CArray and CPtrArray: growth, insertion and removal at the edges, elements that come
// from the array itself, and out-of-range indexes answered without touching memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afx_coll.h"

namespace {

std::vector<int> Items(const CArray<int, int>& array) {
  std::vector<int> out;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) out.push_back(array[i]);
  return out;
}

TEST(CArrayTest, InsertAndRemoveAtTheEdges) {
  CArray<int, int> a;
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(a.GetUpperBound(), -1);
  EXPECT_EQ(a.Add(1), 0);
  EXPECT_EQ(a.Add(2), 1);
  a.InsertAt(0, 7);
  a.InsertAt(5, 9, 2);  // past the end: the gap is filled with default elements
  EXPECT_EQ(Items(a), (std::vector<int>{7, 1, 2, 0, 0, 9, 9}));
  a.RemoveAt(4, 100);  // clipped to the end
  EXPECT_EQ(Items(a), (std::vector<int>{7, 1, 2, 0}));
  a.RemoveAt(-1);
  a.RemoveAt(4);
  a.InsertAt(-1, 5);
  a.InsertAt(1, 5, 0);
  EXPECT_EQ(Items(a), (std::vector<int>{7, 1, 2, 0}));
  a.SetAtGrow(5, 6);
  a.SetAtGrow(-2, 6);
  EXPECT_EQ(Items(a), (std::vector<int>{7, 1, 2, 0, 0, 6}));
  a.SetSize(2);
  EXPECT_EQ(Items(a), (std::vector<int>{7, 1}));
  a.SetSize(-3);
  EXPECT_TRUE(a.IsEmpty());
}

TEST(CArrayTest, ElementsTakenFromTheArrayItselfAreCopiedFirst) {
  CArray<std::string> a;
  a.Add("north");
  a.Add("south");
  for (int i = 0; i < 20; ++i) a.Add(a[0]);  // reallocation while the argument lives in the array
  EXPECT_EQ(a[21], "north");
  a.InsertAt(0, a[1], 3);
  EXPECT_EQ(a[0], "south");
  EXPECT_EQ(a[3], "north");
  a.SetAtGrow(30, a[0]);
  EXPECT_EQ(a[30], "south");
  EXPECT_EQ(a.Append(a), 31);
  EXPECT_EQ(a.GetSize(), 62);
  CArray<std::string> copy;
  copy.Copy(a);
  copy.InsertAt(1, &a);
  EXPECT_EQ(copy.GetSize(), 124);
}

TEST(CArrayTest, OutOfRangeReadsGiveADefaultAndWritesAreDropped) {
  CArray<int, int> a;
  a.Add(4);
  a.ElementAt(-1) = 99;  // lands in the discard, not in memory
  a[3] = 98;
  a.SetAt(1, 97);
  EXPECT_EQ(a.GetAt(1), 0);
  const CArray<int, int>& read_only = a;
  EXPECT_EQ(read_only[-5], 0);
  EXPECT_EQ(Items(a), (std::vector<int>{4}));
}

TEST(CArrayTest, APointerArrayHoldsWindowHandles) {
  CPtrArray group;
  int a = 0, b = 0, c = 0;
  for (void* p : {static_cast<void*>(&a), static_cast<void*>(&b), static_cast<void*>(&c)}) group.Add(p);
  group.RemoveAt(1);
  ASSERT_EQ(group.GetSize(), 2);
  EXPECT_EQ(group.GetAt(0), &a);
  EXPECT_EQ(group.GetAt(1), &c);
  EXPECT_EQ(group.GetAt(2), nullptr);
}

}  // namespace
