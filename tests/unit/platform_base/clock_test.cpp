#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <thread>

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
