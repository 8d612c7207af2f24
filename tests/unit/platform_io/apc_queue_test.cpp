// The completion queue of one thread: routines run in the order they were queued, those
// queued by a running routine included, and each one's listener hears of it right after.
#include "platform/kernel/apc_queue.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using platform::kernel::ApcQueue;
using platform::kernel::QueuedRoutine;
using platform::kernel::RoutineListener;

constexpr int kFirst = 100;  // queued up front; each queues one more while it runs

struct QueueRun {
  ApcQueue queue;
  std::array<OVERLAPPED, 2 * kFirst> blocks{};
  std::vector<int> order;
};
QueueRun* g_run = nullptr;

int IndexOf(OVERLAPPED* block) { return static_cast<int>(block - g_run->blocks.data()); }

void Record(DWORD, DWORD, OVERLAPPED* block) {
  int index = IndexOf(block);
  g_run->order.push_back(index);
  // A backlog that never drains while the routines run: the queue must keep its order
  // while it drops the routines already taken.
  if (index < kFirst) g_run->queue.Post({Record, 0, 0, &g_run->blocks[static_cast<std::size_t>(index + kFirst)]});
}

TEST(ApcQueueTest, RoutinesQueuedWhileOthersRunKeepTheirOrder) {
  auto run = std::make_unique<QueueRun>();
  g_run = run.get();
  for (std::size_t i = 0; i < kFirst; ++i) run->queue.Post({Record, 0, 0, &run->blocks[i]});
  EXPECT_TRUE(run->queue.RunAll());
  std::vector<int> expected;
  for (int i = 0; i < 2 * kFirst; ++i) expected.push_back(i);
  EXPECT_EQ(run->order, expected);
  EXPECT_FALSE(run->queue.RunAll());  // nothing left to run
  EXPECT_TRUE(run->queue.BeginSleep());
  run->queue.EndSleep();
  g_run = nullptr;
}

struct Listener : RoutineListener {
  std::vector<std::pair<int, int>> heard;  // (kind, routines run by then)
  void OnRoutineDelivered(int kind) override { heard.emplace_back(kind, static_cast<int>(g_run->order.size())); }
};

void Note(DWORD error, DWORD bytes, OVERLAPPED* block) {
  EXPECT_EQ(error, 5u);
  EXPECT_EQ(bytes, 7u);
  g_run->order.push_back(IndexOf(block));
}

TEST(ApcQueueTest, TheListenerHearsOfEachRoutineRightAfterItRanAndNotOnceItIsGone) {
  auto run = std::make_unique<QueueRun>();
  g_run = run.get();
  auto listener = std::make_shared<Listener>();
  run->queue.Post({Note, 5, 7, &run->blocks[0], listener, 1});
  run->queue.Post({Note, 5, 7, &run->blocks[1], listener, 2});
  run->queue.Post({Note, 5, 7, &run->blocks[2], std::weak_ptr<Listener>(), 0});
  auto gone = std::make_shared<Listener>();
  run->queue.Post({Note, 5, 7, &run->blocks[3], gone, 3});
  gone.reset();
  EXPECT_TRUE(run->queue.RunAll());
  EXPECT_EQ(run->order, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(listener->heard, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
  g_run = nullptr;
}

}  // namespace
