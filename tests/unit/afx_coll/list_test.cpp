// CList: walks in both directions, insertion next to a position, removal during a walk,
// searching, appending a list (also to itself), and an empty list or null position
// answered safely.
#include <gtest/gtest.h>

#include <vector>

#include "platform/afx/afx_coll.h"

namespace {

using IntList = CList<int, int>;

// Walks from head to tail. GetNext returns the current element and moves pos on, reaching null
// after the tail.
std::vector<int> Forward(const IntList& list) {
  std::vector<int> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos));
  return out;
}

// The same walk from the tail, with GetPrev moving pos toward the head.
std::vector<int> Backward(const IntList& list) {
  std::vector<int> out;
  for (POSITION pos = list.GetTailPosition(); pos;) out.push_back(list.GetPrev(pos));
  return out;
}

TEST(CListTest, WalksInsertionsAndSearches) {
  IntList list;
  POSITION two = list.AddTail(2);
  list.AddHead(1);
  POSITION four = list.AddTail(4);
  // Putting 3 after two lands it between 2 and 4, and the positions taken earlier stay valid
  // across insertions.
  list.InsertAfter(two, 3);
  list.InsertBefore(nullptr, 0);  // a null position is the head
  list.InsertAfter(nullptr, 5);   // ... or the tail
  EXPECT_EQ(Forward(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Backward(list), (std::vector<int>{5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(list.GetCount(), 6);
  EXPECT_EQ(list.Find(4), four);
  EXPECT_EQ(list.Find(2, two), nullptr);  // only after the start
  EXPECT_EQ(list.Find(42), nullptr);
  EXPECT_EQ(list.FindIndex(2), two);
  // The list holds six elements, so index 6 is one past the end.
  EXPECT_EQ(list.FindIndex(6), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);
  list.SetAt(four, 40);
  EXPECT_EQ(list.GetAt(four), 40);
  EXPECT_EQ(list.GetHead(), 0);
  EXPECT_EQ(list.GetTail(), 5);
}

TEST(CListTest, RemovingTheElementJustWalkedKeepsTheWalkGoing) {
  IntList list;
  for (int i = 0; i < 6; ++i) list.AddTail(i);
  // GetNext moves pos on before RemoveAt frees current, so the walk never touches a removed node.
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    POSITION current = pos;
    if (list.GetNext(pos) % 2 == 0) list.RemoveAt(current);
  }
  EXPECT_EQ(Forward(list), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(list.RemoveHead(), 1);
  EXPECT_EQ(list.RemoveTail(), 5);
  EXPECT_EQ(Forward(list), (std::vector<int>{3}));
}

TEST(CListTest, AppendingCopiesTheOtherListEvenWhenItIsThisOne) {
  IntList list, other;
  list.AddTail(1);
  other.AddTail(2);
  other.AddTail(3);
  // Traced: 1, then 1,2,3, then 2,3,1,2,3. Appending the list to itself doubles that to ten.
  list.AddTail(&other);
  list.AddHead(&other);
  list.AddTail(&list);
  // A null list pointer adds nothing.
  list.AddTail(nullptr);
  EXPECT_EQ(Forward(list), (std::vector<int>{2, 3, 1, 2, 3, 2, 3, 1, 2, 3}));
  EXPECT_EQ(Forward(other), (std::vector<int>{2, 3}));
}

TEST(CListTest, AnEmptyListAndANullPositionAreAnsweredSafely) {
  IntList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_EQ(list.RemoveHead(), 0);
  EXPECT_EQ(list.RemoveTail(), 0);
  list.GetHead() = 7;  // the discard, not an element
  EXPECT_EQ(list.GetTail(), 0);
  POSITION none = nullptr;
  // GetNext on a null position yields a default 0 and leaves the position null.
  EXPECT_EQ(list.GetNext(none), 0);
  EXPECT_EQ(none, nullptr);
  // Neither call changes the empty list, as the count of zero shows.
  list.RemoveAt(nullptr);
  list.SetAt(nullptr, 3);
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
