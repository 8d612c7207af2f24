#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace {

struct ClockTest : ::testing::Test {
  void TearDown() override { platform::clock::ResetTestMode(); }
};

TEST_F(ClockTest, FrozenClockMovesOnlyByAdvanceAndSleep) {
  platform::clock::SetRate(0.0);
  DWORD start = GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(GetTickCount(), start);
  platform::clock::Advance(5000);
  EXPECT_EQ(GetTickCount() - start, 5000u);
  Sleep(1000);
  EXPECT_EQ(GetTickCount() - start, 6000u);
}

TEST_F(ClockTest, FastClockShortensRealSleeps) {
  platform::clock::SetRate(100.0);
  auto real_start = std::chrono::steady_clock::now();
  ULONGLONG start = GetTickCount64();
  Sleep(1000);
  auto real_ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - real_start).count();
  EXPECT_GE(GetTickCount64() - start, 1000u);
  EXPECT_LT(real_ms, 500);
}

TEST_F(ClockTest, FrozenWaitThatTimesOutAdvancesTheClock) {
  platform::clock::SetRate(0.0);
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_lock<std::mutex> lock(m);
  ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(platform::clock::WaitFor(cv, lock, 1000, [] { return false; }));
  EXPECT_EQ(GetTickCount64() - start, 1000u);
}

// The frozen clock's time-outs pass only once every other thread waits as well: a thread
// still at work (here for a real 50 ms, as a loaded machine might make a short task take)
// ends the wait before its 10 ms are up.
TEST_F(ClockTest, FrozenTimeOutWaitsForOtherThreadsToSettle) {
  platform::clock::SetRate(0.0);
  std::mutex m;
  std::condition_variable_any cv;
  bool done = false;
  std::thread worker([&] {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (std::chrono::steady_clock::now() < until) {
    }
    std::lock_guard<std::mutex> hold(m);
    done = true;
    cv.notify_all();
  });
  ULONGLONG start = GetTickCount64();
  {
    std::unique_lock<std::mutex> lock(m);
    EXPECT_TRUE(platform::clock::WaitFor(cv, lock, 10, [&] { return done; }));
  }
  EXPECT_EQ(GetTickCount64() - start, 0u);
  worker.join();
}

// Several waits: the clock stops at each deadline in turn, so each sleeper wakes at
// exactly its own time.
TEST_F(ClockTest, FrozenSleepsEndInTheOrderOfTheirDeadlines) {
  platform::clock::SetRate(0.0);
  const ULONGLONG start = GetTickCount64();
  ULONGLONG woke[3] = {};
  std::vector<std::thread> sleepers;
  const DWORD lengths[3] = {300, 100, 200};
  for (int i = 0; i < 3; ++i)
    sleepers.emplace_back([&, i] {
      Sleep(lengths[i]);
      woke[i] = GetTickCount64() - start;
    });
  for (auto& t : sleepers) t.join();
  EXPECT_EQ(woke[0], 300u);
  EXPECT_EQ(woke[1], 100u);
  EXPECT_EQ(woke[2], 200u);
}

// A thread blocked on something other than the clock (a descriptor, a lock) counts as
// waiting; a wait that Advance moves past ends.
TEST_F(ClockTest, FrozenPollEndsOnDataOrOnceNothingElseCanHappen) {
  platform::clock::SetRate(0.0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::thread blocked([&] {
    char c;
    EXPECT_EQ(::read(fds[0], &c, 1), 1);
  });
  pollfd none{-1, 0, 0};
  ULONGLONG start = GetTickCount64();
  EXPECT_EQ(platform::clock::PollFor(&none, 1, 5000), 0);
  EXPECT_EQ(GetTickCount64() - start, 5000u);
  EXPECT_EQ(::write(fds[1], "x", 1), 1);
  blocked.join();

  std::thread writer([&] {
    Sleep(2000);
    EXPECT_EQ(::write(fds[1], "y", 1), 1);
  });
  pollfd in{fds[0], POLLIN, 0};
  start = GetTickCount64();
  EXPECT_EQ(platform::clock::PollFor(&in, 1, 60000), 1);
  EXPECT_EQ(GetTickCount64() - start, 2000u);
  EXPECT_TRUE(in.revents & POLLIN);
  writer.join();

  std::thread advancer([] {
    // Once the sleeper below waits, this thread moves the clock itself.
    Sleep(1);
    platform::clock::Advance(100000);
  });
  start = GetTickCount64();
  Sleep(50000);
  EXPECT_GE(GetTickCount64() - start, 50000u);
  advancer.join();
  ::close(fds[0]);
  ::close(fds[1]);
}

// A poll with a zero time-out only looks: it never puts the thread to sleep, whatever the
// clock's rate (a sleep shows as a voluntary context switch of the thread).
TEST_F(ClockTest, ZeroTimeOutPollNeverSleeps) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  auto voluntary_switches = [] {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
  };
  for (double rate : {1.0, 50.0, 0.0}) {
    SCOPED_TRACE(rate);
    platform::clock::SetRate(rate);
    pollfd in{fds[0], POLLIN, 0};
    long before = voluntary_switches();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(platform::clock::PollFor(&in, 1, 0), 0);
    EXPECT_EQ(voluntary_switches() - before, 0);
  }
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(ClockTest, TickComparisonSurvivesTheWrap) {
  EXPECT_TRUE(TickReached(5, 0xFFFFFFF0u));   // 21 ms after a deadline set before the wrap
  EXPECT_FALSE(TickReached(0xFFFFFFF0u, 5));  // deadline set after the wrap is still ahead
  EXPECT_TRUE(TickReached(100, 100));
}

TEST_F(ClockTest, PerformanceCounterRunsAtTenMegahertz) {
  LARGE_INTEGER f{}, a{}, b{};
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_EQ(f.QuadPart, 10'000'000);
  platform::clock::SetRate(0.0);
  QueryPerformanceCounter(&a);
  platform::clock::Advance(2);
  QueryPerformanceCounter(&b);
  EXPECT_EQ(b.QuadPart - a.QuadPart, 20'000);
}

}  // namespace
