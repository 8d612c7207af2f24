/*
 * Checks the fixed-size Queue. With N slots it holds N - 1 items, and a push onto a full queue
 * drops the oldest and sets an overflow flag that stays set. Reset empties it by its indices, and
 * its name is cut to 15 characters.
 */
#include "containers.h"

#include <gtest/gtest.h>

namespace {

TEST(Queue, HoldsOneLessThanItsSlotsAndDropsTheOldestWhenFull) {
  Queue<int, 4> q("small");
  EXPECT_EQ((Queue<int, 4>::Capacity()), 3u);
  int out = 0;
  EXPECT_FALSE(q.Pop(&out));
  EXPECT_FALSE(q.Peek(&out));
  for (int i = 1; i <= 3; ++i) q.Push(i);
  EXPECT_FALSE(q.Overflowed());
  EXPECT_EQ(q.Count(), 3u);
  q.Push(4);  // full: 1 goes
  EXPECT_TRUE(q.Overflowed());
  ASSERT_TRUE(q.Peek(&out));
  EXPECT_EQ(out, 2);
  for (int expected : {2, 3, 4}) {
    ASSERT_TRUE(q.Pop(&out));
    EXPECT_EQ(out, expected);
  }
  EXPECT_TRUE(q.Empty());
  EXPECT_TRUE(q.Overflowed()) << "never cleared";
}

TEST(Queue, ResetEmptiesByIndicesAndWrapsCleanly) {
  Queue<int, 8> q;
  EXPECT_STREQ(q.Name(), "undef");
  // With a capacity of 7, only 13 to 19 remain after 20 pushes, so the first pop gives 13.
  for (int i = 0; i < 20; ++i) q.Push(i);  // the indices wrap around the slots twice
  int out = 0;
  ASSERT_TRUE(q.Pop(&out));
  EXPECT_EQ(out, 13);
  EXPECT_TRUE(q.Used());
  q.Reset();
  EXPECT_TRUE(q.Empty());
  // Used stays true after pushes and pops and turns false only after Reset.
  EXPECT_FALSE(q.Used());
  q.Push(42);
  ASSERT_TRUE(q.Pop(&out));
  EXPECT_EQ(out, 42);
}

TEST(Queue, NameIsCutToFifteenCharacters) {
  Queue<char, 2> q("LogCharBufferLongName");
  EXPECT_STREQ(q.Name(), "LogCharBufferLo");
}

// Constant-initialised: usable from any global constructor.
constinit Queue<int, 16> g_early;

TEST(Queue, StaticQueueIsConstantInitialised) {
  EXPECT_TRUE(g_early.Empty());
  EXPECT_STREQ(g_early.Name(), "undef");
}

}  // namespace
